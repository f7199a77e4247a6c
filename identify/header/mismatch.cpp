#include "identify/header/mismatch.h"

#include <algorithm>
#include <cstddef>

#include "common/ascii_case.h"
#include "common/path_name.h"

namespace tarvolin {

namespace {

// The text after the last "." of the last component; empty when there is
// none, or only a leading dot, as in ".profile".
std::string_view EndingOf(std::string_view path) {
  const std::string_view name = LastPathComponent(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool UsesEnding(const Format& format, std::string_view ending) {
  std::string_view words = format.Endings;
  while (!words.empty()) {
    const std::size_t space = words.find(' ');
    // Endings are listed in lower case; a name's ending may be in any case.
    if (EqualsLowerAscii(ending, words.substr(0, space))) return true;
    if (space == std::string_view::npos) break;
    words.remove_prefix(space + 1);
  }
  return false;
}

bool ClaimsNoFormat(std::string_view ending) {
  return std::any_of(
      EndingsOfNoFormat.begin(), EndingsOfNoFormat.end(),
      [ending](std::string_view listed) { return EqualsLowerAscii(ending, listed); });
}

}  // namespace

bool NameMisfits(const Format* verdict, std::string_view path) {
  return verdict != nullptr && verdict->Strength == Evidence::Signature &&
         EndingMisfits(*verdict, path);
}

bool EndingMisfits(const Format& format, std::string_view path) {
  const std::string_view ending = EndingOf(path);
  // No ending: nothing to disagree with.
  if (ending.empty() || ClaimsNoFormat(ending)) return false;
  return !UsesEnding(format, ending);
}

bool NameFits(const Format* verdict, std::string_view path) {
  if (verdict == nullptr || verdict->Strength != Evidence::Signature) return false;
  const std::string_view ending = EndingOf(path);
  return !ending.empty() && UsesEnding(*verdict, ending);
}

bool EndingClaimsNoFormat(std::string_view path) {
  const std::string_view ending = EndingOf(path);
  return !ending.empty() && ClaimsNoFormat(ending);
}

}  // namespace tarvolin
