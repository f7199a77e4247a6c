#pragma once

#include <optional>
#include <string_view>

#include "verdict/byte_view.h"
#include "verdict/verdict.h"

namespace tarvolin::verdict {

// A binary format told by its own structure, where the shared MIME
// database's magic misses or misnames it: the type, the database's other
// name for the same kind that a file's name may choose (empty for none),
// and how sure the structure makes it.
struct StructureKind {
  std::string_view Mime;
  std::string_view SameKind;
  Confidence Sure = Confidence::Certain;
};

// The first format of the ordered table (binary_structure.cpp) whose
// structure the bytes hold.
std::optional<StructureKind> StructureKindOf(const ByteView& bytes);

// Words for a type of the table that the database does not list; empty
// for any other.
std::string_view DescribeStructureType(std::string_view mime);

}  // namespace tarvolin::verdict
