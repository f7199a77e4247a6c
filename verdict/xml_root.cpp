#include "verdict/xml_root.h"

#include <array>

namespace tarvolin::verdict {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipSpace(std::string_view& text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
}

// Drops Text up to and with End; false when End never comes.
bool SkipPast(std::string_view& text, std::string_view end) {
  const std::size_t at = text.find(end);
  if (at == std::string_view::npos) return false;
  text.remove_prefix(at + end.size());
  return true;
}

}  // namespace

bool ReadXmlRoot(std::string_view head, XmlRoot& root) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  for (;;) {
    SkipSpace(head);
    if (!head.starts_with('<')) return false;
    if (head.starts_with("<?")) {
      if (!SkipPast(head, "?>")) return false;
    } else if (head.starts_with("<!--")) {
      if (!SkipPast(head, "-->")) return false;
    } else if (head.starts_with("<!")) {
      // A document type, with or without an internal subset.
      const std::size_t subset = head.find('[');
      const std::size_t close = head.find('>');
      if (!SkipPast(head, subset < close ? "]>" : ">")) return false;
    } else {
      break;
    }
  }
  head.remove_prefix(1);
  std::size_t end = 0;
  while (end < head.size() && !IsSpace(head[end]) && head[end] != '>' && head[end] != '/') ++end;
  if (end == 0 || end == head.size()) return false;
  const std::string_view name = head.substr(0, end);
  const std::size_t colon = name.find(':');
  const std::string_view prefix = colon == std::string_view::npos ? "" : name.substr(0, colon);
  root.LocalName = colon == std::string_view::npos ? name : name.substr(colon + 1);
  root.Namespace = {};
  // The attributes, up to the element's end, for the binding of its prefix.
  const std::string_view attributes = head.substr(end, head.find('>', end) - end);
  root.Attributes = attributes;
  for (std::size_t at = attributes.find("xmlns"); at != std::string_view::npos;
       at = attributes.find("xmlns", at + 5)) {
    std::string_view rest = attributes.substr(at + 5);
    std::string_view bound;
    if (rest.starts_with(':')) {
      const std::size_t equals = rest.find('=');
      if (equals == std::string_view::npos) break;
      bound = rest.substr(1, equals - 1);
      rest.remove_prefix(equals);
    }
    while (!bound.empty() && IsSpace(bound.back())) bound.remove_suffix(1);
    SkipSpace(rest);
    if (!rest.starts_with('=')) continue;
    rest.remove_prefix(1);
    SkipSpace(rest);
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) continue;
    const char quote = rest.front();
    const std::size_t close = rest.find(quote, 1);
    if (close == std::string_view::npos) break;
    if (bound == prefix) {
      root.Namespace = rest.substr(1, close - 1);
      break;
    }
  }
  return true;
}

std::string_view AttributeOf(const XmlRoot& root, std::string_view name) {
  std::string_view rest = root.Attributes;
  for (std::size_t at = rest.find(name); at != std::string_view::npos; at = rest.find(name)) {
    const bool starts = at > 0 && IsSpace(rest[at - 1]);
    rest.remove_prefix(at + name.size());
    if (!starts) continue;
    SkipSpace(rest);
    if (!rest.starts_with('=')) continue;
    rest.remove_prefix(1);
    SkipSpace(rest);
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) return {};
    const std::size_t close = rest.find(rest.front(), 1);
    return close == std::string_view::npos ? std::string_view() : rest.substr(1, close - 1);
  }
  return {};
}

namespace {

struct RootKind {
  std::string_view LocalName;
  std::string_view Namespace;  // empty: the element is in none
  std::string_view Mime;
};

constexpr std::array<RootKind, 4> RootKinds{{
    // RSS 0.9x and 2.0 put their root in no namespace.
    {"rss", "", "application/rss+xml"},
    // GTK's UI definitions: <interface>, in no namespace.
    {"interface", "", "application/x-gtk-builder"},
    // fontTools' XML dump of a font.
    {"ttFont", "", "application/x-font-ttx"},
    {"project", "http://maven.apache.org/POM/4.0.0", "text/x-maven+xml"},
}};

}  // namespace

std::string_view KindOfRootElement(const XmlRoot& root) {
  for (const RootKind& kind : RootKinds) {
    if (root.LocalName == kind.LocalName && root.Namespace == kind.Namespace) return kind.Mime;
  }
  return {};
}

}  // namespace tarvolin::verdict
