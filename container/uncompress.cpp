#include "container/uncompress.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "container/archive_input.h"
#include "container/libarchive_calls.h"
#include "container/stream_start.h"

namespace tarvolin::container {

bool Uncompress(ByteSource& source, Uncompressed& into, std::size_t maxBytes) {
  into.Compression.clear();
  into.Bytes.clear();
  into.Problem.clear();
  std::string_view signature = CompressionOf(source.Head());
  if (signature.empty() && StartsLzmaAlone(source.Head())) signature = "lzma";
  if (signature.empty()) return false;

  const std::unique_ptr<archive, decltype(&::archive_read_free)> reader(Libarchive().ReadNew(),
                                                                        Libarchive().ReadFree);
  if (!reader) return false;
  SupportCompressions(reader.get());
  // An old lzma stream has no magic number: only where its header holds.
  if (signature == "lzma") Libarchive().ReadSupportFilterLzma(reader.get());
  // The decompressed stream itself, whatever it holds.
  Libarchive().ReadSupportFormatRaw(reader.get());
  SourceInput input(source);
  archive_entry* entry = nullptr;
  if (input.Open(reader.get()) != ARCHIVE_OK ||
      Libarchive().ReadNextHeader(reader.get(), &entry) != ARCHIVE_OK) {
    // A stream cut short or damaged in its first block fails at the open.
    into.Compression = signature;
    const char* error = Libarchive().ErrorString(reader.get());
    into.Problem = error ? error : "the stream cannot be read";
    return true;
  }
  if (Libarchive().FilterCode(reader.get(), 0) == ARCHIVE_FILTER_NONE) return false;
  into.Compression = Libarchive().FilterName(reader.get(), 0);

  into.Bytes.resize(maxBytes);
  std::size_t produced = 0;
  while (produced < maxBytes) {
    const la_ssize_t got =
        Libarchive().ReadData(reader.get(), into.Bytes.data() + produced, maxBytes - produced);
    if (got == 0) break;
    if (got < 0) {
      const char* error = Libarchive().ErrorString(reader.get());
      into.Problem = error ? error : "the stream is damaged";
      break;
    }
    produced += static_cast<std::size_t>(got);
  }
  into.Bytes.resize(produced);
  return true;
}

}  // namespace tarvolin::container
