// A frame fill that finds no memory for the work buffer ends in the box a
// frame that cannot be shown ends in, once the fill has returned. The store
// is given a frame larger than any address space, so its buffer cannot be
// made.
#include "AnsweredBoxes.h"
#include "MainWindowFixture.h"

#include "canvas/FrameLoader.h"
#include "support/OutOfMemoryTests.h"

#include <QCoreApplication>

using mainwin::MainWindowTest;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS
TEST_F(MainWindowTest, AFrameFillWithoutMemoryEndsInTheBox) {
    w->slotEditAppendFrames();
    ASSERT_EQ(1u, w->project().m_dwFrameCount);
    FrameLoader* loader = w->frameLoader();
    ASSERT_NE(nullptr, loader);
    // 2^30 bytes a row, 2^20 rows.
    ASSERT_TRUE(loader->store().open(w->workingFileName(), FrameGeometry{1u << 28, 1u << 20, 4, 0}))
        << loader->store().lastError();

    for (const bool gradient : {false, true}) {
        SCOPED_TRACE(gradient ? "gradient" : "plain");
        bool returned = false;
        const std::vector<mainwin::Box> boxes = mainwin::answering({"OK"}, [&] {
            w->fillFrameColor(0, Qt::white, Qt::black, 0, 0, gradient);
            returned = true;
            QCoreApplication::processEvents();
        });
        EXPECT_TRUE(returned);
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("The frame cannot be shown: not enough memory.", boxes[0].text);
    }
}
#endif

} // namespace
