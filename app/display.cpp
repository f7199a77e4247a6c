#include "app/display.h"

#include <string_view>

namespace tarvolin {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// QT_QPA_PLATFORM is a list of platforms to try, separated by ";", each
// perhaps followed by ":" and its options.
bool AllNeedADisplay(std::string_view platforms) {
  bool any = false;
  while (!platforms.empty()) {
    const std::size_t end = platforms.find(';');
    std::string_view platform = platforms.substr(0, end);
    platform = platform.substr(0, platform.find(':'));
    if (!platform.empty()) {
      if (platform != "xcb" && !platform.starts_with("wayland")) return false;
      any = true;
    }
    if (end == std::string_view::npos) break;
    platforms.remove_prefix(end + 1);
  }
  return any;
}

}  // namespace

std::optional<std::string> MissingDisplayMessage(const char* display, const char* waylandDisplay,
                                                 const char* qpaPlatform) {
  if (IsSet(display) || IsSet(waylandDisplay)) return std::nullopt;
  if (IsSet(qpaPlatform) && !AllNeedADisplay(qpaPlatform)) return std::nullopt;
  return "tarvolin: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
         "set); run it on a desktop, under a virtual X server (xvfb-run tarvolin FILE), or use "
         "tarvolin-cli --long FILE";
}

}  // namespace tarvolin
