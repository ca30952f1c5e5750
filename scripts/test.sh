#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Each test starts its own X server (Xvfb), so
# no display is needed. Each phase is announced in one line (and says how far it has come every
# 30 s while it lasts); its output goes to a log file in build/test-logs/ (--verbose shows it as
# it comes too), and what failed is shown, under a line naming the run it belongs to. The run ends
# with one line per group (desktop, then each ctest label, then the sanitizer run) and one for
# the whole run, in ctest's own words; the status is non-zero when anything failed.
#   scripts/test.sh [--verbose] [--program NAME]... [CTEST ARGUMENTS...]
# The ctest arguments (for instance -R NAME) go to the main ctest run, which holds every group
# of build/ (ctest labels sdl12compat, web, windows, wayland and s390x beside the desktop tests).
# --program NAME (again for more programs) runs one program's tests alone: every group's builds
# make only what its tests need (the desktop build's target NAME_tests, the program itself in
# the cross-builds and the web build), the sanitizer run is left out, and ctest runs the tests
# of the program on every group: each case of the tests of every program that is the program's
# (named ".../NAME" or ".../"NAME"") and the cases of its own test, NAME_test.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

verbose=false
programs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --verbose) verbose=true ;;
    --program)
      name=${2:?--program needs the name of a program of the table}
      if ! grep -qxF "$name" <<<"$(tarn_program_table 2>/dev/null | tarn_program_columns name)"; then
        echo "scripts/test.sh: $name is not a program of the table (programs/CMakeLists.txt)" >&2
        exit 2
      fi
      programs+=("$name")
      shift
      ;;
    *) break ;;
  esac
  shift
done
logs=$build/test-logs
mkdir -p "$logs"
sanitize_dir=${TARN_SANITIZE_DIR:-$root/build-sanitize}

# Prints how far the phase logging into $1 has come: the tests ctest has finished, else the
# build's percentage, else nothing.
progress() {
  awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { done++ }
       /^\[ *[0-9]+%\]/ { built = $0; sub(/%\].*/, "%", built); sub(/^\[ */, "", built) }
       END {
         if (done > 0) printf ", %d tests done", done
         else if (built != "") printf ", building: %s", built
       }' "$1" 2>/dev/null || true
}

# Prints a line on how the phase logging into $2 is going every 30 seconds, from $1 on; the
# first one starts a new line after the phase's title, and the file $3 says that it did.
ticker() {
  local start=$1 log=$2 marker=$3 next=$(($1 + 30))
  while sleep 1; do
    if [ "$SECONDS" -ge "$next" ]; then
      [ -e "$marker" ] || { echo; : >"$marker"; }
      echo "   ... $((SECONDS - start)) s$(progress "$log")"
      next=$((next + 30))
    fi
  done
}

# Runs one phase: announces it in one line, sends its output to the log file $2 (and to the
# terminal with --verbose), and returns its status. A phase that takes longer than 30 seconds
# says how far it has come every 30 seconds.
phase() {
  local title=$1 log=$2 start=$SECONDS status=0 ticking marker
  shift 2
  if [ "$verbose" = true ]; then
    echo "== $title (${log#"$root"/})"
    "$@" 2>&1 | tee "$log" || status=$?
  else
    printf '== %s (%s) ... ' "$title" "${log#"$root"/}"
    : >"$log"
    marker=$log.ticked
    rm -f "$marker"
    ticker "$start" "$log" "$marker" &
    ticking=$!
    "$@" >"$log" 2>&1 || status=$?
    kill "$ticking" 2>/dev/null || true
    wait "$ticking" 2>/dev/null || true
    if [ -e "$marker" ]; then
      rm -f "$marker"
      printf '   ... %d s, done%s\n' $((SECONDS - start)) "$(progress "$log")"
    else
      printf '%d s\n' $((SECONDS - start))
    fi
  fi
  return "$status"
}

# Ends the run after a phase that the rest cannot do without, with the end of its log.
stop() {
  if [ "$verbose" = false ]; then
    tail -n 40 "$2" >&2
  fi
  echo "$1 failed (the whole output: $2)" >&2
  exit 1
}

# Prints the output that ctest kept of each failed test in a ctest log, at most 100 lines each.
failures() {
  awk -v file="$1" '
    function flush() { if (extra > 0) print "  ... " extra " more lines in " file; extra = 0 }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { flush(); show = /\*\*\*/ && !/\*\*\*Skipped/; n = 0 }
    /^ *Start +[0-9]+: / || /^[0-9]+% tests passed/ || /^No tests were found/ { flush(); show = 0 }
    show { if (++n <= 100) print; else extra++ }
    END { flush() }' "$1"
}

