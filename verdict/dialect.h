#pragma once

#include <string_view>

namespace tarvolin::verdict {

// The finer kind the head names of a language the learned model knows only
// whole (its Label): of "lisp", Emacs Lisp (";;; NAME.el ---", "(defcustom",
// "(defgroup"), Scheme ("(define ", "(define-syntax") or Common Lisp
// ("(in-package", "(defpackage"); of "haskell", literate Haskell
// ("\\begin{code}", or lines of code after "> "). Empty where the head names
// none, or more than one.
std::string_view DialectOf(std::string_view label, std::string_view head);

}  // namespace tarvolin::verdict
