#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "container/byte_source.h"

namespace tarvolin::container {

// One entry of a tar as its own headers give it.
struct TarEntry {
  // Its name: a GNU long name or a pax path where one comes before it, else
  // the ustar prefix and name.
  std::string Name;
  char Type = '0';  // the type flag; '0' for a file of an old header's NUL
  std::uint64_t HeaderOffset = 0;
  std::uint64_t DataOffset = 0;
  std::uint64_t Size = 0;

  bool Regular() const { return Type == '0' || Type == '7'; }
};

// Walks the headers of the plain tar in Source from its start as GNU tar
// does: every entry but a directory is followed by as many blocks of data as
// its size field says, whatever its kind (a link's included). Hands Take
// each entry but the long-name and pax ones, which name the next, until Take
// returns false, a block of zeros, a damaged header, the end of the file or
// what it does not read (a sparse file, long names or pax records over a
// MiB).
void WalkTarHeaders(ByteSource& source, const std::function<bool(const TarEntry&)>& take);

}  // namespace tarvolin::container
