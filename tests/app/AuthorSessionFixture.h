// The fixture of the tests that drive the program as an author would: a
// private X server, a fresh HOME and the program as a child process.
#pragma once

#include "store/DatRecords.h"
#include "store/ScratchFile.h"
#include "support/ProcessRunner.h"
#include "support/StartupSplash.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace testsupport {

// A window's place on the screen and its size.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// From xwininfo; none when the window is gone.
inline std::optional<Rect> placeOf(const std::string& id) {
    const std::string info = runCommand("xwininfo -id " + id + " 2>/dev/null");
    Rect r;
    int found = 0;
    std::istringstream in(info);
    std::string line;
    while (std::getline(in, line)) {
        found += std::sscanf(line.c_str(), " Absolute upper-left X: %d", &r.x) == 1;
        found += std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &r.y) == 1;
        found += std::sscanf(line.c_str(), " Width: %d", &r.w) == 1;
        found += std::sscanf(line.c_str(), " Height: %d", &r.h) == 1;
    }
    if (found != 4)
        return std::nullopt;
    return r;
}

// The canvas: the child of the main window as large as the screen.
inline std::optional<Rect> holderCanvasOf(const std::string& mainWindow) {
    std::istringstream in(runCommand("xwininfo -tree -id " + mainWindow + " 2>/dev/null"));
    std::string line;
    while (std::getline(in, line)) {
        Rect r;
        int relX = 0, relY = 0;
        const auto at = line.find(')');
        if (at == std::string::npos)
            continue;
        if (std::sscanf(line.c_str() + at + 1, " %dx%d+%d+%d +%d+%d", &r.w, &r.h, &relX, &relY, &r.x, &r.y) ==
                6 &&
            r.w == 1024 && r.h == 768)
            return r;
    }
    return std::nullopt;
}

// The canvas once it shows; none when it does not within the time.
inline std::optional<Rect> canvasShowing(const std::string& mainWindow, int ms = 10000) {
    std::optional<Rect> canvas;
    waitUntil([&] { return (canvas = holderCanvasOf(mainWindow)).has_value(); }, ms);
    return canvas;
}

// The property box: a top-level window other than the main window, of the
// box's size; empty when none shows within the time.
inline std::string propertyBoxBeside(const std::string& mainWindow, int ms = 10000) {
    std::string box;
    waitUntil(
        [&] {
            std::istringstream in(runCommand("xwininfo -root -children 2>/dev/null"));
            std::string line;
            while (std::getline(in, line)) {
                char id[32] = {};
                int w = 0, h = 0;
                const auto at = line.rfind(')');
                if (at == std::string::npos || std::sscanf(line.c_str(), " %31s", id) != 1 ||
                    std::sscanf(line.c_str() + at + 1, " %dx%d", &w, &h) != 2)
                    continue;
                if (w > 200 && h > 300 && w < 600 && std::stoul(id, nullptr, 16) != std::stoul(mainWindow)) {
                    box = std::to_string(std::stoul(id, nullptr, 16));
                    return true;
                }
            }
            return false;
        },
        ms);
    return box;
}

// Where a click at the screen point would land, told before it is made: on
// the window `id` (its canvas, an object on it), not on the start-up splash
// or another window over it. Empty when on the window; else what is there.
inline std::string clickMisses(const std::string& id, int x, int y) {
    const TopLevelAt at = topLevelAt(x, y, id);
    if (at.holdsWindow)
        return {};
    return "the click at " + std::to_string(x) + ", " + std::to_string(y) + " would land on " + at.described +
           ", not on the window " + id;
}

// How often `what` occurs in `text` (trace lines in a program's standard
// error).
inline size_t timesIn(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The windows shown at the top of the screen, the root among them: menus,
// dropped-down lists and dialogs come and go there.
inline int topLevelsShown() {
    const std::string ids = runCommand("xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null");
    return int(std::count(ids.begin(), ids.end(), '\n'));
}

// Waits until `count` top-level windows show.
inline bool topLevelsBecome(int count, int ms = 10000) {
    return waitUntil([&] { return topLevelsShown() == count; }, ms);
}

// Runs xdotool with `args` and waits until the top-level windows shown
// change by `change` (a menu or list opened, +1; closed, -1).
inline bool xdotoolThenTopLevels(const std::string& args, int change, int ms = 10000) {
    const int before = topLevelsShown();
    runCommand("xdotool " + args);
    return topLevelsBecome(before + change, ms);
}

// The frames a recording has written to its working frame file so far (it
// writes unbuffered): whole frame records, and those of the author's
// actions among them.
struct FramesOnDisk {
    int count = 0, actions = 0;
};

inline FramesOnDisk framesOnDisk(const std::string& dat) {
    FramesOnDisk seen;
    std::ifstream in(dat, std::ios::binary);
    if (!in)
        return seen;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    std::streamoff at = std::streamoff(SDatMainHeader::SIZE);
    uint8_t bytes[SDatFrameHeader::SIZE];
    while (at + std::streamoff(SDatFrameHeader::SIZE) <= size) {
        in.seekg(at);
        if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes))
            break;
        const SDatFrameHeader h = SDatFrameHeader::fromBytes(bytes);
        if (h.recordSize < SDatFrameHeader::SIZE || at + std::streamoff(h.recordSize) > size)
            break;
        at += h.recordSize;
        ++seen.count;
        seen.actions += h.frameState == FRAME_STATE_ACTION;
    }
    return seen;
}

