#pragma once

#include <string_view>

namespace tarvolin::verdict {

// An XML document's root element as its head shows it: the local name and
// the namespace its prefix (or the default) is bound to on the element.
struct XmlRoot {
  std::string_view LocalName;
  std::string_view Namespace;
  std::string_view Attributes;  // the element's attributes, as written
};

// The root element after the XML declaration, processing instructions,
// comments and a document type; false where the head shows none.
bool ReadXmlRoot(std::string_view head, XmlRoot& root);

// The value of the root element's attribute Name ("office:mimetype"), as
// written; empty where it has none.
std::string_view AttributeOf(const XmlRoot& root, std::string_view name);

// The kind of XML document a root element names that the shared MIME
// database's namespaces lack: an RSS feed, a GtkBuilder interface, a TTX
// font, a Maven project; empty for others.
std::string_view KindOfRootElement(const XmlRoot& root);

}  // namespace tarvolin::verdict
