#pragma once

#include <string_view>

namespace tarvolin {

// What the ending of Path usually stands for, or, failing that, what the bare
// name "file_id.diz" is; empty when neither is known, and the extension text keeps
// "Unknown". Name is the name chosen in a file list, empty when the path came
// whole from a command line. Reads nothing from disk and cannot fail.
std::string_view DescribeExtension(std::string_view path, std::string_view name);

}  // namespace tarvolin
