// The box for a frame view whose X connection is lost comes once the command
// under way has ended, once however often it is asked for, and beside the
// box of another failure of the same command (a frame fill without memory
// for its work buffer: a frame larger than any address space).
#include "AnsweredBoxes.h"
#include "MainWindowFixture.h"

#include "canvas/FrameLoader.h"
#include "canvas/VLImageHolder.h"
#include "support/OutOfMemoryTests.h"

#include <QCoreApplication>

using mainwin::MainWindowTest;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS
const char* const LOST =
    "The frame view lost its connection to the X server: frames can no longer be shown.\n"
    "Make and Exit still work: make the output file to keep your work.";
const char* const NO_MEMORY = "The frame cannot be shown: not enough memory.";

TEST_F(MainWindowTest, AFrameViewLostIsToldOnceBesideAnotherFailure) {
    w->slotEditAppendFrames();
    ASSERT_EQ(1u, w->project().m_dwFrameCount);
    FrameLoader* loader = w->frameLoader();
    ASSERT_NE(nullptr, loader);
    // 2^30 bytes a row, 2^20 rows.
    ASSERT_TRUE(loader->store().open(w->workingFileName(), FrameGeometry{1u << 28, 1u << 20, 4, 0}))
        << loader->store().lastError();
    VLImageHolder* holder = w->imageHolder();
    ASSERT_NE(nullptr, holder);

    bool boxInsideTheCommand = false;
    const std::vector<mainwin::Box> boxes = mainwin::answering({"OK", "OK"}, [&] {
        w->fillFrameColor(0, Qt::white, Qt::black, 0, 0, false);
        emit holder->signalFrameViewLost();
        emit holder->signalFrameViewLost();
        boxInsideTheCommand = QApplication::activeModalWidget() != nullptr;
        QCoreApplication::processEvents();
    });
    EXPECT_FALSE(boxInsideTheCommand);
    ASSERT_EQ(2u, boxes.size()) << mainwin::shown(boxes);
    EXPECT_EQ(NO_MEMORY, boxes[0].text);
    EXPECT_EQ("Velmora 1.0", boxes[1].title);
    EXPECT_EQ(LOST, boxes[1].text);
}
#endif

} // namespace
