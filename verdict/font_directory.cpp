#include "verdict/font_directory.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

unsigned BigEndian16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 8 |
         static_cast<unsigned char>(bytes[at + 1]);
}

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(BigEndian16(bytes, at)) << 16 | BigEndian16(bytes, at + 2);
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

bool HoldsFontCollection(std::string_view head) {
  if (head.size() < 16 || !head.starts_with("ttcf")) return false;
  const std::uint32_t version = BigEndian32(head, 4);
  const std::uint32_t fonts = BigEndian32(head, 8);
  if ((version != 0x00010000 && version != 0x00020000) || fonts == 0 || fonts > 4096) return false;
  const std::uint32_t first = BigEndian32(head, 12);
  if (first < 12 + 4 * fonts) return false;
  if (first >= head.size()) return true;
  const std::string_view font = head.substr(first);
  const bool knownVersion = font.starts_with(std::string_view("\x00\x01\x00\x00", 4)) ||
                            font.starts_with("OTTO") || font.starts_with("true");
  return knownVersion && HoldsFontDirectory(font);
}

}  // namespace tarvolin::verdict
