#include "container/stream_start.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "container/archive_input.h"
#include "container/little_endian.h"

namespace tarvolin::container {

namespace {

// An xz stream of xz -9 needs 65 MiB; the decoder touches no more of it than
// it writes.
constexpr std::uint64_t LzmaMemoryLimit = std::uint64_t{128} << 20;

// The old lzma header: properties (lc, lp, pb), dictionary size, length.
constexpr std::size_t LzmaAloneHeader = 13;
constexpr unsigned LzmaPropertiesLimit = 9 * 5 * 5;
constexpr std::uint64_t LzmaUnknownLength = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t LzmaLengthLimit = std::uint64_t{1} << 38;

// An lz4 frame: magic, flags (version 01, content size, dictionary id),
// block maximum, header checksum; then each block's length, its top bit set
// for a block stored as it is.
constexpr std::size_t Lz4FlagsAt = 4;
constexpr unsigned Lz4VersionOne = 0x40;
constexpr unsigned Lz4ContentSizeFlag = 0x08;
constexpr unsigned Lz4DictionaryFlag = 0x01;
constexpr std::uint32_t Lz4StoredBlock = 0x80000000U;

// A zstd frame header: magic, then its descriptor (content size field's
// length, single segment, a dictionary id's length), the window, the
// dictionary id and the content size.
constexpr std::size_t ZstdDescriptorAt = 4;

// The length of the frame header that Head starts, or 0 where it names a
// dictionary (which the decoder lacks) or is cut short.
std::size_t ZstdFrameHeaderLength(std::string_view head) {
  if (head.size() <= ZstdDescriptorAt) return 0;
  const unsigned descriptor = static_cast<unsigned char>(head[ZstdDescriptorAt]);
  const bool singleSegment = (descriptor & 0x20) != 0;
  if ((descriptor & 0x03) != 0) return 0;
  constexpr std::size_t ContentSizeLengths[] = {0, 2, 4, 8};
  const std::size_t contentSize =
      (descriptor >> 6) == 0 && singleSegment ? 1 : ContentSizeLengths[descriptor >> 6];
  return ZstdDescriptorAt + 1 + (singleSegment ? 0 : 1) + contentSize;
}

// A zstd block header: last-block bit, type (0 raw, 1 one byte repeated, 2
// compressed) and length in three little-endian bytes.
constexpr std::size_t ZstdBlockHeader = 3;
constexpr unsigned ZstdRepeatedBlock = 1;

}  // namespace

bool StartsLzmaAlone(std::string_view head) {
  // The range coder's first byte first: most files fail there.
  if (head.size() <= LzmaAloneHeader || head[LzmaAloneHeader] != '\0') return false;
  const unsigned properties = static_cast<unsigned char>(head[0]);
  if (properties >= LzmaPropertiesLimit) return false;
  const unsigned literalContext = properties % 9;
  const unsigned literalPosition = properties / 9 % 5;
  if (literalContext + literalPosition > 4) return false;
  // Writers give the dictionary 2^n or 2^n + 2^(n-1) bytes, at least 4 KiB.
  const std::uint32_t dictionary = Little32(head, 1);
  const std::uint32_t power = std::bit_floor(dictionary);
  if (dictionary < 4096 || (dictionary != power && dictionary != power + power / 2)) return false;
  const std::uint64_t length = Little64(head, 5);
  return length == LzmaUnknownLength || length < LzmaLengthLimit;
}

bool StartsStream(std::string_view head) {
  if (head.empty()) return false;
  // The first bytes of the signatures CompressionOf knows, before it is asked.
  switch (static_cast<unsigned char>(head[0])) {
    case 0x1F:  // gzip
    case 0xFD:  // xz
    case 0x28:  // zstd
    case 'L':   // lzip
    case 0x04:  // lz4
    case 'B':   // bzip2
      return StartsCompressed(head) || StartsLzmaAlone(head);
    default:
      return StartsLzmaAlone(head);
  }
}

StreamStart::StreamStart() = default;

StreamStart::~StreamStart() {
  if (gzipReady_) ::inflateEnd(&gzip_);
  if (lzmaReady_) Lzma()->End(&lzma_);
  if (zstd_ != nullptr) Zstd()->FreeDCtx(zstd_);
  if (bzip2Ready_) Bzip2()->DecompressEnd(&bzip2_);
}

std::string_view StreamStart::Begin(std::string_view head) {
  head_ = head;
  bytes_.clear();
  failed_ = false;
  ended_ = false;
  finished_ = false;
  kind_ = Kind::None;
  if (bzip2Ready_) {
    Bzip2()->DecompressEnd(&bzip2_);
    bzip2Ready_ = false;
  }
  std::string_view name = CompressionOf(head);
  if (name.empty() && StartsLzmaAlone(head)) name = "lzma";
  if (name.empty()) return name;

  if (name == "gzip") {
    kind_ = Kind::Gzip;
    // 16 + 15: a gzip wrapper around a deflate stream of any window.
    gzipReady_ =
        gzipReady_ ? ::inflateReset(&gzip_) == Z_OK : ::inflateInit2(&gzip_, 16 + 15) == Z_OK;
    if (!gzipReady_) {
      failed_ = true;
      return name;
    }
    gzip_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(head.data()));
    gzip_.avail_in = static_cast<uInt>(head.size());
  } else if (name == "xz" || name == "lzma" || name == "lzip") {
    kind_ = Kind::Lzma;
    const LzmaCalls* calls = Lzma();
    if (calls == nullptr) {
      failed_ = true;
      return name;
    }
    const lzma_ret started = name == "xz"     ? calls->StreamDecoder(&lzma_, LzmaMemoryLimit, 0)
                             : name == "lzma" ? calls->AloneDecoder(&lzma_, LzmaMemoryLimit)
                                              : calls->LzipDecoder(&lzma_, LzmaMemoryLimit, 0);
    lzmaReady_ = true;
    if (started != LZMA_OK) failed_ = true;
    lzma_.next_in = reinterpret_cast<const std::uint8_t*>(head.data());
    lzma_.avail_in = head.size();
  } else if (name == "zstd") {
    kind_ = Kind::Zstd;
    const ZstdCalls* calls = Zstd();
    if (calls == nullptr) {
      failed_ = true;
      return name;
    }
    // Only a first block whole in the head is read.
    const std::size_t frameHeader = ZstdFrameHeaderLength(head);
    if (frameHeader == 0 || frameHeader + ZstdBlockHeader > head.size()) {
      ended_ = true;
      return name;
    }
    const std::uint32_t block =
        Little16(head, frameHeader) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(head[frameHeader + 2])) << 16;
    const std::uint32_t stored = (block >> 1 & 3) == ZstdRepeatedBlock ? 1 : block >> 3;
    if (frameHeader + ZstdBlockHeader + stored > head.size()) {
      ended_ = true;
      return name;
    }
    if (zstd_ == nullptr) zstd_ = calls->CreateDCtx();
    if (zstd_ == nullptr || calls->IsError(calls->DCtxReset(zstd_, ZSTD_reset_session_only))) {
      failed_ = true;
      return name;
    }
    zstdRead_ = 0;
  } else if (name == "bzip2") {
    kind_ = Kind::Bzip2;
    const Bzip2Calls* calls = Bzip2();
    if (calls == nullptr) {
      failed_ = true;
      return name;
    }
    // Its first block comes out once the head holds all of it.
    bzip2_ = bz_stream{};
    if (calls->DecompressInit(&bzip2_, 0, 0) != BZ_OK) {
      failed_ = true;
      return name;
    }
    bzip2Ready_ = true;
    bzip2_.next_in = const_cast<char*>(head.data());
    bzip2_.avail_in = static_cast<unsigned>(head.size());
  } else if (name == "lz4") {
    kind_ = Kind::Lz4;
    if (Lz4() == nullptr) {
      failed_ = true;
      return name;
    }
    BeginLz4();
  }
  return name;
}

