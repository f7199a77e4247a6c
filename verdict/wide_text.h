#pragma once

#include <string_view>

namespace tarvolin::verdict {

// Whether Head is text in UTF-16 or UTF-32: after a byte-order mark, every
// code unit the head holds whole decodes to a character that text has (no
// NUL or other control but tab, line ends and form feed, surrogates in
// pairs, no noncharacter). Without a mark, only UTF-16 whose first
// characters are ASCII, in either byte order, and 16 characters or more.
bool HoldsWideText(std::string_view head);

}  // namespace tarvolin::verdict
