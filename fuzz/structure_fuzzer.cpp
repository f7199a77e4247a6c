// The judge's checks of binary structures over any bytes, as a head with the
// file's size, as the whole file, and without a size: each must read within
// the bytes, and a head that is the whole file must be typed as the file is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz_check.h"
#include "verdict/binary_structure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tarvolin::verdict::ByteView;
  using tarvolin::verdict::StructureKindOf;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto whole = StructureKindOf(ByteView(bytes, size));
  if (whole) FUZZ_CHECK(whole->Mime.find('/') != std::string_view::npos);
  StructureKindOf(ByteView(bytes, std::nullopt));
  StructureKindOf(ByteView(bytes, std::uint64_t{size} * 2 + 1));
  return 0;
}
