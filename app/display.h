#pragma once

#include <optional>
#include <string>

namespace tarvolin {

// Whether the window has somewhere to appear. Qt aborts the program when its
// platform finds no display, so main asks first: with neither DISPLAY nor
// WAYLAND_DISPLAY set and a platform that needs one (QT_QPA_PLATFORM unset,
// or naming only xcb and wayland), this gives the line to print before
// exiting. A platform that needs no display (offscreen, vnc, linuxfb, ...) is
// left to Qt. Each argument is the variable's value, or null when unset.
std::optional<std::string> MissingDisplayMessage(const char* display, const char* waylandDisplay,
                                                 const char* qpaPlatform);

}  // namespace tarvolin
