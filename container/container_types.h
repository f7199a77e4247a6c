#pragma once

#include <string_view>

namespace tarvolin::container {

// A type that a container's own directory names. The MIME name is the shared
// MIME database's own where it lists the type, with its comment as the
// description; for the few kinds it does not list, a name in common use, a
// description of ours, and the type it is a kind of.
struct ContainerType {
  std::string_view Mime;
  // The endings the type's files are named with, lower case, space-separated,
  // without dots ("xls xlt"): a name with one of them fits without asking the
  // database.
  std::string_view Endings;
  std::string_view Description;
  // Empty for the types the database lists: it knows their parents.
  std::string_view Parent = {};
};

// The entry of Mime, or nullptr when the table has none.
const ContainerType* FindContainerType(std::string_view mime);

// File name Name ends in one of Type's endings, in any case ("Q3.XLSX").
bool NamedByOwnEnding(const ContainerType& type, std::string_view name);

// The type of a file compressed by Compression (libarchive's name: "gzip",
// "bzip2", "xz", "zstd", "lzip", "lz4", "lzma"), or of a tar so compressed when
// HoldsTar; empty for another compression.
std::string_view CompressedType(std::string_view compression, bool holdsTar);

// Whether a compressed file's name says what its stream holds: the name
// less the compressor's ending has an ending of its own ("notes.txt.gz",
// "tar.1.gz"), or the name has a compressed tar's or SVG image's own ending
// ("files.tgz", from the table of types). Decoding the start of every man page and
// changelog of a system to find the rare tar among them would cost more
// than the rest of their analysis; a name with no such ending ("data.gz")
// or none at all has its stream decoded.
bool NameTellsWhatIsCompressed(std::string_view name);

}  // namespace tarvolin::container
