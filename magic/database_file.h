#pragma once

#include <optional>
#include <string>

namespace tarvolin::magic {

// A database file's bytes, or nothing when it is missing, is far larger than
// any database file, or is not a regular file (a pipe put in its place must
// not stall the program).
std::optional<std::string> ReadDatabaseFile(const std::string& path);

}  // namespace tarvolin::magic
