// The box a failed make or open ends in waits for the author once the work
// has given the window back: while it is up, the tool bars, the canvas and
// the frame strip the work turned off (greyed) show as before the work.
#include "MainWindowFixture.h"

#include "canvas/VelmoraView.h"
#include "canvas/strip/NVNavigationBar.h"
#include "support/TempDir.h"

#include <QMessageBox>
#include <QTimer>
#include <QToolBar>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

enum Work { MAKE, OPEN };

class BoxAfterLongWork : public mainwin::MainWindowTest, public ::testing::WithParamInterface<Work> {
  protected:
    // The parts of the window a work turns off, by name.
    std::vector<std::pair<const char*, QWidget*>> parts() const {
        const Velmora::Widgets ws = w->widgets();
        return {{"file tool bar", ws.fileToolBar},
                {"draw tool bar", ws.drawToolBar},
                {"edit tool bar", ws.editToolBar},
                {"canvas", w->getView()},
                {"frame strip", w->navigationBar()}};
    }
};

TEST_P(BoxAfterLongWork, ShowsTheWindowGivenBack) {
    std::string path;
    if (GetParam() == MAKE) {
        w->slotEditAppendFrames();
        ASSERT_EQ(w->project().m_dwFrameCount, 1u);
        path = home() + "/zedaro/Untitled.vlm";
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0); // the made file cannot take its place
    } else {
        path = home() + "/damaged.vlm";
        testsupport::writeFile(path, std::string(4096, 'x'));
    }
    std::vector<const char*> before;
    for (const auto& [name, part] : parts())
        if (part->isEnabled())
            before.push_back(name);
    ASSERT_FALSE(before.empty());

    // What the window shows while the box is up; then the box's OK.
    QString text;
    std::vector<const char*> greyed;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !text.isEmpty())
            return;
        text = box->text();
        for (const auto& [name, part] : parts())
            if (std::find(before.begin(), before.end(), name) != before.end() && !part->isEnabled())
                greyed.push_back(name);
        box->accept();
    });
    poll.start(10);
    if (GetParam() == MAKE)
        w->slotFileMake();
    else
        w->openFromArgv(path.c_str());
    poll.stop();

    ASSERT_FALSE(text.isEmpty()) << "no box";
    EXPECT_TRUE(text.startsWith(GetParam() == MAKE ? "Make VLM... process exited with errors" : "VLM File"))
        << text.toStdString();
    for (const char* name : greyed)
        ADD_FAILURE() << "the " << name << " is greyed as during the work while the box is up";
}

INSTANTIATE_TEST_SUITE_P(Works, BoxAfterLongWork, ::testing::Values(MAKE, OPEN),
                         [](const ::testing::TestParamInfo<Work>& info) {
                             return std::string(info.param == MAKE ? "Make" : "Open");
                         });

} // namespace
