#!/usr/bin/env bash
# Checks the docs against the tree: the README's table of programs names exactly the programs of
# the program table (programs/CMakeLists.txt), each example a page shows is the file the build compiles, every relative
# link and picture of README.md and docs/*.md names a file of the repository (and each #anchor a
# heading of its page), and no page but the three with the programs' tables names six or more
# programs. Prints every fault it finds and fails when there is one.
# Usage: tests/docs_check.sh [CMAKE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake=${1:-cmake}
cd "$root"
export LC_ALL=C

faults=0
fault() {
  echo "$*" >&2
  faults=$((faults + 1))
}

# Prints the names of the program table, one a line, sorted: the first field of each line that
# cmake/tarnListPrograms.cmake prints.
table_programs() {
  local listed
  listed=$("$cmake" -P cmake/tarnListPrograms.cmake) ||
    { echo "cmake -P cmake/tarnListPrograms.cmake failed" >&2; return 1; }
  printf '%s\n' "$listed" | cut -f1 | sed '/^$/d' | sort -u
}

# Prints the first cell of each row of the README's table of programs, sorted.
readme_programs() {
  awk '/^## / { inside = ($0 == "## The programs") ; next }
       inside && /^\| / && !/^\| *program *\|/ {
         cell = $0; sub(/^\| */, "", cell); sub(/ *\|.*/, "", cell); print cell }' README.md |
    sort -u
}

# Prints the file's text outside fenced code blocks, with inline code spans removed.
prose() {
  awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced' "$1" | sed -E 's/`[^`]*`//g'
}

# Prints the anchor of every heading of a page, as the page's renderer makes them: lower case,
# punctuation dropped, spaces as hyphens, "-1", "-2" added to repeats.
anchors() {
  awk '/^[[:space:]]*```/ { fenced = !fenced; next }
       !fenced && /^#+ / {
         text = $0; sub(/^#+ +/, "", text); text = tolower(text)
         gsub(/[^a-z0-9 _-]/, "", text); gsub(/ /, "-", text)
         if (text in seen) { seen[text]++; print text "-" seen[text] }
         else { seen[text] = 0; print text }
       }' "$1"
}

# The README's table of programs against the program table.
table=$(table_programs)
readme=$(readme_programs)
if [ -z "$table" ]; then
  fault "no program found in the program table"
elif [ "$table" != "$readme" ]; then
  fault "README.md's table of programs differs from the program table:" \
    "$(diff <(echo "$table") <(echo "$readme") |
      sed -n 's/^</  only in the table:/p; s/^>/  only in README.md:/p')"
fi

pages=(README.md docs/*.md)

# Each example shown after a line "<!-- example: PATH -->", as the code block (indented by four
# spaces) that follows it, is the file PATH, line for line.
for page in "${pages[@]}"; do
  while IFS=: read -r number file; do
    shown=$(awk -v start="$number" '
      NR <= start { next }
      !started && /^$/ { next }
      /^    / || /^$/ { started = 1; sub(/^    /, ""); lines = lines $0 "\n"; next }
      { exit }
      END { sub(/\n+$/, "", lines); print lines }' "$page")
    if [ ! -f "$file" ]; then
      fault "$page:$number: the example's file $file does not exist"
    elif [ "$shown" != "$(cat "$file")" ]; then
      fault "$page:$number: the example shown differs from $file"
    fi
  done < <(sed -nE 's/^<!-- example: ([^ ]+) -->$/\1/; T; =; p' "$page" | paste -d: - -)
done

# Every relative link and picture, and its anchor.
for page in "${pages[@]}"; do
  dir=$(dirname "$page")
  targets=$(prose "$page" |
    grep -oE '\]\([^) ]+( "[^"]*")?\)|(src|href)="[^"]+"' |
    sed -E 's/^\]\(([^) ]+).*/\1/; s/^(src|href)="([^"]+)"$/\2/' || true)
  for target in $targets; do
    case "$target" in
      http://* | https://* | mailto:*) continue ;;
    esac
    path=${target%%#*}
    anchor=
    if [ "$path" != "$target" ]; then
      anchor=${target#*#}
    fi
    file=$page
    if [ -n "$path" ]; then
      file=$dir/$path
    fi
    if [ ! -e "$file" ]; then
      fault "$page: the link $target names no file ($file)"
      continue
    fi
    if [ -n "$anchor" ] && ! anchors "$file" | grep -qxF "$anchor"; then
      fault "$page: the link $target names no heading of $file"
    fi
  done
done

# Only the README and the two pages whose tables are generated name six or more programs.
for page in docs/*.md; do
  case "$page" in
    docs/web.md | docs/performance.md) continue ;;
  esac
  named=0
  for name in $table; do
    if grep -qw "$name" "$page"; then
      named=$((named + 1))
    fi
  done
  if [ "$named" -ge 6 ]; then
    fault "$page names $named programs: take their list from the program table instead"
  fi
done

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) in the docs" >&2
  exit 1
fi
echo "docs: ${#pages[@]} pages checked, $(echo "$table" | wc -l) programs in the table"
