#include "python/paths.h"

namespace py = pybind11;

namespace tarvolin::python {

PathArgument ToPathArgument(py::handle path) {
  // os.fspath: str and bytes as they are, __fspath__ otherwise, TypeError
  // ("expected str, bytes or os.PathLike object, not int") for the rest.
  py::object fspath = py::reinterpret_steal<py::object>(PyOS_FSPath(path.ptr()));
  if (!fspath) throw py::error_already_set();

  PathArgument argument{fspath, {}, {}};
  if (PyBytes_Check(fspath.ptr())) {
    argument.Encoded = py::reinterpret_borrow<py::bytes>(fspath);
  } else {
    argument.Encoded = py::reinterpret_steal<py::bytes>(PyUnicode_EncodeFSDefault(fspath.ptr()));
    if (!argument.Encoded) throw py::error_already_set();
  }
  argument.Bytes =
      std::string_view(PyBytes_AS_STRING(argument.Encoded.ptr()),
                       static_cast<std::size_t>(PyBytes_GET_SIZE(argument.Encoded.ptr())));
  if (argument.Bytes.find('\0') != std::string_view::npos) {
    throw py::value_error("embedded null byte");
  }
  return argument;
}

}  // namespace tarvolin::python
