// A connection to the test's X server on which a window that goes while it
// is looked at is not an error, and a walk over a window's shown children.
#pragma once

#include <X11/Xlib.h>

namespace testsupport {

class QuietDisplay {
  public:
    QuietDisplay() : m_display(XOpenDisplay(nullptr)) {
        if (m_display)
            m_previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    // The errors of the requests made so far are let go before the handler is put back.
    ~QuietDisplay() {
        if (!m_display)
            return;
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
        XCloseDisplay(m_display);
    }
    QuietDisplay(const QuietDisplay&) = delete;
    QuietDisplay& operator=(const QuietDisplay&) = delete;

    // Null when the display cannot be opened.
    Display* get() const { return m_display; }
    ::Window root() const { return DefaultRootWindow(m_display); }

  private:
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

// Calls visit(window, attributes) for each shown child of `parent`, bottom to top.
template <class Visit> void forEachShownChild(Display* d, ::Window parent, Visit visit) {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &n))
        return;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
            visit(children[i], a);
    }
    if (children)
        XFree(children);
}

} // namespace testsupport
