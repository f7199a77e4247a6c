#!/usr/bin/env bash
# --hash gives each file's digest as the checksum programs give it (md5sum,
# sha1sum, sha256sum, xxhsum -H2), in every worker count and over -r, for
# files shorter and longer than one read; files it cannot read give null and
# fail the run; the file is opened once; without --hash no record has one.
#   hashes.sh CLI
set -euo pipefail
cli=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

mkdir tree
: >tree/empty
printf 'abc' >tree/abc
printf 'GIF89a\002\000\003\000' >'tree/with space.gif'
# Longer than a read (256 KiB), and not a multiple of one.
head -c 1000003 /dev/urandom >tree/large.bin
printf 'PK\003\004rest' >$'tree/caf\xe9.zip'

status=0
fail() { echo "$*"; status=1; }

# The digests a record gives, as "digest  path" lines in path order.
digests() {
  local algorithm=$1
  shift
  "$cli" --json --no-dump --hash "$algorithm" "$@" |
    python3 -c '
import base64, json, sys
for line in sys.stdin:
    record = json.loads(line)
    if "provenance" in record:
        continue
    path = base64.b64decode(record["path_base64"]) if "path_base64" in record else record["path"].encode()
    sys.stdout.buffer.write(next(iter(record["hash"].values())).encode() + b"  " + path + b"\n")' |
    LC_ALL=C sort
}

files=(tree/*)
for case in "md5 md5sum" "sha1 sha1sum" "sha256 sha256sum" "xxh128 xxhsum -H2"; do
  read -r algorithm oracle <<<"$case"
  if ! command -v "${oracle%% *}" >/dev/null; then
    echo "skipped $algorithm: ${oracle%% *} is not installed"
    continue
  fi
  # shellcheck disable=SC2086 # the oracle's options split as written
  expected=$($oracle "${files[@]}" 2>/dev/null | LC_ALL=C sort)
  for jobs in 1 4; do
    [ "$(digests "$algorithm" -j "$jobs" "${files[@]}")" = "$expected" ] ||
      fail "--hash $algorithm -j$jobs differs from $oracle"
  done
  [ "$(digests "$algorithm" -r tree)" = "$expected" ] || fail "--hash $algorithm -r differs from $oracle"
done

# A file that names nothing, and standard input's data, whose rest is never
# read: null. The missing file fails the run, as it does without --hash.
code=0
printf 'abc' | "$cli" --json --no-dump --hash sha256 - nowhere >records 2>/dev/null || code=$?
[ $code -eq 1 ] || fail "--hash over a missing file: exit $code, not 1"
[ "$(grep -c '"hash": null}$' records)" -eq 2 ] || fail "--hash: no null digest for - and a missing file: $(cat records)"
# The long form gives it as a block.
"$cli" --long --no-dump --hash md5 tree/abc | grep -qx '    900150983cd24fb0d6963f7d28e17f72' ||
  fail "--long --hash md5: no digest block"
# Without --hash, no record has a digest.
! "$cli" --json -r tree | grep -q '"hash"' || fail "a digest without --hash"
"$cli" --hash sha512 tree/abc >/dev/null 2>&1 && fail "--hash sha512 accepted"
[ "$("$cli" --hash sha512 tree/abc >/dev/null 2>&1; echo $?)" -eq 2 ] || fail "--hash sha512: not a usage error"

# Read through the run's one open, with and without libmagic's second look.
if command -v strace >/dev/null; then
  for options in "" "--magic"; do
    # shellcheck disable=SC2086 # no options, or one
    # LeakSanitizer cannot run under ptrace: a sanitized build counts without it.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      strace -f -e trace=open,openat -o trace "$cli" --hash sha256 $options -j1 tree/large.bin >/dev/null
    opens=$(grep -c 'large\.bin' trace || true)
    [ "$opens" -eq 1 ] || fail "--hash sha256 $options opened the file $opens times"
  done
else
  echo "skipped the count of opens: strace is not installed"
fi
exit $status
