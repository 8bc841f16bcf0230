// While the program opens a large project (from the command line), the
// author closes the window, exits, starts a recording, appends a frame,
// opens or starts a new project. None of it runs inside the open: close and
// Exit wait for it and then ask "Save Frames?" as after any open (No removes
// the working frame file), the others are refused. The program is stopped
// while the open runs, the keys are queued for it, and it goes on, so that
// they reach it inside the open whatever the machine's speed.
#include "AuthorSessionFixture.h"
#include "LargeProject.h"
#include "TestWindowManager.h"

#include "store/DatRecords.h"
#include "store/OutputFileImporter.h"
#include "store/OutputFileMaker.h"
#include "store/RecordIO.h"
#include "store/ScratchFile.h"
#include "store/VlmFile.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace testsupport;

namespace {

enum class During { Close, Exit, Record, AppendFrame, Open, New };

struct Case {
    const char* name;
    During what;
    bool windowManager;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class OpenHoldsTheWindow : public OneProgramSession, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        AuthorSession::SetUp();
        if (GetParam().windowManager) {
            m_wm = std::make_unique<TestWindowManager>();
            ASSERT_TRUE(m_wm->running());
        }
    }
    void TearDown() override {
        endProgram();
        m_wm.reset();
        OneProgramSession::TearDown();
    }
    void keys(const std::string& line) { runCommand("xdotool " + line); }
    std::string visibleWindow(const std::string& pattern) {
        std::string id;
        waitUntil(
            [&] {
                return !(id = trim(runCommand("xdotool search --onlyvisible --name '" + pattern +
                                              "' 2>/dev/null | head -n1")))
                            .empty();
            },
            20000);
        return id;
    }

    std::unique_ptr<TestWindowManager> m_wm;
};

TEST_P(OpenHoldsTheWindow, NothingRunsInsideTheOpen) {
    const Case c = GetParam();
    ASSERT_FALSE(largeOutputFile().empty()) << "the project could not be made";
    const std::string vlm = root.file("large.vlm"), dat = root.file("large.dat");
    ASSERT_EQ(link(largeOutputFile().c_str(), vlm.c_str()), 0) << strerror(errno);
    const std::string untitled = home() + "/zedaro/Untitled.dat";

    // The toolkit's shortcut map traces each shortcut it sends to a command:
    // New inside an open with no frames does nothing else to be seen. The
    // keys need not wait for the start-up splash to go: they go to the
    // focused window, not to the one under the pointer.
    ProcessOptions o = options({vlm});
    o.env["QT_LOGGING_RULES"] = "qt.gui.shortcutmap.debug=true";
    ASSERT_TRUE(m_p.start(velmoraBinary(), o));
    const std::string main = visibleWindow("^Velmora 1.0 - ");
    ASSERT_FALSE(main.empty()) << m_p.err();
    ASSERT_TRUE(waitUntil([&] { return fileExists(ScratchFile::pathFor(dat)); }, 20000)) << m_p.err();
    // Judged once the stop has taken effect.
    const bool stillOpening = m_p.stop() && fileExists(ScratchFile::pathFor(dat)) &&
                              m_p.err().find("m_dwFrameCount == ") == std::string::npos;
    if (c.what != During::Close)
        focus(main);
    switch (c.what) {
    case During::Close:
        askWindowToClose(main);
        break;
    case During::Exit:
        keys("key ctrl+q");
        break;
    case During::Record:
        keys("keydown alt key c keyup alt");
        break;
    case During::AppendFrame:
        keys("key F5");
        break;
    case During::Open:
        keys("key ctrl+o");
        break;
    case During::New:
        keys("key ctrl+n");
        break;
    }
    m_p.signal(SIGCONT);
    ASSERT_TRUE(stillOpening) << "the open ended before the program was stopped";

    // The open ends whole.
    const std::string opened = "m_dwFrameCount == " + std::to_string(LARGE_FRAMES) + "\n";
    waitUntil([&] { return m_p.err().find(opened) != std::string::npos || !m_p.running(); }, 60000);
    ASSERT_NE(m_p.err().find(opened), std::string::npos) << "the open did not end whole\n" << m_p.err();
    ASSERT_TRUE(waitUntil([&] { return fileExists(dat); }, 5000));

    if (c.what == During::Close || c.what == During::Exit) {
        // Then the close or the Exit goes on as after any open.
        const std::string prompt = visibleWindow("^Velmora 1.0$");
        ASSERT_FALSE(prompt.empty()) << "Save Frames? did not come\n" << m_p.err();
        EXPECT_EQ(framesInWorkingFileHeader(dat), LARGE_FRAMES);
        focus(prompt);
        keys("keydown alt key n keyup alt");
        const auto status = m_p.wait(20000);
        ASSERT_TRUE(status.has_value()) << "the program went on\n" << m_p.err();
        EXPECT_EQ(*status, 0) << m_p.err();
        EXPECT_FALSE(fileExists(dat)) << "No removes the working frame file";
    } else {
        EXPECT_EQ(m_p.err().find("in threadProc"), std::string::npos) << "a recording started";
        EXPECT_FALSE(fileExists(untitled)) << "a frame or a recording went to a new project";
        EXPECT_EQ(framesInWorkingFileHeader(dat), LARGE_FRAMES);
        // The opened project makes whole, and Exit then ends the program.
        const auto madeAt = std::filesystem::last_write_time(vlm);
        focus(main);
        keys("key ctrl+m");
        ASSERT_TRUE(waitUntil(
            [&] {
                return std::filesystem::last_write_time(vlm) != madeAt &&
                       !fileExists(ScratchFile::pathFor(vlm));
            },
            60000))
            << "the make did not run: a box of a command run after the open is up\n"
            << m_p.err();
        if (c.what == During::New) {
            // A Ctrl+N now is sent to New, and traced so: the one of the
            // open was sent to no command, inside the open or after it.
            const std::string sent = "Sending QShortcutEvent(\"\"Ctrl+N\"\"";
            focus(main);
            keys("key ctrl+n");
            ASSERT_TRUE(waitUntil([&] { return m_p.err().find(sent) != std::string::npos; }, 10000))
                << "a Ctrl+N after the open is not traced as sent: the trace cannot tell\n"
                << m_p.err();
            EXPECT_EQ(timesIn(m_p.err(), sent), 1u) << "New ran for the Ctrl+N of the open\n" << m_p.err();
        }
        quit(m_p, main);
        EXPECT_FALSE(m_p.running()) << m_p.err();
        EXPECT_EQ(framesOfOutputFile(vlm), LARGE_FRAMES);
        EXPECT_FALSE(fileExists(dat)) << "the working frame file stays after Exit";
    }
    EXPECT_FALSE(fileExists(ScratchFile::pathFor(dat)));
    EXPECT_EQ(m_p.err().find("ERROR: AddressSanitizer"), std::string::npos) << m_p.err();
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenHoldsTheWindow,
    ::testing::Values(Case{"Close", During::Close, false}, Case{"Exit", During::Exit, false},
                      Case{"AltC", During::Record, false}, Case{"F5", During::AppendFrame, false},
                      Case{"CtrlO", During::Open, false}, Case{"CtrlN", During::New, false},
                      Case{"CloseUnderAWindowManager", During::Close, true},
                      Case{"ExitUnderAWindowManager", During::Exit, true},
                      Case{"AltCUnderAWindowManager", During::Record, true},
                      Case{"F5UnderAWindowManager", During::AppendFrame, true},
                      Case{"CtrlOUnderAWindowManager", During::Open, true},
                      Case{"CtrlNUnderAWindowManager", During::New, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
