#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "scan/diagnostics.h"

namespace tarvolin::scan {

// The paths of a list file, one a line (or one per NUL with a NUL
// delimiter), read as they come: the file is opened at the first call, and
// read a buffer at a time, so that a list still being written (a pipe from
// find) is scanned while it grows. A line "-" is the file of that name,
// given as "./-" so that it cannot be taken for standard input.
class PathList {
 public:
  // Name "-" is standard input.
  PathList(std::string name, char delimiter, Diagnostics& diagnostics);
  ~PathList();
  PathList(const PathList&) = delete;
  PathList& operator=(const PathList&) = delete;

  // The next path, or false at the end of the list or once it cannot be read
  // (told as an error).
  bool Next(std::string& path);

 private:
  bool Open();
  bool Refill();
  std::string DisplayName() const;

  std::string name_;
  char delimiter_;
  Diagnostics& diagnostics_;
  std::FILE* list_ = nullptr;  // read through its descriptor, a buffer at a time
  std::vector<char> buffer_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  int error_ = 0;
  bool opened_ = false;
  bool ended_ = false;
};

}  // namespace tarvolin::scan
