#pragma once

#include <string_view>

#include "identify/header/format.h"

namespace tarvolin {

// True when Verdict is a signature (not weak evidence) and EndingMisfits: the
// header says the file is something its name's ending does not fit.
bool NameMisfits(const Format* verdict, std::string_view path);

// True when the file's name has an ending (the text after the last "." of
// its last component) and that ending is not one the format uses.
bool EndingMisfits(const Format& format, std::string_view path);

}  // namespace tarvolin
