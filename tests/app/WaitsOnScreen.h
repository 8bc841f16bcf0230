// Waits of the author tests on what the program shows: pixels that change,
// popup windows that come and go, a window's title and map state, the
// keyboard focus.
#pragma once

#include "AuthorSessionFixture.h"
#include "CanvasOnScreen.h"
#include "ScreenPixels.h"
#include "support/ScreenPopups.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Popup windows on the screen (menus, a chooser's list; not tool tips).
inline int popupsShown() {
    return int(popupsOnScreen().size());
}

// True once `n` popups show (see popupsShown).
inline bool popupsBecome(int n, int ms = 10000) {
    return waitUntil([&] { return popupsShown() == n; }, ms);
}

// Menu keys step by step, each step followed by the number of popups it
// leaves: a key is sent only once the menu it goes to shows. Objects > Draw
// > Rectangle is {{"keydown alt key o keyup alt", 1}, {"key d", 2},
// {"key r", 0}}.
inline bool throughMenus(const std::vector<std::pair<std::string, int>>& steps, int ms = 10000) {
    for (const auto& [keys, popups] : steps) {
        runCommand("xdotool " + keys);
        if (!popupsBecome(popups, ms))
            return false;
    }
    return true;
}

// Runs `act` and waits until the pixels of `r` differ from what they were
// before it; false when they do not within the time.
inline bool changesOnScreen(const Rect& r, const std::function<void()>& act, int ms = 10000) {
    const std::vector<unsigned long> before = screenPixelsOf(r);
    act();
    return waitUntil([&] { return screenPixelsOf(r) != before; }, ms);
}

// True once the pixels of `r` equal `want`.
inline bool pixelsBecome(const Rect& r, const std::vector<unsigned long>& want, int ms = 10000) {
    return screenPixelsBecoming(r, want, ms) == want;
}

// A rectangle of a window, in screen coordinates.
inline Rect partOf(const Rect& window, int x, int y, int w, int h) {
    return Rect{window.x + x, window.y + y, w, h};
}

// The top-left selection handle of an object whose rectangle starts at
// (x, y) on the canvas: a 6 x 6 square just outside its corner.
inline Rect topLeftHandle(const Rect& canvas, int x, int y) {
    return partOf(canvas, x - 6, y - 6, 6, 6);
}

// The number of selection handle pixels (pure blue) on the canvas within
// `reach` of the canvas point (x, y), on the screen.
inline size_t handlePixelsAround(const Rect& canvas, int x, int y, int reach = 160) {
    const Rect screen = screenRect();
    const int left = std::max({canvas.x, canvas.x + x - reach, 0}),
              top = std::max({canvas.y, canvas.y + y - reach, 0});
    const int right = std::min({canvas.x + canvas.w, canvas.x + x + reach, screen.w}),
              bottom = std::min({canvas.y + canvas.h, canvas.y + y + reach, screen.h});
    const std::vector<unsigned long> px = screenPixelsOf(Rect{left, top, right - left, bottom - top});
    return size_t(std::count(px.begin(), px.end(), 0x0000FFul));
}

// A click with the selection tool on the object at the canvas point, whose
// selection the test then reads (F10, a nudge, a copy): made once it lands
// on the main window, then the object's selection handles waited for around
// it. The step fails where it happens with what it saw and is not made
// again (a second click could start a drag).
inline bool clickSelects(const std::string& mainWindow, const Rect& canvas, int x, int y) {
    if (!clickOnCanvas(mainWindow, canvas, x, y))
        return false;
    if (waitUntil([&] { return handlePixelsAround(canvas, x, y) > 0; }, 10000))
        return true;
    ADD_FAILURE() << "no selection handles after a click at " << x << ", " << y
                  << " on the canvas; under the point: "
                  << topLevelAt(canvas.x + x, canvas.y + y, mainWindow).described;
    return false;
}

// True once the window's title is `title`.
inline bool titleBecomes(const std::string& id, const std::string& title, int ms = 10000) {
    return waitUntil(
        [&] { return trim(runCommand("xdotool getwindowname " + id + " 2>/dev/null")) == title; }, ms);
}

// True once the keyboard focus is on the window `id` (decimal).
inline bool focusOn(const std::string& id, int ms = 10000) {
    return waitUntil([&] { return trim(runCommand("xdotool getwindowfocus 2>/dev/null")) == id; }, ms);
}

// The Validation String Dialog at `dialog`: its list of strings, the label
// that shows a captured stroke ("None" when there is none) and the list of
// the selected string's keys, in screen coordinates.
struct KeyCapture {
    Rect strings, label, keys;
    explicit KeyCapture(const Rect& dialog)
        : strings(partOf(dialog, 20, 70, 170, 200)), label(partOf(dialog, 220, 30, 150, 30)),
          keys(partOf(dialog, 220, 70, 150, 200)) {}
    // Presses `strokes` (xdotool's words) on a selected string, waits until the
    // label shows the stroke, then clicks Add at `add` (a screen point) and
    // waits until the key joins the list (the label shows none again with it).
    bool take(const std::string& strokes, const std::string& add) const {
        const std::vector<unsigned long> none = screenPixelsOf(label);
        runCommand("xdotool " + strokes);
        if (!waitUntil([&] { return screenPixelsOf(label) != none; }, 10000))
            return false;
        const std::vector<unsigned long> listed = screenPixelsOf(keys);
        runCommand("xdotool mousemove " + add + " click 1");
        return waitUntil([&] { return screenPixelsOf(keys) != listed; }, 10000);
    }
};

} // namespace testsupport
