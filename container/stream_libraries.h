#pragma once

#include <bzlib.h>
#include <lz4.h>
#include <lzma.h>
#include <zstd.h>

namespace tarvolin::container {

// The decompressors of the streams whose starts are read from a file's head,
// each opened at run time when the first stream of its kind is met, so that
// a scan of other files maps none of them (gzip's zlib is linked: it reads
// ZIP entries too). Each accessor gives null when its library or one of its
// entry points is missing: the stream is then told by its signature alone.
struct LzmaCalls {
  decltype(&::lzma_alone_decoder) AloneDecoder;
  decltype(&::lzma_code) Code;
  decltype(&::lzma_end) End;
  decltype(&::lzma_lzip_decoder) LzipDecoder;
  decltype(&::lzma_stream_decoder) StreamDecoder;
};
const LzmaCalls* Lzma();

struct Bzip2Calls {
  decltype(&::BZ2_bzDecompress) Decompress;
  decltype(&::BZ2_bzDecompressEnd) DecompressEnd;
  decltype(&::BZ2_bzDecompressInit) DecompressInit;
};
const Bzip2Calls* Bzip2();

struct ZstdCalls {
  decltype(&::ZSTD_createDCtx) CreateDCtx;
  decltype(&::ZSTD_DCtx_reset) DCtxReset;
  decltype(&::ZSTD_decompressStream) DecompressStream;
  decltype(&::ZSTD_freeDCtx) FreeDCtx;
  decltype(&::ZSTD_isError) IsError;
};
const ZstdCalls* Zstd();

struct Lz4Calls {
  decltype(&::LZ4_decompress_safe_partial) DecompressSafePartial;
};
const Lz4Calls* Lz4();

}  // namespace tarvolin::container
