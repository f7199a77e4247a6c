#!/usr/bin/env bash
# --report writes one self-contained page that a real browser renders: the
# survey of a real tree (the container fixtures made by real tools, the
# docs, disguised files, copies, a failure), drawn by headless Chromium, its
# DOM holding every section, chart and row, and its screenshot not blank.
# The screenshot goes to $TARVOLIN_SCREENSHOTS when it is set, for a person
# to look at.
#   report_page.sh CLI SOURCE_DIR
set -euo pipefail
cli=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

mkdir -p tree/copies
cp -r "$source/tests/containers" "$source/docs" tree/
printf 'PK\003\004rest of a zip' >tree/holiday.jpg
printf 'MZ\220\000' >tree/notes.txt
for n in 1 2 3; do printf 'the same words\n' >"tree/copies/copy $n.txt"; done
printf 'PK\003\004zip' >'tree/<i>bold & "quoted".jpg'

status=0
fail() { echo "$*"; status=1; }

code=0
"$cli" -r --members --hash sha256 --report page.html tree nowhere >records 2>/dev/null || code=$?
[ $code -eq 1 ] || fail "--report with a missing path: exit $code, not 1"
[ ! -s records ] || fail "--report alone printed records"
[ -s page.html ] || { echo "no page written"; exit 1; }
# Nothing to fetch: no script, no reference outside the page.
if grep -Eq '<script|<link|src=|@import|url\(|https?://[^"]*"' <(grep -v 'xmlns="http://www.w3.org/2000/svg"' page.html); then
  fail "the page refers to something outside itself"
fi
# A path is text, never markup.
grep -q '&lt;i&gt;bold &amp; &quot;quoted&quot;.jpg' page.html ||
  fail "the hostile name is not shown escaped"

# The file it cannot be written to fails the run before any file is read.
code=0
"$cli" -r --report missing-dir/page.html tree >/dev/null 2>&1 || code=$?
[ $code -eq 1 ] || fail "--report into a missing directory: exit $code, not 1"

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "skipped the rendering: chromium is not installed (tools/install-deps.sh test installs it)"
  exit $((status == 0 ? 77 : status))
fi
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$scratch/profile"
       --window-size=1200,3000)
# Chromium's sandbox refuses to run as root.
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
timeout 60 "$browser" "${flags[@]}" --dump-dom "file://$scratch/page.html" >dom.html 2>/dev/null
timeout 60 "$browser" "${flags[@]}" --screenshot="$scratch/page.png" "file://$scratch/page.html" \
  >/dev/null 2>&1

python3 - dom.html <<'PYTHON' || status=1
import sys
from html.parser import HTMLParser

class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.charts, self.bars, self.rows, self.text = set(), 0, 0, 0, []
    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        if "id" in attributes:
            self.ids.add(attributes["id"])
        self.charts += tag == "svg"
        self.bars += tag == "rect"
        self.rows += tag == "tr"
    def handle_data(self, data):
        self.text.append(data)

page = Page()
page.feed(open(sys.argv[1], encoding="utf-8").read())
text = " ".join(page.text)
problems = []
for section in ("groups", "types", "sizes", "ages", "mismatches", "failures", "containers",
                "duplicates", "provenance"):
    if section not in page.ids:
        problems.append(f"no section {section}")
# Groups twice (files and bytes), types, sizes, ages.
if page.charts != 5:
    problems.append(f"{page.charts} charts, not 5")
if page.bars < 8 * 2 + 9:
    problems.append(f"{page.bars} bars")
for expected in ("tree/holiday.jpg", "tree/notes.txt", "nowhere", "File doesn't exist",
                 "tree/copies/copy 1.txt", "tree/containers/files.tar.gz", "shared MIME database",
                 "application/zip", "image/png"):
    if expected not in text:
        problems.append(f"the rendered page does not show {expected!r}")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
PYTHON

[ -s page.png ] || { echo "no screenshot"; exit 1; }
deviation=$(convert page.png -colorspace Gray -format '%[fx:standard_deviation]' info:)
python3 -c "import sys; sys.exit(float('$deviation') < 0.05)" ||
  fail "the screenshot is blank (standard deviation $deviation)"
if [ -n "${TARVOLIN_SCREENSHOTS:-}" ]; then
  mkdir -p "$TARVOLIN_SCREENSHOTS"
  cp page.png "$TARVOLIN_SCREENSHOTS/report_page.png"
fi
exit $status
