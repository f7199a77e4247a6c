#pragma once

#include <string_view>

namespace tarvolin::verdict {

// The dialect of Lisp the head's first line and top-level forms name, for
// a file the learned model calls only "Lisp": Emacs Lisp (";;; NAME.el ---",
// "(defcustom", "(defgroup"), Scheme ("(define ", "(define-syntax") or Common
// Lisp ("(in-package", "(defpackage"); empty where they name none, or more
// than one.
std::string_view LispDialect(std::string_view head);

}  // namespace tarvolin::verdict