// Waits until the working frame file holds at least `count` frames, and
// `actions` of the author's actions among them.
inline bool framesWritten(const std::string& dat, int count, int actions = 0, int ms = 20000) {
    return waitUntil(
        [&] {
            const FramesOnDisk f = framesOnDisk(dat);
            return f.count >= count && f.actions >= actions;
        },
        ms);
}

// The shown window of that title; empty when none shows within the time.
inline std::string shownWindow(const std::string& title, int timeoutMs = 8000) {
    std::string id;
    waitUntil(
        [&] {
            return !(id = trim(runCommand("xdotool search --onlyvisible --name '^" + title +
                                          "$' 2>/dev/null | head -n1")))
                        .empty();
        },
        timeoutMs);
    return id;
}

// Keys (an xdotool line) sent to the main window until the program traces
// `line`: keys pressed while the window is still settling can be lost.
inline bool pressUntilTraced(Process& p, const std::string& mainWindow, const std::string& keys,
                             const std::string& line, int timeoutMs) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        runCommand("xdotool windowfocus --sync " + mainWindow + " 2>/dev/null");
        runCommand("xdotool " + keys);
        if (p.waitForErr(line, timeoutMs))
            return true;
    }
    return false;
}

// Alt+C, until the recording starts.
inline bool pressUntilRecording(Process& p, const std::string& mainWindow) {
    return pressUntilTraced(p, mainWindow, "keydown alt key c keyup alt", "in threadProc", 8000);
}

