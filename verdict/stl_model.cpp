#include "verdict/stl_model.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr std::size_t HeaderSize = 80;
constexpr std::size_t TriangleSize = 50;

}  // namespace

bool HoldsBinaryStl(const ByteView& bytes) {
  const std::optional<std::uint64_t> size = bytes.FileSize();
  if (!size || *size < HeaderSize + 4 + TriangleSize || !bytes.Has(0, HeaderSize + 4)) return false;
  const std::uint64_t triangles = bytes.LittleEndian(HeaderSize, 4);
  if (HeaderSize + 4 + TriangleSize * triangles != *size) return false;
  if (!bytes.Starts(0, "solid")) return true;
  // A normal or a vertex with a coordinate of 0, or small, has NUL bytes.
  return bytes.Bytes().find('\0', HeaderSize + 4) != std::string_view::npos;
}

}  // namespace tarvolin::verdict
