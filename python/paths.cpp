#include "python/paths.h"

namespace py = pybind11;

namespace tarvolin::python {

PathArgument ToPathArgument(py::handle path) {
  // os.fspath: str and bytes as they are, __fspath__ otherwise, TypeError
  // ("expected str, bytes or os.PathLike object, not int") for the rest.
  py::object fspath = py::reinterpret_steal<py::object>(PyOS_FSPath(path.ptr()));
  if (!fspath) throw py::error_already_set();

  PathArgument argument{fspath, {}};
  if (PyBytes_Check(fspath.ptr())) {
    argument.Bytes = py::cast<std::string>(fspath);
  } else {
    py::object encoded = py::reinterpret_steal<py::object>(PyUnicode_EncodeFSDefault(fspath.ptr()));
    if (!encoded) throw py::error_already_set();
    argument.Bytes = py::cast<std::string>(encoded);
  }
  if (argument.Bytes.find('\0') != std::string::npos) {
    throw py::value_error("embedded null byte");
  }
  return argument;
}

}  // namespace tarvolin::python
