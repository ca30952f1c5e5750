#!/usr/bin/env bash
# Checks docs/internals.md's map of the framework against the build and the sources, so that a
# function or file moved or renamed without the page fails:
# - the table of the framework's files: each row's list (a set() of the file it names) holds
#   the files and lists the row gives, and every list a platform builds from has its row;
# - the table of the seam: one column per platform (each cmake/platforms/NAME.cmake that sets
#   TARN_PLATFORM_SOURCES), each function it names declared in framework/tarn_internal.h and
#   defined, on each platform, in the files of that platform's column (none for "—"); and a row
#   for every function of the seam: each tarn_platform* function of tarn_internal.h, and each
#   other function it declares that the platforms' files (their lists, less the files every
#   platform builds) define in more than one file.
# Prints every fault it finds and fails when there is one.
# Usage: tests/docs/seam_check.sh [ROOT]   (ROOT: the source tree, by default this one)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
export LC_ALL=C
page=docs/internals.md
header=framework/tarn_internal.h
common_list=framework/CMakeLists.txt
shared_lists=(cmake/tarnPictureSources.cmake cmake/platforms/desktop.cmake)

faults=0
fault() {
  echo "$page: $*" >&2
  faults=$((faults + 1))
}
# A fault of the build's lists themselves.
tree_fault() {
  echo "$*" >&2
  faults=$((faults + 1))
}

