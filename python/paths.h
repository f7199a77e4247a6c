#pragma once

#include <pybind11/pybind11.h>

#include <string_view>

namespace tarvolin::python {

// A path argument as Python's own file functions take it: str, bytes or an
// os.PathLike. Path is what os.fspath gives (str or bytes), kept for the
// report; Bytes is the name the kernel sees: bytes exactly, str encoded as
// os.fsencode does (so a name read from os.listdir that is not UTF-8 names
// the same file again). Bytes lies in Encoded, which the argument keeps.
struct PathArgument {
  pybind11::object Path;
  pybind11::bytes Encoded;
  std::string_view Bytes;
};

// Raises TypeError for any other type and ValueError for an embedded NUL,
// which would otherwise cut the name short and open another file.
PathArgument ToPathArgument(pybind11::handle path);

}  // namespace tarvolin::python
