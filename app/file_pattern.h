#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

// File-name patterns as the file list takes them, in the DOS and Windows
// convention:
// - "*" stands for any run of characters, "?" for exactly one character (a
//   UTF-8 sequence counts as one);
// - letters match without regard to ASCII case;
// - several patterns may be given, separated by ";", blanks around each
//   ignored; a name is listed when any of them matches; a text holding no
//   pattern at all lists every file;
// - a pattern ending in ".*" also matches the name without that ending, so
//   "*.*" matches every name, with or without a dot, and "read.*" matches
//   "README"; one ending in a lone "." matches only names without a dot;
// - hidden names (beginning with ".") match only a pattern that begins with
//   "." itself, as in the shell: ".*" lists them, "*.*" does not.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The names of Names that match Pattern, in their order.
std::vector<std::string> FilesMatching(const std::vector<std::string>& names,
                                       std::string_view pattern);

// The positions in Names of the names that match Pattern, in their order:
// what FilesMatching gives, without copying a name. The pattern is read once
// for all the names, and "*.*" and "*", the commonest, look at a name's
// first byte at most.
std::vector<std::uint32_t> RowsMatching(const std::vector<std::string>& names,
                                        std::string_view pattern);

}  // namespace tarvolin
