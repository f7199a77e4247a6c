#include "verdict/text_structure.h"

#include <array>
#include <cstddef>

#include "common/ascii_case.h"

namespace tarvolin::verdict {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

// The first line of Text, without its end, which then starts after it.
std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// "#define NAME_SUFFIX 16": NAME, or empty where the line is no such
// definition of a number.
std::string_view DefinedNumber(std::string_view line, std::string_view suffix) {
  if (!line.starts_with("#define ")) return {};
  line.remove_prefix(8);
  const std::size_t end = line.find_first_of(" \t");
  if (end == std::string_view::npos) return {};
  const std::string_view name = line.substr(0, end);
  std::string_view value = line.substr(end);
  SkipBlanks(value);
  if (!name.ends_with(suffix) || name.size() == suffix.size() || value.empty() ||
      !IsDigit(value.front()))
    return {};
  return name.substr(0, name.size() - suffix.size());
}

// An X bitmap is C: "#define NAME_width 16", "#define NAME_height 16", and
// the bits, "static unsigned char NAME_bits[] = {".
bool IsXBitmap(std::string_view head) {
  const std::string_view name = DefinedNumber(TakeLine(head), "_width");
  if (name.empty() || DefinedNumber(TakeLine(head), "_height") != name) return false;
  while (!head.empty()) {
    const std::string_view line = TakeLine(head);
    const std::size_t bits = line.find("_bits[");
    if (bits != std::string_view::npos)
      return line.starts_with("static ") && bits >= name.size() &&
             line.substr(bits - name.size(), name.size()) == name;
  }
  return false;
}

// Adobe's font metrics begin "StartFontMetrics 4.1".
bool IsFontMetrics(std::string_view head) {
  return head.starts_with("StartFontMetrics") && head.size() > 16 && IsBlank(head[16]);
}

// A PO file whose header entry still holds gettext's blanks, as xgettext
// writes a template: "PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE" (or another
// placeholder) where a translation has its date.
bool IsPoTemplate(std::string_view head) {
  const std::size_t header = head.find("msgid \"\"");
  if (header == std::string_view::npos) return false;
  constexpr std::string_view Revision = "\"PO-Revision-Date: ";
  const std::size_t at = head.find(Revision, header);
  if (at == std::string_view::npos || at + Revision.size() >= head.size()) return false;
  return !IsDigit(head[at + Revision.size()]);
}

// The text from its first markup on, past blanks and XML comments; with
// Declaration, past an XML declaration too.
std::string_view FirstMarkup(std::string_view text, bool declaration) {
  for (;;) {
    SkipBlanks(text);
    if (text.starts_with("<!--")) {
      const std::size_t end = text.find("-->", 4);
      if (end == std::string_view::npos) return {};
      text.remove_prefix(end + 3);
    } else if (declaration && text.starts_with("<?xml")) {
      const std::size_t end = text.find("?>");
      if (end == std::string_view::npos) return {};
      text.remove_prefix(end + 2);
    } else {
      return text;
    }
  }
}

// A DTD is markup declarations at the top level, with no element: its
// first markup declares an entity, an element, an attribute list or a
// notation.
bool IsDtd(std::string_view head) {
  const std::string_view text = FirstMarkup(head, true);
  for (const std::string_view declaration : {"<!ENTITY", "<!ELEMENT", "<!ATTLIST", "<!NOTATION"}) {
    if (text.starts_with(declaration) && text.size() > declaration.size() &&
        IsBlank(text[declaration.size()]))
      return true;
  }
  return false;
}

// An SGML document opens with its document type, which is not HTML's and
// names no XML DTD ("-//OASIS//DTD DocBook V4.1//EN"), with no XML
// declaration before it and no XML namespace in the head.
bool IsSgml(std::string_view head) {
  std::string_view text = FirstMarkup(head, false);
  constexpr std::string_view Doctype = "<!doctype";
  if (text.size() <= Doctype.size() || !EqualsLowerAscii(text.substr(0, Doctype.size()), Doctype) ||
      !IsBlank(text[Doctype.size()]))
    return false;
  text.remove_prefix(Doctype.size());
  SkipBlanks(text);
  const std::size_t end = text.find_first_of(" \t\r\n>[");
  const std::string_view name = text.substr(0, end);
  if (name.empty() || EqualsLowerAscii(name, "html")) return false;
  const std::string_view type = text.substr(0, text.find_first_of(">["));
  return type.find("XML") == std::string_view::npos && head.find("xmlns") == std::string_view::npos;
}

// A desktop entry's first group, after comments and blank lines.
bool IsDesktopEntry(std::string_view head) {
  while (!head.empty()) {
    std::string_view line = TakeLine(head);
    SkipBlanks(line);
    if (line.empty() || line.front() == '#') continue;
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line == "[Desktop Entry]";
  }
  return false;
}

struct Structure {
  std::string_view Mime;
  std::string_view FirstBytes;  // the bytes its files may start with
  bool (*Holds)(std::string_view head);
};

// Tried in order, each only on a head that starts as its files may.
constexpr std::array<Structure, 6> Structures{{
    {"image/x-xbitmap", "#", IsXBitmap},
    {"application/x-font-afm", "S", IsFontMetrics},
    {"text/x-gettext-translation-template", "#m", IsPoTemplate},
    {"application/xml-dtd", "<", IsDtd},
    {"text/sgml", "<", IsSgml},
    {"application/x-desktop", "#[", IsDesktopEntry},
}};

}  // namespace

std::string_view KindOfTextStructure(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  std::string_view start = head;
  SkipBlanks(start);
  if (start.empty()) return {};
  for (const Structure& structure : Structures) {
    const bool mayStart = structure.FirstBytes.find(start.front()) != std::string_view::npos;
    if (mayStart && structure.Holds(start)) return structure.Mime;
  }
  return {};
}

}  // namespace tarvolin::verdict
