#pragma once

#include <string_view>

namespace tarvolin::verdict {

// What an ELF file's header says it is, as the shared MIME database names
// it: a program ("application/x-executable"), a library
// ("application/x-sharedlib"), an object file ("application/x-object") or a
// core dump ("application/x-core"). Empty when Head is no ELF header.
//
// A file of type ET_DYN is a library, or a program built to load anywhere:
// one that asks for a program interpreter (PT_INTERP) is a program, unless
// its name is a library's ("libc.so.6" has an interpreter so that it can be
// run to tell its version, and is still a library).
std::string_view ElfKind(std::string_view head, std::string_view fileName);

}  // namespace tarvolin::verdict
