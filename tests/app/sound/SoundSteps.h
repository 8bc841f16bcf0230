// Steps of the sound tests that drive the program on a private X server: the
// open menus, a shown window by its name, and the program's trace lines. Each
// waits on what the program shows. And their fixture: the program's sound goes
// to a private PulseAudio server through the preloaded OSS emulation.
#pragma once

#include "../../media/sound/SpeakerMonitor.h"
#include "../AuthorSessionFixture.h"
#include "support/OssEmulation.h"
#include "support/PulseServer.h"
#include "support/ScreenPopups.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

// The shown menus, left to right.
inline std::vector<Rect> openMenus() {
    std::vector<Rect> menus;
    for (const PopupPlace& p : popupsOnScreen())
        menus.push_back({p.x, p.y, p.w, p.h});
    return menus;
}

// Sends the keys (an xdotool line) and waits until one more menu is open.
inline bool keysOpenAMenu(const std::string& keys, int timeoutMs = 5000) {
    const size_t before = openMenus().size();
    runCommand("xdotool " + keys);
    return waitUntil([&] { return openMenus().size() > before; }, timeoutMs);
}

// Opens a menu of the main window by its Alt key and waits until it shows; a
// key pressed while the window is still settling can be lost, so it is
// pressed again. Menus that an item chosen just before closes are let close
// first.
inline bool openMenu(const std::string& mainWindow, const std::string& letter) {
    waitUntil([] { return openMenus().empty(); }, 5000);
    for (int attempt = 0; attempt < 3; ++attempt) {
        runCommand("xdotool windowfocus --sync " + mainWindow + " 2>/dev/null");
        if (keysOpenAMenu("keydown alt key " + letter + " keyup alt", 10000))
            return true;
    }
    return false;
}

// Presses Escape until no menu is open.
inline bool closeMenus() {
    for (int attempt = 0; attempt < 6; ++attempt) {
        const size_t open = openMenus().size();
        if (open == 0)
            return true;
        runCommand("xdotool key Escape");
        waitUntil([&] { return openMenus().size() < open; }, 3000);
    }
    return openMenus().empty();
}

// Waits until the program's standard error holds `count` of `line`.
inline bool traced(Process& p, const std::string& line, size_t count, int timeoutMs = 8000) {
    return waitUntil([&] { return timesIn(p.err(), line) >= count; }, timeoutMs);
}

// Append Frame (F5) in the main window, pressed again while the window is
// still settling, until the program traces the frame's sound state.
inline bool appendFrameTraced(Process& p, const std::string& mainWindow) {
    return pressUntilTraced(p, mainWindow, "key F5", "Inside Update Audio GUI", 5000);
}

// The program as a child with its sound on a private PulseAudio server: the
// tests run with the OSS emulation preloaded, and so does the program.
class SoundAuthorSession : public AuthorSession {
  protected:
    void SetUp() override {
        if (!ossEmulationPreloaded())
            GTEST_FAIL() << ossEmulationMissing();
        AuthorSession::SetUp();
    }
    void TearDown() override {
        if (ossEmulationPreloaded())
            AuthorSession::TearDown();
    }

    ProcessOptions soundOptions(const PulseServer& server, std::vector<std::string> args = {}) const {
        ProcessOptions o = options(std::move(args));
        for (const auto& [name, value] : server.clientEnvironment())
            o.env[name] = value;
        o.env["LD_PRELOAD"] = getenv("LD_PRELOAD");
        // The end of each transfer is traced for the tests to wait on.
        o.env["QT_LOGGING_RULES"] = "velmora.app.sound.debug=true";
        return o;
    }
    // Sends an xdotool line.
    void keys(const std::string& line) { runCommand("xdotool " + line); }
    // Starts the program on `server` and, once its window shows, a recording;
    // false, with the step failed, when either does not happen.
    bool startAndRecord(Process& p, const PulseServer& server) {
        if (!p.start(velmoraBinary(), soundOptions(server)))
            return false;
        if (startedWindow().empty())
            return false;
        return startRecording(p);
    }
};

} // namespace testsupport
