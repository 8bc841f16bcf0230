// Steps of the sound tests that drive the program on a private X server: the
// open menus, a shown window by its name, and the program's trace lines. Each
// waits on what the program shows.
#pragma once

#include "../../media/sound/SpeakerMonitor.h"
#include "../AuthorSessionFixture.h"

#include <vector>

namespace testsupport {

// The shown menus (override-redirect windows that are no tool tips), left
// to right.
std::vector<Rect> openMenus();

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

inline size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Waits until the program's standard error holds `count` of `line`.
inline bool traced(Process& p, const std::string& line, size_t count, int timeoutMs = 8000) {
    return waitUntil([&] { return occurrences(p.err(), line) >= count; }, timeoutMs);
}

// Quits the program by Ctrl+Q and answers No to its "Save Frames?"; ends it
// when it does not exit.
inline void quitWithoutSaving(Process& p, const std::string& mainWindow) {
    runCommand("xdotool windowfocus --sync " + mainWindow + " 2>/dev/null");
    runCommand("xdotool key ctrl+q");
    std::string box;
    waitUntil([&] { return !p.running() || !(box = shownWindow("Velmora 1.0", 0)).empty(); }, 10000);
    if (!box.empty()) {
        runCommand("xdotool windowfocus --sync " + box + " 2>/dev/null");
        runCommand("xdotool keydown alt key n keyup alt");
    }
    p.wait(10000);
    if (p.running()) {
        p.signal(SIGTERM);
        p.wait(5000);
    }
}

} // namespace testsupport
