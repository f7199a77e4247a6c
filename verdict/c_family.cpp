#include "verdict/c_family.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

#include "verdict/mode_line.h"

namespace tarvolin::verdict {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The first line of Text, which then starts after it.
std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return line;
}

// Text from its first line that is neither blank nor a comment on; empty
// where a comment runs past the head.
std::string_view PastComments(std::string_view text) {
  for (;;) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    if (text.starts_with("//")) {
      TakeLine(text);
    } else if (text.starts_with("/*")) {
      const std::size_t end = text.find("*/", 2);
      if (end == std::string_view::npos) return {};
      text.remove_prefix(end + 2);
    } else {
      return text;
    }
  }
}

// A preprocessor line's directive and what follows it ("ifndef NAME_H"), a
// trailing comment left out; empty for any other line.
std::string_view Directive(std::string_view line) {
  line = Trimmed(line);
  if (!line.starts_with('#')) return {};
  line = Trimmed(line.substr(1));
  for (const std::string_view comment : {"//", "/*"}) {
    const std::size_t at = line.find(comment);
    if (at != std::string_view::npos) line = Trimmed(line.substr(0, at));
  }
  return line;
}

// The name a directive's argument starts with.
std::string_view FirstName(std::string_view text) {
  text = Trimmed(text);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end]) && text[end] != ')') ++end;
  return text.substr(0, end);
}

// An include guard ("#ifndef NAME", "#define NAME", or "#if !defined(NAME)")
// or "#pragma once" as the first directive.
}  // namespace

bool OpensAsCHeader(std::string_view head) {
  std::string_view text = PastComments(head);
  const std::string_view first = Directive(TakeLine(text));
  if (first == "pragma once") return true;
  std::string_view guard;
  if (first.starts_with("ifndef ")) {
    guard = FirstName(first.substr(7));
  } else if (first.starts_with("if !defined(")) {
    guard = FirstName(first.substr(12));
  } else {
    return false;
  }
  text = PastComments(text);
  const std::string_view second = Directive(TakeLine(text));
  return !guard.empty() && second.starts_with("define") && second.size() > 6 &&
         IsBlank(second[6]) && FirstName(second.substr(7)) == guard;
}

namespace {

// Lines that only C++ writes, at their start.
constexpr std::array<std::string_view, 8> CplusplusStarts{
    "template <",     "template<", "using namespace ", "using std::",
    "extern \"C++\"", "public:",   "protected:",       "private:",
};

// "namespace NAME {", "namespace {", or "namespace NAME" with its brace on
// the next line; not Tcl's "namespace eval NAME {".
bool OpensNamespace(std::string_view line) {
  constexpr std::string_view Namespace = "namespace";
  if (!line.starts_with(Namespace)) return false;
  const std::string_view after = line.substr(Namespace.size());
  if (!after.empty() && !IsBlank(after.front()) && after.front() != '{') return false;
  std::string_view rest = Trimmed(after);
  std::size_t name = 0;
  while (name < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[name])) != 0 ||
                                rest[name] == '_' || rest[name] == ':'))
    ++name;
  rest = Trimmed(rest.substr(name));
  return rest.empty() ? name > 0 : rest.front() == '{';
}

// Whether a line, comments and all, starts with what only C++ writes: an
// example in a header's comment is C++ as much as its code. Most lines are
// told by their first letter alone.
bool StartsAsCplusplus(std::string_view line) {
  switch (line.front()) {
    case 'n':
      return OpensNamespace(line);
    case 't':
    case 'u':
    case 'e':
    case 'p':
      return std::ranges::any_of(CplusplusStarts,
                                 [&](std::string_view start) { return line.starts_with(start); });
    case '#': {
      // The standard library's headers have no ending: <vector>, <cstdint>.
      std::size_t at = 1;
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
      if (!line.substr(at).starts_with("include <")) return false;
      const std::string_view header = line.substr(at + 9);
      const std::size_t close = header.find('>');
      return close != std::string_view::npos && close > 0 &&
             header.substr(0, close).find('.') == std::string_view::npos;
    }
    default:
      return false;
  }
}

}  // namespace

namespace {

// The first letters of the lines the scan below weighs: C++'s (namespace,
// template, using, extern, public, protected, private, #include) and Rust's
// (fn, pub, use, impl, let, mod, #[).
bool MayStartEither(char c) {
  switch (c) {
    case 'n':
    case 't':
    case 'u':
    case 'e':
    case 'p':
    case '#':
    case 'f':
    case 'i':
    case 'l':
    case 'm':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool HoldsCplusplus(std::string_view head) {
  // The author's own word: an editor's mode line naming C++.
  if (ModeLineType(head) == "text/x-c++src") return true;
  // Two lines at least: one mention of std:: in a C header's comment is
  // none. The lines' starts first, then the line of each "std::" (found by
  // its colons, which C seldom writes), which Rust writes too: a line that
  // only Rust starts so says the text is none of C++'s.
  constexpr std::array<std::string_view, 9> RustStarts{"fn ",   "pub ", "pub(", "use ", "impl ",
                                                       "impl<", "let ", "mod ", "#["};
  std::array<std::size_t, 2> lines{};
  std::size_t count = 0;
  const auto add = [&](std::size_t line) {
    if (count == 0 || lines[0] != line) lines[count++] = line;
    return count == 2;
  };
  for (std::size_t start = 0; start < head.size();) {
    const std::size_t end = head.find('\n', start);
    std::size_t first = start;
    const std::size_t stop = end == std::string_view::npos ? head.size() : end;
    while (first < stop && IsBlank(head[first])) ++first;
    const std::string_view line = head.substr(first, stop - first);
    // Most lines begin with a letter that starts neither language's words.
    if (!line.empty() && MayStartEither(line.front())) {
      const char front = line.front();
      // Most lines start with another letter than Rust's words do.
      const bool maybeRust = front == 'f' || front == 'p' || front == 'u' || front == 'i' ||
                             front == 'l' || front == 'm' || front == '#';
      if (maybeRust && std::ranges::any_of(RustStarts, [&](std::string_view rust) {
            return line.starts_with(rust);
          }))
        return false;
      if (StartsAsCplusplus(line) && add(start)) return true;
    }
    start = stop + 1;
  }
  for (std::size_t colon = head.find("::"); colon != std::string_view::npos;
       colon = head.find("::", colon + 2)) {
    if (colon < 3 || head.substr(colon - 3, 3) != "std") continue;
    const std::size_t before = head.rfind('\n', colon);
    if (add(before == std::string_view::npos ? 0 : before + 1)) return true;
  }
  return false;
}

}  // namespace tarvolin::verdict
