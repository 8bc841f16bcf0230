#include "support/StartupSplash.h"

#include "support/ProcessRunner.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace testsupport {

namespace {

constexpr int kWidth = 408, kHeight = 300;

// The shown window of the splash's size among `parent`'s children, and a
// level further down (a window manager's frame holds the window); 0 when
// none.
::Window shownOfSplashSize(Display* d, ::Window parent, int depth) {
    ::Window root = 0, up = 0, *children = nullptr, found = 0;
    unsigned n = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &n))
        return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
            continue;
        if (a.width == kWidth && a.height == kHeight)
            found = children[i];
        else if (depth > 0)
            found = shownOfSplashSize(d, children[i], depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

std::string splashShown() {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return {};
    // A window that goes while it is looked at is not an error.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::string shown;
    const ::Window root = DefaultRootWindow(d);
    if (const ::Window splash = shownOfSplashSize(d, root, 1)) {
        int x = 0, y = 0;
        ::Window child = 0;
        if (XTranslateCoordinates(d, splash, root, 0, 0, &x, &y, &child))
            shown = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+" + std::to_string(x) + "+" +
                    std::to_string(y);
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    return shown;
}

bool splashGone(int ms) {
    return waitUntil([] { return splashShown().empty(); }, ms);
}

TopLevelAt topLevelAt(int x, int y, const std::string& id) {
    TopLevelAt at{false, "nothing"};
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return at;
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const ::Window rootWindow = DefaultRootWindow(d);
    ::Window root = 0, up = 0, *children = nullptr, top = 0;
    unsigned n = 0;
    XWindowAttributes topAttributes{};
    // Children come bottom to top: the last one over the point is on top.
    if (XQueryTree(d, rootWindow, &root, &up, &children, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && x >= a.x &&
                x < a.x + a.width + 2 * a.border_width && y >= a.y &&
                y < a.y + a.height + 2 * a.border_width) {
                top = children[i];
                topAttributes = a;
            }
        }
        if (children)
            XFree(children);
    }
    if (top) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx ", top);
        at.described = hex + std::to_string(topAttributes.width) + "x" +
                       std::to_string(topAttributes.height) + "+" + std::to_string(topAttributes.x) + "+" +
                       std::to_string(topAttributes.y);
        if (topAttributes.width == kWidth && topAttributes.height == kHeight)
            at.described += " (the splash)";
        // The window, or one of its ancestors below the root.
        ::Window w = id.empty() ? 0 : ::Window(std::stoul(id));
        while (w && w != rootWindow && !at.holdsWindow) {
            at.holdsWindow = w == top;
            ::Window* below = nullptr;
            if (!XQueryTree(d, w, &root, &up, &below, &n))
                break;
            if (below)
                XFree(below);
            w = up;
        }
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    return at;
}

} // namespace testsupport
