#include "verdict/mode_line.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/ascii_case.h"

namespace tarvolin::verdict {

namespace {

struct ModeKind {
  std::string_view Mode;  // in small letters, as the editor's modes are named
  std::string_view Mime;
  // How the language's comments begin, one of which must begin the line: a
  // mode line kept from the file a translation was made of ("{ -*- mode: C
  // -*- }" over Pascal) is no word on the file's own language.
  std::string_view Comments;
};

// The modes that name one language, and its type in the database's names.
constexpr std::array ModeKinds{
    ModeKind{"shell-script", "application/x-shellscript", "#"},
    ModeKind{"sh", "application/x-shellscript", "#"},
    ModeKind{"bash", "application/x-shellscript", "#"},
    ModeKind{"ksh", "application/x-shellscript", "#"},
    ModeKind{"perl", "application/x-perl", "#"},
    ModeKind{"cperl", "application/x-perl", "#"},
    ModeKind{"python", "text/x-python", "#"},
    ModeKind{"ruby", "application/x-ruby", "#"},
    ModeKind{"tcl", "text/tcl", "#"},
    ModeKind{"awk", "application/x-awk", "#"},
    ModeKind{"makefile", "text/x-makefile", "#"},
    ModeKind{"yaml", "application/x-yaml", "#"},
    ModeKind{"m4", "application/x-m4", "# dnl"},
    ModeKind{"lua", "text/x-lua", "--"},
    ModeKind{"c", "text/x-csrc", "/* //"},
    ModeKind{"c++", "text/x-c++src", "/* //"},
    ModeKind{"emacs-lisp", "text/x-emacs-lisp", ";"},
    ModeKind{"scheme", "text/x-scheme", ";"},
    ModeKind{"erlang", "text/x-erlang", "%"},
    ModeKind{"nroff", "text/troff", ".\\\" '\\\""},
    ModeKind{"nxml", "application/xml", "<"},
    ModeKind{"xml", "application/xml", "<"},
};

// Whether Line, past its blanks, begins with one of Comments.
bool BeginsWithOneOf(std::string_view line, std::string_view comments) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!comments.empty()) {
    const std::size_t space = comments.find(' ');
    if (line.starts_with(comments.substr(0, space))) return true;
    comments = space == std::string_view::npos ? std::string_view() : comments.substr(space + 1);
  }
  return false;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == ';'))
    text.remove_suffix(1);
  return text;
}

// The mode a line's "-*- ... -*-" names: the whole of it, or its "mode:"
// variable among others.
std::string ModeOf(std::string_view line) {
  const std::size_t open = line.find("-*-");
  if (open == std::string_view::npos) return {};
  const std::size_t close = line.find("-*-", open + 3);
  if (close == std::string_view::npos) return {};
  const std::string inside = LowerAscii(line.substr(open + 3, close - open - 3));
  const std::string_view variables = inside;
  if (variables.find(':') == std::string_view::npos) return std::string(Trimmed(variables));
  for (std::size_t at = 0; at < variables.size();) {
    const std::size_t end = std::min(variables.find(';', at), variables.size());
    const std::string_view variable = Trimmed(variables.substr(at, end - at));
    if (variable.starts_with("mode:")) return std::string(Trimmed(variable.substr(5)));
    at = end + 1;
  }
  return {};
}

}  // namespace

std::string_view ModeLineType(std::string_view head) {
  std::string_view line = head.substr(0, head.find('\n'));
  if (line.find("-*-") == std::string_view::npos && line.starts_with("#!") &&
      line.size() < head.size()) {
    const std::string_view rest = head.substr(line.size() + 1);
    line = rest.substr(0, rest.find('\n'));
  }
  if (line.find("-*-") == std::string_view::npos) return {};
  const std::string mode = ModeOf(line);
  for (const ModeKind& kind : ModeKinds) {
    if (kind.Mode == mode) return BeginsWithOneOf(line, kind.Comments) ? kind.Mime : "";
  }
  return {};
}

}  // namespace tarvolin::verdict
