# shellcheck shell=bash disable=SC2034 # the variables set here are the sourcing scripts'
# Sourced by the scripts of scripts/ (and web/with_xvfb.sh) for what each of them needs:
#   root    the repository's root folder
#   build   the build folder: TARN_BUILD_DIR, or build/ under the root
#   werror  ON when CI=true (warnings are errors there), else OFF; for -DTARN_WERROR
#   targets the targets a build makes, as cmake --build arguments: those of TARN_BUILD_TARGETS
#           (space-separated; scripts/test.sh --program sets it), none for all
# the program table read by column name (tarn_program_table, tarn_program_columns) and the tests
# of some of its programs (tarn_program_tests), a private
# X server whose start has a time limit (tarn_start_xvfb, tarn_stop_xvfb), the Debian archive
# that this machine's apt reaches (tarn_debian_mirror), and the set-up steps whose installers
# write into a log of their own (tarn_setup_step), and the blocks of a page that a command writes
# what it measured into (tarn_check_block, tarn_write_block); and the cross-builds' trees
# (tarn_build_cross_tree).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${TARN_BUILD_DIR:-$root/build}
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi
targets=()
for target in ${TARN_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done

# Prints the program table of programs/CMakeLists.txt (cmake/tarnListPrograms.cmake): a header
# row of the column names, then one program a line, tab-separated, "-" for an empty field.
tarn_program_table() {
  cmake -P "$root/cmake/tarnListPrograms.cmake"
}

# Reads a program table (tarn_program_table's, or a build's programs/tarn_programs.tsv) on
# standard input and prints the columns named as arguments, tab-separated, one program a line,
# without the header row. An unknown column name fails with a message.
#   tarn_program_table | tarn_program_columns name pictures
tarn_program_columns() {
  awk -F '\t' -v columns="$*" '
    NR == 1 {
      for (i = 1; i <= NF; i++) at[$i] = i
      n = split(columns, wanted, " ")
      for (j = 1; j <= n; j++) {
        if (!(wanted[j] in at)) {
          print "the program table has no column \"" wanted[j] "\"" > "/dev/stderr"
          exit 2
        }
      }
      next
    }
    {
      line = $at[wanted[1]]
      for (j = 2; j <= n; j++) line = line "\t" $at[wanted[j]]
      print line
    }'
}

# Prints a regular expression for ctest -R that chooses the tests of the programs named after
# the build folder $1: the cases named for one of them (".../NAME" or ".../"NAME"", the tests of
# every program), and every case of their own test files (the executables NAME_test). Prints
# nothing when there is none. The build's tests must be built (ctest lists them).
#   ctest --test-dir build -R "$(tarn_program_tests build indexed_quad)"
tarn_program_tests() {
  local dir=$1
  shift
  (cd "$dir" && ctest --show-only=json-v1) | jq -r --arg names "$*" '
    ($names | split(" ")) as $programs
    | [.tests[] | select(
        (.name as $name | any($programs[]; . as $p | $name | test("/\"?" + $p + "\"?( |$)")))
        or ((.command[0] // "" | split("/") | last) as $exe
            | any($programs[]; . + "_test" == $exe)))
      | .name | gsub("(?<c>[][(){}.*+?^$|\\\\])"; "\\\(.c)")]
    | if length == 0 then "" else "^(" + join("|") + ")$" end'
}

tarn_xvfb_pid=
tarn_xvfb_display=
tarn_xvfb_folder=

# Starts a private Xvfb with a screen of $1 (default 1024x768x24) on a display number it picks
# itself (-displayfd), and waits for it to name that display, at most TARN_XVFB_TIMEOUT seconds
# (default 20). Sets tarn_xvfb_pid and tarn_xvfb_display (":N"). When the server ends or stays
# silent, prints its own output and fails, leaving no server behind.
tarn_start_xvfb() {
  local screen=${1:-1024x768x24}
  local tenths=$((${TARN_XVFB_TIMEOUT:-20} * 10))
  tarn_xvfb_folder=$(mktemp -d "${TMPDIR:-/tmp}/tarn-xvfb-XXXXXX")
  : >"$tarn_xvfb_folder/display"
  # -noreset: SDL opens and closes a probe connection before its real one, and a reset in
  # between would lose the real one.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" \
    3>"$tarn_xvfb_folder/display" 2>"$tarn_xvfb_folder/log" &
  tarn_xvfb_pid=$!
  local i why="did not report a display within ${TARN_XVFB_TIMEOUT:-20} s"
  for ((i = 0; i < tenths; i++)); do
    # The number is written with its newline in one go.
    if [ "$(wc -l <"$tarn_xvfb_folder/display")" -ge 1 ]; then
      tarn_xvfb_display=:$(head -n 1 "$tarn_xvfb_folder/display")
      return 0
    fi
    if ! kill -0 "$tarn_xvfb_pid" 2>/dev/null; then
      why="ended without reporting a display"
      break
    fi
    sleep 0.1
  done
  cat "$tarn_xvfb_folder/log" >&2
  echo "Xvfb $why (is the xvfb package installed?)" >&2
  tarn_stop_xvfb
  return 1
}

# Stops the server that tarn_start_xvfb started, if any, and waits for it to end.
tarn_stop_xvfb() {
  if [ -n "$tarn_xvfb_pid" ]; then
    kill "$tarn_xvfb_pid" 2>/dev/null || true
    wait "$tarn_xvfb_pid" 2>/dev/null || true
  fi
  if [ -n "$tarn_xvfb_folder" ]; then
    rm -rf "$tarn_xvfb_folder"
  fi
  tarn_xvfb_pid=
  tarn_xvfb_display=
  tarn_xvfb_folder=
}

# Prints Debian's archive as this machine's apt reaches it: the first of its deb sources that is
# not the security archive (nothing when it has none).
tarn_debian_mirror() {
  {
    grep -h -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
    grep -h -E '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true
  } | awk '{ for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; break } }' |
    grep -v -e '-security' | head -n 1 || true
}

# Runs one set-up step (an installer: apt-get, npm, a download) with all its output in the log
# file $2 (in its own folder, made when missing), and tells the terminal one line when it
# succeeded: what $1, how much (the words that the function named $3 prints from the log; empty
# for none), how long, where the log is. On failure it prints the log's last lines and the
# error instead and returns the step's status.
#   tarn_setup_step WHAT LOG SUMMARY COMMAND [ARGS...]
tarn_setup_step() {
  local what=$1 log=$2 summary=$3 start=$SECONDS status=0 amount=
  shift 3
  mkdir -p "$(dirname "$log")"
  "$@" >"$log" 2>&1 </dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 25 "$log" >&2
    echo "$what failed (status $status; the whole output: $log)" >&2
    return "$status"
  fi
  if [ -n "$summary" ]; then
    amount=$("$summary" "$log" || true)
  fi
  echo "$what: ${amount:+$amount, }$((SECONDS - start)) s (log: ${log#"$root"/})"
}

# Prints what an apt-get install log says it did: "N installed with their dependencies, SIZE
# downloaded" (apt's own count and "Need to get" size; nothing when the log has neither).
tarn_apt_summary() {
  awk '/^[0-9]+ upgraded, [0-9]+ newly installed/ { n = $1 + $3 }
       /^Need to get .* of archives/ { size = $0; sub(/^Need to get /, "", size)
                                       sub(/ of archives.*/, " downloaded", size) }
       END {
         if (n == "" && size == "") exit
         printf "%d installed with their dependencies", n
         if (size != "") printf ", %s", size
         printf "\n"
       }' "$1"
}

# Prints the size of a file or folder as "1.3 MB".
tarn_size() {
  du -sh "$1" | cut -f 1 | sed -E 's/([0-9])([KMGT])$/\1 \2B/; s/([0-9])$/\1 B/'
}

# The folder of the set-up steps' logs.
tarn_setup_logs=$build/setup-logs

# Fails, saying so, unless file $1 has a block that opens with the line $2 and closes with the
# line "<!-- end -->": where a command writes what it measured into a page.
tarn_check_block() {
  if ! grep -qxF "$2" "$1" || ! grep -qxF "<!-- end -->" "$1"; then
    echo "$1 has no \"$2\" ... \"<!-- end -->\" block" >&2
    return 1
  fi
}

# Replaces the lines of that block of file $1 (opened by the line $2) with the lines of file $3;
# everything else of the page stays.
tarn_write_block() {
  local target=$1 begin=$2 lines=$3
  tarn_check_block "$target" "$begin" || return 1
  awk -v begin="$begin" -v lines="$lines" '
    $0 == begin { print; while ((getline line < lines) > 0) print line; skip = 1; next }
    skip && $0 == "<!-- end -->" { skip = 0 }
    !skip { print }' "$target" >"$lines.page"
  cat "$lines.page" >"$target"
  rm -f "$lines.page"
}

# Configures the cross-build tree $1 with the preset $2 of CMakePresets.json against the
# dependencies $3 (the folder of the built libraries, or the system), then builds it (the
# targets of TARN_BUILD_TARGETS alone, when set); a tree configured against other dependencies
# starts over. Further arguments go to the configure step.
tarn_build_cross_tree() {
  local tree=$1 preset=$2 dependencies=$3
  shift 3
  if [ "$(cat "$tree/.tarn-dependencies" 2>/dev/null)" != "$dependencies" ]; then
    rm -rf "$tree"
  fi
  cmake -S "$root" --preset "$preset" -B "$tree" -DTARN_WERROR="$werror" "$@" >/dev/null
  echo "$dependencies" >"$tree/.tarn-dependencies"
  cmake --build "$tree" --parallel "$(nproc)" "${targets[@]}"
}
