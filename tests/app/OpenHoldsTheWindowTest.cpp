// While the program opens a large project (from the command line), the
// author closes the window, exits, starts a recording, appends a frame,
// opens or starts a new project. None of it runs inside the open: close and
// Exit wait for it and then ask "Save Frames?" as after any open (No removes
// the working frame file), the others are refused. The program is stopped
// while the open runs, the keys are queued for it, and it goes on, so that
// they reach it inside the open whatever the machine's speed.
#include "AuthorSessionFixture.h"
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

constexpr int W = 1024, H = 768, FRAMES = 160;
constexpr size_t ROW = size_t(W) * 4;

struct NoObjects : MakeServices {
    size_t objectCount(uint32_t) override { return 0; }
    std::vector<uint8_t> objectChunk(uint32_t) override { return {}; }
    std::vector<uint32_t> resourceIds(uint32_t) override { return {}; }
    bool resource(uint32_t, VlmResourceRecord&, std::vector<uint8_t>*) override { return false; }
    std::vector<uint8_t> encodeAudio(const uint8_t* p, size_t n) override { return {p, p + n}; }
};

// A made project of the test screen's size whose every frame changes the
// whole screen, so that its open takes a while; made once per process.
const std::string& largeProject() {
    static TempDir dir;
    static const std::string vlm = [] {
        const std::string dat = dir.file("large.dat");
        std::FILE* f = std::fopen(dat.c_str(), "wb");
        if (!f)
            return std::string();
        SDatMainHeader mh;
        mh.capture = SRect{0, 0, W, H};
        mh.frameCount = FRAMES;
        const auto mb = mh.toBytes();
        std::fwrite(mb.data(), 1, mb.size(), f);
        ProjectTables tables;
        uint32_t offset = SDatMainHeader::SIZE;
        std::vector<uint8_t> screen(ROW * H);
        for (int n = 0; n < FRAMES; ++n) {
            for (size_t i = 0; i < screen.size(); ++i)
                screen[i] = uint8_t((i * 7 + size_t(n) * 31 + (i >> 12) * size_t(n)) >> 3);
            SDatFrameHeader h;
            h.frameNumber = uint32_t(n);
            h.keyFlag = n % 10 == 0;
            h.frameState = n == 0 ? FRAME_STATE_FIRST : FRAME_STATE_TIMER;
            h.data = SRect{0, 0, W - 1, H - 1};
            h.recordSize = uint32_t(SDatFrameHeader::SIZE + screen.size());
            const auto hb = h.toBytes();
            std::fwrite(hb.data(), 1, hb.size(), f);
            std::fwrite(screen.data(), 1, screen.size(), f);
            SEditInfo e;
            e.keyFlag = h.keyFlag;
            e.recordOffset = int32_t(offset);
            offset += h.recordSize;
            tables.m_vEditInfo.push_back(e);
            SPlayBackFrameInfo p;
            p.frameFlags = h.keyFlag ? PBF_KEY : 0;
            p.frameNumber = uint32_t(n + 1);
            tables.m_vPlayBackFrameInfo.push_back(p);
        }
        std::fclose(f);
        tables.m_dwFrameCount = FRAMES;
        MakeInput in;
        in.workingPath = dat;
        in.outputPath = dir.file("large.vlm");
        in.project = &tables;
        in.depth = 24;
        in.screenWidth = W;
        in.screenHeight = H;
        in.bytesPerPixel = 4;
        in.redMask = 0xFF0000;
        in.greenMask = 0x00FF00;
        in.blueMask = 0x0000FF;
        NoObjects services;
        OutputFileMaker maker(in, services);
        const bool made = maker.make() == OutputFileMaker::MAKE_OK;
        unlink(dat.c_str());
        return made ? in.outputPath : std::string();
    }();
    return vlm;
}

// The frames of an output file; -1 when it cannot be read.
long framesOf(const std::string& vlm) {
    VlmFile f;
    OutputFileImporter::limitFramesToPlaybackRecords(f);
    if (f.openToRead(vlm) != 0)
        return -1;
    const long n = long(f.vlmStreamLength(vlm::CHUNK_VIDEO));
    f.vlmFileClose();
    return n;
}

// The frame count in a working frame file's main header; -1 when unreadable.
long framesInWorkingFile(const std::string& dat) {
    const std::string b = readFile(dat);
    if (b.size() < SDatMainHeader::SIZE)
        return -1;
    return long(SDatMainHeader::fromBytes(reinterpret_cast<const uint8_t*>(b.data())).frameCount);
}

// What a window manager's close button sends.
void askToClose(const std::string& window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(std::stoul(window));
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(d);
}

enum class During { Close, Exit, Record, AppendFrame, Open, New };

