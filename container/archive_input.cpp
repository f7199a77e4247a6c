/*
 * Recognises compressed data by its first bytes and feeds a ByteSource to libarchive through
 * callbacks. Open registers the object itself as callback data; libarchive then hands it back to
 * Read, Seek and Skip, which share one position in the source. A std::exception from the source is
 * turned into a libarchive error there, so that it does not unwind through the C library's frames.
 */
#include "container/archive_input.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>

#include "container/libarchive_calls.h"

namespace tarvolin::container {

namespace {

struct CompressionSignature {
  // Given with an explicit length in the table, since xz's signature ends in a 00 at which a plain
  // literal would be cut short.
  std::string_view Bytes;
  std::string_view Name;  // as libarchive names its filter
};

// Each with enough of its header to tell it from text that happens to begin
// so: gzip's deflate method, bzip2's block size and block magic, lzip's
// version.
constexpr std::array CompressionSignatures{
    CompressionSignature{{"\x1F\x8B\x08", 3}, "gzip"},
    CompressionSignature{{"\xFD"
                          "7zXZ\x00",
                          6},
                         "xz"},
    CompressionSignature{{"\x28\xB5\x2F\xFD", 4}, "zstd"},
    CompressionSignature{{"LZIP\x01", 5}, "lzip"},
    CompressionSignature{{"\x04\x22\x4D\x18", 4}, "lz4"},
};

}  // namespace

// To be called before the reader is opened: libarchive chooses its filters during the open.
void SupportCompressions(archive* reader) {
  Libarchive().ReadSupportFilterGzip(reader);
  Libarchive().ReadSupportFilterBzip2(reader);
  Libarchive().ReadSupportFilterXz(reader);
  Libarchive().ReadSupportFilterZstd(reader);
  Libarchive().ReadSupportFilterLzip(reader);
  Libarchive().ReadSupportFilterLz4(reader);
}

std::string_view CompressionOf(std::string_view head) {
  for (const CompressionSignature& signature : CompressionSignatures)
    if (head.starts_with(signature.Bytes)) return signature.Name;
  constexpr std::string_view BlockMagic{"\x31\x41\x59\x26\x53\x59", 6};
  // Ten bytes are "BZh", the level digit and the six of the block magic; a shorter head is not
  // taken for bzip2.
  if (head.size() >= 10 && head.starts_with("BZh") && head[3] >= '1' && head[3] <= '9' &&
      head.substr(4, 6) == BlockMagic)
    return "bzip2";
  return {};
}

// Starts again from the first byte on each call. The reader keeps a bare pointer to this object,
// which must therefore outlive all reading through it.
int SourceInput::Open(archive* reader) {
  position_ = 0;
  Libarchive().ReadSetCallbackData(reader, this);
  Libarchive().ReadSetReadCallback(reader, Read);
  Libarchive().ReadSetSeekCallback(reader, Seek);
  Libarchive().ReadSetSkipCallback(reader, Skip);
  return Libarchive().ReadOpen1(reader);
}

// Lends out buffer_, whose bytes hold until the next Read overwrites them. A source of 150000
// bytes comes as 65536, 65536 and 18928, then 0 for the end.
la_ssize_t SourceInput::Read(archive* reader, void* self, const void** buffer) {
  auto& input = *static_cast<SourceInput*>(self);
  try {
    const std::uint64_t length = input.source_.Length();
    if (input.position_ >= length) return 0;
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(input.buffer_.size(), length - input.position_));
    input.source_.ReadAt(input.position_, {input.buffer_.data(), count});
    // Advanced only after ReadAt has succeeded, so a failed read leaves the position where it was.
    input.position_ += count;
    *buffer = input.buffer_.data();
    return static_cast<la_ssize_t>(count);
  } catch (const std::exception& failure) {
    // The file's own read failed: libarchive says so in its error.
    Libarchive().SetError(reader, EIO, "%s", failure.what());
    return -1;
  }
}

la_int64_t SourceInput::Seek(archive* reader, void* self, la_int64_t offset, int whence) {
  auto& input = *static_cast<SourceInput*>(self);
  std::uint64_t length = 0;
  try {
    length = input.source_.Length();
  } catch (const std::exception& failure) {
    Libarchive().SetError(reader, EIO, "%s", failure.what());
    return ARCHIVE_FATAL;
  }
  const la_int64_t base = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? static_cast<la_int64_t>(input.position_)
                                               : static_cast<la_int64_t>(length);
  const la_int64_t target = base + offset;
  if (target < 0) return ARCHIVE_FATAL;
  // A target past the end stops at the end: with 1000 bytes, 1200 gives 1000, while -22 from the
  // end gives 978. The result tells libarchive where it landed.
  input.position_ = std::min<std::uint64_t>(static_cast<std::uint64_t>(target), length);
  return static_cast<la_int64_t>(input.position_);
}

la_int64_t SourceInput::Skip(archive* reader, void* self, la_int64_t request) {
  auto& input = *static_cast<SourceInput*>(self);
  const la_int64_t before = static_cast<la_int64_t>(input.position_);
  const la_int64_t after = Seek(reader, self, request, SEEK_CUR);
  // The distance really moved, which the end may shorten: 300 asked for at 900 of 1000 gives 100.
  // After a failed seek 0 says that nothing was skipped.
  return after < 0 ? 0 : after - before;
}

}  // namespace tarvolin::container
