// Closing the window and pressing keys while the program opens or makes a
// large project, through the real main window on a private X server:
// - a close held back during the open asks "Save Frames?" once afterwards,
//   and a second and third close while it is up are refused: the program
//   ends only after an answer (Yes makes, No discards, Cancel keeps it);
// - a close right after the file dialog's Return is held back, not dropped;
// - keys that reach the program in the open's last moment do nothing after it;
// - a make or an open that runs out of address space (the running program's
//   limit lowered with prlimit) ends in its box, and Exit then ends the
//   program.
#include "AuthorSessionFixture.h"
#include "LargeProject.h"
#include "TestWindowManager.h"
#include "support/OutOfMemoryTests.h"
#include "support/ProcessFigures.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <unistd.h>

using namespace testsupport;

namespace {

class CloseAndLongWork : public OneProgramSession {
  protected:
    void TearDown() override {
        EXPECT_EQ(m_p.err().find("ERROR: AddressSanitizer"), std::string::npos) << m_p.err();
        OneProgramSession::TearDown();
    }
    void keys(const std::string& line) { runCommand("xdotool " + line); }
    std::string vlm() const { return root.file("large.vlm"); }
    std::string dat() const { return root.file("large.dat"); }
    // The large project beside the test's HOME.
    void placeProject() {
        ASSERT_FALSE(largeOutputFile().empty()) << "the project could not be made";
        ASSERT_EQ(link(largeOutputFile().c_str(), vlm().c_str()), 0) << strerror(errno);
    }
    // Waits for the main window, and for the start-up splash to go before any key.
    void waitForMainWindow() {
        m_main = mainWindow();
        ASSERT_FALSE(m_main.empty()) << m_p.err();
        ASSERT_TRUE(waitUntil(
            [] {
                return runCommand("xwininfo -root -tree 2>/dev/null").find(" 408x300+") == std::string::npos;
            },
            15000))
            << "the splash stays";
    }
    // Starts the program on the large project, and stops it (SIGSTOP) once
    // `when` holds; false when the open had ended by the time it stood.
    bool startAndStopWhile(const std::function<bool()>& when) {
        if (!m_p.start(velmoraBinary(), options({vlm()})))
            return false;
        if (!waitUntil(when, 30000) || !m_p.stop())
            return false;
        return m_p.err().find(opened()) == std::string::npos;
    }
    // Traced when a long work lets the author's input go.
    static constexpr const char* kLongWorkEnded = "Long work ended";
    static std::string opened() { return "m_dwFrameCount == " + std::to_string(LARGE_FRAMES) + "\n"; }
    bool openEnded(int ms = 60000) {
        return waitUntil([&] { return m_p.err().find(opened()) != std::string::npos || !m_p.running(); },
                         ms) &&
               m_p.err().find(opened()) != std::string::npos;
    }
    std::string prompt(int ms = 20000) { return shownWindow("Velmora 1.0", ms); }
    // Answers the shown "Save Frames?" by its Alt key.
    void answer(const std::string& box, char key) {
        focus(box);
        keys(std::string("keydown alt key ") + key + " keyup alt");
    }
    // OK in the box a lack of memory ended in; the project's commands are
    // back: Exit asks "Save Frames?", and its No ends the program.
    void okThenExitEnds(Process& p, const std::string& box, const std::string& main) {
        focus(box);
        keys("key Return");
        ASSERT_TRUE(waitUntil([&] { return shownWindow("Velmora 1.0", 0).empty(); }, 10000));
        quit(p, main);
        const auto status = p.wait(1);
        ASSERT_TRUE(status.has_value()) << p.err();
        EXPECT_EQ(*status, 0) << "Exit did not end the program\n" << p.err();
        EXPECT_EQ(p.err().find("terminate called"), std::string::npos) << p.err();
    }

    std::string m_main;
};

enum class Answer { Yes, No, Cancel };

struct AnswerCase {
    const char* name;
    Answer answer;
};

class HeldBackClose : public CloseAndLongWork, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HeldBackClose, AsksOnceAndASecondAndThirdCloseAreRefused) {
    ASSERT_NO_FATAL_FAILURE(placeProject());
    const auto madeAt = std::filesystem::last_write_time(vlm());
    ASSERT_TRUE(startAndStopWhile([&] { return fileExists(ScratchFile::pathFor(dat())); })) << m_p.err();
    m_main = mainWindow();
    askWindowToClose(m_main);
    m_p.signal(SIGCONT);
    ASSERT_TRUE(openEnded()) << m_p.err();

