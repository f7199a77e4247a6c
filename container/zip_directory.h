#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "container/byte_source.h"

// zlib's stream state, kept from one entry to the next.
struct z_stream_s;

namespace tarvolin::container {

// The central directory of a ZIP file, read from its end: the
// end-of-central-directory record (and the ZIP64 one where the sizes need
// it), then the directory's entries, each read in bounds. Only the first
// MaxDirectoryBytes of a directory are read, which hold thousands of entries.
class ZipDirectory {
 public:
  static constexpr std::size_t MaxDirectoryBytes = 1 << 20;
  // The most an entry's content is read or inflated to.
  static constexpr std::size_t MaxEntryBytes = 1 << 20;

  ZipDirectory();
  ZipDirectory(const ZipDirectory&) = delete;
  ZipDirectory& operator=(const ZipDirectory&) = delete;
  ~ZipDirectory();

  struct Entry {
    std::string_view Name;
    std::uint16_t Method = 0;  // 0 stored, 8 deflated
    std::uint64_t CompressedSize = 0;
    std::uint64_t UncompressedSize = 0;
    std::uint64_t LocalHeaderOffset = 0;
  };

  // Reads the directory of Source; false when no end record is found (the
  // file is no ZIP, or is cut short). A directory found but damaged keeps
  // the entries read before the damage and says what it is in Problem().
  bool Read(ByteSource& source);

  const std::vector<Entry>& Entries() const { return entries_; }
  // Empty, or why the directory could not be read in full or cannot be
  // trusted: it lies outside the file, entries point into it or overlap.
  std::string_view Problem() const { return problem_; }

  // The content of Entry, stored or deflated, into Into: at most MaxBytes of
  // it, and a deflated one no further than Enough, if given, finds what it
  // looks for in what has been inflated. False when it cannot be read
  // (another method, data outside the file, a broken stream); what was
  // inflated before the fault stays in Into.
  bool ReadEntry(ByteSource& source, const Entry& entry, std::string& into,
                 std::size_t maxBytes = MaxEntryBytes,
                 bool (*enough)(std::string_view) = nullptr) const;

 private:
  bool FindEnd(ByteSource& source);
  void ReadEntries(ByteSource& source);
  void CheckExtents();

  std::uint64_t length_ = 0;
  std::uint64_t endOffset_ = 0;
  std::uint64_t directoryOffset_ = 0;
  std::uint64_t directorySize_ = 0;
  std::uint64_t entryCount_ = 0;
  // The last bytes of the file, where the end record was found, and the
  // directory (names point into it).
  std::string tail_;
  std::uint64_t tailOffset_ = 0;
  std::string directory_;
  // How far the entries' offsets are moved: the bytes in front of the ZIP.
  std::uint64_t shift_ = 0;
  std::vector<Entry> entries_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> extents_;
  // Compressed bytes of the entry read last, and the inflater, set up once.
  mutable std::string compressed_;
  mutable z_stream_s* inflater_ = nullptr;
  std::string problem_;
};

}  // namespace tarvolin::container
