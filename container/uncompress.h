#pragma once

#include <cstddef>
#include <string>

#include "container/byte_source.h"

namespace tarvolin::container {

// The start of a compressed file's content, decompressed in memory.
struct Uncompressed {
  // libarchive's name of the compression: "gzip", "bzip2", "xz", "zstd",
  // "lzip", "lz4" or "lzma".
  std::string Compression;
  std::string Bytes;
  // Empty, or why the stream ended before MaxBytes or its own end: it is cut
  // short or damaged.
  std::string Problem;
};

// The most a compressed file's start is decompressed to.
inline constexpr std::size_t MaxUncompressedBytes = std::size_t{64} * 1024;

// Decompresses the start of Source, at most MaxBytes of it, into Into; false
// when Source is none of the seven compressions (Into is then left empty).
bool Uncompress(ByteSource& source, Uncompressed& into,
                std::size_t maxBytes = MaxUncompressedBytes);

}  // namespace tarvolin::container
