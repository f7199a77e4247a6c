/*
 * Lowers a single byte by range tests and fixed offsets, independent of the locale.
 */
#include "identify/header/lower_case.h"

namespace tarvolin {

char LowerCaseWindows1252(char c) {
  const auto b = static_cast<unsigned char>(c);
  // D7 is the multiplication sign; adding 0x20 would make it F7, the division sign.
  if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) {
    return static_cast<char>(b + 0x20);
  }
  switch (b) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
      return static_cast<char>(b + 0x10);
    case 0x9F:
      return static_cast<char>(0xFF);
    default:
      return c;
  }
}

}  // namespace tarvolin
