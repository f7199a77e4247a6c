# The Debian packages, one a component, built by `make package` (cpack
# --preset deb) into build/package/:
#   tarvolin-cli      the command line, its man page and completion; no Qt
#   tarvolin          the window, its desktop entry, icons and man page
#   python3-tarvolin  the Python module
# All three carry the project's version, and each depends on tarvolin-cli of
# exactly that version: the window sends its users to tarvolin-cli for
# batches, and the module gives the same records as tarvolin-cli --json. The
# libraries each needs are found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME tarvolin)
set(CPACK_PACKAGE_VENDOR "Tarvolin")
set(CPACK_PACKAGE_CONTACT "Tarvolin <feedback@tarvolin.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tarvolin.example.org/")
set(CPACK_GENERATOR DEB)
# 1.4.0~dev between releases (see TARVOLIN_PRERELEASE).
set(CPACK_PACKAGE_VERSION ${TARVOLIN_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# libmagic (by --magic and the window), libarchive (by -z and --members),
# the decompressors of a stream's start (liblzma, libbz2, libzstd, liblz4)
# and OpenBLAS (by the content model) are opened at run time, so the linked
# libraries dpkg-shlibdeps reads do not show them; their packages are named
# here. libopenblas0 is Debian's choice among its builds of OpenBLAS.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libmagic1, libarchive13, liblzma5, libbz2-1.0, libzstd1, liblz4-1, libopenblas0")
set(CPACK_STRIP_FILES ON)

# Lines of a description as CPack takes them: the summary first, then the
# text, an empty line between paragraphs.
set(tarvolin_about
    "Tarvolin reads the first 128 bytes of a file and tells, side by side, what\n"
    "the file is according to its header bytes, what its name's ending usually\n"
    "stands for, and shows a hex dump of those bytes.\n\n")

set(CPACK_COMPONENTS_ALL cli)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME tarvolin-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
string(CONCAT CPACK_COMPONENT_CLI_DESCRIPTION
    "tells what files really are, on the command line\n" ${tarvolin_about}
    "This package holds the command-line program tarvolin-cli, for scripts\n"
    "and batch scans of whole trees (text, CSV or JSON lines), with its manual\n"
    "page and bash completion. It needs no graphical toolkit.")
# The shared MIME database types every record (a container's mismatch, the
# type of a name, --magic): without it types silently lose their detail, so
# it is required.
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, shared-mime-info")

if(TARVOLIN_BUILD_APP)
  list(APPEND CPACK_COMPONENTS_ALL window)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME tarvolin)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION utils)
  string(CONCAT CPACK_COMPONENT_WINDOW_DESCRIPTION
      "tells what a file really is, in a window\n" ${tarvolin_about}
      "This package holds the desktop program: one window with a folder tree,\n"
      "a file list and the analysis of the chosen file, with its menu entry,\n"
      "icons and manual page.")
  set(CPACK_COMPONENT_WINDOW_DEPENDS cli)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS shared-mime-info)
endif()

if(TARVOLIN_WITH_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-tarvolin)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  string(CONCAT CPACK_COMPONENT_PYTHON_DESCRIPTION
      "tells what files really are, from Python\n" ${tarvolin_about}
      "This package holds the Python 3 module tarvolin: the analysis of one\n"
      "file or of bytes, and parallel scans of many, as records that pickle and\n"
      "travel to Dask or multiprocessing workers.")
  set(CPACK_COMPONENT_PYTHON_DEPENDS cli)
  # The module is built for this one version of python3; its scale-out
  # example runs on Dask's distributed scheduler.
  math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${next_minor})")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS python3-distributed)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/prerm)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

# Each package's documentation folder: the copyright (machine-readable) and
# the changelog, made from CHANGELOG.md; and lintian's overrides for the tags
# left on purpose, each with its reason.
#
# The changelog is made by a Python script: a build without python3 (a
# minimal system's `make run`) installs none, and the packages' build, which
# installs python3 first, never goes without it.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "Packages: no python3, so no changelog is made from CHANGELOG.md")
endif()
# A pre-release's entry is dated by its build (SOURCE_DATE_EPOCH, when set).
string(TIMESTAMP changelog_date "%Y-%m-%d" UTC)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${package})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${doc} COMPONENT ${component})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/${package}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
          COMPONENT ${component})
  if(Python3_Interpreter_FOUND)
    set(changelog ${PROJECT_BINARY_DIR}/debian/${package}/changelog.gz)
    add_custom_command(OUTPUT ${changelog}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/debian/${package}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/debian/changelog.py
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md tarvolin ${TARVOLIN_VERSION} ${CPACK_PACKAGE_CONTACT}
              ${changelog_date} ${changelog}
      DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/debian/changelog.py
      VERBATIM)
    add_custom_target(${package}_changelog ALL DEPENDS ${changelog})
    install(FILES ${changelog} DESTINATION ${doc} COMPONENT ${component})
  endif()
endforeach()

include(CPack)
