#include "identify/header/mismatch.h"

#include <cstddef>

#include "identify/ascii_case.h"

namespace tarvolin {

namespace {

// Endings are listed in lower case; a name's ending may be in any case.
bool SameEnding(std::string_view listed, std::string_view ending) {
  if (listed.size() != ending.size()) return false;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (listed[i] != LowerAscii(ending[i])) return false;
  }
  return true;
}

}  // namespace

bool NameMisfits(const Format* verdict, std::string_view path) {
  return verdict != nullptr && verdict->Strength == Evidence::Signature &&
         EndingMisfits(*verdict, path);
}

bool EndingMisfits(const Format& format, std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // No ending (or only a leading dot, as in ".profile"): nothing to disagree with.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
  const std::string_view ending = name.substr(dot + 1);
  std::string_view words = format.Endings;
  while (!words.empty()) {
    const std::size_t space = words.find(' ');
    if (SameEnding(words.substr(0, space), ending)) return false;
    if (space == std::string_view::npos) break;
    words.remove_prefix(space + 1);
  }
  return true;
}

}  // namespace tarvolin
