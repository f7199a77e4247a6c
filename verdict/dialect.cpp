#include "verdict/dialect.h"

#include <array>
#include <cstddef>

namespace tarvolin::verdict {

namespace {

struct Form {
  std::string_view Start;  // at the start of a line
  std::string_view Mime;
};

constexpr std::string_view EmacsLisp = "text/x-emacs-lisp";
constexpr std::string_view Scheme = "text/x-scheme";
constexpr std::string_view CommonLisp = "text/x-common-lisp";

// Forms only one dialect writes at the top level. Emacs Lisp's own
// "(define-" forms come before Scheme's "(define ".
constexpr std::array<Form, 13> Forms{{
    {"(defcustom ", EmacsLisp},
    {"(defgroup ", EmacsLisp},
    {"(defface ", EmacsLisp},
    {"(define-minor-mode ", EmacsLisp},
    {"(define-derived-mode ", EmacsLisp},
    {"(defvar-local ", EmacsLisp},
    {"(define ", Scheme},
    {"(define-syntax ", Scheme},
    {"(define-record-type ", Scheme},
    {"(define-module ", Scheme},
    {"(in-package ", CommonLisp},
    {"(defpackage ", CommonLisp},
    {"(uiop/package:define-package ", CommonLisp},
}};

// The one dialect of Lisp the first line and the top-level forms name.
std::string_view LispDialect(std::string_view head) {
  std::string_view found;
  // Emacs's header line: ";;; tablegen-mode.el --- Major mode for ...".
  const std::string_view first = head.substr(0, head.find('\n'));
  if (first.starts_with(";;;") && first.find(".el --- ") != std::string_view::npos)
    found = EmacsLisp;
  for (std::size_t at = 0; at < head.size();) {
    const std::size_t end = head.find('\n', at);
    const std::string_view line = head.substr(at, end == std::string_view::npos ? end : end - at);
    at = end == std::string_view::npos ? head.size() : end + 1;
    if (!line.starts_with('(')) continue;
    for (const Form& form : Forms) {
      if (!line.starts_with(form.Start)) continue;
      if (!found.empty() && found != form.Mime) return {};
      found = form.Mime;
      break;
    }
  }
  return found;
}

// Literate Haskell: its code between "\\begin{code}" and "\\end{code}", or on
// lines after "> " (three at least: a mail's quote holds one or two).
bool IsLiterateHaskell(std::string_view head) {
  if (head.find("\\begin{code}") != std::string_view::npos) return true;
  int lines = head.starts_with("> ") ? 1 : 0;
  for (std::size_t at = head.find("\n> "); at != std::string_view::npos && lines < 3;
       at = head.find("\n> ", at + 1))
    ++lines;
  return lines >= 3;
}

}  // namespace

std::string_view DialectOf(std::string_view label, std::string_view head) {
  if (label == "lisp") return LispDialect(head);
  if (label == "haskell" && IsLiterateHaskell(head)) return "text/x-literate-haskell";
  return {};
}

}  // namespace tarvolin::verdict
