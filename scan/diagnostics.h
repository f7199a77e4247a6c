#pragma once

#include <functional>
#include <string>

namespace tarvolin::scan {

// Reports problems met while listing paths (unreadable directories, a list
// file that cannot be read) on standard error, and remembers that one
// happened, for the exit status.
struct Diagnostics {
  bool AnyError = false;
  // Called before each message: the scan erases its progress line there.
  std::function<void()> BeforeMessage;
  // Takes each message instead of standard error, when set (the Python
  // module hands them to its caller).
  std::function<void(const std::string&)> Tell;
  void Error(const std::string& message);
  void Hint(const std::string& message);
};

}  // namespace tarvolin::scan
