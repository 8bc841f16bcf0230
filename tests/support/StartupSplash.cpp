#include "support/StartupSplash.h"

#include "support/ProcessRunner.h"
#include "support/QuietDisplay.h"

#include <cstdio>

namespace testsupport {

namespace {

constexpr int kWidth = 408, kHeight = 300;

// The shown window of the splash's size among `parent`'s children, and a
// level further down (a window manager's frame holds the window); 0 when
// none.
::Window shownOfSplashSize(Display* d, ::Window parent, int depth) {
    ::Window found = 0;
    forEachShownChild(d, parent, [&](::Window w, const XWindowAttributes& a) {
        if (found)
            return;
        if (a.width == kWidth && a.height == kHeight)
            found = w;
        else if (depth > 0)
            found = shownOfSplashSize(d, w, depth - 1);
    });
    return found;
}

} // namespace

std::string splashShown() {
    QuietDisplay display;
    Display* d = display.get();
    if (!d)
        return {};
    const ::Window splash = shownOfSplashSize(d, display.root(), 1);
    int x = 0, y = 0;
    ::Window child = 0;
    if (!splash || !XTranslateCoordinates(d, splash, display.root(), 0, 0, &x, &y, &child))
        return {};
    return std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+" + std::to_string(x) + "+" +
           std::to_string(y);
}

bool splashGone(int ms) {
    return waitUntil([] { return splashShown().empty(); }, ms);
}

TopLevelAt topLevelAt(int x, int y, const std::string& id) {
    TopLevelAt at{false, "nothing"};
    QuietDisplay display;
    Display* d = display.get();
    if (!d)
        return at;
    // Children come bottom to top: the last one over the point is on top.
    ::Window top = 0;
    XWindowAttributes topAttributes{};
    forEachShownChild(d, display.root(), [&](::Window w, const XWindowAttributes& a) {
        if (x >= a.x && x < a.x + a.width + 2 * a.border_width && y >= a.y &&
            y < a.y + a.height + 2 * a.border_width) {
            top = w;
            topAttributes = a;
        }
    });
    if (!top)
        return at;
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx ", top);
    at.described = hex + std::to_string(topAttributes.width) + "x" + std::to_string(topAttributes.height) +
                   "+" + std::to_string(topAttributes.x) + "+" + std::to_string(topAttributes.y);
    if (topAttributes.width == kWidth && topAttributes.height == kHeight)
        at.described += " (the splash)";
    // The window, or one of its ancestors below the root.
    ::Window w = id.empty() ? 0 : ::Window(std::stoul(id));
    while (w && w != display.root() && !at.holdsWindow) {
        at.holdsWindow = w == top;
        ::Window root = 0, up = 0, *below = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, w, &root, &up, &below, &n))
            break;
        if (below)
            XFree(below);
        w = up;
    }
    return at;
}

} // namespace testsupport
