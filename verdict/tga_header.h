#pragma once

#include <string_view>

namespace tarvolin::verdict {

// Whether Head begins with a Truevision TGA header that holds together: a
// colour map type of 0 or 1, an image type TGA defines (colour-mapped,
// true-colour or grey, plain or run-length encoded), a colour map whose
// fields are zero where there is none and whose entries have a size TGA
// uses where there is one, a width and a height, a pixel depth TGA uses and
// a descriptor whose two top bits are clear. TGA has no magic: the two bytes
// the database's rules test begin other formats as often (a MATLAB level 4
// file, a Lotus worksheet).
bool HoldsTgaHeader(std::string_view head);

}  // namespace tarvolin::verdict
