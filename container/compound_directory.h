#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/byte_source.h"

namespace tarvolin::container {

// The directory of an OLE2 compound file: the names of its streams and
// storages and the root's class id, read by following the directory's chain
// of sectors through the file allocation table. Every step is bounded: at
// most MaxDirectorySectors sectors are read, and a chain that runs outside
// the file or comes back on itself ends the reading with a Problem.
class CompoundDirectory {
 public:
  static constexpr std::size_t MaxDirectorySectors = 256;

  // False when Source is no compound file (no signature, or a header cut
  // short). A directory found but damaged keeps the names read before the
  // damage and says what it is in Problem().
  bool Read(ByteSource& source);

  // Every entry's name, of every storage, with characters beyond ASCII as "?".
  const std::vector<std::string_view>& Names() const { return names_; }
  // Whether Names()[Entry] is one of the root storage's own, not of a storage
  // within (an embedded object's). Where the directory's tree cannot be
  // followed, every entry counts as the root's.
  bool AtTop(std::size_t entry) const;
  // The root entry's class id as stored: 16 bytes, or empty.
  std::string_view RootClassId() const { return rootClassId_; }
  std::string_view Problem() const { return problem_; }

  // The first bytes of the stream of Names()[Entry] into Into (at most 64):
  // from its first sector, or for a short stream kept in the mini stream,
  // from the root's chain of sectors, followed no further than
  // MaxDirectorySectors. From the head, or in one read. False for a stream
  // shorter than Into or placed outside the file.
  bool ReadStreamStart(ByteSource& source, std::size_t entry, std::span<char> into);

 private:
  // Next: the allocation table's entry for Sector. False, with Problem set,
  // when the table cannot be read.
  bool NextSector(ByteSource& source, std::uint32_t sector, std::uint32_t& next);
  bool ReadSector(ByteSource& source, std::uint32_t sector, std::string& into);

  std::string header_;
  std::uint64_t length_ = 0;
  std::size_t sectorSize_ = 512;
  std::string sector_;
  std::string tableSector_;
  std::uint32_t tableSectorNumber_ = 0xFFFFFFFF;
  std::string indexSector_;
  std::string nameStorage_;
  std::vector<std::size_t> nameEnds_;
  std::vector<std::string_view> names_;
  // Each entry's first sector and length, as Names() lists them.
  struct StreamPlace {
    std::uint32_t Start;
    std::uint64_t Length;
  };
  std::vector<StreamPlace> places_;
  // Each entry's number in the directory and its links in the tree, as
  // Names() lists them; and which of them are the root's own.
  struct Links {
    std::uint32_t Id;
    std::uint32_t Left;
    std::uint32_t Right;
    std::uint32_t Child;
  };
  std::vector<Links> links_;
  std::vector<bool> topLevel_;
  void MarkTopLevel();
  // The root entry is the first of places_, and its stream the mini stream.
  bool rootFirst_ = false;
  std::string rootClassId_;
  std::string problem_;
};

}  // namespace tarvolin::container