# Prints "failed total" summed over the ctest summaries in a log; nothing when it has none.
ctestCounts() {
  awk '/^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+/ { f += $4; t += $NF; n++ }
       END { if (n > 0) print f, t }' "$1"
}

# Prints the numbers ("Test #N: name" lines of ctest -N) of the tests that ctest arguments
# select in build/.
testNumbers() {
  (cd "$build" && ctest -N "$@") | sed -n -E 's/^ *Test +#([0-9]+): .*/\1/p'
}

phase "set-up: the packages of the test group" "$logs/setup.log" \
  "$root/scripts/setup.sh" test || stop "The set-up" "$logs/setup.log"

# sdl12-compat, the SDL 1.2 over SDL2 that most distributions ship: fetched into a cache folder
# before the build is configured (which looks for it) for the tests of the sdl12compat label,
# which run the desktop suite a second time on it.
phase "sdl12-compat: fetched into the cache" \
  "$logs/sdl12compat.log" "$root/scripts/sdl12compat.sh" ||
  stop "Fetching sdl12-compat" "$logs/sdl12compat.log"

# s390x: the big-endian cross-build and the system it runs on under qemu-user, for the tests of
# the s390x label (Debian's s390x packages are fetched into a cache folder on the first run).
# With --program, the builds make only the targets of these programs' tests (TARN_BUILD_TARGETS
# of scripts/lib/common.sh; the Windows build makes its whole folder, which its tests read).
s390x_targets=()
desktop_targets=()
web_targets=()
if [ ${#programs[@]} -gt 0 ]; then
  s390x_targets=(TARN_BUILD_TARGETS="${programs[*]} image_probe tarn_frame_probe")
  web_targets=(TARN_BUILD_TARGETS="${programs[*]}")
  desktop_targets=(TARN_BUILD_TARGETS="$(printf '%s_tests ' "${programs[@]}")tarn_capture_teapot")
fi

phase "s390x build: the programs cross-built for a big-endian machine" \
  "$logs/s390x.log" env "${s390x_targets[@]}" "$root/scripts/s390x.sh" ||
  stop "The s390x build" "$logs/s390x.log"

# Windows: the cross-build and its wine prefix for the windows group (needs TARN_DEPS_DIR,
# see README; always run in CI).
windows=OFF
if [ -n "${TARN_DEPS_DIR:-}" ] || [ "${CI:-}" = "true" ]; then
  windows=ON
fi

phase "desktop build: tarn, the programs, the tests" "$logs/build.log" \
  env "${desktop_targets[@]}" "$root/scripts/build.sh" --preset tests -DTARN_TEST_WINDOWS="$windows" ||
  stop "The desktop build" "$logs/build.log"
# web: the programs and the gallery for the browser (ctest label web).
phase "web build: the programs and the gallery in the browser" \
  "$logs/web.log" env "${web_targets[@]}" "$root/scripts/web.sh" || stop "The web build" "$logs/web.log"
# Windows: the programs cross-built into build/windows/tarn/ (ctest label windows).
if [ "$windows" = ON ]; then
  phase "windows build: the programs cross-built, a wine prefix" \
    "$logs/windows.log" "$root/scripts/windows.sh" || stop "The Windows build" "$logs/windows.log"
else
  echo "== windows build: left out; set TARN_DEPS_DIR to run the Windows group (README, Windows)"
fi

# The whole suite on a build with AddressSanitizer and UndefinedBehaviorSanitizer. A failure
# there still lets the main run below go ahead, and fails the whole run at the end.
sanitize_log=$logs/sanitizers.log
sanitized=0
if [ ${#programs[@]} -eq 0 ]; then
  phase "sanitizers: the suite built and run with ASan and UBSan in ${sanitize_dir#"$root"/}" \
    "$sanitize_log" "$root/scripts/sanitize.sh" || sanitized=$?
else
  echo "== sanitizers: left out with --program"
  sanitize_log=/dev/null
fi

# With --program, the tests of those programs by their names (a regular expression of them
# all): the cases named for one of them and the cases of their own test files (NAME_test), on
# every group.
if [ ${#programs[@]} -gt 0 ]; then
  chosen=$(tarn_program_tests "$build" "${programs[@]}")
  if [ -z "$chosen" ]; then
    echo "No tests of ${programs[*]} in $build" >&2
    exit 1
  fi
  set -- -R "$chosen" "$@"
fi

# The main run. ctest's list of failed tests is renewed only when a test fails, so the old one
# goes first.
main_log=$logs/ctest.log
failed_list=$build/Testing/Temporary/LastTestsFailed.log
rm -f "$failed_list"
status=0
phase "tests: every group, ctest in ${build#"$root"/}" "$main_log" \
  ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 "$@" ||
  status=$?

# What failed, run by run: the output ctest kept of each failed test, then ctest's lists of the
# failed tests (the sanitizer run has two ctest runs: one list).
if [ "$verbose" = false ]; then
  for run in "sanitizer run:$sanitize_log" "main run:$main_log"; do
    shown=$(failures "${run#*:}")
    if [ -n "$shown" ]; then
      echo
      echo "-- The output of the failed tests of the ${run%%:*} (${run#*"$root"/}):"
      echo "$shown"
    fi
  done
fi
failedList() {
  awk '/^The following tests FAILED:/ { list = 1; next } list && /^\t/ { print; next }
       { list = 0 }' "$1"
}
for run in "sanitizer run, ${sanitize_dir#"$root"/}:$sanitize_log" "main run, ${build#"$root"/}:$main_log"; do
  list=$(failedList "${run#*:}")
  if [ -n "$list" ]; then
    echo
    echo "The following tests FAILED in the ${run%%:*}:"
    echo "$list"
  fi
done

# One line per group of the main run: the desktop tests (those with no label), then each label.
failed=()
if [ -f "$failed_list" ]; then
  mapfile -t failed < <(cut -d : -f 1 "$failed_list")
fi
# Prints "passed of run" for the tests that the ctest selection arguments choose.
groupCounts() {
  testNumbers "$@" | awk -v failed="${failed[*]}" '
    BEGIN { n = split(failed, list, " "); for (i = 1; i <= n; i++) bad[list[i]] = 1 }
    { run++; if (!($1 in bad)) passed++ }
    END { print passed + 0, "passed of", run + 0 }'
}
mapfile -t labels < <(cd "$build" && ctest --print-labels | sed -n -E 's/^  +([^ ].*)$/\1/p')
echo
if [ ${#labels[@]} -gt 0 ]; then
  any="^($(IFS='|'; echo "${labels[*]}"))\$"
  echo "  desktop: $(groupCounts "$@" -LE "$any")"
else
  echo "  desktop: $(groupCounts "$@")"
fi
for label in "${labels[@]}"; do
  echo "  $label: $(groupCounts "$@" -L "^$label\$")"
done
if [ "$windows" = OFF ] && ! grep -qx windows <<<"$(printf '%s\n' "${labels[@]}")"; then
  echo "  windows: left out (TARN_DEPS_DIR is not set)"
fi

read -r main_failed main_total < <(ctestCounts "$main_log" || true) || true
read -r sanitizer_failed sanitizer_total < <(ctestCounts "$sanitize_log" || true) || true
if [ ${#programs[@]} -gt 0 ]; then
  echo "  sanitizers: left out with --program"
  sanitizer_failed=0 sanitizer_total=0
elif [ -n "${sanitizer_total:-}" ]; then
  echo "  sanitizers: $((sanitizer_total - sanitizer_failed)) passed of $sanitizer_total"
else
  echo "  sanitizers: no tests ran (see $sanitize_log)"
  sanitizer_failed=1 sanitizer_total=0
fi
if [ -z "${main_total:-}" ]; then
  main_failed=0 main_total=0
  [ "$status" -eq 0 ] || main_failed=1
fi

# The whole run in ctest's own words (ctest gives 99% rather than 100% when any test failed).
all_failed=$((main_failed + sanitizer_failed))
all=$((main_total + sanitizer_total))
awk -v failed="$all_failed" -v total="$all" 'BEGIN {
  percent = total > 0 ? (total - failed) * 100 / total : 100
  if (failed > 0 && percent > 99) percent = 99
  printf "%d%% tests passed, %d tests failed out of %d\n", int(percent + 0.5), failed, total
}'
if [ "$status" -eq 0 ] && [ "$sanitized" -ne 0 ]; then
  status=$sanitized
fi
if [ "$status" -eq 0 ] && [ "$all_failed" -ne 0 ]; then
  status=1
fi
exit "$status"