# Prints each set() of the CMake files, one a line: the file, the variable, then its values,
# tab-separated (comments dropped; a value ${NAME} stays as it is).
cmake_sets() {
  awk '
    FNR == 1 { if (text != "") scan(); file = FILENAME; text = "" }
    { sub(/#.*/, ""); text = text " " $0 }
    END { if (text != "") scan() }
    function scan(   rest, body, name, n, words, i, out) {
      rest = text
      while (match(rest, /(^|[^A-Za-z_])set\([A-Za-z_0-9]+[^)]*\)/)) {
        body = substr(rest, RSTART, RLENGTH)
        rest = substr(rest, RSTART + RLENGTH)
        sub(/^[^s]*set\(/, "", body); sub(/\)$/, "", body)
        n = split(body, words, /[ \t]+/)
        name = ""; out = ""
        for (i = 1; i <= n; i++) {
          if (words[i] == "") continue
          if (name == "") name = words[i]; else out = out "\t" words[i]
        }
        print file "\t" name out
      }
    }' "$@"
}

# Prints the .cpp files of the variable $2 as the CMake files from $3 on set it, its ${NAME}
# values expanded from the same files, one a line.
list_files() {
  local name=$1
  shift
  cmake_sets "$@" | awk -F '\t' -v name="$name" '
    { values[$2] = ""; for (i = 3; i <= NF; i++) values[$2] = values[$2] " " $i }
    END { expand(name) }
    function expand(var,   n, words, i, w) {
      n = split(values[var], words, " ")
      for (i = 1; i <= n; i++) {
        w = words[i]
        if (w ~ /^\$\{[A-Za-z_0-9]+\}$/) expand(substr(w, 3, length(w) - 3))
        else if (w ~ /\.cpp$/) print w
      }
    }'
}

# Prints the values of the variable $1 as the CMake file $2 sets it, unexpanded: its .cpp files
# and, for ${NAME}, NAME; one a line, sorted. Fails when the file does not set it.
list_own_values() {
  cmake_sets "$2" | awk -F '\t' -v name="$1" '
    $2 == name { found = 1; out = ""
                 for (i = 3; i <= NF; i++) {
                   w = $i
                   if (w ~ /^\$\{[A-Za-z_0-9]+\}$/) out = out w "\n"
                   else if (w ~ /\.cpp$/) out = out w "\n"
                 } }
    END { if (!found) exit 1; gsub(/\$\{|\}/, "", out); printf "%s", out }' | sort -u
}

# Prints the functions that tarn_internal.h declares, one a line.
declared_functions() {
  grep -vE '^[[:space:]]|^//|^#' "$header" | grep -oE '\btarn[A-Za-z0-9_]*\(' | tr -d '(' | sort -u
}

# Prints "FILE FUNCTION" for each function a framework file defines at its top level (a line
# that starts with its declaration and whose body's brace comes before any semicolon).
defined_functions() {
  local file
  for file in framework/*.cpp; do
    awk -v file="$(basename "$file")" '
      pending != "" { stmt = stmt $0; decide(); next }
      /^[A-Za-z_\[]/ && !/^(static|typedef|extern "C" \{)/ && match($0, /tarn[A-Za-z0-9_]*\(/) {
        pending = substr($0, RSTART, RLENGTH - 1); stmt = $0; decide()
      }
      function decide(   brace, semi) {
        brace = index(stmt, "{"); semi = index(stmt, ";")
        if (brace == 0 && semi == 0) return
        if (brace > 0 && (semi == 0 || brace < semi)) print file " " pending
        pending = ""
      }' "$file"
  done
}

# Prints the rows of the first table under the page's heading $1, one a line, the cells
# tab-separated and trimmed (an empty one as "—"), the header row first and the separator row
# left out.
table_rows() {
  awk -v heading="$1" '
    /^#+ / { if (in_table) exit; inside = ($0 == heading); next }
    inside && /^\|/ {
      in_table = 1
      n = split($0, cells, "|"); row = ""
      for (i = 2; i < n; i++) {
        gsub(/^ +| +$/, "", cells[i])
        row = row (i > 2 ? "\t" : "") (cells[i] == "" ? "—" : cells[i])
      }
      if (cells[2] !~ /^-+$/) print row
      next
    }
    in_table { exit }' "$page"
}

# Prints the names written in backquotes in the text $1, one a line.
quoted() {
  printf '%s\n' "$1" | grep -oE '`[^`]+`' | tr -d '`' || true
}

# The platforms and the files each builds; the files every platform builds.
declare -A platform_files
platforms=()
for file in cmake/platforms/*.cmake; do
  if cmake_sets "$file" | awk -F '\t' '$2 == "TARN_PLATFORM_SOURCES" { found = 1 } END { exit !found }'; then
    name=$(basename "$file" .cmake)
    platforms+=("$name")
    platform_files[$name]=$(list_files TARN_PLATFORM_SOURCES "${shared_lists[@]}" "$file" | sort -u)
    for source in ${platform_files[$name]}; do
      if [ ! -f "framework/$source" ]; then
        tree_fault "$file lists framework/$source, which does not exist"
      fi
    done
  fi
done
common_files=$(list_files tarn_common_sources "$common_list" | sort -u)
declared=$(declared_functions)
definitions=$(defined_functions)

# Prints the files among $2... (names, one a word) that define the function $1, one a line.
defining_files() {
  local function=$1
  shift
  printf '%s\n' "$definitions" | awk -v f="$function" -v files=" $* " '
    $2 == f && index(files, " " $1 " ") { print $1 }' | sort -u
}

# The table of the framework's files: each row's list as its file sets it, and a row for each
# list a platform builds from.
declare -A file_rows
while IFS=$'\t' read -r list_cell _ files_cell; do
  mapfile -t names < <(quoted "$list_cell")
  if [ ${#names[@]} -ne 2 ]; then
    fault "the framework's files: the row \"$list_cell\" does not name one list and its file"
    continue
  fi
  list=${names[0]} cmake_file=${names[1]}
  file_rows[$list@$cmake_file]=1
  if [ ! -f "$cmake_file" ]; then
    fault "the framework's files: $cmake_file does not exist"
  elif ! own=$(list_own_values "$list" "$cmake_file"); then
    fault "the framework's files: $cmake_file sets no $list"
  else
    shown=$(quoted "$files_cell" | sort -u)
    if [ "$shown" != "$own" ]; then
      fault "the framework's files: $list of $cmake_file holds $(echo $own), the page gives" \
        "$(echo $shown)"
    fi
  fi
done < <(table_rows "## The framework's files" | tail -n +2)
needed_rows=("tarn_common_sources@$common_list")
for list in $(cmake_sets cmake/tarnPictureSources.cmake | cut -f 2 | sort -u); do
  needed_rows+=("$list@cmake/tarnPictureSources.cmake")
done
for name in "${platforms[@]}"; do
  needed_rows+=("TARN_PLATFORM_SOURCES@cmake/platforms/$name.cmake")
done
for row in "${needed_rows[@]}"; do
  if [ -z "${file_rows[$row]:-}" ]; then
    fault "the framework's files: no row for ${row%@*} of ${row#*@}"
  fi
done

# The seam's table: its platform columns, then each row.
rows=$(table_rows "## The seam")
if [ -z "$rows" ]; then
  fault "no table under \"## The seam\""
fi
IFS=$'\t' read -r -a columns <<<"$(printf '%s\n' "$rows" | head -n 1)"
table_platforms=("${columns[@]:2}")
if [ "$(printf '%s\n' "${table_platforms[@]}" | sort)" != "$(printf '%s\n' "${platforms[@]}" | sort)" ]; then
  fault "the seam's table has the columns ${table_platforms[*]}; the platforms" \
    "(cmake/platforms/NAME.cmake with TARN_PLATFORM_SOURCES) are ${platforms[*]}"
fi
declare -A in_table
while IFS=$'\t' read -r -a cells; do
  for function in $(quoted "${cells[0]}"); do
    if [ -n "${in_table[$function]:-}" ]; then
      fault "the seam's table names $function twice"
    fi
    in_table[$function]=1
    if ! grep -qxF "$function" <<<"$declared"; then
      fault "the seam's table names $function, which $header does not declare"
    fi
    for i in "${!table_platforms[@]}"; do
      name=${table_platforms[$i]}
      [ -n "${platform_files[$name]:-}" ] || continue
      shown=$(quoted "${cells[$((i + 2))]:-}" | grep -E '\.cpp$' | sort -u || true)
      actual=$(defining_files "$function" ${platform_files[$name]})
      if [ "$shown" != "$actual" ]; then
        fault "the seam's table gives $function on $name in ${shown:-no file}; the files of" \
          "cmake/platforms/$name.cmake define it in $(echo ${actual:-no file})"
      fi
    done
  done
done < <(printf '%s\n' "$rows" | tail -n +2)

# Every function of the seam has its row.
for function in $declared; do
  in_common=$(defining_files "$function" $common_files)
  files=$(for name in "${platforms[@]}"; do defining_files "$function" ${platform_files[$name]}; done |
    sort -u)
  seam=
  case "$function" in
    tarn_platform*) seam=1 ;;
  esac
  if [ -z "$in_common" ] && [ "$(printf '%s' "$files" | grep -c .)" -ge 2 ]; then
    seam=1
  fi
  if [ -n "$seam" ] && [ -n "$in_common" ]; then
    fault "$function, a function of the seam, is defined in $in_common, which every platform builds"
  elif [ -n "$seam" ] && [ -z "${in_table[$function]:-}" ]; then
    fault "the seam's table has no row for $function (defined in $(echo ${files:-no file}))"
  fi
done

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) in $page's map of the framework" >&2
  exit 1
fi
echo "seam: ${#in_table[@]} functions on ${#platforms[@]} platforms (${platforms[*]})"
