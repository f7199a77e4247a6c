#pragma once

#include <string_view>

#include "container/compound_directory.h"

namespace tarvolin::container {

// What a compound file is, by its root's class id and the names of its
// streams and storages; "application/x-ole-storage" when they name nothing.
// A Word document's own stream says whether it is a template: its first
// bytes are read, from the head or in one read of Source.
std::string_view NameCompoundFile(ByteSource& source, CompoundDirectory& directory);

}  // namespace tarvolin::container
