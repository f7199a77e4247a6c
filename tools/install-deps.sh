#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those missing.
# Usage: tools/install-deps.sh [run|test|package]
set -euo pipefail

# libmagic and the shared MIME database give the second opinion of --magic
# and of the window's tooltips.
packages=(cmake make g++ pkg-config libcli11-dev qt6-base-dev fonts-dejavu-core
          libmagic-dev libmagic-mgc shared-mime-info)
# zlib inflates the entries a ZIP's type is read from; libarchive reads the
# members of archives and the compressed streams.
packages+=(zlib1g-dev libarchive-dev)
# The decompressors of a compressed stream's start: their headers to build;
# the libraries are opened at run time (libarchive needs them too).
packages+=(liblzma-dev libbz2-dev libzstd-dev liblz4-dev)
# nettle and xxHash give --hash its digests.
packages+=(nettle-dev libxxhash-dev)
# The content model: its graph is read at build time by Debian's python3-onnx,
# and its forward pass runs on OpenBLAS, opened at run time.
packages+=(python3 python3-onnx python3-numpy libopenblas0)
if [ "${1:-run}" = test ]; then
  # The sanitizer and fuzz builds use clang's runtime; the GUI check uses Xvfb.
  # clang-tidy is make test's static check.
  packages+=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy xvfb xauth
             imagemagick fonts-dejavu-core file groff-base desktop-file-utils)
  # The Python module, its tests and the Dask example (whose parts zstandard
  # compresses).
  packages+=(python3-dev pybind11-dev python3-pytest python3-dask python3-distributed python3-zstandard)
  # pip's and build's installs of the module into virtual environments, and
  # the type check of its stubs.
  packages+=(python3-venv python3-setuptools python3-wheel python3-build mypy)
  # GIO is the oracle of the shared MIME database's compiled matcher; the
  # matcher's benchmark weighs it and Vectorscan against our own search.
  packages+=(libglib2.0-dev libvectorscan-dev)
  # The window in a real X session: a window manager, a screen reader's
  # accessibility bus and the X tools that drive it.
  packages+=(openbox dbus-daemon at-spi2-core python3-pyatspi xdotool xclip x11-utils)
  # FUSE servers that misbehave, for the tests of failing listings and reads.
  packages+=(fuse3 python3-fusepy)
  # The container benchmark measures the own OLE2 reader against libgsf's.
  packages+=(libgsf-1-dev)
  # The digest benchmark weighs OpenSSL's libcrypto against nettle; the
  # digest test checks against xxhsum, and counts opens with strace.
  packages+=(libssl-dev xxhash strace)
  # --report's page is rendered by a real browser, headless.
  packages+=(chromium)
  # The content model's benchmark weighs OpenBLAS against Eigen.
  packages+=(libeigen3-dev)
fi
if [ "${1:-run}" = package ]; then
  # CPack finds the libraries the programs need with dpkg-shlibdeps (and file),
  # and the build takes Debian's flags from dpkg-buildflags; the package check
  # runs lintian, validates the menu entry, asks the desktop's lookups
  # (xdg-mime, gio) for default programs and opens the man pages.
  packages+=(dpkg-dev file lintian desktop-file-utils xdg-utils libglib2.0-bin man-db bash-completion)
  # The Python module goes into the package too.
  packages+=(python3-dev pybind11-dev)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