    const std::string box = prompt();
    ASSERT_FALSE(box.empty()) << "the held-back close did not ask\n" << m_p.err();
    askWindowToClose(m_main);
    askWindowToClose(m_main);
    // The closes reach the program before the answer's keys.
    answer(box, GetParam().answer == Answer::Yes ? 'y' : GetParam().answer == Answer::No ? 'n' : 'c');
    if (GetParam().answer == Answer::Cancel) {
        // The program goes on: Exit asks again, and its No ends it.
        ASSERT_TRUE(waitUntil([&] { return shownWindow("Velmora 1.0", 0).empty(); }, 10000))
            << "Cancel left the box up\n"
            << m_p.err();
        ASSERT_TRUE(m_p.running()) << "a close at the box ended the program\n" << m_p.err();
        EXPECT_EQ(framesInWorkingFileHeader(dat()), LARGE_FRAMES);
        focus(m_main);
        keys("key ctrl+q");
        const std::string again = prompt();
        ASSERT_FALSE(again.empty()) << "a close at the box ended the program\n" << m_p.err();
        answer(again, 'n');
    }
    const auto status = m_p.wait(60000);
    ASSERT_TRUE(status.has_value()) << "the program went on\n" << m_p.err();
    EXPECT_EQ(*status, 0) << m_p.err();
    EXPECT_FALSE(fileExists(dat())) << "the working frame file stays: the box was not answered\n"
                                    << m_p.err();
    if (GetParam().answer == Answer::Yes) {
        EXPECT_NE(std::filesystem::last_write_time(vlm()), madeAt) << "Yes made nothing";
        EXPECT_EQ(framesOfOutputFile(vlm()), LARGE_FRAMES);
    } else {
        EXPECT_EQ(std::filesystem::last_write_time(vlm()), madeAt);
    }
    EXPECT_EQ(timesIn(m_p.err(), opened()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, HeldBackClose,
                         ::testing::Values(AnswerCase{"Yes", Answer::Yes}, AnswerCase{"No", Answer::No},
                                           AnswerCase{"Cancel", Answer::Cancel}),
                         [](const ::testing::TestParamInfo<AnswerCase>& i) {
                             return std::string(i.param.name);
                         });

// File > Open, the large project's name and Return, and at once a close: the
// open goes on whole, then "Save Frames?" comes. The program is stopped while
// the keys and the close are sent, so that the close comes in the same pass
// as the Return: after the dialog's answer, before the open takes the window.
class CloseAfterReturn : public CloseAndLongWork, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseAfterReturn, IsHeldBackUntilTheOpenEnds) {
    std::unique_ptr<TestWindowManager> wm;
    if (GetParam()) {
        wm = std::make_unique<TestWindowManager>();
        ASSERT_TRUE(wm->running());
    }
    ASSERT_NO_FATAL_FAILURE(placeProject());
    ASSERT_TRUE(m_p.start(velmoraBinary(), options()));
    ASSERT_NO_FATAL_FAILURE(waitForMainWindow());
    std::string dialog;
    for (int attempt = 0; attempt < 3 && dialog.empty(); ++attempt) {
        focus(m_main);
        keys("key ctrl+o");
        dialog = shownWindow("Open", 8000);
    }
    ASSERT_FALSE(dialog.empty()) << "no file dialog\n" << m_p.err();
    focus(dialog);
    ASSERT_TRUE(m_p.stop()) << m_p.err();
    keys("type --delay 20 '" + vlm() + "'");
    keys("key Return");
    askWindowToClose(m_main);
    m_p.signal(SIGCONT);
    ASSERT_TRUE(openEnded()) << "the open did not end whole\n" << m_p.err();
    const std::string box = prompt();
    ASSERT_FALSE(box.empty()) << "the close was dropped\n" << m_p.err();
    answer(box, 'n');
    const auto status = m_p.wait(30000);
    ASSERT_TRUE(status.has_value()) << "the program went on\n" << m_p.err();
    EXPECT_EQ(*status, 0) << m_p.err();
    EXPECT_FALSE(fileExists(dat())) << "No removes the working frame file";
}

INSTANTIATE_TEST_SUITE_P(Table, CloseAfterReturn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "UnderAWindowManager" : "Alone");
                         });

// F5 (Append Frame) pressed in the open's last moment, when its working file
// is in place and the open still holds the window: the project opened keeps
// its frames. The program stops itself right after it has moved the working
// file into place; the keys are queued while it stands, and it goes on.
TEST_F(CloseAndLongWork, KeysInTheOpensLastMomentDoNothingAfterIt) {
    ASSERT_NO_FATAL_FAILURE(placeProject());
    ProcessOptions o = options({vlm()});
    o.env["LD_PRELOAD"] = STOP_AT_RENAME_LIB;
    o.env["STOP_AT_RENAME"] = dat();
    o.env["QT_LOGGING_RULES"] = "velmora.app.longwork.debug=true";
    ASSERT_TRUE(m_p.start(velmoraBinary(), o));
    ASSERT_TRUE(m_p.waitForStop(60000)) << "the program did not stop at its working file\n" << m_p.err();
    ASSERT_TRUE(fileExists(dat()));
    ASSERT_EQ(m_p.err().find(kLongWorkEnded), std::string::npos) << "the open had ended\n" << m_p.err();
    m_main = mainWindow();
    ASSERT_FALSE(m_main.empty()) << m_p.err();
    focus(m_main);
    for (int i = 0; i < 3; ++i)
        keys("key F5");
    m_p.signal(SIGCONT);
    ASSERT_TRUE(openEnded()) << m_p.err();
    ASSERT_TRUE(m_p.waitForErr(kLongWorkEnded, 30000)) << m_p.err();
    ASSERT_TRUE(makeAgain(m_main, vlm())) << m_p.err();
    EXPECT_EQ(framesOfOutputFile(vlm()), LARGE_FRAMES) << "a frame was appended after the open";
    quit(m_p, m_main);
    EXPECT_FALSE(m_p.running());
}

