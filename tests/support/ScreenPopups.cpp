#include "support/ScreenPopups.h"

#include "support/QuietDisplay.h"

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
    QuietDisplay display;
    Display* d = display.get();
    if (!d)
        return popups;
    forEachShownChild(d, display.root(), [&](::Window w, const XWindowAttributes& a) {
        if (a.override_redirect && !isToolTip(d, w))
            popups.push_back({a.x, a.y, a.width, a.height});
    });
    std::sort(popups.begin(), popups.end(),
              [](const PopupPlace& a, const PopupPlace& b) { return a.x < b.x; });
    return popups;
}

} // namespace testsupport
