#pragma once

#include <string_view>

#include "container/compound_directory.h"

namespace tarvolin::container {

// What a compound file is, by its root's class id and the names of its
// streams and storages; "application/x-ole-storage" when they name nothing.
std::string_view NameCompoundFile(const CompoundDirectory& directory);

}  // namespace tarvolin::container
