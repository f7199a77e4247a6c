#!/usr/bin/env bash
# Recursive scans over real mounts, made in a private mount namespace:
# a pseudo file system beneath a scanned directory is left out, -x keeps the
# scan on the given directory's file system, and a file named explicitly is
# still analysed. Exits 77 (skipped) where mount namespaces are not allowed.
#   mounts.sh CLI
set -euo pipefail

cli=$(realpath "$1")
if [ "${TARVOLIN_IN_NAMESPACE:-}" != 1 ]; then
  unshare --mount --propagation private true 2>/dev/null || { echo "no mount namespace"; exit 77; }
  exec env TARVOLIN_IN_NAMESPACE=1 unshare --mount --propagation private bash "$0" "$cli"
fi

work=$(mktemp -d)
trap 'umount "$work/tree/proc" "$work/tree/other" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
mkdir -p tree/proc tree/other
printf 'plain\n' > tree/a.txt
mount -t proc proc tree/proc
mount -t tmpfs tmpfs tree/other
printf 'GIF89a\x01\x00\x01\x00\x00' > tree/other/b.gif

expect() {  # expect STATUS EXPECTED-OUTPUT -- ARGS...
  local status=$1 expected=$2 actual code=0
  shift 3
  actual=$("$cli" "$@" 2>&1) || code=$?
  if [ "$code" != "$status" ] || [ "$actual" != "$expected" ]; then
    printf 'tarvolin-cli %s\nexpected [exit %s]:\n%s\ngot [exit %s]:\n%s\n' \
      "$*" "$status" "$expected" "$code" "$actual"
    exit 1
  fi
}

a='tree/a.txt: Could be Unix text; (e.g. txt, asc, doc) | OEM (Dos) or ANSI (Windows) TeXT. Or DisplayWrite | text/plain'
b='tree/other/b.gif: Graphics Interchange Format (gif); Version= 89a; Size= 1*1; Colors= 2 | Graphics Interchange Format (CompuServe GIF) | image/gif'
expect 0 "$a
$b" -- -j1 -r tree
expect 0 "$a" -- -j1 -x -r tree
expect 0 "$a" -- -j1 --one-file-system -r tree
expect 1 "tarvolin-cli: tree/proc is on a pseudo file system (proc), which a scan does not read; name its files to analyse them" -- -r tree/proc
expect 1 "tarvolin-cli: tree/proc/sys is on a pseudo file system (proc), which a scan does not read; name its files to analyse them" -- -r tree/proc/sys
version=$("$cli" tree/proc/version)
case "$version" in
  "tree/proc/version: "*) ;;
  *) echo "a file named explicitly was not analysed: $version"; exit 1 ;;
esac
echo "mounts: all cases hold"
