#!/usr/bin/env bash
# A bounded libFuzzer run over a copy of the seed corpus, so the committed
# corpus never changes. Fails on any crash, leak, sanitizer report or timeout;
# the input that caused it is kept and its path printed.
#   fuzz/run.sh FUZZER SECONDS [CORPUS [MAX_LEN [MALLOC_LIMIT_MB]]]
# CORPUS defaults to fuzz/corpus, MAX_LEN (the longest input tried) to 70,000
# bytes, past the farthest window an analysis reads (an executable's new
# header up to 64 KiB in), and MALLOC_LIMIT_MB (the largest single allocation
# allowed) to the RSS limit.
#
# A single request above MALLOC_LIMIT_MB is refused, as a machine short of
# memory refuses it: C's malloc returns NULL, while C++'s new of that size
# still fails the run. The C libraries loaded (libarchive, libmagic) are
# written to cope with NULL, and some ask for gigabytes a hostile header
# names (libarchive's 7z reader calls calloc for as many entries as the
# header claims) before they find the header short. Without ASan such a
# request is either refused or only reserves address space, never touched;
# under ASan it would abort the run, or poison gigabytes of shadow memory.
set -euo pipefail

if [[ $# -lt 2 || $# -gt 5 ]]; then
  echo "usage: fuzz/run.sh FUZZER SECONDS [CORPUS [MAX_LEN [MALLOC_LIMIT_MB]]]" >&2
  exit 2
fi
fuzzer=$(realpath "$1")
seconds=$2
corpus=$(realpath "${3:-$(cd "$(dirname "$0")" && pwd)/corpus}")
max_len=${4:-70000}
malloc_limit=${5:-2048}

work=$(mktemp -d)
artifacts=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$corpus" "$work/corpus"

status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:max_allocation_size_mb=$malloc_limit:${ASAN_OPTIONS:-} \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-} \
  "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 \
  -timeout=10 -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$artifacts/" "$work/corpus" ||
  status=$?

if [[ $status -ne 0 ]] || [[ -n $(ls -A "$artifacts") ]]; then
  echo "fuzz/run.sh: the fuzzer failed (status $status); inputs kept in $artifacts:" >&2
  ls -l "$artifacts" >&2
  exit 1
fi
rmdir "$artifacts"
echo "fuzz/run.sh: $seconds s of fuzzing, no crash"
