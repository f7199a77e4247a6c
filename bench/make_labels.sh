#!/usr/bin/env bash
# Lays out the labelled set of bench/labels.tsv in a folder: each file once
# under its own name (DIR/named/NNN/NAME) and once under its row's number
# alone (DIR/nameless/NNN), and DIR/index.tsv with each row's number, name,
# group, accepted types and source. Files come from the system (a path with
# no space, or a pattern whose first match by name is taken, from the Debian
# package the row names) or are made by the row's command, run in DIR/made with $out set
# to the file's name (and $profile to a LibreOffice profile of the run's own,
# so that it never waits on another's). It installs nothing: it lists the packages whose files
# or tools are missing, leaves their rows out and says so on standard error.
#   bench/make_labels.sh DIR [MANIFEST]
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  sed -n '11p' "$0" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
manifest=$(realpath "${2:-$root/bench/labels.tsv}")
mkdir -p "$dir"
dir=$(realpath "$dir")
rm -rf "$dir/named" "$dir/nameless" "$dir/made" "$dir/office"
mkdir -p "$dir/named" "$dir/nameless" "$dir/made"
: > "$dir/index.tsv"
missing=()
failed=0
row=0

# The files a recipe makes are kept in made/, so that a later row may start
# from an earlier row's file (a PDF from a document, an archive of a picture).
make_file() {
  local name=$1 command=$2
  (cd "$dir/made" && out=$name profile=$dir/office bash -euo pipefail -c "$command") < /dev/null > /dev/null 2>&1 &&
    [ -s "$dir/made/$name" ]
}

while IFS=$'\t' read -r name expected group package source why; do
  case $name in '#'* | '') continue ;; esac
  row=$((row + 1))
  number=$(printf '%03d' "$row")
  if [ "${source:0:1}" = / ] && [ "$source" = "${source%% *}" ]; then
    # A pattern (a version in a folder's name) takes its first match.
    path=$(compgen -G "$source" | LC_ALL=C sort | head -1 || true)
    if [ -z "$path" ] || [ ! -f "$path" ]; then
      missing+=("$package")
      echo "left out $number $name: $source not found (package $package)" >&2
      continue
    fi
    mkdir -p "$dir/named/$number"
    cp "$path" "$dir/named/$number/$name"
  else
    tool=${source%% *}
    if ! command -v "$tool" > /dev/null; then
      missing+=("$package")
      echo "left out $number $name: no $tool (package $package)" >&2
      continue
    fi
    if ! make_file "$name" "$source"; then
      failed=$((failed + 1))
      echo "left out $number $name: its command failed: $source" >&2
      continue
    fi
    mkdir -p "$dir/named/$number"
    cp "$dir/made/$name" "$dir/named/$number/$name"
  fi
  cp "$dir/named/$number/$name" "$dir/nameless/$number"
  printf '%s\t%s\t%s\t%s\t%s\n' "$number" "$name" "$group" "$expected" "$source" >> "$dir/index.tsv"
done < "$manifest"

if [ ${#missing[@]} -gt 0 ]; then
  echo "missing packages: $(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')" >&2
fi
[ "$failed" -eq 0 ] || echo "$failed recipes failed" >&2
echo "$(wc -l < "$dir/index.tsv") of $row files laid out in $dir" >&2
