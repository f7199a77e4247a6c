#pragma once

#include <vector>

#include "identify/header/context.h"
#include "identify/header/format.h"

namespace tarvolin {

// Walks the header chain over the sample and appends the first matching row's
// lines to List1. Sets State.HeaderFormat to what the verdict is (null for the
// plain-content guesses). Failures of its reads pass to the caller.
void IdentifyHeader(HeaderContext& run);

// Every verdict the chain can give, each id once, in chain order.
std::vector<const Format*> KnownFormats();

}  // namespace tarvolin
