#pragma once

#include <string>

namespace bench {

// Sends the window what a window manager sends when its title bar's close button is
// pressed (WM_DELETE_WINDOW) on the X display `display`. False when it could not be sent.
bool AskWindowToClose(const std::string& display, unsigned long window);

}  // namespace bench
