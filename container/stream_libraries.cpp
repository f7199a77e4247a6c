#include "container/stream_libraries.h"

#include "common/shared_library.h"

namespace tarvolin::container {

namespace {

// Calls once the library opened with every entry point, else null.
template <typename Calls, typename FindAll>
const Calls* Open(const char* label, const char* file, FindAll findAll) {
  SharedLibrary library(label, file);
  static Calls calls{};
  findAll(library, calls);
  return library.Failure().empty() ? &calls : nullptr;
}

}  // namespace

const LzmaCalls* Lzma() {
  static const LzmaCalls* const calls =
      Open<LzmaCalls>("liblzma", "liblzma.so.5", [](SharedLibrary& library, LzmaCalls& found) {
        library.Find("lzma_alone_decoder", found.AloneDecoder);
        library.Find("lzma_code", found.Code);
        library.Find("lzma_end", found.End);
        library.Find("lzma_lzip_decoder", found.LzipDecoder);
        library.Find("lzma_stream_decoder", found.StreamDecoder);
      });
  return calls;
}

const Bzip2Calls* Bzip2() {
  static const Bzip2Calls* const calls =
      Open<Bzip2Calls>("libbz2", "libbz2.so.1.0", [](SharedLibrary& library, Bzip2Calls& found) {
        library.Find("BZ2_bzDecompress", found.Decompress);
        library.Find("BZ2_bzDecompressEnd", found.DecompressEnd);
        library.Find("BZ2_bzDecompressInit", found.DecompressInit);
      });
  return calls;
}

const ZstdCalls* Zstd() {
  static const ZstdCalls* const calls =
      Open<ZstdCalls>("libzstd", "libzstd.so.1", [](SharedLibrary& library, ZstdCalls& found) {
        library.Find("ZSTD_createDCtx", found.CreateDCtx);
        library.Find("ZSTD_DCtx_reset", found.DCtxReset);
        library.Find("ZSTD_decompressStream", found.DecompressStream);
        library.Find("ZSTD_freeDCtx", found.FreeDCtx);
        library.Find("ZSTD_isError", found.IsError);
      });
  return calls;
}

const Lz4Calls* Lz4() {
  static const Lz4Calls* const calls =
      Open<Lz4Calls>("liblz4", "liblz4.so.1", [](SharedLibrary& library, Lz4Calls& found) {
        library.Find("LZ4_decompress_safe_partial", found.DecompressSafePartial);
      });
  return calls;
}

}  // namespace tarvolin::container
