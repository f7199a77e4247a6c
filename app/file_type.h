#pragma once

#include <QString>

#include <string_view>

#include "analysis/analysis_state.h"

namespace tarvolin {

// The file's type as the records give it by default, from the shared MIME
// database: the header verdict where it is firm, else the database's magic
// on the file's start (or its test for text or binary data), refined by the
// name. Shown as the database's comment and the type:
// "executable (application/x-executable)". Head is the file's start as the
// run read it; State the run's state, its header verdict included.
QString FileTypeText(const AnalysisState& state, std::string_view head);

}  // namespace tarvolin
