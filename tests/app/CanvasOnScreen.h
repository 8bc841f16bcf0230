// The canvas of a running velmora as an author test finds it on the private
// X server, and an author session that works on it with xdotool.
#pragma once

#include "AuthorSessionFixture.h"
#include "support/ScreenPopups.h"

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline void xdotool(const std::string& keys) {
    runCommand("xdotool " + keys);
}

// Objects > Edit Palette > the tool of the key (b bitmap, h hyperlink,
// i instruction box, t text field, v validation field): each key once the
// menu it goes to shows, and the tool is chosen once the menus have gone.
// Menus are told by the popups shown, so a tool tip or a window coming and
// going meanwhile does not count. False when a menu did not come or go.
// Alt+O pressed while the window is still settling can be lost: it is
// pressed again.
inline bool choosePaletteTool(const std::string& key) {
    const auto popupsAtLeast = [](size_t n, int ms) {
        return waitUntil([&] { return popupsOnScreen().size() >= n; }, ms);
    };
    bool objects = false;
    for (int attempt = 0; attempt < 3 && !objects; ++attempt) {
        runCommand("xdotool keydown alt key o keyup alt");
        objects = popupsAtLeast(1, 5000);
    }
    if (!objects)
        return false;
    runCommand("xdotool key e");
    if (!popupsAtLeast(2, 10000))
        return false;
    runCommand("xdotool key " + key);
    return waitUntil([] { return popupsOnScreen().empty(); }, 10000);
}

// A point of a window as xdotool takes it.
inline std::string windowPoint(const Rect& window, int x, int y) {
    return std::to_string(window.x + x) + " " + std::to_string(window.y + y);
}

// A canvas point as xdotool takes it.
inline std::string canvasPoint(const Rect& canvas, int x, int y) {
    return windowPoint(canvas, x, y);
}

// A click (xdotool's words) at the canvas point whose effect the test reads
// next (typing into an object's editor, a box's title): made once it lands
// on the main window (see clickMisses). False, with the step failed and
// what is there, when it would not; it is not made again then.
inline bool clickOnCanvas(const std::string& mainWindow, const Rect& canvas, int x, int y,
                          const std::string& clicks = "click 1") {
    const std::string misses = clickMisses(mainWindow, canvas.x + x, canvas.y + y);
    if (!misses.empty()) {
        ADD_FAILURE() << misses;
        return false;
    }
    xdotool("mousemove " + canvasPoint(canvas, x, y) + " " + clicks);
    return true;
}

struct CanvasPt {
    int x, y;
};

// A left-button drag on the canvas, with a stop half way. The program takes
// the pointer's events in their order: what follows waits for what it shows.
inline void dragOnCanvas(const Rect& canvas, CanvasPt from, CanvasPt to) {
    xdotool("mousemove " + canvasPoint(canvas, from.x, from.y) + " mousedown 1 mousemove " +
            canvasPoint(canvas, (from.x + to.x) / 2, (from.y + to.y) / 2) + " mousemove " +
            canvasPoint(canvas, to.x, to.y) + " mouseup 1");
}

// The windows of the objects on the canvas (their in-place frames are
// windows of their own) that show: their places on the screen.
inline std::vector<Rect> objectWindowsOn(const std::string& mainWindow) {
    std::vector<Rect> found;
    const std::string shown =
        " " + runCommand("xdotool search --onlyvisible --name '' 2>/dev/null | tr '\\n' ' '");
    std::istringstream in(runCommand("xwininfo -tree -id " + mainWindow + " 2>/dev/null"));
    std::string line;
    size_t canvasDepth = std::string::npos;
    while (std::getline(in, line)) {
        const auto at = line.find(')');
        const size_t depth = line.find_first_not_of(' ');
        Rect r;
        int relX = 0, relY = 0;
        unsigned long id = 0;
        if (at == std::string::npos || std::sscanf(line.c_str(), " %lx", &id) != 1 ||
            std::sscanf(line.c_str() + at + 1, " %dx%d+%d+%d +%d+%d", &r.w, &r.h, &relX, &relY, &r.x, &r.y) !=
                6)
            continue;
        if (canvasDepth != std::string::npos && depth <= canvasDepth)
            break;
        if (canvasDepth == std::string::npos) {
            if (r.w == 1024 && r.h == 768)
                canvasDepth = depth;
        } else if (shown.find(" " + std::to_string(id) + " ") != std::string::npos) {
            found.push_back(r);
        }
    }
    return found;
}

// Waits until an object's window shows over the canvas point; false when
// none does within the time.
inline bool objectWindowOver(const std::string& mainWindow, const Rect& canvas, int x, int y,
                             int ms = 10000) {
    return waitUntil(
        [&] {
            for (const Rect& r : objectWindowsOn(mainWindow))
                if (canvas.x + x >= r.x && canvas.x + x < r.x + r.w && canvas.y + y >= r.y &&
                    canvas.y + y < r.y + r.h)
                    return true;
            return false;
        },
        ms);
}

class CanvasAuthorSession : public AuthorSession {
  protected:
    Rect canvas;
    std::string main;

    void key(const std::string& keys) { xdotool(keys); }
    std::string at(int x, int y) const { return canvasPoint(canvas, x, y); }
    using Pt = CanvasPt;
    void dragOnCanvas(Pt from, Pt to) { testsupport::dragOnCanvas(canvas, from, to); }
};

} // namespace testsupport
