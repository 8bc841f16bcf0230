// Preloaded into the program by its start test: the server is never asked to
// map a window of the program, so none is exposed and none is painted (the
// toolkit paints a window once the server maps it or a native child of it,
// which a window manager that keeps the window from the screen does not
// prevent). Each map request goes as a request that does nothing: the
// connection's sequence numbers stay as the toolkit counts them.
#include <xcb/xcb.h>

xcb_void_cookie_t xcb_map_window(xcb_connection_t* c, xcb_window_t window) {
    (void)window;
    return xcb_no_operation(c);
}

xcb_void_cookie_t xcb_map_window_checked(xcb_connection_t* c, xcb_window_t window) {
    (void)window;
    return xcb_no_operation_checked(c);
}
