#pragma once

#include <string>
#include <string_view>

#include "container/byte_source.h"
#include "container/compound_directory.h"
#include "container/stream_start.h"
#include "container/zip_directory.h"

namespace tarvolin::container {

// What a container's own directory says the file is.
struct ContainerVerdict {
  // The MIME type; empty when the file is none of the containers read here.
  std::string Mime;
  // The database's comment on it, or ours; empty for a type that only a
  // "mimetype" entry names and that the table does not hold.
  std::string_view Description;
  // What the type is a kind of, for the types the database does not list.
  std::string_view Parent;
  // Empty, or why the directory could not be read in full or is not to be
  // trusted ("entries overlap"); the type is then what the part read says.
  std::string Problem;

  bool Found() const { return !Mime.empty(); }
};

// Reads containers one after the other, keeping its buffers from one to the
// next.
class ContainerReader {
 public:
  // The verdict on Source: a ZIP by its central directory (only when it
  // starts with a ZIP record, as nearly every ZIP does), a compound file by
  // its directory, a tar by its first header, a compressed tar or SVG image
  // by the start of its stream as decoded from the head alone. Reads at most a few MiB of
  // the file, wherever its directory says; never more than once each. A
  // failure of the file's own reads is thrown; any other failure of the
  // readers is the verdict's Problem, with what was found before it.
  // Where HeadTellsNothing (the header chain matched no signature), a disc
  // image by its volume descriptors, read past the head in one read, and
  // only in a file of whole sectors. Name is the file's name (empty: none);
  // a compressed stream is decoded only where it does not say what the
  // stream holds (see NameTellsWhatIsCompressed in container_types.h).
  const ContainerVerdict& Identify(ByteSource& source, bool headTellsNothing = false,
                                   std::string_view name = {});

 private:
  void Read(ByteSource& source, bool headTellsNothing, std::string_view name);

  ContainerVerdict verdict_;
  ZipDirectory zip_;
  CompoundDirectory compound_;
  StreamStart stream_;
  std::string content_;
};

}  // namespace tarvolin::container