#if VELMORA_OUT_OF_MEMORY_TESTS
// The running program's address space limited to little more than it uses
// once the project is open: the make (Ctrl+M) ends in its box, the scratch
// removed and the project kept, the program goes on, and Exit ends it.
class NoMemory : public CloseAndLongWork {
  protected:
    static constexpr const char* kInputTakenAgain = "Input taken again";
    bool limit(long extraKb) {
        const long kb = statusKb(m_p.pid(), "VmSize:");
        return kb > 0 && runCommand("prlimit --pid " + std::to_string(m_p.pid()) +
                                    " --as=" + std::to_string((kb + extraKb) * 1024) + " && echo limited")
                                 .find("limited") != std::string::npos;
    }
};

TEST_F(NoMemory, AMakeEndsInItsBoxAndExitThenEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(placeProject());
    ProcessOptions o = options({vlm()});
    o.env["QT_LOGGING_RULES"] = "velmora.app.longwork.debug=true";
    ASSERT_TRUE(m_p.start(velmoraBinary(), o));
    ASSERT_NO_FATAL_FAILURE(waitForMainWindow());
    ASSERT_TRUE(openEnded()) << m_p.err();
    // The open still holds the window a while after its count of frames,
    // and eats a key pressed meanwhile.
    ASSERT_TRUE(m_p.waitForErr(kInputTakenAgain, 30000)) << "the open kept the window\n" << m_p.err();
    ASSERT_TRUE(waitUntil([&] { return fileExists(dat()); }, 10000));
    const auto madeAt = std::filesystem::last_write_time(vlm());
    ASSERT_TRUE(limit(4 * 1024)) << "prlimit failed";
    focus(m_main);
    keys("key ctrl+m");
    // Its box, within seconds: "Velmora 1.0" as "Save Frames?" is, but with one button.
    const std::string box = prompt(30000);
    ASSERT_FALSE(box.empty()) << "no box\n" << m_p.err();
    ASSERT_TRUE(m_p.running()) << m_p.err();
    EXPECT_FALSE(fileExists(ScratchFile::pathFor(vlm()))) << "the scratch stays";
    EXPECT_EQ(std::filesystem::last_write_time(vlm()), madeAt) << "the output file was touched";
    EXPECT_EQ(framesInWorkingFileHeader(dat()), LARGE_FRAMES) << "the project is kept";
    ASSERT_NO_FATAL_FAILURE(okThenExitEnds(m_p, box, m_main));
    EXPECT_FALSE(fileExists(dat()));
}

// The program started under address space limits from more than an open
// needs down to less than the program needs to start: at each it starts
// and opens the project, or ends its open in a box within seconds (and
// Exit then ends it), or does not start; it never hangs. The limits that
// end the open in a box on this machine are among them.
TEST_F(CloseAndLongWork, AnOpenWithTooLittleMemoryEndsInABox) {
    ASSERT_NO_FATAL_FAILURE(placeProject());
    int boxes = 0;
    for (const long mb : {1100, 1000, 900, 800, 700, 600, 500, 400, 300, 250}) {
        SCOPED_TRACE(std::to_string(mb) + " MB");
        unlink(dat().c_str());
        Process p;
        ASSERT_TRUE(p.start("/usr/bin/prlimit",
                            options({"--as=" + std::to_string(mb << 20), velmoraBinary(), vlm()})));
        std::string main;
        waitUntil([&] { return !p.running() || !(main = shownWindow("Velmora 1.0 - .*", 0)).empty(); },
                  30000);
        if (main.empty()) {
            ASSERT_TRUE(p.wait(10000).has_value()) << "no window, and the program runs on\n" << p.err();
            continue; // too little to start
        }
        std::string box;
        waitUntil(
            [&] {
                return !p.running() || p.err().find(opened()) != std::string::npos ||
                       !(box = shownWindow("Velmora 1.0", 0)).empty();
            },
            30000);
        if (box.empty()) {
            ASSERT_NE(p.err().find(opened()), std::string::npos) << "the open hangs\n" << p.err();
            p.signal(SIGKILL);
            p.wait(5000);
            continue; // enough to open
        }
        ++boxes;
        EXPECT_FALSE(fileExists(ScratchFile::pathFor(dat()))) << "the scratch stays";
        EXPECT_EQ(p.err().find(opened()), std::string::npos) << p.err();
        ASSERT_NO_FATAL_FAILURE(okThenExitEnds(p, box, main));
        EXPECT_EQ(p.err().find("ERROR: AddressSanitizer"), std::string::npos) << p.err();
    }
    EXPECT_GT(boxes, 0) << "no limit ended the open in a box";
}
#endif

} // namespace
