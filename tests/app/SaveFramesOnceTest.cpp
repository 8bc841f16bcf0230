// One "Save Frames?" at a time: a close or an Exit that reaches the main
// window while Exit's or a close's "Save Frames?" is up is refused, and the
// box answers for it. Cancel keeps the project; the next close asks again,
// and its No ends the session. (A close inside a close the toolkit takes
// itself: that pair is not asked here.)
#include "AnsweredBoxes.h"
#include "MainWindowFixture.h"
#include "RecordedProject.h"

#include "app/MenuIds.h"

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <string>
#include <vector>

using namespace mainwin;

namespace {

enum class Ask { Close, Exit };

struct Case {
    const char* name;
    Ask first, meanwhile;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SaveFramesOnce : public MainWindowTest, public ::testing::WithParamInterface<Case> {
  protected:
    // Asks the window to end; for a close, whether it closed.
    bool ask(Ask how) {
        if (how == Ask::Close)
            return w->close();
        w->actionById(menuid::FILE_EXIT)->trigger();
        return false;
    }
};

TEST_P(SaveFramesOnce, ACloseOrExitAtTheBoxIsRefused) {
    const Case c = GetParam();
    ASSERT_NO_FATAL_FAILURE(recordedProject(w, 2));
    const std::string dat = w->workingFileName();
    w->show();

    // At the first box, the second ask comes from the event loop the box
    // runs; a box it brings is escaped; then the first box is cancelled.
    std::vector<std::string> boxes;
    bool askedMeanwhile = false, closedMeanwhile = false;
    QPointer<QMessageBox> first;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!box->property("seen").toBool()) {
            box->setProperty("seen", true);
            boxes.push_back(box->text().toStdString());
            if (first) {
                box->reject(); // asked again inside the box
                return;
            }
            first = box;
            QTimer::singleShot(0, w, [&] {
                closedMeanwhile = ask(c.meanwhile);
                askedMeanwhile = true;
            });
            return;
        }
        if (box == first && askedMeanwhile)
            for (QAbstractButton* b : box->buttons())
                if (b->text() == "&Cancel")
                    b->click();
    });
    poll.start(10);
    const bool closed = ask(c.first);
    poll.stop();

    ASSERT_TRUE(askedMeanwhile) << "the second ask did not come while the box was up";
    EXPECT_EQ(boxes, std::vector<std::string>{"Save Frames?"}) << "asked again while the box was up";
    EXPECT_FALSE(closedMeanwhile) << "the close at the box was taken";
    EXPECT_FALSE(closed);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->project().m_dwFrameCount, 2u) << "Cancel keeps the project";
    EXPECT_TRUE(testsupport::fileExists(dat));

    // The session goes on: the next close asks again, and its No ends it.
    QPointer<Velmora> window(w);
    bool closedAfter = false;
    const std::vector<Box> after = answering({"&No "}, [&] { closedAfter = w->close(); });
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].text, "Save Frames?");
    EXPECT_TRUE(closedAfter) << "No ends the session";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (window.isNull())
        w = nullptr; // closed and deleted
}

INSTANTIATE_TEST_SUITE_P(Table, SaveFramesOnce,
                         ::testing::Values(Case{"ExitThenClose", Ask::Exit, Ask::Close},
                                           Case{"ExitThenExit", Ask::Exit, Ask::Exit},
                                           Case{"CloseThenExit", Ask::Close, Ask::Exit}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace
