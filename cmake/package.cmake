# The Debian package: tarvolin_<version>_<arch>.deb, built by `make package`
# (cpack --preset deb). The libraries it needs are found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME tarvolin)
set(CPACK_PACKAGE_VENDOR "Tarvolin")
set(CPACK_PACKAGE_CONTACT "Tarvolin <feedback@tarvolin.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tarvolin.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tells what a file really is")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvolin reads the first 128 bytes of a file and shows, side by side, what the file is\n"
    "according to its header bytes, what its name's ending usually stands for, and a hex\n"
    "dump of those bytes. It is a one-window desktop program with a command-line\n"
    "front-end, tarvolin-cli, for scripts and batch scans.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libmagic is opened at run time (by --magic and the window), so the linked
# libraries dpkg-shlibdeps reads do not show it; its package is named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libmagic1)
# --magic and the window's tooltips judge names by the shared MIME database;
# without it names claim nothing, so it is recommended rather than required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS shared-mime-info)
set(CPACK_STRIP_FILES ON)
if(TARVOLIN_WITH_PYTHON)
  # The Python module inside is built for this one version of python3, and
  # its scale-out example runs on Dask's distributed scheduler.
  math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${next_minor}), python3-distributed")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/prerm)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
include(CPack)
