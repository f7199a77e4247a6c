#pragma once

#include <archive.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "container/byte_source.h"

namespace tarvolin::container {

// The compressions libarchive reads here, all by its own libraries: gzip,
// bzip2, xz, zstd, lzip and lz4. None that would start an outside program.
void SupportCompressions(archive* reader);

// Which of those six Head begins, by its signature ("gzip"), for a cheap
// look before libarchive is asked; empty when none.
std::string_view CompressionOf(std::string_view head);
inline bool StartsCompressed(std::string_view head) { return !CompressionOf(head).empty(); }

// The bytes of a ByteSource handed to libarchive in chunks, with seeking,
// so that a ZIP's or a 7z's directory is read where it lies.
class SourceInput {
 public:
  explicit SourceInput(ByteSource& source) : source_(source), buffer_(ChunkLength) {}
  SourceInput(const SourceInput&) = delete;
  SourceInput& operator=(const SourceInput&) = delete;

  // Opens Reader over the source; libarchive's status.
  int Open(archive* reader);

 private:
  static constexpr std::size_t ChunkLength = std::size_t{64} * 1024;
  static la_ssize_t Read(archive* reader, void* self, const void** buffer);
  static la_int64_t Seek(archive* reader, void* self, la_int64_t offset, int whence);
  static la_int64_t Skip(archive* reader, void* self, la_int64_t request);

  ByteSource& source_;
  std::vector<char> buffer_;
  std::uint64_t position_ = 0;
};

}  // namespace tarvolin::container
