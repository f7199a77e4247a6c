#include "verdict/font_directory.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

unsigned BigEndian16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 8 |
         static_cast<unsigned char>(bytes[at + 1]);
}

}  // namespace

bool HoldsFontDirectory(std::string_view head) {
  if (head.size() < 12) return false;
  const unsigned tables = BigEndian16(head, 4);
  if (tables == 0 || tables > 1024) return false;
  unsigned power = 1;
  while (power * 2 <= tables) power *= 2;
  return BigEndian16(head, 6) == 16 * power;
}

}  // namespace tarvolin::verdict
