#pragma once

#include <span>

#include "identify/header/context.h"
#include "identify/header/format.h"

namespace tarvolin {

// Tells apart DOS programs and NE, LE and PE executables. Called by the header
// chain once it has seen "MZ" or "ZM" at offset 0 and reloaded the window at
// 0; appends every line about the executable and sets State.HeaderFormat.
// Leaves Window holding the last window it read (the new header, or the
// first 100 bytes again for a plain DOS program) and WindowOffset where that
// window starts. Read failures pass to the caller.
void IdentifyExecutable(HeaderContext& run);

// Every verdict the executable analysis can give.
std::span<const Format* const> ExecutableFormats();

}  // namespace tarvolin
