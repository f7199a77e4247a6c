#pragma once

#include <pybind11/pybind11.h>

namespace tarvolin::python {

// Marks Running for the length of one call to an iterator's __next__, and
// refuses, as a generator does, a call that comes in while another is still
// inside (from a Python thread let in while the lock was released), rather
// than let it loose on the same state.
class ExclusiveCall {
 public:
  ExclusiveCall(bool& running, const char* refusal) : running_(running) {
    if (running_) throw pybind11::value_error(refusal);
    running_ = true;
  }
  ~ExclusiveCall() { running_ = false; }
  ExclusiveCall(const ExclusiveCall&) = delete;
  ExclusiveCall& operator=(const ExclusiveCall&) = delete;

 private:
  bool& running_;
};

}  // namespace tarvolin::python
