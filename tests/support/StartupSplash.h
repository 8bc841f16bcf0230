// The program's start-up splash as a test finds it on the private display:
// a shown 408 x 300 top-level window (or one in a window manager's frame).
// It lies over the middle of the screen and lifts itself on every event, so
// a click there lands on it while it shows; the program closes it once its
// event loop has run a moment. And the top-level window a click at a screen
// point lands on, to tell where a click went.
#pragma once

#include <string>

namespace testsupport {

// The shown splash as "408x300+X+Y" (screen coordinates); empty when none
// shows.
std::string splashShown();

// Waits until no splash shows; false when one still does after `ms`. Not
// the number of top-level windows: a window manager adds its own.
bool splashGone(int ms = 20000);

// The topmost shown top-level window at the screen point: whether it is, or
// (a window manager's frame) holds, the window `id` (decimal), and what it is
// as "0x... WxH+X+Y" ("the splash" added for the splash; "nothing" when no
// window is there).
struct TopLevelAt {
    bool holdsWindow = false;
    std::string described;
};
TopLevelAt topLevelAt(int x, int y, const std::string& id);

} // namespace testsupport