struct Case {
    const char* name;
    During what;
    bool windowManager;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class OpenHoldsTheWindow : public AuthorSession, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        AuthorSession::SetUp();
        if (GetParam().windowManager) {
            m_wm = std::make_unique<TestWindowManager>();
            ASSERT_TRUE(m_wm->running());
        }
    }
    void TearDown() override {
        if (m_p.running()) {
            m_p.signal(SIGCONT);
            m_p.signal(SIGKILL);
            m_p.wait(5000);
        }
        m_wm.reset();
        AuthorSession::TearDown();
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
    Process m_p;
};

TEST_P(OpenHoldsTheWindow, NothingRunsInsideTheOpen) {
    const Case c = GetParam();
    ASSERT_FALSE(largeProject().empty()) << "the project could not be made";
    const std::string vlm = root.file("large.vlm"), dat = root.file("large.dat");
    ASSERT_EQ(link(largeProject().c_str(), vlm.c_str()), 0) << strerror(errno);
    const std::string untitled = home() + "/zedaro/Untitled.dat";

    // The toolkit's shortcut map traces each key it looks up and each
    // shortcut it sends to a command: New inside an open with no frames does
    // nothing else to be seen. The keys need not wait for the start-up
    // splash to go: they go to the focused window, not to the one under the
    // pointer.
    ProcessOptions o = options({vlm});
    o.env["QT_LOGGING_RULES"] = "qt.gui.shortcutmap.debug=true";
    ASSERT_TRUE(m_p.start(velmoraBinary(), o));
    const std::string main = visibleWindow("^Velmora 1.0 - ");
    ASSERT_FALSE(main.empty()) << m_p.err();
    ASSERT_TRUE(waitUntil([&] { return fileExists(ScratchFile::pathFor(dat)); }, 20000)) << m_p.err();
    m_p.signal(SIGSTOP);
    const bool stillOpening =
        fileExists(ScratchFile::pathFor(dat)) && m_p.err().find("m_dwFrameCount == ") == std::string::npos;
    if (c.what != During::Close)
        focus(main);
    switch (c.what) {
    case During::Close:
        askToClose(main);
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
    const std::string opened = "m_dwFrameCount == " + std::to_string(FRAMES) + "\n";
    waitUntil([&] { return m_p.err().find(opened) != std::string::npos || !m_p.running(); }, 60000);
    ASSERT_NE(m_p.err().find(opened), std::string::npos) << "the open did not end whole\n" << m_p.err();
    ASSERT_TRUE(waitUntil([&] { return fileExists(dat); }, 5000));

    if (c.what == During::Close || c.what == During::Exit) {
        // Then the close or the Exit goes on as after any open.
        const std::string prompt = visibleWindow("^Velmora 1.0$");
        ASSERT_FALSE(prompt.empty()) << "Save Frames? did not come\n" << m_p.err();
        EXPECT_EQ(framesInWorkingFile(dat), FRAMES);
        focus(prompt);
        keys("keydown alt key n keyup alt");
        const auto status = m_p.wait(20000);
        ASSERT_TRUE(status.has_value()) << "the program went on\n" << m_p.err();
        EXPECT_EQ(*status, 0) << m_p.err();
        EXPECT_FALSE(fileExists(dat)) << "No removes the working frame file";
    } else {
        if (c.what == During::New) {
            // Taken inside the open, and sent to no command.
            const std::string err = m_p.err();
            const size_t lookedUp =
                err.find("QShortcutMap::nextState(QKeyEvent(ShortcutOverride, Key_N, ControlModifier");
            EXPECT_LT(lookedUp, err.find(opened)) << "Ctrl+N did not reach the program inside the open\n"
                                                  << err;
            EXPECT_EQ(err.find("Sending QShortcutEvent(\"\"Ctrl+N\"\""), std::string::npos)
                << "New ran inside the open\n"
                << err;
        }
        EXPECT_EQ(m_p.err().find("in threadProc"), std::string::npos) << "a recording started";
        EXPECT_FALSE(fileExists(untitled)) << "a frame or a recording went to a new project";
        EXPECT_EQ(framesInWorkingFile(dat), FRAMES);
        // The opened project makes whole, and Exit then ends the program.
        const auto madeAt = std::filesystem::last_write_time(vlm);
        focus(main);
        keys("key ctrl+m");
        ASSERT_TRUE(waitUntil(
            [&] {
                return std::filesystem::last_write_time(vlm) != madeAt &&
                       !fileExists(ScratchFile::pathFor(vlm));
            },
            60000));
        quit(m_p, main);
        EXPECT_FALSE(m_p.running()) << m_p.err();
        EXPECT_EQ(framesOf(vlm), FRAMES);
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
