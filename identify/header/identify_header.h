#pragma once

#include <string_view>
#include <vector>

#include "identify/header/context.h"
#include "identify/header/format.h"

namespace tarvolin {

// Walks the header chain over the sample and appends the first matching row's
// lines to run.HeaderLines. Sets State.HeaderFormat to what the verdict is (null for the
// plain-content guesses). Failures of its reads pass to the caller.
void IdentifyHeader(HeaderContext& run);

// True when a verdict's first line is one of the content guesses that call
// the file plain text (DOS or Windows, Unix, Macintosh line ends).
bool IsTextGuess(std::string_view firstLine);

// Every verdict the chain can give, each id once, in chain order.
std::vector<const Format*> KnownFormats();

}  // namespace tarvolin
