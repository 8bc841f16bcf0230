// After a recording, an author places six kinds of object on frame 1 with
// the tool bars only (a line, a polyline ended by a double-click, a text
// field, an instruction box, a validation field and a hyperlink) and makes
// the output file with the Make button: the made frame 1 holds all six.
// The window is the program's main window on the test's private server; the
// clicks and drags are real pointer events sent by xdotool while the window
// runs, so grabs and double-clicks behave as they do for an author.
#include "../canvas/PointerTaken.h"
#include "AnsweredBoxes.h"
#include "MadeObjects.h"
#include "MainWindowFixture.h"
#include "RecordedProject.h"

#include "canvas/VLImageHolder.h"
#include "canvas/records/sAllObjects.h"
#include "store/DrawingObjectType.h"
#include "support/ProcessRunner.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace mainwin;

namespace {

using canvastest::PointerTaken;

class SixKindsMake : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        QCoreApplication::instance()->installEventFilter(&taken);
    }
    void TearDown() override {
        QCoreApplication::instance()->removeEventFilter(&taken);
        MainWindowTest::TearDown();
    }
    // Runs xdotool with the arguments while the window takes what it sends,
    // then until `done` holds for what the window has taken.
    void xdotool(const std::string& args, const std::function<bool()>& done) {
        std::atomic<bool> sent{false};
        std::thread sender([&] {
            testsupport::runCommand("xdotool " + args);
            sent = true;
            // Wakes the loop below.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        });
        while (!sent)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        sender.join();
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return done();
            },
            10000))
            << "xdotool " << args;
    }
    // Moves the pointer to the screen point, once the window has taken it.
    void moveTo(const QPoint& p) {
        xdotool("mousemove " + at(p), [&] { return taken.lastMove == p; });
    }
    // Clicks `count` times where the pointer is, the clicks 80 ms apart (a
    // double-click's clicks must come within the double-click time).
    void clickHere(int count = 1) {
        const int before = taken.releases;
        xdotool("click --repeat " + std::to_string(count) + " --delay 80 1",
                [&] { return taken.releases >= before + count; });
    }
    static std::string at(const QPoint& p) { return std::to_string(p.x()) + " " + std::to_string(p.y()); }
    // A canvas point on the screen.
    QPoint canvas(int x, int y) const { return w->imageHolder()->mapToGlobal(QPoint(x, y)); }
    void clickButton(QToolButton* b) {
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->toolTip().toStdString();
        moveTo(b->mapToGlobal(b->rect().center()));
        clickHere();
    }
    // The tool button named by its tip.
    QToolButton* tool(const QString& tip) const {
        for (QToolButton* b : w->toolButtons())
            if (b->toolTip() == tip)
                return b;
        ADD_FAILURE() << "no tool button " << tip.toStdString();
        return nullptr;
    }
    // Press, a stop half way and release, each step taken before the next.
    void drag(int x0, int y0, int x1, int y1) {
        moveTo(canvas(x0, y0));
        xdotool("mousedown 1", [&] { return taken.pressed; });
        moveTo(canvas((x0 + x1) / 2, (y0 + y1) / 2));
        moveTo(canvas(x1, y1));
        xdotool("mouseup 1", [&] { return !taken.pressed; });
    }
    void click(int x, int y) {
        moveTo(canvas(x, y));
        clickHere();
    }

    PointerTaken taken;
};

TEST_F(SixKindsMake, SixKindsPlacedWithTheToolBarsReachTheMadeFrame) {
    ASSERT_NO_FATAL_FAILURE(recordedProject(w, 3));
    w->show();
    w->frameStrip()->set_current_frame(1);
    VLImageHolder* holder = w->imageHolder();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return holder->isVisible() && !holder->visibleRegion().isEmpty() && w->windowHandle() &&
                   w->windowHandle()->isExposed();
        },
        10000));
    // Every place below shows on the screen.
    const QRect shown = holder->visibleRegion().boundingRect();
    ASSERT_TRUE(shown.contains(QRect(20, 20, 460, 360)))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();

    ASSERT_NO_FATAL_FAILURE(clickButton(tool("Line")));
    drag(40, 40, 200, 100);

    // Two clicks, then a double-click at a third point.
    ASSERT_NO_FATAL_FAILURE(clickButton(tool("Polyline")));
    click(250, 40);
    click(350, 100);
    moveTo(canvas(450, 40));
    clickHere(2);

    ASSERT_NO_FATAL_FAILURE(clickButton(tool("Text Field")));
    drag(40, 150, 200, 230);
    ASSERT_NO_FATAL_FAILURE(clickButton(tool("Instruction Box")));
    drag(250, 150, 450, 260);
    ASSERT_NO_FATAL_FAILURE(clickButton(tool("Validation Field")));
    drag(40, 300, 200, 340);
    ASSERT_NO_FATAL_FAILURE(clickButton(tool("Hyperlink")));
    drag(250, 300, 450, 360);

    const std::string vlm = home() + "/zedaro/Untitled.vlm";
    answering({}, [&] {
        ASSERT_NO_FATAL_FAILURE(clickButton(w->widgets().makeButton));
        testsupport::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return w->project().m_dwFrameCount == 0 && testsupport::fileExists(vlm);
            },
            20000);
    });
    ASSERT_TRUE(testsupport::fileExists(vlm)) << "the make wrote no file";

    std::map<int32_t, int> kinds;
    const std::vector<sAllObjects> frame1 = testsupport::objectsOfFirstFrame(vlm);
    for (const sAllObjects& o : frame1)
        ++kinds[o.drawingObject];
    const std::map<int32_t, int> expected{{FRAMEOBJECT, 1}, {LINE, 1},           {POLYLINE, 1},
                                          {TEXTFIELD, 1},   {INSTRUCTIONBOX, 1}, {VALIDATIONFIELD, 1},
                                          {HYPERLINK, 1}};
    EXPECT_EQ(kinds, expected);

    const sPoly* poly = testsupport::firstOfKind<sPoly>(frame1, POLYLINE);
    ASSERT_NE(poly, nullptr);
    std::vector<std::pair<int, int>> points;
    for (const NVPoint& pt : poly->points)
        points.emplace_back(pt.x, pt.y);
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{250, 40}, {350, 100}, {450, 40}}))
        << "the double-click ends the polyline at its third point";
}

} // namespace
