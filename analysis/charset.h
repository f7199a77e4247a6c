#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvolin {

// The window's 8-bit character set is Windows-1252. The five bytes it leaves
// undefined (81, 8D, 8F, 90, 9D) decode to the C1 controls of the same value,
// so every byte has exactly one code point and the decoding can be undone.
extern const std::array<char32_t, 256> Windows1252;

// The text as UTF-8, one code point per byte.
std::string DecodeWindows1252(std::string_view bytes);

}  // namespace tarvolin
