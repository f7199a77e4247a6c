#include "container/libarchive_calls.h"

#include <stdexcept>
#include <string>

#include "common/shared_library.h"

namespace tarvolin::container {

namespace {

struct Loaded {
  LibarchiveCalls Calls{};
  std::string Failure;  // empty when every entry point was found
};

Loaded Load() {
  SharedLibrary library("libarchive", LibarchiveName);
  Loaded loaded;
  LibarchiveCalls& calls = loaded.Calls;
  library.Find("archive_entry_filetype", calls.EntryFiletype);
  library.Find("archive_entry_hardlink", calls.EntryHardlink);
  library.Find("archive_entry_pathname", calls.EntryPathname);
  library.Find("archive_entry_size", calls.EntrySize);
  library.Find("archive_entry_size_is_set", calls.EntrySizeIsSet);
  library.Find("archive_entry_symlink", calls.EntrySymlink);
  library.Find("archive_errno", calls.Errno);
  library.Find("archive_error_string", calls.ErrorString);
  library.Find("archive_filter_code", calls.FilterCode);
  library.Find("archive_filter_count", calls.FilterCount);
  library.Find("archive_filter_name", calls.FilterName);
  library.Find("archive_format", calls.Format);
  library.Find("archive_read_data", calls.ReadData);
  library.Find("archive_read_free", calls.ReadFree);
  library.Find("archive_read_new", calls.ReadNew);
  library.Find("archive_read_next_header", calls.ReadNextHeader);
  library.Find("archive_read_open1", calls.ReadOpen1);
  library.Find("archive_read_open_memory", calls.ReadOpenMemory);
  library.Find("archive_read_set_callback_data", calls.ReadSetCallbackData);
  library.Find("archive_read_set_read_callback", calls.ReadSetReadCallback);
  library.Find("archive_read_set_seek_callback", calls.ReadSetSeekCallback);
  library.Find("archive_read_set_skip_callback", calls.ReadSetSkipCallback);
  library.Find("archive_read_support_filter_bzip2", calls.ReadSupportFilterBzip2);
  library.Find("archive_read_support_filter_gzip", calls.ReadSupportFilterGzip);
  library.Find("archive_read_support_filter_lz4", calls.ReadSupportFilterLz4);
  library.Find("archive_read_support_filter_lzma", calls.ReadSupportFilterLzma);
  library.Find("archive_read_support_filter_lzip", calls.ReadSupportFilterLzip);
  library.Find("archive_read_support_filter_xz", calls.ReadSupportFilterXz);
  library.Find("archive_read_support_filter_zstd", calls.ReadSupportFilterZstd);
  library.Find("archive_read_support_format_7zip", calls.ReadSupportFormat7zip);
  library.Find("archive_read_support_format_cab", calls.ReadSupportFormatCab);
  library.Find("archive_read_support_format_gnutar", calls.ReadSupportFormatGnutar);
  library.Find("archive_read_support_format_raw", calls.ReadSupportFormatRaw);
  library.Find("archive_read_support_format_tar", calls.ReadSupportFormatTar);
  library.Find("archive_read_support_format_zip_seekable", calls.ReadSupportFormatZipSeekable);
  library.Find("archive_read_support_format_zip_streamable", calls.ReadSupportFormatZipStreamable);
  library.Find("archive_set_error", calls.SetError);
  loaded.Failure = library.Failure();
  return loaded;
}

}  // namespace

const LibarchiveCalls& Libarchive() {
  static const Loaded loaded = Load();
  if (!loaded.Failure.empty()) throw std::runtime_error(loaded.Failure);
  return loaded.Calls;
}

}  // namespace tarvolin::container
