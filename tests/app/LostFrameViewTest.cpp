// The canvas's own X connection lost while the program runs, through the real
// program: the server ends that client alone (xkill on the holder's pixmap,
// which the holder traces). The author is told once in a box, the program
// stops watching the dead connection (the wake that saw the loss is the
// last: no notifier wakes after it),
// F5 still appends a frame, Ctrl+M makes the file and Exit ends the program
// with status 0.
#include "AuthorSessionFixture.h"
#include "MadeFileFrames.h"
#include "support/QuietDisplay.h"

#include <csignal>
#include <cstdio>
#include <sstream>

using namespace testsupport;

namespace {

const char* const PIXMAP_TRACE = "holder connection: pixmap 0x";
const char* const READABLE_TRACE = "holder connection readable";
const char* const LOST =
    "VLImageHolder: the connection to the X server is lost; frames are no longer shown\n";
const char* const APPEND_BEGUN = "initialized for Frame Addition";

// Sets the pointer's buttons as they are: the server tells every client of
// the mapping (MappingNotify), the holder's connection among them, which no
// other client answers by drawing (an Expose would have the toolkit draw the
// canvas, and the holder's draw could then read the event first).
void tellEveryClientOfTheMapping() {
    QuietDisplay d;
    if (!d.get())
        return;
    unsigned char map[256];
    const int n = XGetPointerMapping(d.get(), map, sizeof map);
    if (n > 0)
        XSetPointerMapping(d.get(), map, n);
    XSync(d.get(), False);
}

class LostFrameView : public OneProgramSession {
  protected:
    ProcessOptions tracedOptions() const {
        ProcessOptions o = options();
        o.env["QT_LOGGING_RULES"] = "velmora.canvas.holder.debug=true;velmora.app.project.debug=true";
        return o;
    }
    // Standard error without the wake-up traces, which a spinning program
    // writes by the thousand.
    std::string errLines() const {
        std::istringstream in(m_p.err());
        std::string line, kept;
        size_t wakes = 0;
        while (std::getline(in, line)) {
            if (line.find(READABLE_TRACE) != std::string::npos)
                ++wakes;
            else
                kept += line + "\n";
        }
        return kept + "(" + std::to_string(wakes) + " wake-up traces left out)\n";
    }
    // The holder's pixmap as it traces it at its start; empty when not traced.
    std::string holderPixmap() const {
        const std::string err = m_p.err();
        const auto at = err.find(PIXMAP_TRACE);
        if (at == std::string::npos)
            return {};
        unsigned long id = 0;
        if (std::sscanf(err.c_str() + at + std::string(PIXMAP_TRACE).size() - 2, "%lx", &id) != 1 || !id)
            return {};
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", id);
        return text;
    }
};

TEST_F(LostFrameView, ABoxOnceNoSpinAndMakeAndExitStillWork) {
    ASSERT_TRUE(m_p.start(velmoraBinary(), tracedOptions()));
    const std::string main = startedWindow();
    ASSERT_FALSE(main.empty()) << errLines();
    ASSERT_TRUE(pressUntilTraced(m_p, main, "key F5", APPEND_BEGUN, 8000)) << "F5 began no append\n"
                                                                           << errLines();
    ASSERT_TRUE(framesWritten(workingFile(), 1)) << errLines();
    ASSERT_TRUE(canvasShowing(main).has_value()) << errLines();

    const std::string pixmap = holderPixmap();
    ASSERT_FALSE(pixmap.empty()) << "the holder traced no pixmap\n" << errLines();
    // A wake of the holder's live connection is traced, so that a count of
    // wakes means something. An event the holder's own draw read first wakes
    // nothing: it is told again.
    const size_t toldAt = m_p.err().size();
    bool woke = false;
    for (int attempt = 0; attempt < 5 && !woke; ++attempt) {
        tellEveryClientOfTheMapping();
        woke = waitUntil([&] { return m_p.err().find(READABLE_TRACE, toldAt) != std::string::npos; }, 3000);
    }
    ASSERT_TRUE(woke) << "no wake traced on the live connection\n" << errLines();
    // The server ends the client that made the pixmap: the holder's
    // connection, not the toolkit's.
    const size_t killedAt = m_p.err().size();
    runCommand("xkill -id " + pixmap + " >/dev/null 2>&1");

    std::string box;
    ASSERT_TRUE(
        waitUntil([&] { return !m_p.running() || !(box = shownWindow("Velmora 1.0", 0)).empty(); }, 20000))
        << "no box after the loss\n"
        << errLines();
    ASSERT_TRUE(m_p.running()) << "the program ended\n" << errLines();
    ASSERT_TRUE(m_p.waitForErr(LOST, 5000)) << errLines();
    focus(box);
    runCommand("xdotool key Return");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("Velmora 1.0", 0).empty(); }, 10000))
        << "OK left the box up\n"
        << errLines();

    // A frame appended after the loss is kept, though not shown.
    focus(main);
    runCommand("xdotool key F5");
    ASSERT_TRUE(framesWritten(workingFile(), 2, 0, 10000)) << "F5 after the loss appended nothing\n"
                                                           << errLines();
    const std::string vlm = make(main);
    ASSERT_FALSE(vlm.empty()) << "Ctrl+M made no file\n" << errLines();
    EXPECT_EQ(framesOfOutputFile(vlm), 2);

    // Exit asks "Save Frames?" and its No ends the program.
    quit(m_p, main);
    const auto status = m_p.wait(1);
    ASSERT_TRUE(status.has_value()) << "Exit did not end the program\n" << errLines();
    EXPECT_EQ(*status, 0) << errLines();

    const std::string err = m_p.err();
    EXPECT_EQ(timesIn(err, LOST), 1u) << errLines();
    // The dead connection's socket is readable for ever: the wake that saw
    // the loss (traced after the kill) is the last, nothing watches it after.
    const auto lostAt = err.find(LOST);
    ASSERT_NE(lostAt, std::string::npos);
    const auto sawTheLoss = err.rfind(READABLE_TRACE, lostAt);
    EXPECT_TRUE(sawTheLoss != std::string::npos && sawTheLoss >= killedAt)
        << "no wake traced between the kill and the loss\n"
        << errLines();
    EXPECT_EQ(timesIn(err.substr(lostAt), READABLE_TRACE), 0u)
        << timesIn(err.substr(lostAt), READABLE_TRACE) << " wake-ups on the lost connection";
}

} // namespace
