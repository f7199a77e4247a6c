# Builds with the flags Debian builds its own packages with, when
# TARVOLIN_DEBIAN_BUILD_FLAGS is ON (the packages' preset sets it): the
# preprocessor's, compiler's and linker's flags that dpkg-buildflags gives
# with every hardening feature asked for, so fortified string and memory
# functions (_FORTIFY_SOURCE), stack protectors, read-only relocations bound
# at start-up (relro, now) and position-independent executables. A program
# that reads untrusted disks gets every barrier the distribution offers.
#
# The optimisation level and debug information stay the build type's: the
# packages are built as Release and stripped.

option(TARVOLIN_DEBIAN_BUILD_FLAGS "Build with Debian's hardening flags (from dpkg-buildflags)" OFF)
if(NOT TARVOLIN_DEBIAN_BUILD_FLAGS)
  return()
endif()

find_program(TARVOLIN_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(tarvolin_debian_flags kind result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${TARVOLIN_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
  list(JOIN flags " " flags)
  set(${result} "${flags}" PARENT_SCOPE)
endfunction()

tarvolin_debian_flags(CPPFLAGS debian_cppflags)
tarvolin_debian_flags(CXXFLAGS debian_cxxflags)
tarvolin_debian_flags(LDFLAGS debian_ldflags)
message(STATUS "Debian build flags: ${debian_cppflags} ${debian_cxxflags} | ${debian_ldflags}")

string(APPEND CMAKE_CXX_FLAGS " ${debian_cppflags} ${debian_cxxflags}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${debian_ldflags}")
endforeach()

# Position-independent everywhere, and -pie when linking the programs, whatever
# the compiler's own default.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
