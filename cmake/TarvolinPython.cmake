# Finds what the Python module needs: an interpreter with its headers, and
# pybind11. Sets TARVOLIN_WITH_PYTHON when the module is to be built.
#
# TARVOLIN_PYTHON is AUTO (build when everything is found), ON (fail when
# something is missing) or OFF. Sanitized builds leave the module out under
# AUTO: an ASan-instrumented extension only loads into an interpreter started
# with the sanitizer's runtime preloaded.
#
# The interpreter is Debian's /usr/bin/python3 when it exists, whatever else
# comes first on PATH (a pyenv or virtualenv python has neither Debian's
# python3-dask nor the headers of python3-dev). Pass -DPython3_EXECUTABLE=...
# to build for another one.

set(TARVOLIN_PYTHON AUTO CACHE STRING "Build the Python module: AUTO, ON or OFF")
set_property(CACHE TARVOLIN_PYTHON PROPERTY STRINGS AUTO ON OFF)

set(TARVOLIN_WITH_PYTHON OFF)
if(TARVOLIN_PYTHON STREQUAL "OFF" OR (TARVOLIN_PYTHON STREQUAL "AUTO" AND TARVOLIN_SANITIZE))
  return()
endif()

if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the module is built for")
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module)
if(Python3_FOUND)
  find_package(pybind11 2.6 CONFIG)
endif()

if(NOT Python3_FOUND OR NOT pybind11_FOUND)
  if(TARVOLIN_PYTHON STREQUAL "ON")
    message(FATAL_ERROR "TARVOLIN_PYTHON is ON, but the Python headers (python3-dev) or "
                        "pybind11 (pybind11-dev) were not found")
  endif()
  message(STATUS "Python module: not built (install python3-dev and pybind11-dev)")
  return()
endif()

set(TARVOLIN_WITH_PYTHON ON)
message(STATUS "Python module: built for ${Python3_EXECUTABLE} (${Python3_VERSION})")
# The static core libraries end up inside a shared object.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Where the interpreter looks for packages under an installation prefix,
# relative to it: under /usr and under any other prefix. Debian's python reads
# lib/python3/dist-packages under /usr (the distribution's own) and
# lib/python3.X/dist-packages under /usr/local; other pythons read
# lib/python3.X/site-packages under both. The prefix is often given only when
# installing (`cmake --install --prefix`, CPack's /usr), so python/ chooses
# between the two then.
execute_process(
  COMMAND "${Python3_EXECUTABLE}" -c [=[
import sysconfig
debian = "deb_system" in sysconfig.get_scheme_names()
def relative(scheme, local):
    path = sysconfig.get_path("platlib", scheme, {"platbase": "/P", "base": "/P"})[3:]
    return path.replace("site-packages", "dist-packages") if local else path
print(relative("deb_system" if debian else "posix_prefix", False))
print(relative("posix_prefix", debian), end="")
]=]
  OUTPUT_VARIABLE _tarvolin_python_dirs
  RESULT_VARIABLE _tarvolin_python_result)
string(REPLACE "\n" ";" _tarvolin_python_dirs "${_tarvolin_python_dirs}")
list(LENGTH _tarvolin_python_dirs _tarvolin_python_count)
if(NOT _tarvolin_python_result EQUAL 0 OR NOT _tarvolin_python_count EQUAL 2)
  message(FATAL_ERROR "${Python3_EXECUTABLE} did not tell where its packages are")
endif()
list(GET _tarvolin_python_dirs 0 TARVOLIN_PYTHON_DIR_UNDER_USR)
list(GET _tarvolin_python_dirs 1 TARVOLIN_PYTHON_DIR_UNDER_OTHERS)
set(TARVOLIN_PYTHON_INSTALL_DIR "" CACHE STRING
    "Where the Python package is installed, relative to the prefix (empty: where python looks)")

# The tests run under pytest; the scale-out example needs Dask's distributed
# scheduler. Without them the module is still built, and its tests are left out.
function(tarvolin_python_has module result)
  execute_process(COMMAND "${Python3_EXECUTABLE}" -c "import ${module}"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
    if(TARVOLIN_PYTHON STREQUAL "ON" AND BUILD_TESTING)
      message(FATAL_ERROR "TARVOLIN_PYTHON is ON, but ${Python3_EXECUTABLE} cannot import ${module}")
    endif()
  endif()
endfunction()