class AuthorSession : public XvfbTest {
  protected:
    TempDir root;
    std::string home() const { return root.file("home"); }
    // The working frame file of a new project.
    std::string workingFile() const { return home() + "/zedaro/Untitled.dat"; }
    // Added to the environment of every program the test starts.
    std::map<std::string, std::string> programEnv;
    ProcessOptions options(std::vector<std::string> args = {}) const {
        ProcessOptions o;
        o.env = programEnv;
        o.env["HOME"] = home();
        o.env["QT_ENABLE_HIGHDPI_SCALING"] = "0";
        o.workingDirectory = root.path();
        o.args = std::move(args);
        return o;
    }
    std::string mainWindow() {
        std::string id;
        waitUntil(
            [&] {
                return !(id = trim(
                             runCommand("xdotool search --name '^Velmora 1.0 - ' 2>/dev/null | head -n1")))
                            .empty();
            },
            15000);
        return id;
    }
    // The main window of a program just started, once it shows and the
    // start-up splash has gone (until then a click in the middle of the
    // screen lands on the splash); empty, with the step failed, when either
    // does not happen. Every start waits on it before its first pointer or
    // key step.
    std::string startedWindow() {
        const std::string id = mainWindow();
        if (id.empty())
            return {};
        // A window manager maps the splash before the main window.
        if (!waitUntil(
                [&] {
                    return runCommand("xwininfo -id " + id + " 2>/dev/null").find("IsViewable") !=
                           std::string::npos;
                },
                15000)) {
            ADD_FAILURE() << "the main window does not show";
            return {};
        }
        if (!splashGone()) {
            ADD_FAILURE() << "the start-up splash stays at " << splashShown();
            return {};
        }
        return id;
    }
    void focus(const std::string& id) { runCommand("xdotool windowfocus --sync " + id + " 2>/dev/null"); }
    bool startRecording(Process& p) { return pressUntilRecording(p, mainWindow()); }
    // Starts the program and appends a frame (F5); sets its main window and
    // canvas. An F5 pressed while the window is still settling can be lost:
    // F5 is pressed again while the canvas, or with `shown` shown(canvas),
    // does not show. False when the window, the canvas or the frame does not
    // show.
    bool startWithAFrame(Process& p, std::string& mainWindowId, Rect& canvas,
                         const std::function<bool(const Rect&)>& shown = {}) {
        if (!p.start(velmoraBinary(), options()))
            return false;
        mainWindowId = startedWindow();
        if (mainWindowId.empty())
            return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            focus(mainWindowId);
            runCommand("xdotool key F5");
            if (waitUntil(
                    [&] {
                        const auto c = holderCanvasOf(mainWindowId);
                        if (c)
                            canvas = *c;
                        return c && (!shown || shown(canvas));
                    },
                    8000))
                return true;
        }
        return false;
    }
    // Presses Ctrl+M in the main window; gives the made file's path, empty
    // when none was made within fifteen seconds.
    std::string make(const std::string& mainWindow) {
        focus(mainWindow);
        runCommand("xdotool key ctrl+m");
        const std::string vlm = home() + "/zedaro/Untitled.vlm";
        // The make writes a part file and renames it whole.
        if (!waitUntil([&] { return fileExists(vlm); }, 15000))
            return {};
        return vlm;
    }
    // Lists an object in the property box: clicks the box's chooser, presses
    // the keys, and repeats (the box may still be settling under load) until
    // the box's title names the object. Gives the box's place.
    std::optional<Rect> listInPropertyBox(const std::string& boxId, const std::string& object,
                                          const std::string& keys) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto place = placeOf(boxId);
            if (!place)
                return std::nullopt;
            // The chooser's arrow: the chooser starts 3 pixels below the
            // box's top whatever its font, and no font makes it lower than 8.
            // Its list drops down before the keys.
            xdotoolThenTopLevels("mousemove " + std::to_string(place->x + place->w - 14) + " " +
                                     std::to_string(place->y + 11) + " click 1",
                                 1, 5000);
            runCommand("xdotool " + keys);
            if (waitUntil(
                    [&] {
                        return trim(runCommand("xdotool getwindowname " + boxId)) ==
                               "Properties [" + object + "]";
                    },
                    5000))
                return place;
        }
        return std::nullopt;
    }
    // Quits the program by Ctrl+Q, answering No where it asks "Save Frames?"
    // (its box is titled "Velmora 1.0"); ends it when it does not exit.
    void quit(Process& p, const std::string& mainWindow) {
        focus(mainWindow);
        runCommand("xdotool key ctrl+q");
        std::string box;
        waitUntil([&] { return !p.running() || !(box = shownWindow("Velmora 1.0", 0)).empty(); }, 10000);
        if (!box.empty()) {
            focus(box);
            runCommand("xdotool keydown alt key n keyup alt");
        }
        p.wait(10000);
        if (p.running()) {
            p.signal(SIGTERM);
            p.wait(5000);
        }
    }
    // Waits for the main window (and the splash gone) and its canvas and sets
    // both; false when either does not show.
    bool windowAndCanvas(std::string& mainWindowId, Rect& canvas) {
        mainWindowId = startedWindow();
        if (mainWindowId.empty())
            return false;
        const auto shown = canvasShowing(mainWindowId);
        if (!shown)
            return false;
        canvas = *shown;
        return true;
    }
    // Starts the program on `path` and waits for its main window and canvas,
    // which it sets; false when a step failed (see p.err()).
    bool startOn(Process& p, const std::string& path, std::string& mainWindowId, Rect& canvas) {
        if (!p.start(velmoraBinary(), options({path})))
            return false;
        return windowAndCanvas(mainWindowId, canvas);
    }
    // Starts the program on a copy of the made file as startOn does; gives
    // the copy's path, empty when a step failed (see p.err()).
    std::string startOnCopy(Process& p, const std::string& made, std::string& mainWindowId, Rect& canvas) {
        const std::string copy = root.file("show.vlm");
        writeFile(copy, readFile(made));
        return startOn(p, copy, mainWindowId, canvas) ? copy : std::string();
    }
    // Makes the file the program was started on again (Ctrl+M) once its open
    // has ended (its working frame file is in place); false when the file is
    // not written within fifteen seconds. A Ctrl+M in the last steps of the
    // open is refused: it is pressed again then.
    bool makeAgain(const std::string& mainWindow, const std::string& path) {
        const auto madeAt = std::filesystem::last_write_time(path);
        const std::string dat = path.substr(0, path.size() - 4) + ".dat";
        if (!waitUntil([&] { return fileExists(dat) && !fileExists(ScratchFile::pathFor(dat)); }, 15000))
            return false;
        const auto made = [&] {
            return std::filesystem::last_write_time(path) != madeAt &&
                   !fileExists(ScratchFile::pathFor(path));
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            focus(mainWindow);
            runCommand("xdotool key ctrl+m");
            if (waitUntil([&] { return made() || fileExists(ScratchFile::pathFor(path)); }, 8000))
                return waitUntil(made, 15000);
        }
        return false;
    }
    // Starts velmora, records for a moment, stops (Alt+X) and waits for the
    // canvas; sets the main window and the canvas. False when a step failed
    // (see p.err()).
    bool recordAFewFrames(Process& p, std::string& mainWindowId, Rect& canvas) {
        if (!p.start(velmoraBinary(), options()) || startedWindow().empty() || !startRecording(p))
            return false;
        // The first frame and two of the timer's.
        if (!framesWritten(workingFile(), 3))
            return false;
        runCommand("xdotool keydown alt key x keyup alt");
        if (!p.waitForErr("m_dwFrameCount == ", 10000))
            return false;
        return windowAndCanvas(mainWindowId, canvas);
    }
    void SetUp() override {
        XvfbTest::SetUp();
        mkdir(home().c_str(), 0755);
    }
};

// A session of one program, `m_p`, which the test's end kills when it still
// runs (stopped or not).
class OneProgramSession : public AuthorSession {
  protected:
    void TearDown() override {
        endProgram();
        AuthorSession::TearDown();
    }
    void endProgram() {
        if (m_p.running()) {
            m_p.signal(SIGCONT);
            m_p.signal(SIGKILL);
            m_p.wait(5000);
        }
    }
    Process m_p;
};

} // namespace testsupport
