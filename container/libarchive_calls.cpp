#include "container/libarchive_calls.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace tarvolin::container {

namespace {

struct Loaded {
  LibarchiveCalls Calls{};
  std::string Failure;  // empty when every entry point was found
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

Loaded& Missing(Loaded& loaded, const char* name) {
  loaded.Failure = std::string("libarchive could not be opened: it has no ") + name;
  return loaded;
}

Loaded Load() {
  Loaded loaded;
  // Never closed: the readers made from it live until the process ends.
  void* library = ::dlopen(LibarchiveName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = ::dlerror();
    loaded.Failure =
        std::string("libarchive could not be opened: ") + (error ? error : LibarchiveName);
    return loaded;
  }
  LibarchiveCalls& calls = loaded.Calls;
  if (!Find(library, "archive_entry_filetype", calls.EntryFiletype))
    return Missing(loaded, "archive_entry_filetype");
  if (!Find(library, "archive_entry_hardlink", calls.EntryHardlink))
    return Missing(loaded, "archive_entry_hardlink");
  if (!Find(library, "archive_entry_pathname", calls.EntryPathname))
    return Missing(loaded, "archive_entry_pathname");
  if (!Find(library, "archive_entry_size", calls.EntrySize))
    return Missing(loaded, "archive_entry_size");
  if (!Find(library, "archive_entry_size_is_set", calls.EntrySizeIsSet))
    return Missing(loaded, "archive_entry_size_is_set");
  if (!Find(library, "archive_errno", calls.Errno)) return Missing(loaded, "archive_errno");
  if (!Find(library, "archive_error_string", calls.ErrorString))
    return Missing(loaded, "archive_error_string");
  if (!Find(library, "archive_filter_code", calls.FilterCode))
    return Missing(loaded, "archive_filter_code");
  if (!Find(library, "archive_filter_count", calls.FilterCount))
    return Missing(loaded, "archive_filter_count");
  if (!Find(library, "archive_filter_name", calls.FilterName))
    return Missing(loaded, "archive_filter_name");
  if (!Find(library, "archive_read_data", calls.ReadData))
    return Missing(loaded, "archive_read_data");
  if (!Find(library, "archive_read_free", calls.ReadFree))
    return Missing(loaded, "archive_read_free");
  if (!Find(library, "archive_read_new", calls.ReadNew)) return Missing(loaded, "archive_read_new");
  if (!Find(library, "archive_read_next_header", calls.ReadNextHeader))
    return Missing(loaded, "archive_read_next_header");
  if (!Find(library, "archive_read_open1", calls.ReadOpen1))
    return Missing(loaded, "archive_read_open1");
  if (!Find(library, "archive_read_open_memory", calls.ReadOpenMemory))
    return Missing(loaded, "archive_read_open_memory");
  if (!Find(library, "archive_read_set_callback_data", calls.ReadSetCallbackData))
    return Missing(loaded, "archive_read_set_callback_data");
  if (!Find(library, "archive_read_set_read_callback", calls.ReadSetReadCallback))
    return Missing(loaded, "archive_read_set_read_callback");
  if (!Find(library, "archive_read_set_seek_callback", calls.ReadSetSeekCallback))
    return Missing(loaded, "archive_read_set_seek_callback");
  if (!Find(library, "archive_read_set_skip_callback", calls.ReadSetSkipCallback))
    return Missing(loaded, "archive_read_set_skip_callback");
  if (!Find(library, "archive_read_support_filter_bzip2", calls.ReadSupportFilterBzip2))
    return Missing(loaded, "archive_read_support_filter_bzip2");
  if (!Find(library, "archive_read_support_filter_gzip", calls.ReadSupportFilterGzip))
    return Missing(loaded, "archive_read_support_filter_gzip");
  if (!Find(library, "archive_read_support_filter_lz4", calls.ReadSupportFilterLz4))
    return Missing(loaded, "archive_read_support_filter_lz4");
  if (!Find(library, "archive_read_support_filter_lzip", calls.ReadSupportFilterLzip))
    return Missing(loaded, "archive_read_support_filter_lzip");
  if (!Find(library, "archive_read_support_filter_xz", calls.ReadSupportFilterXz))
    return Missing(loaded, "archive_read_support_filter_xz");
  if (!Find(library, "archive_read_support_filter_zstd", calls.ReadSupportFilterZstd))
    return Missing(loaded, "archive_read_support_filter_zstd");
  if (!Find(library, "archive_read_support_format_7zip", calls.ReadSupportFormat7zip))
    return Missing(loaded, "archive_read_support_format_7zip");
  if (!Find(library, "archive_read_support_format_cab", calls.ReadSupportFormatCab))
    return Missing(loaded, "archive_read_support_format_cab");
  if (!Find(library, "archive_read_support_format_gnutar", calls.ReadSupportFormatGnutar))
    return Missing(loaded, "archive_read_support_format_gnutar");
  if (!Find(library, "archive_read_support_format_raw", calls.ReadSupportFormatRaw))
    return Missing(loaded, "archive_read_support_format_raw");
  if (!Find(library, "archive_read_support_format_tar", calls.ReadSupportFormatTar))
    return Missing(loaded, "archive_read_support_format_tar");
  if (!Find(library, "archive_read_support_format_zip_seekable",
            calls.ReadSupportFormatZipSeekable))
    return Missing(loaded, "archive_read_support_format_zip_seekable");
  if (!Find(library, "archive_read_support_format_zip_streamable",
            calls.ReadSupportFormatZipStreamable))
    return Missing(loaded, "archive_read_support_format_zip_streamable");
  if (!Find(library, "archive_set_error", calls.SetError))
    return Missing(loaded, "archive_set_error");
  return loaded;
}

}  // namespace

const LibarchiveCalls& Libarchive() {
  static const Loaded loaded = Load();
  if (!loaded.Failure.empty()) throw std::runtime_error(loaded.Failure);
  return loaded.Calls;
}

}  // namespace tarvolin::container
