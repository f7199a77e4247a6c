#pragma once

#include <array>
#include <string_view>

#include "identify/header/format.h"

namespace tarvolin {

// Endings that say what became of a file rather than what it is: a backup
// (bak, old, orig), a template a build fills in (in), a temporary copy (tmp),
// debugging data split off a program (debug), data of any kind (dat). Any
// format may sit under them, so they never make a mismatch, by the header's
// verdict or by any other.
inline constexpr std::array<std::string_view, 7> EndingsOfNoFormat{"bak", "dat",  "debug", "in",
                                                                   "old", "orig", "tmp"};

// True when Verdict is a signature (not weak evidence) and EndingMisfits: the
// header says the file is something its name's ending does not fit.
bool NameMisfits(const Format* verdict, std::string_view path);

// True when the file's name has an ending (the text after the last "." of
// its last component), that ending is not one the format uses, and it is not
// one of EndingsOfNoFormat.
bool EndingMisfits(const Format& format, std::string_view path);

// True when Verdict is a signature and the name's ending is one its format
// uses: the header itself vouches for the name.
bool NameFits(const Format* verdict, std::string_view path);

// True when the name's ending is one of EndingsOfNoFormat, in any case.
bool EndingClaimsNoFormat(std::string_view path);

}  // namespace tarvolin
