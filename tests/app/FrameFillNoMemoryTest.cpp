// A frame that finds no memory for the work buffer, filled or shown from its
// recorded records, ends in the box a frame that cannot be shown ends in,
// once the command has returned. The store is given a frame larger than any
// address space, so its buffer cannot be made: as for a recorded project of
// which no frame has been shown yet (the buffer is made once and kept).
#include "AnsweredBoxes.h"
#include "MainWindowFixture.h"
#include "RecordedProject.h"

#include "canvas/FrameLoader.h"
#include "support/OutOfMemoryTests.h"

#include <QCoreApplication>

#include <functional>

using mainwin::MainWindowTest;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS
TEST_F(MainWindowTest, AFrameWithoutMemoryEndsInTheBox) {
    ASSERT_NO_FATAL_FAILURE(mainwin::recordedProject(w, 2));
    FrameLoader* loader = w->frameLoader();
    ASSERT_NE(nullptr, loader);
    // 2^30 bytes a row, 2^20 rows.
    ASSERT_TRUE(loader->store().open(w->workingFileName(), FrameGeometry{1u << 28, 1u << 20, 4, 0}))
        << loader->store().lastError();

    struct Row {
        const char* name;
        std::function<void()> command;
    };
    const Row rows[] = {
        {"plain fill", [&] { w->fillFrameColor(0, Qt::white, Qt::black, 0, 0, false); }},
        {"gradient fill", [&] { w->fillFrameColor(0, Qt::white, Qt::black, 0, 0, true); }},
        {"recorded frame shown", [&] { w->slotLoadFrame(1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool returned = false;
        const std::vector<mainwin::Box> boxes = mainwin::answering({"OK"}, [&] {
            row.command();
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
