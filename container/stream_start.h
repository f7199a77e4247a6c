#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "container/stream_libraries.h"

namespace tarvolin::container {

// The most of a stream's start decoded from a file's head.
inline constexpr std::size_t MaxStreamStartBytes = 4096;

// Decodes the start of a compressed stream from the bytes in hand alone (a
// file's head), never reading the file further, into at most
// MaxStreamStartBytes. gzip, xz, lzma, lzip and lz4 decode as far as the
// head reaches; zstd and bzip2 only where their first block is whole in it
// (a zstd block's sequences are read from its end, bzip2 sorts a block of
// up to 900 kB at once): a small file, or one whose first block compressed
// well. One per reader: its decoders are kept from file to
// file.
class StreamStart {
 public:
  StreamStart();
  ~StreamStart();
  StreamStart(const StreamStart&) = delete;
  StreamStart& operator=(const StreamStart&) = delete;

  // Starts on Head, a file's first bytes: the compression's name ("gzip",
  // "bzip2", "xz", "lzma", "zstd", "lzip", "lz4"), or empty when Head
  // begins none of them.
  std::string_view Begin(std::string_view head);
  // Decodes on until Bytes holds Count bytes (no more than the cap), the
  // stream ends, or the head runs out.
  void Extend(std::size_t count);

  std::string_view Bytes() const { return bytes_; }
  // The head's bytes are no stream of the kind, or its decoder is missing.
  bool Failed() const { return failed_; }
  // The stream's own end was decoded: Bytes is all it holds.
  bool Finished() const { return finished_; }

 private:
  enum class Kind { None, Gzip, Lzma, Zstd, Bzip2, Lz4 };
  void BeginLz4();
  void ExtendGzip(std::size_t count);
  void ExtendLzma(std::size_t count);
  void ExtendZstd(std::size_t count);
  void ExtendBzip2(std::size_t count);
  void ExtendLz4(std::size_t count);

  Kind kind_ = Kind::None;
  std::string_view head_;
  std::string bytes_;
  bool failed_ = false;
  bool ended_ = false;
  bool finished_ = false;
  z_stream gzip_{};
  bool gzipReady_ = false;
  lzma_stream lzma_ = LZMA_STREAM_INIT;
  bool lzmaReady_ = false;
  ZSTD_DCtx* zstd_ = nullptr;
  std::size_t zstdRead_ = 0;
  bz_stream bzip2_{};
  bool bzip2Ready_ = false;
  // The part of an lz4 frame's first block that the head holds.
  std::string_view lz4Block_;
  bool lz4Stored_ = false;
  bool lz4Whole_ = false;
};

// Head begins an lzma stream of the old format ("LZMA_Alone", as xz
// --format=lzma writes): its properties, dictionary size and length are
// ones a writer gives, and the range coder's first byte is 0. It has no
// magic number, so this is as close as its header allows.
bool StartsLzmaAlone(std::string_view head);

// Head begins one of the streams StreamStart reads.
bool StartsStream(std::string_view head);

}  // namespace tarvolin::container
