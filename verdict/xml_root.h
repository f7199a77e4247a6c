#pragma once

#include <string_view>

namespace tarvolin::verdict {

// An XML document's root element as its head shows it: the local name and
// the namespace its prefix (or the default) is bound to on the element.
struct XmlRoot {
  std::string_view LocalName;
  std::string_view Namespace;
};

// The root element after the XML declaration, processing instructions,
// comments and a document type; false where the head shows none.
bool ReadXmlRoot(std::string_view head, XmlRoot& root);

}  // namespace tarvolin::verdict
