#include "support/ScreenPopups.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace testsupport {

namespace {

// A menu's window type may read "normal": only tool tips are told apart.
bool isToolTip(Display* d, ::Window w) {
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom tip = XInternAtom(d, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, w, type, 0, 8, False, XA_ATOM, &actual, &format, &n, &after, &data) ==
            Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < n; ++i)
            found = found || atoms[i] == tip;
    }
    if (data)
        XFree(data);
    return found;
}

} // namespace

std::vector<PopupPlace> popupsOnScreen() {
    std::vector<PopupPlace> popups;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return popups;
    // A popup that closes while it is looked at is not an error.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                a.override_redirect && !isToolTip(d, children[i]))
                popups.push_back({a.x, a.y, a.width, a.height});
        }
        if (children)
            XFree(children);
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    std::sort(popups.begin(), popups.end(),
              [](const PopupPlace& a, const PopupPlace& b) { return a.x < b.x; });
    return popups;
}

} // namespace testsupport
