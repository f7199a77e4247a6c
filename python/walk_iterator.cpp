/*
 * Hands Python the paths of a recursive walk one at a time, taking them from the path source in
 * batches. Next serves from the batch and calls Refill once it is used up; Refill lists without
 * the interpreter's lock, then turns the messages gathered meanwhile into Python strings. Problems
 * can therefore run ahead of the paths returned so far.
 */
#include "python/walk_iterator.h"

#include "python/exclusive_call.h"

namespace py = pybind11;

namespace tarvolin::python {

namespace {

// Paths listed per release of the interpreter's lock.
constexpr std::size_t PathsPerRefill = 256;

scan::PathSource::Settings WalkSettings(const PathArgument& root, bool oneFileSystem,
                                        bool followLinks) {
  scan::PathSource::Settings settings;
  settings.Arguments.emplace_back(root.Bytes);
  settings.Recursive = true;
  settings.OneFileSystem = oneFileSystem;
  settings.FollowLinks = followLinks;
  return settings;
}

}  // namespace

WalkIterator::WalkIterator(py::object root, bool oneFileSystem, bool followLinks)
    : WalkIterator(ToPathArgument(std::move(root)), oneFileSystem, followLinks) {}

WalkIterator::WalkIterator(const PathArgument& root, bool oneFileSystem, bool followLinks)
    : asText_(PyUnicode_Check(root.Path.ptr()) != 0),
      source_(WalkSettings(root, oneFileSystem, followLinks), diagnostics_) {
  // Called while the lock is released, so it only stores C++ strings and must not touch Python
  // objects. It captures this, which a copied or moved iterator would leave dangling.
  diagnostics_.Tell = [this](const std::string& message) { told_.push_back(message); };
}

void WalkIterator::Refill() {
  batch_.clear();
  position_ = 0;
  {
    py::gil_scoped_release release;
    std::string path;
    while (batch_.size() < PathsPerRefill && source_.Next(path)) batch_.push_back(path);
  }
  // A short batch means the source ran out. With exactly 256 paths the first batch is full, so the
  // 257th call refills, gets nothing and only then ends.
  if (batch_.size() < PathsPerRefill) ended_ = true;
  for (const std::string& message : told_) {
    problems_.append(py::reinterpret_steal<py::str>(
        PyUnicode_DecodeFSDefaultAndSize(message.data(), static_cast<Py_ssize_t>(message.size()))));
  }
  told_.clear();
}

py::object WalkIterator::Next() {
  const ExclusiveCall call(running_, "walk iterator already executing");

  if (position_ == batch_.size() && !ended_) Refill();
  if (position_ == batch_.size()) throw py::stop_iteration();
  const std::string& path = batch_[position_++];
  const auto size = static_cast<Py_ssize_t>(path.size());
  PyObject* object = asText_ ? PyUnicode_DecodeFSDefaultAndSize(path.data(), size)
                             : PyBytes_FromStringAndSize(path.data(), size);
  // The position has already moved on, so a call after this error continues with the following
  // path.
  if (object == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(object);
}

void DefineWalk(py::module_& module) {
  py::class_<WalkIterator> iterator(module, "WalkIterator",
                                    "The paths of tarvolin.walk, in the CLI's order.");
  iterator.attr("__module__") = "tarvolin";
  iterator.def("__iter__", [](py::object self) { return self; })
      .def("__next__", &WalkIterator::Next)
      .def_property_readonly("problems", &WalkIterator::Problems,
                             "What the listing could not do so far, one message each: a "
                             "directory it could not read, a pseudo file system it left alone.");
}

}  // namespace tarvolin::python
