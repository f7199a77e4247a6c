#pragma once

#include <cstddef>

#include "scan/analyzer.h"
#include "scan/batch.h"

namespace tarvolin::scan {

// Holds the directory of Batch's path K in Analyzer when enough of the paths
// from K on lie in it, so that their opens walk only their last component.
// Every scan over batches calls it before each analysis.
void HoldDirectoryFor(Analyzer& analyzer, const Batch& batch, std::size_t k);

}  // namespace tarvolin::scan
