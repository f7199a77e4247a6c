#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <vector>

#include "python/paths.h"
#include "scan/path_source.h"

namespace tarvolin::python {

// The iterator tarvolin.walk returns: the CLI's own listing of `-r`, so that
// a driver that lists files for workers lists exactly what the CLI scans.
// Paths come in the type of the root: bytes for bytes, str (as os.fsdecode
// gives it) for str.
class WalkIterator {
 public:
  WalkIterator(pybind11::object root, bool oneFileSystem, bool followLinks);
  WalkIterator(const WalkIterator&) = delete;
  WalkIterator& operator=(const WalkIterator&) = delete;

  pybind11::object Next();
  // What the listing could not do (a directory it could not read, a pseudo
  // file system it left alone), one message each, in the order met.
  pybind11::list Problems() const { return problems_; }

 private:
  WalkIterator(const PathArgument& root, bool oneFileSystem, bool followLinks);
  void Refill();

  bool asText_;
  std::vector<std::string> told_;  // messages of the batch being listed
  scan::Diagnostics diagnostics_;
  scan::PathSource source_;
  std::vector<std::string> batch_;
  std::size_t position_ = 0;
  bool ended_ = false;
  bool running_ = false;
  pybind11::list problems_;
};

void DefineWalk(pybind11::module_& module);

}  // namespace tarvolin::python
