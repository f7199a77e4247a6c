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
// placeholder) where a translation has its date. The header entry,
// "msgid """, follows the comments.
bool IsPoTemplate(std::string_view text) {
  if (!text.starts_with("msgid \"\"")) return false;
  constexpr std::string_view Revision = "\"PO-Revision-Date: ";
  const std::size_t at = text.find(Revision);
  return at != std::string_view::npos && at + Revision.size() < text.size() &&
         !IsDigit(text[at + Revision.size()]);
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

// The quoted literal Text starts with, after blanks; Text then starts
// after it. False where none starts there.
bool TakeLiteral(std::string_view& text) {
  SkipBlanks(text);
  if (text.empty() || (text.front() != '"' && text.front() != '\'')) return false;
  const std::size_t close = text.find(text.front(), 1);
  if (close == std::string_view::npos) return false;
  text.remove_prefix(close + 1);
  return true;
}

// An SGML document opens with its document type, which is not HTML's, in a
// form XML does not allow: the keyword in small letters ("<!doctype"), or a
// public identifier without a system one after it, or "SYSTEM" without one.
// XML without its declaration (D-Bus's configuration) writes both.
bool IsSgml(std::string_view head) {
  std::string_view text = FirstMarkup(head, false);
  constexpr std::string_view Doctype = "<!doctype";
  if (text.size() <= Doctype.size() || !EqualsLowerAscii(text.substr(0, Doctype.size()), Doctype) ||
      !IsBlank(text[Doctype.size()]))
    return false;
  const bool xmlKeyword = text.starts_with("<!DOCTYPE");
  text.remove_prefix(Doctype.size());
  SkipBlanks(text);
  const std::size_t end = text.find_first_of(" \t\r\n>[");
  const std::string_view name = text.substr(0, end);
  if (name.empty() || EqualsLowerAscii(name, "html") || end == std::string_view::npos) return false;
  text.remove_prefix(end);
  SkipBlanks(text);
  bool xmlIdentifiers = true;
  if (text.starts_with("PUBLIC")) {
    text.remove_prefix(6);
    xmlIdentifiers = TakeLiteral(text) && TakeLiteral(text);
  } else if (text.starts_with("SYSTEM")) {
    text.remove_prefix(6);
    xmlIdentifiers = TakeLiteral(text);
  }
  return !(xmlKeyword && xmlIdentifiers) && head.find("xmlns") == std::string_view::npos;
}

// A desktop entry's first group, after comments and blank lines.
bool IsDesktopEntry(std::string_view text) {
  std::string_view line = TakeLine(text);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line == "[Desktop Entry]";
}

// A manual page in troff's man macros: its first request after comments
// (".\\\"") is the title, ".TH NAME SECTION".
bool IsManualPage(std::string_view head) {
  while (!head.empty()) {
    const std::string_view line = TakeLine(head);
    if (line.starts_with(".\\\"") || line.starts_with("'\\\"") || line == ".") continue;
    return line.starts_with(".TH ");
  }
  return false;
}

// The numbers a line holds after its keyword, all of them; none where any
// word is no number.
int Numbers(std::string_view values) {
  int count = 0;
  while (!values.empty()) {
    SkipBlanks(values);
    if (values.empty()) break;
    const std::size_t end = values.find_first_of(" \t\r");
    const std::string_view word = values.substr(0, end);
    values = end == std::string_view::npos ? std::string_view() : values.substr(end);
    const std::size_t sign = word.front() == '-' || word.front() == '+' ? 1 : 0;
    if (word.size() == sign ||
        word.find_first_not_of("0123456789.eE-+", sign) != std::string_view::npos ||
        (!IsDigit(word[sign]) && word[sign] != '.'))
      return 0;
    ++count;
  }
  return count;
}

// A Wavefront OBJ model: after comments, its statements ("mtllib", "o",
// "g") and at least three vertices ("v X Y Z", a weight or a colour after
// them) before anything else.
bool IsWavefrontObject(std::string_view head) {
  int vertices = 0;
  while (!head.empty() && vertices < 3) {
    const std::string_view line = TakeLine(head);
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with("v ")) {
      const int numbers = Numbers(line.substr(2));
      if (numbers < 3 || numbers > 7) return false;
      ++vertices;
    } else if (!line.starts_with("mtllib ") && !line.starts_with("o ") && !line.starts_with("g ") &&
               !line.starts_with("s ")) {
      return false;
    }
  }
  return vertices == 3;
}

// A shell archive is a shell script that says so under its "#!" line, as
// shar writes it: "# This is a shell archive".
bool IsShellArchive(std::string_view text) {
  if (!text.starts_with("#!")) return false;
  TakeLine(text);
  for (int line = 0; line < 2 && !text.empty(); ++line) {
    if (TakeLine(text).starts_with("# This is a shell archive")) return true;
  }
  return false;
}

