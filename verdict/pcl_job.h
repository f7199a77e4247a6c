#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a job in HP's Printer Command Language: the reset
// (ESC E) and a parameterised command, or a job-language header
// ("ESC %-12345X@PJL") that enters PCL, or that names no language and is
// followed by the reset. A PJL job may carry PostScript or PDF instead.
bool HoldsPclJob(const ByteView& bytes);

}  // namespace tarvolin::verdict
