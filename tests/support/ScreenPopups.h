// Popup windows on the private display: mapped top-level windows that bypass
// the window manager, as menus and a chooser's dropped-down list do. Tool
// tips do not count.
#pragma once

#include <vector>

namespace testsupport {

struct PopupPlace {
    int x = 0, y = 0, w = 0, h = 0;
};

// The popups shown now, left to right; empty when the display cannot be
// opened.
std::vector<PopupPlace> popupsOnScreen();

} // namespace testsupport