// A D module names itself first, after its comments ("/* */", "//", D's
// "/+ +/"): "module core.atomic;". The dot in the name tells it from a
// Verilog module, whose names have none.
bool IsDModule(std::string_view text) {
  for (;;) {
    SkipBlanks(text);
    if (text.starts_with("//")) {
      TakeLine(text);
      continue;
    }
    std::string_view end;
    if (text.starts_with("/*")) {
      end = "*/";
    } else if (text.starts_with("/+")) {
      end = "+/";
    } else {
      break;
    }
    const std::size_t at = text.find(end, 2);
    if (at == std::string_view::npos) return false;
    text.remove_prefix(at + 2);
  }
  if (!text.starts_with("module ")) return false;
  text.remove_prefix(7);
  SkipBlanks(text);
  std::size_t name = 0;
  bool dotted = false;
  while (name < text.size() && (IsDigit(text[name]) || text[name] == '_' || text[name] == '.' ||
                                (LowerAscii(text[name]) >= 'a' && LowerAscii(text[name]) <= 'z'))) {
    dotted = dotted || text[name] == '.';
    ++name;
  }
  return dotted && name < text.size() && text[name] == ';';
}

// A top-level mapping key of YAML's, as its files write them: a name in
// small letters first ("server:", "eol-lts:"), a blank or the line's end
// after the colon. Mail's and Debian's fields ("Package: x") start with a
// capital.
bool IsYamlKey(std::string_view line) {
  if (line.empty() || !((line.front() >= 'a' && line.front() <= 'z') || line.front() == '_'))
    return false;
  std::size_t at = 1;
  while (at < line.size() &&
         (IsDigit(line[at]) || line[at] == '_' || line[at] == '-' || line[at] == '.' ||
          (LowerAscii(line[at]) >= 'a' && LowerAscii(line[at]) <= 'z')))
    ++at;
  return at < line.size() && line[at] == ':' && (at + 1 == line.size() || IsBlank(line[at + 1]));
}

// YAML: after comments and a document's "---", lines that are top-level
// keys, list items, nested (indented) lines, comments or blank, two keys at
// least and nothing else, up to the head's last whole line. Prose after a
// front matter's "---" makes Markdown, not YAML. Flat "name: value" lines
// alone are too many formats' (properties, lint overrides, word lists): a
// "---", a list or a nested line must show YAML's structure.
bool IsYaml(std::string_view text) {
  int keys = 0;
  int lines = 0;
  bool structured = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // the last line may be cut
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
    if (blank || line.front() == '#' || line.front() == ' ') {
      if (!blank && line.front() == ' ') {
        ++lines;
        structured = true;
      }
      continue;
    }
    if (line == "---" || line.starts_with("--- ") || line == "...") {
      structured = true;
      continue;
    }
    if (line.starts_with("- ") || line == "-") {
      ++lines;
      structured = true;
    } else if (IsYamlKey(line)) {
      ++keys;
      ++lines;
    } else {
      return false;
    }
    if (lines >= 24) break;
  }
  return structured && keys >= 2 && lines >= 3;
}

// The text from its first line that is neither blank nor a "#" comment on:
// where a PO file's header entry, a desktop entry's group and an OBJ
// model's statements start.
std::string_view PastHashComments(std::string_view text) {
  for (;;) {
    SkipBlanks(text);
    if (!text.starts_with('#')) return text;
    TakeLine(text);
  }
}

struct Structure {
  std::string_view Mime;
  std::string_view FirstBytes;  // the bytes its files may start with, comments left out
  bool AfterComments;           // its test reads the text past "#" comments
  bool (*Holds)(std::string_view text);
};

// Tried in order, each only on a text that starts as its files may.
constexpr std::array<Structure, 11> Structures{{
    {"image/x-xbitmap", "#", false, IsXBitmap},
    {"application/x-font-afm", "S", false, IsFontMetrics},
    {"text/x-gettext-translation-template", "m", true, IsPoTemplate},
    {"application/xml-dtd", "<", false, IsDtd},
    {"text/sgml", "<", false, IsSgml},
    {"application/x-desktop", "[", true, IsDesktopEntry},
    {"application/x-troff-man", ".'", false, IsManualPage},
    {"model/obj", "vmogs", true, IsWavefrontObject},
    {"application/x-shar", "#", false, IsShellArchive},
    {"text/x-dsrc", "/m", false, IsDModule},
    {"application/x-yaml", "-_abcdefghijklmnopqrstuvwxyz", true, IsYaml},
}};

}  // namespace

std::string_view KindOfTextStructure(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  SkipBlanks(head);
  if (head.empty()) return {};
  // Worked out once, and only for a text that starts with a comment.
  const std::string_view past = head.front() == '#' ? PastHashComments(head) : head;
  for (const Structure& structure : Structures) {
    const std::string_view text = structure.AfterComments ? past : head;
    if (!text.empty() && structure.FirstBytes.find(text.front()) != std::string_view::npos &&
        structure.Holds(text))
      return structure.Mime;
  }
  return {};
}

}  // namespace tarvolin::verdict
