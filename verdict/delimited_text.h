#pragma once

#include <string_view>

namespace tarvolin::verdict {

// The kind of delimited text the head's records show: comma- or
// semicolon-separated values ("text/csv") or tab-separated values
// ("text/tab-separated-values"); empty for other text. Every record of four
// at least holds the delimiter (outside quotes, and not as its last byte:
// code's semicolons end statements); commas and semicolons seldom have a
// blank after them, as prose's and code's do, and some record holds three
// fields (rows may leave their last fields out, so their counts may
// differ); tabs stand as often in each record, and none starts one (code's
// indents).
// With Whole (the head is all of the file) its last record counts too.
std::string_view KindOfDelimitedText(std::string_view head, bool whole);

}  // namespace tarvolin::verdict
