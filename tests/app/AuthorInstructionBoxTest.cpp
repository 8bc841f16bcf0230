// An author appends a frame, places an instruction box from the Edit
// Palette, types its text, gives it a caption and hides its title bar in the
// property box, and makes the output file; the file holds the box, and the
// program started on a copy of it shows the box with the same pixels.
#include "AuthorSessionFixture.h"
#include "CanvasOnScreen.h"
#include "MadeObjects.h"
#include "canvas/records/sAllObjects.h"
#include "objects/interactive/InstructionBoxRecord.h"
#include "store/DrawingObjectType.h"

#include <algorithm>
#include <csignal>

// Xlib after the toolkit headers.
#include "PropertyBoxOnScreen.h"
#include "ScreenPixels.h"

using namespace testsupport;

namespace {

const sAllObjects* instructionBox(const std::vector<std::vector<sAllObjects>>& frames) {
    for (const auto& f : frames)
        for (const sAllObjects& o : f)
            if (o.drawingObject == INSTRUCTIONBOX)
                return &o;
    return nullptr;
}

TEST_F(AuthorSession, InstructionBoxPlacedTypedCaptionedMadeAndOpenedAgain) {
    Process p;
    Rect canvas;
    std::string main;
    // 1. Edit > Append Frame.
    ASSERT_TRUE(startWithAFrame(p, main, canvas, newFrameShown))
        << p.err() << runCommand("xwininfo -tree -id " + main);

    // 2. Objects > Edit Palette > Instruction Box, then a drag from (100, 100) to (400, 250).
    focus(main);
    ASSERT_TRUE(choosePaletteTool("i")) << "the palette tool was not chosen";
    dragOnCanvas(canvas, {100, 100}, {400, 250});

    // 3. Into the text, below the title bar, once the box's window shows
    // (the click goes to the window under the pointer).
    ASSERT_TRUE(objectWindowOver(main, canvas, 250, 200)) << p.err();
    ASSERT_TRUE(clickOnCanvas(main, canvas, 250, 200));
    xdotool("type --delay 40 'Click Next'");

    // 4. A right click on the title bar selects the box and shows the
    // property box; the chooser lists the box's rows.
    const std::string boxId = propertyBoxByClick(main, canvas, 250, 110, "click 3");
    ASSERT_FALSE(boxId.empty()) << p.err();
    // The property box to the screen's right end, off the instruction box:
    // what it covers is drawn again only some time after it hides.
    const auto boxPlace = placeOf(boxId);
    ASSERT_TRUE(boxPlace.has_value());
    runCommand("xdotool windowmove --sync " + boxId + " " + std::to_string(canvas.w - boxPlace->w) + " " +
               std::to_string(boxPlace->y));
    const auto listed = listInPropertyBox(boxId, "Instruction Box 1", "key Escape");
    ASSERT_TRUE(listed.has_value()) << runCommand("xdotool getwindowname " + boxId);
    const auto rows = measurePropertyRows(*listed);
    ASSERT_TRUE(rows.has_value());
    const Rect box = rows->box;
    // The box's rows as the property box shows them.
    const std::vector<std::string> rowNames = {
        "Appearance", "Back Color", "Font",   "Fore Color", "Scrolling", "Geometry", "Left",
        "Top",        "Width",      "Height", "General",    "Name",      "Caption",  "Title Bar"};
    // Appearance collapsed: the last rows show without scrolling.
    collapseGroup(box, rows->middleOf(rowNames, "Appearance"));
    const std::vector<std::string> collapsed = withCollapsed(rowNames, "Appearance", "Geometry");
    const int captionRow = rows->middleOf(collapsed, "Caption"),
              titleBarRow = rows->middleOf(collapsed, "Title Bar");
    // The row's editor shows while the click on the row is handled, before
    // the click into it.
    xdotool("mousemove " + windowPoint(box, 180, captionRow) + " click 1 mousemove " +
            windowPoint(box, 250, captionRow) + " click 1 key ctrl+a type --delay 40 'Step 1'");
    xdotool("key Return");
    chooseInRow(box, titleBarRow, "key Up");
    focus(boxId);
    xdotool("key Escape");

    // The box as the author leaves it, once the property box has gone and
    // the title bar with it: the text over the whole box.
    const Rect inside{canvas.x + 104, canvas.y + 104, 292, 142};
    std::vector<unsigned long> before;
    waitUntil(
        [&] {
            before = screenPixelsOf(inside);
            return std::count(before.begin(), before.end(), 0x000080ul) == 0 &&
                   trim(runCommand("xdotool search --onlyvisible --name '^Properties' 2>/dev/null")).empty();
        },
        10000);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(0, std::count(before.begin(), before.end(), 0x000080ul)) << "no title bar";
    EXPECT_GT(std::count(before.begin(), before.end(), 0xFFFFFFul), 292 * 100) << "the text's white page";
    EXPECT_GT(
        std::count_if(before.begin(), before.end(), [](unsigned long px) { return (px & 0xFF) < 0x60; }), 20)
        << "the typed text";

    // 8. Make.
    const std::string vlm = make(main);
    ASSERT_FALSE(vlm.empty()) << p.err();

    const auto frames = objectsOf(vlm);
    const sAllObjects* stored = instructionBox(frames);
    ASSERT_NE(nullptr, stored) << p.err();
    const StoredInstructionBox* s = stored->get<StoredInstructionBox>();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ("Instruction Box 1", s->control.name);
    EXPECT_EQ("I1", stored->objectID);
    EXPECT_EQ("Step 1", s->caption);
    EXPECT_EQ(0, s->titleBar);
    EXPECT_EQ(1, s->scrolling);
    EXPECT_EQ(100, s->control.x);
    EXPECT_EQ(100, s->control.y);
    EXPECT_EQ(300, s->control.width);
    EXPECT_EQ(150, s->control.height);
    EXPECT_NE(std::string::npos, s->rtf.find("Click Next")) << s->rtf;
    const NVAllObjects back = InstructionBoxRecord::fromStored(*stored);
    ASSERT_NE(nullptr, back.get<sInstructionBox>());
    EXPECT_EQ("Click Next", back.get<sInstructionBox>()->text);

    quit(p, main);

    // The made file opened again: the same box, pixel for pixel.
    Process again;
    ASSERT_FALSE(startOnCopy(again, vlm, main, canvas).empty()) << again.err();
    const Rect shown{canvas.x + 104, canvas.y + 104, 292, 142};
    const std::vector<unsigned long> after = screenPixelsBecoming(shown, before);
    EXPECT_TRUE(after == before) << "the box shown again differs";
    again.signal(SIGTERM);
    again.wait(5000);
}

} // namespace
