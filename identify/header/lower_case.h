#pragma once

namespace tarvolin {

// Lower case in the window's 8-bit character set (Windows-1252): A to Z, C0
// to DE except D7, and the four letters 8A, 8C, 8E and 9F with their small
// forms 9A, 9C, 9E and FF.
char LowerCaseWindows1252(char c);

}  // namespace tarvolin
