#pragma once

#include <string_view>

namespace tarvolin::verdict {

// What the head of a C or C++ file shows of it: whether it opens as a
// header does (an include guard or "#pragma once" as its first directive,
// after comments), and whether it holds C++ (namespaces, templates, access
// specifiers, std::, the standard library's headers without an ending).
struct CFamilyHead {
  bool Header = false;
  bool Cplusplus = false;
};

CFamilyHead ReadCFamilyHead(std::string_view head);

}  // namespace tarvolin::verdict
