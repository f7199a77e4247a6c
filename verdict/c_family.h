#pragma once

#include <string_view>

namespace tarvolin::verdict {

// Whether the head of a C or C++ file opens as a header does: an include
// guard ("#ifndef NAME" and "#define NAME") or "#pragma once" as its first
// directive, after comments.
bool OpensAsCHeader(std::string_view head);

// Whether two lines of the head at least hold what only C++ writes:
// namespaces, templates, access specifiers, std::, the standard library's
// headers without an ending ("#include <vector>").
bool HoldsCplusplus(std::string_view head);

}  // namespace tarvolin::verdict