void StreamStart::BeginLz4() {
  lz4Block_ = {};
  std::size_t at = Lz4FlagsAt + 2;
  if (head_.size() < at) {
    ended_ = true;
    return;
  }
  const unsigned flags = static_cast<unsigned char>(head_[Lz4FlagsAt]);
  if ((flags & 0xC0) != Lz4VersionOne) {
    failed_ = true;
    return;
  }
  // A block that needs an outside dictionary cannot be read.
  if ((flags & Lz4DictionaryFlag) != 0) {
    ended_ = true;
    return;
  }
  // The largest block: 64 KiB, 256 KiB, 1 MiB or 4 MiB.
  const unsigned largest = static_cast<unsigned char>(head_[Lz4FlagsAt + 1]) >> 4 & 7;
  if (largest < 4) {
    failed_ = true;
    return;
  }
  const std::uint32_t blockLimit = std::uint32_t{1} << (8 + 2 * largest);
  at += ((flags & Lz4ContentSizeFlag) != 0 ? 8 : 0) + 1;
  if (head_.size() < at + 4) {
    ended_ = true;
    return;
  }
  const std::uint32_t block = Little32(head_, at);
  at += 4;
  const std::uint32_t blockLength = block & ~Lz4StoredBlock;
  if (blockLength > blockLimit) {
    failed_ = true;
    return;
  }
  if (blockLength == 0) ended_ = true;  // the end mark: nothing was compressed
  lz4Stored_ = (block & Lz4StoredBlock) != 0;
  lz4Block_ = head_.substr(at, blockLength);
  lz4Whole_ = lz4Block_.size() == blockLength;
}

