// The output file a project was opened from, rewritten in place by another
// program while the project is open (as cp, scp and rsync --inplace write
// it: the same inode, other bytes), is no longer the project's own: Make asks
// before it replaces it, and No keeps the other bytes and the project.
#include "OneProjectSession.h"
#include "WindowsOfProcess.h"

#include "support/ChangeTimeTick.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace testsupport;

namespace {

class OpenedFileRewritten : public OneProjectSession {
  protected:
    // Starts the program on the project and waits until its open has ended
    // and the window takes input again (a key pressed before is eaten).
    bool start(Process& p, std::string& window) {
        ProcessOptions o = options({vlm});
        o.env["QT_LOGGING_RULES"] = "velmora.app.longwork.debug=true;velmora.app.project.debug=true";
        Rect canvas;
        if (!p.start(velmoraBinary(), o) || !windowAndCanvas(window, canvas))
            return false;
        return waitUntil(
                   [&] { return framesOnDisk(dat).count == 4 && !fileExists(ScratchFile::pathFor(dat)); },
                   15000) &&
               p.waitForErr("Input taken again", 30000);
    }
};

} // namespace

TEST_F(OpenedFileRewritten, MakeAsksAndNoKeepsTheOtherBytes) {
    Process a;
    std::string window;
    ASSERT_TRUE(start(a, window)) << a.err();
    ASSERT_TRUE(appendAFifthFrame(window)) << a.err();

    const ino_t opened = inodeOf(vlm);
    ASSERT_TRUE(changeTimeTickedPast(vlm)) << "the file system's clock does not move";
    const std::string other = "another project's file, copied over it";
    ASSERT_TRUE(rewriteInPlace(vlm, other));
    ASSERT_EQ(inodeOf(vlm), opened) << "the very file is written";

    // Ctrl+M asks "File Exists OverWrite?".
    const std::string asked = "asks before replacing " + vlm;
    const std::string box = boxAfterKeys(a, window, "ctrl+m", "Velmora 1.0");
    ASSERT_FALSE(box.empty()) << "no question after Ctrl+M\n" << a.err();
    ASSERT_TRUE(a.waitForErr(asked, 10000)) << a.err();

    // No: the other bytes stay, and so does the project.
    focus(box);
    runCommand("xdotool keydown alt key n keyup alt");
    ASSERT_TRUE(waitUntil([&] { return windowOf(a, "Velmora 1.0").empty(); }, 10000)) << "the box stays";
    EXPECT_EQ(readFile(vlm), other);
    EXPECT_EQ(inodeOf(vlm), opened);
    EXPECT_FALSE(fileExists(ScratchFile::pathFor(vlm)));
    EXPECT_TRUE(a.running()) << a.err();
    EXPECT_EQ(framesOnDisk(dat).count, 5) << "the project keeps its frames";
    EXPECT_EQ(timesIn(a.err(), asked), 1u) << a.err();
    quit(a, window);
}
