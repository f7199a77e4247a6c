#!/usr/bin/env bash
# Writes the seed corpus of model_fuzzer: files the content model tells
# without its network (empty, a few bytes, whitespace around a few), short
# and long text, code, and binary data longer than the blocks it reads.
#   fuzz/make_model_corpus.sh [DIRECTORY]    (default: fuzz/model_corpus beside this script)
set -euo pipefail

out=${1:-$(dirname "$0")/model_corpus}
mkdir -p "$out"
rm -f "$out"/*

: > "$out/empty"
printf 'abc' > "$out/few-bytes"
printf '\xc3' > "$out/cut-character"
printf '\n\n\n\n\t\t    abc   \n' > "$out/few-after-whitespace"
printf 'fn main() {\n    println!("hello");\n}\n' > "$out/rust"
printf 'name,size\nfirst,1\nsecond,2\n' > "$out/csv"
{ printf '{"a": ['; for i in $(seq 1 900); do printf '%d, ' "$i"; done; printf '0]}\n'; } > "$out/long-json"
{ printf '\x7fELF\x02\x01\x01\x00'; head -c 5000 /dev/zero; printf 'GCC: (Debian) 12\n'; } > "$out/elf-like"
{ head -c 4096 /dev/zero | tr '\0' ' '; printf 'tail text after a blank block\n'; } > "$out/blank-block"
