// F5, Ctrl+N and a click on the frame strip while a make or an open runs,
// sent through the X server as an author's: at the work's first step, and
// again the moment its commands come back, before the toolkit has handed
// them on. None of it runs a command or changes the project after the work.
// F5 pressed after the work appends a frame, once all of the author's input
// before it has been handed on: the server keeps the order.
#include "AnsweredBoxes.h"
#include "MainWindowFixture.h"
#include "RecordedProject.h"

#include "app/LongWorkGuard.h"
#include "app/MenuIds.h"
#include "support/ProcessRunner.h"

#include <QAction>
#include <QProgressBar>
#include <QWindow>

#include <functional>
#include <string>

using namespace mainwin;
using testsupport::runCommand;
using testsupport::waitUntil;

namespace {

enum Work { MAKE, OPEN };

// Calls `on` for each event `watched` gets, and lets it go on.
class Watch : public QObject {
  public:
    Watch(QObject* watched, std::function<void(QEvent*)> on) : m_watched(watched), m_on(std::move(on)) {
        m_watched->installEventFilter(this);
    }
    ~Watch() override { m_watched->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        m_on(event);
        return false;
    }

  private:
    QObject* m_watched;
    std::function<void(QEvent*)> m_on;
};

class InputDuringLongWork : public MainWindowTest, public ::testing::WithParamInterface<Work> {
  protected:
    // The window shown and holding the keyboard focus.
    bool shownWithFocus() {
        w->show();
        if (!waitUntil(
                [&] {
                    QApplication::processEvents();
                    return w->windowHandle() && w->windowHandle()->isExposed();
                },
                10000))
            return false;
        runCommand("xdotool windowfocus --sync " + std::to_string(w->winId()));
        return waitUntil(
            [&] {
                QApplication::processEvents();
                return QApplication::activeWindow() == w;
            },
            10000);
    }

    // The author's keys and click, through the server.
    void authorInput() {
        const QPoint tile = w->frameStrip()->mapToGlobal(w->frameStrip()->rect().center());
        runCommand("xdotool key F5 key ctrl+n mousemove " + std::to_string(tile.x()) + " " +
                   std::to_string(tile.y()) + " click 1");
        ++m_sent;
    }

    int m_sent = 0;
};

TEST_P(InputDuringLongWork, ChangesNothingAfterTheWork) {
    const Work work = GetParam();
    ASSERT_NO_FATAL_FAILURE(recordedProject(w, 40));
    w->frameStrip()->set_current_frame(1);
    const std::string vlm = home() + "/zedaro/Untitled.vlm";
    if (work == OPEN) {
        w->slotFileMake();
        ASSERT_EQ(w->project().m_dwFrameCount, 0u) << "the make failed";
    }
    ASSERT_TRUE(shownWithFocus());

    // At the work's first step, and when the frame strip is given back.
    QMetaObject::Connection first =
        QObject::connect(w->widgets().progressBar, &QProgressBar::valueChanged, [&] {
            if (m_sent == 0)
                authorInput();
        });
    bool stripBack = false;
    Watch strip(w->navigationBar(), [&](QEvent* e) {
        if (e->type() == QEvent::EnabledChange && w->navigationBar()->isEnabled() && m_sent == 1 &&
            w->longWork() == LongWorkGuard::NONE) {
            stripBack = true;
            authorInput();
        }
    });
    int commands = 0;
    for (QAction* a : w->findChildren<QAction*>())
        QObject::connect(a, &QAction::triggered, [&commands] { ++commands; });

    if (work == MAKE)
        w->slotFileMake();
    else
        w->openFromArgv(vlm.c_str());
    QObject::disconnect(first);
    ASSERT_EQ(m_sent, 2) << "the input was not sent both times";
    ASSERT_TRUE(stripBack);
    ASSERT_EQ(w->project().m_dwFrameCount, work == MAKE ? 0u : 40u) << "the work failed";
    const uint32_t frames = w->project().m_dwFrameCount;
    const int current = w->project().m_currentFrame;
    const std::string file = w->workingFileName();

    // F5 pressed after the work acts, and comes after all of the author's
    // input: the server keeps the order. A box that comes up (New's "Save
    // Frames?") is escaped.
    int currentAtF5 = -1; // before its append makes the new frame current
    Watch f5(w->actionById(menuid::EDIT_APPEND_FRAME), [&](QEvent* e) {
        if (e->type() == QEvent::Shortcut && currentAtF5 < 0)
            currentAtF5 = w->project().m_currentFrame;
    });
    const std::vector<Box> boxes = answering({}, [&] {
        runCommand("xdotool key F5");
        waitUntil(
            [&] {
                QApplication::processEvents();
                return w->project().m_dwFrameCount != frames;
            },
            10000);
    });
    ASSERT_EQ(w->project().m_dwFrameCount, frames + 1) << "F5 after the work did not append one frame";
    EXPECT_TRUE(boxes.empty()) << "a box came up: " << shown(boxes);

    EXPECT_EQ(commands, 1) << "a command ran after the work";
    EXPECT_EQ(currentAtF5, current);
    EXPECT_EQ(w->workingFileName(), file);
}

INSTANTIATE_TEST_SUITE_P(Works, InputDuringLongWork, ::testing::Values(MAKE, OPEN),
                         [](const ::testing::TestParamInfo<Work>& info) {
                             return std::string(info.param == MAKE ? "Make" : "Open");
                         });

} // namespace
