#include "magic/type_verdict.h"

#include <algorithm>
#include <array>

namespace tarvolin::magic {

bool HoldsBinaryData(std::string_view head) {
  if (head.find('\0') == std::string_view::npos) return false;
  // Nothing but zero bytes is no data of any kind: a file set aside, not filled.
  if (head.find_first_not_of('\0') == std::string_view::npos) return false;
  // The zero bytes at each place of four, over the first 512 bytes.
  const std::size_t length = std::min<std::size_t>(head.size(), 512) / 4 * 4;
  if (length == 0) return true;
  std::array<std::size_t, 4> zeros{};
  for (std::size_t i = 0; i < length; ++i) zeros[i % 4] += head[i] == '\0';
  const std::size_t column = length / 4;
  const auto mostly = [&](std::size_t place) { return zeros[place] * 10 >= column * 9; };
  const auto seldom = [&](std::size_t place) { return zeros[place] * 10 <= column; };
  const bool utf16 = (mostly(1) && mostly(3) && seldom(0) && seldom(2)) ||
                     (mostly(0) && mostly(2) && seldom(1) && seldom(3));
  const bool utf32 = (seldom(0) && mostly(1) && mostly(2) && mostly(3)) ||
                     (mostly(0) && mostly(1) && mostly(2) && seldom(3));
  return !utf16 && !utf32;
}

std::string_view BasisName(TypeBasis basis) {
  switch (basis) {
    case TypeBasis::Header:
      return "header";
    case TypeBasis::Content:
      return "content";
    case TypeBasis::Name:
      return "name";
    case TypeBasis::Magic:
      return "magic";
    case TypeBasis::Container:
      return "container";
    case TypeBasis::Inode:
      return "inode";
    case TypeBasis::Text:
      break;
  }
  return "text";
}

}  // namespace tarvolin::magic
