#pragma once

#include <archive.h>
#include <archive_entry.h>

namespace tarvolin::container {

// The entry points of libarchive that the member and decompression readers
// call. The library is opened at run time, on first use, rather than linked:
// only -z and --members need it, and loading it with the libraries it needs
// (a dozen: lzma, zstd, bz2, lz4, xml2, crypto, acl...) would more than double
// the program's start-up for every scan.
struct LibarchiveCalls {
  decltype(&::archive_entry_filetype) EntryFiletype;
  decltype(&::archive_entry_hardlink) EntryHardlink;
  decltype(&::archive_entry_pathname) EntryPathname;
  decltype(&::archive_entry_size) EntrySize;
  decltype(&::archive_entry_size_is_set) EntrySizeIsSet;
  decltype(&::archive_entry_symlink) EntrySymlink;
  decltype(&::archive_errno) Errno;
  decltype(&::archive_error_string) ErrorString;
  decltype(&::archive_filter_code) FilterCode;
  decltype(&::archive_filter_count) FilterCount;
  decltype(&::archive_filter_name) FilterName;
  decltype(&::archive_format) Format;
  decltype(&::archive_read_data) ReadData;
  decltype(&::archive_read_free) ReadFree;
  decltype(&::archive_read_new) ReadNew;
  decltype(&::archive_read_next_header) ReadNextHeader;
  decltype(&::archive_read_open1) ReadOpen1;
  decltype(&::archive_read_open_memory) ReadOpenMemory;
  decltype(&::archive_read_set_callback_data) ReadSetCallbackData;
  decltype(&::archive_read_set_read_callback) ReadSetReadCallback;
  decltype(&::archive_read_set_seek_callback) ReadSetSeekCallback;
  decltype(&::archive_read_set_skip_callback) ReadSetSkipCallback;
  decltype(&::archive_read_support_filter_bzip2) ReadSupportFilterBzip2;
  decltype(&::archive_read_support_filter_gzip) ReadSupportFilterGzip;
  decltype(&::archive_read_support_filter_lz4) ReadSupportFilterLz4;
  decltype(&::archive_read_support_filter_lzma) ReadSupportFilterLzma;
  decltype(&::archive_read_support_filter_lzip) ReadSupportFilterLzip;
  decltype(&::archive_read_support_filter_xz) ReadSupportFilterXz;
  decltype(&::archive_read_support_filter_zstd) ReadSupportFilterZstd;
  decltype(&::archive_read_support_format_7zip) ReadSupportFormat7zip;
  decltype(&::archive_read_support_format_cab) ReadSupportFormatCab;
  decltype(&::archive_read_support_format_gnutar) ReadSupportFormatGnutar;
  decltype(&::archive_read_support_format_raw) ReadSupportFormatRaw;
  decltype(&::archive_read_support_format_tar) ReadSupportFormatTar;
  decltype(&::archive_read_support_format_zip_seekable) ReadSupportFormatZipSeekable;
  decltype(&::archive_read_support_format_zip_streamable) ReadSupportFormatZipStreamable;
  decltype(&::archive_set_error) SetError;
};

// The soname opened.
inline constexpr const char* LibarchiveName = "libarchive.so.13";

// Opens the library once for the whole process (any thread may ask first) and
// finds its entry points. Throws std::runtime_error, every time it is asked,
// when the library or one of the entry points is missing.
const LibarchiveCalls& Libarchive();

}  // namespace tarvolin::container
