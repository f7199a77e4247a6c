#pragma once

#include <cstdint>
#include <optional>

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// One DER element: its tag, where its content starts and ends.
struct DerElement {
  unsigned Tag = 0;
  std::uint64_t Content = 0;
  std::uint64_t End = 0;
};

// The element at At, whose end must not pass Limit. DER writes a length in
// one byte below 128, else in as many bytes as the first's low bits say
// (here at most four); the indefinite length is BER's, not DER's.
std::optional<DerElement> ReadDerElement(const ByteView& bytes, std::uint64_t at,
                                         std::uint64_t limit);

}  // namespace tarvolin::verdict