void StreamStart::Extend(std::size_t count) {
  count = std::min(count, MaxStreamStartBytes);
  if (failed_ || ended_ || bytes_.size() >= count) return;
  switch (kind_) {
    case Kind::Gzip:
      ExtendGzip(count);
      break;
    case Kind::Lzma:
      ExtendLzma(count);
      break;
    case Kind::Zstd:
      ExtendZstd(count);
      break;
    case Kind::Bzip2:
      ExtendBzip2(count);
      break;
    case Kind::Lz4:
      ExtendLz4(count);
      break;
    case Kind::None:
      break;
  }
}

// Each decoder below runs until the output holds Count bytes, its stream
// ends, it fails, or a call makes no progress: the head has run out.

void StreamStart::ExtendGzip(std::size_t count) {
  const std::size_t had = bytes_.size();
  bytes_.resize(count);
  gzip_.next_out = reinterpret_cast<Bytef*>(bytes_.data() + had);
  gzip_.avail_out = static_cast<uInt>(count - had);
  while (gzip_.avail_out > 0) {
    const int status = ::inflate(&gzip_, Z_NO_FLUSH);
    if (status == Z_STREAM_END || status == Z_BUF_ERROR) {
      finished_ = status == Z_STREAM_END;
      ended_ = true;
      break;
    }
    if (status != Z_OK) {
      failed_ = true;
      break;
    }
  }
  bytes_.resize(count - gzip_.avail_out);
}

void StreamStart::ExtendLzma(std::size_t count) {
  const LzmaCalls& calls = *Lzma();
  const std::size_t had = bytes_.size();
  bytes_.resize(count);
  lzma_.next_out = reinterpret_cast<std::uint8_t*>(bytes_.data() + had);
  lzma_.avail_out = count - had;
  while (lzma_.avail_out > 0) {
    const lzma_ret status = calls.Code(&lzma_, LZMA_RUN);
    if (status == LZMA_STREAM_END || status == LZMA_BUF_ERROR) {
      finished_ = status == LZMA_STREAM_END;
      ended_ = true;
      break;
    }
    if (status != LZMA_OK) {
      failed_ = true;
      break;
    }
  }
  bytes_.resize(count - lzma_.avail_out);
}

void StreamStart::ExtendZstd(std::size_t count) {
  const ZstdCalls& calls = *Zstd();
  const std::size_t had = bytes_.size();
  bytes_.resize(count);
  ZSTD_inBuffer in{head_.data(), head_.size(), zstdRead_};
  ZSTD_outBuffer out{bytes_.data(), count, had};
  while (out.pos < out.size) {
    const std::size_t before = out.pos;
    const std::size_t status = calls.DecompressStream(zstd_, &out, &in);
    if (calls.IsError(status)) {
      failed_ = true;
      break;
    }
    if (status == 0 || (out.pos == before && in.pos == in.size)) {
      finished_ = status == 0;
      ended_ = true;
      break;
    }
  }
  zstdRead_ = in.pos;
  bytes_.resize(out.pos);
}

void StreamStart::ExtendBzip2(std::size_t count) {
  const Bzip2Calls& calls = *Bzip2();
  const std::size_t had = bytes_.size();
  bytes_.resize(count);
  bzip2_.next_out = bytes_.data() + had;
  bzip2_.avail_out = static_cast<unsigned>(count - had);
  while (bzip2_.avail_out > 0) {
    const unsigned before = bzip2_.avail_out;
    const int status = calls.Decompress(&bzip2_);
    if (status == BZ_STREAM_END ||
        (status == BZ_OK && bzip2_.avail_out == before && bzip2_.avail_in == 0)) {
      ended_ = true;
      break;
    }
    if (status != BZ_OK) {
      failed_ = true;
      break;
    }
  }
  bytes_.resize(count - bzip2_.avail_out);
}

void StreamStart::ExtendLz4(std::size_t count) {
  if (lz4Stored_) {
    bytes_.assign(lz4Block_.substr(0, count));
    if (bytes_.size() < count) ended_ = true;
    return;
  }
  // A block's sequences run from its start: its first bytes decode from the
  // first part of it. Each call decodes afresh, to the larger count.
  bytes_.resize(count);
  const int produced = Lz4()->DecompressSafePartial(
      lz4Block_.data(), bytes_.data(), static_cast<int>(lz4Block_.size()), static_cast<int>(count),
      static_cast<int>(count));
  if (produced < 0) {
    bytes_.clear();
    if (lz4Whole_) failed_ = true;
    ended_ = true;
    return;
  }
  bytes_.resize(static_cast<std::size_t>(produced));
  if (bytes_.size() < count) ended_ = true;
}

}  // namespace tarvolin::container
