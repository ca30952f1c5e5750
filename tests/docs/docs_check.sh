#!/usr/bin/env bash
# Checks the docs against the tree: each row of the README's table of programs is a program of
# the program table (programs/CMakeLists.txt) with its caption and description as the table
# gives them (a program without a row is named, not counted as a fault, and so is a program
# without a description of its own, with how to give it one), each example a page
# shows is the file the build compiles, every relative link and picture of README.md and
# docs/*.md names a file of the repository (and each #anchor a heading of its page), and no page
# but the three with the programs' tables names six or more programs; and docs/internals.md's
# map of the framework against the build and the sources (tests/docs/seam_check.sh). Prints every
# fault it finds and fails when there is one.
# Usage: tests/docs/docs_check.sh [CMAKE]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cmake=${1:-cmake}
cd "$root"
export LC_ALL=C

faults=0
fault() {
  echo "$*" >&2
  faults=$((faults + 1))
}

# Prints the program table's name, caption, description and defaulted (the facts the table
# gave a default) of each program, tab-separated, in table order: the columns of that name of
# what cmake/tarnListPrograms.cmake prints (its warnings of the defaults are left out: the
# defaulted column says them).
table_rows() {
  local listed
  listed=$("$cmake" -P cmake/tarnListPrograms.cmake 2>/dev/null) ||
    { echo "cmake -P cmake/tarnListPrograms.cmake failed" >&2; return 1; }
  printf '%s\n' "$listed" | awk -F '\t' '
    NR == 1 { for (i = 1; i <= NF; i++) at[$i] = i; next }
    $1 != "" { print $at["name"] "\t" $at["caption"] "\t" $at["description"] "\t" $at["defaulted"] }'
}

# Prints the README's table of programs, one row a line: its program, caption and "what it
# shows" cells, tab-separated, the cells found by the names of the table's header row.
readme_rows() {
  awk '/^## / { inside = ($0 == "## The programs"); header = 0; next }
       !inside || !/^\| / { next }
       {
         n = split($0, cells, "|")
         for (i = 2; i < n; i++) { gsub(/^ +| +$/, "", cells[i]) }
         if (!header) { for (i = 2; i < n; i++) at[cells[i]] = i; header = 1; next }
         if (cells[2] ~ /^-+$/) { next }
         print cells[at["program"]] "\t" cells[at["caption"]] "\t" cells[at["what it shows"]]
       }' README.md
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

# The README's table of programs against the program table: each row a program of the table,
# its caption and description the table's; a program without a row is only named.
rows=$(table_rows)
table=$(printf '%s\n' "$rows" | cut -f1)
if [ -z "$table" ]; then
  fault "no program found in the program table"
fi
readme=$(readme_rows)
without_row=()
undescribed=()
while IFS=$'\t' read -r name caption description defaulted; do
  if [[ " $defaulted " == *" description "* ]]; then
    undescribed+=("$name")
  fi
  shown=$(printf '%s\n' "$readme" | awk -F '\t' -v name="$name" '$1 == name' | head -n 1)
  if [ -z "$shown" ]; then
    without_row+=("$name")
  elif [ "$shown" != "$name"$'\t'"$caption"$'\t'"$description" ]; then
    fault "README.md's row of $name differs from the program table (programs/CMakeLists.txt" \
      "and its main source's tarnCreateWindow call and header comment):" \
      $'\n'"  README.md: $(printf '%s' "$shown" | cut -f2,3 | sed 's/\t/ | /')" \
      $'\n'"  the table: $caption | $description"
  fi
done <<<"$rows"
while IFS=$'\t' read -r name _; do
  if [ -n "$name" ] && ! grep -qxF "$name" <<<"$table"; then
    fault "README.md's table of programs has a row for $name, which is not in the program table"
  fi
done <<<"$readme"
if [ $(printf '%s\n' "$readme" | cut -f1 | sort | uniq -d | wc -l) -ne 0 ]; then
  fault "README.md's table of programs has a program twice"
fi
if [ ${#without_row[@]} -gt 0 ]; then
  echo "README.md's table of programs has no row for ${without_row[*]}; a row takes the" \
    "program's picture, which scripts/gallery.sh NAME draws into docs/gallery/"
fi

# A program whose sources say nothing of what it shows is described by its caption: say how to
# give it a description of its own.
for name in "${undescribed[@]}"; do
  echo "$name has no description of its own (its main source begins with no comment that says" \
    "what it shows), so the table takes its caption: begin its main source with a comment such" \
    "as \"// $name: what the program shows.\", or give its line in programs/CMakeLists.txt" \
    "DESCRIPTION \"what the program shows\""
done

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
    if [ -n "$anchor" ] && ! grep -qxF "$anchor" <<<"$(anchors "$file")"; then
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

# docs/internals.md's tables of the framework's files and of the seam.
if ! bash "$root/tests/docs/seam_check.sh" "$root"; then
  faults=$((faults + 1))
fi

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) in the docs" >&2
  exit 1
fi
echo "docs: ${#pages[@]} pages checked, $(echo "$table" | wc -l) programs in the table"
