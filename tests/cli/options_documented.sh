#!/usr/bin/env bash
# Every option tarvolin-cli --help lists is an item of the man page's OPTIONS
# and is offered by the bash completion, and neither offers an option the
# program no longer has.
#   options_documented.sh CLI MAN_PAGE COMPLETION
set -euo pipefail

cli=$1
man_page=$2
completion=$3

# "  -f,--files-from FILE   Read ..." gives -f and --files-from.
help_options=$("$cli" --help | grep -E '^ +-' | awk '{print $1}' | tr ',' '\n' | sort -u)

# The tags of the OPTIONS section: the line after each .TP, with roff's
# escapes and fonts taken out (\-\-long becomes --long).
man_options=$(awk '/^\.SH /{in_options = ($2 == "OPTIONS")} in_options && tagged {print} {tagged = /^\.TP/}' \
  "$man_page" | sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/^\.[A-Z]* //' |
  tr ' ",' '\n\n\n' | grep -E '^-' | sort -u)

# The words of the completion's option list.
completion_options=$(sed -n '/local options="/,/"/p' "$completion" | sed -e 's/.*options="//' -e 's/"//' |
  tr -s ' ' '\n' | grep -E '^-' | sort -u)

status=0
compare() {
  local name=$1 documented=$2
  local missing extra
  missing=$(comm -23 <(echo "$help_options") <(echo "$documented"))
  extra=$(comm -13 <(echo "$help_options") <(echo "$documented"))
  if [ -n "$missing" ]; then
    echo "$name lacks:" $missing
    status=1
  fi
  if [ -n "$extra" ]; then
    echo "$name offers options --help does not list:" $extra
    status=1
  fi
}
compare "the man page" "$man_options"
compare "the bash completion" "$completion_options"
[ $status -eq 0 ] && echo "every option documented:" $help_options
exit $status
