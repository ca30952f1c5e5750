#!/usr/bin/env bash
# Builds tarn, its programs and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (set TARN_SANITIZE_DIR to use another folder) and runs the whole test
# suite there, leak detection on. Every program a test starts inherits the settings below, so
# a sanitizer report in a program fails its test: the report lands on standard error and the
# program ends with status 66. Extra arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
build=${TARN_SANITIZE_DIR:-$root/build-sanitize}
"$root/scripts/setup.sh" test
# The fuzzer is a sanitized build of its own, and benchmark timings mean nothing here.
cmake -S "$root" --preset sanitize -B "$build" -DTARN_WERROR="$werror" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# verify_asan_link_order=0: the tests preload the frame probe (and keep_driver, which keeps
# Mesa's driver loaded so that leak reports can name it), and these come before the
# sanitizer's runtime in the list of libraries.
export LD_PRELOAD=$build/tests/libtarn_keep_driver.so
export ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0:exitcode=66
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer.supp:print_suppressions=0:exitcode=66
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=66
cd "$build"

# picture_quad with its own tulip.png: at that program's exit LeakSanitizer's thread tracer
# itself crashes on this system ("Tracer caught signal 11" in its ScanRangeForPointers: a fault
# of the checker, not a report), so those runs keep AddressSanitizer and UBSan but not the leak
# check. scripts/valgrind.sh checks picture_quad's leaks.
tulip='PictureQuad\.ShowsItsOwnTulip|/"picture_quad"$'
status=0
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 -E "$tulip" "$@" || status=$?
ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0} \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 300 -R "$tulip" "$@" || status=$?
exit "$status"
