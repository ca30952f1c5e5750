#!/usr/bin/env bash
# Measures a whole CI run (.ci/run) on a few processors: a fresh clone of this repository's
# committed HEAD in a temporary folder, run pinned to the processors given (taskset), with the
# time it took, each phase's line and the last line of the run.
#   scripts/measure-ci.sh [--cpus LIST] [--write FILE]
#   --cpus LIST   the processors to run on, as taskset takes them (default 0,1: two)
#   --write FILE  put the result into FILE, between the lines
#                 "<!-- measured: scripts/measure-ci.sh -->" and "<!-- end -->"
# The installed packages and the caches under ~/.cache/tarn (sdl12-compat, the Windows
# dependencies) are the machine's own: what is there already is not fetched or built again.
# TARN_DEPS_DIR is handed on to .ci/run (by default the shared/ folder beside the repository).
# The whole output goes to build/measure-ci.log.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

cpus=0,1
target=
while [ $# -gt 0 ]; do
  case "$1" in
    --cpus) cpus=${2:?--cpus needs a list}; shift ;;
    --write) target=${2:?--write needs a file}; shift ;;
    --help | -h) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "scripts/measure-ci.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
begin="<!-- measured: scripts/measure-ci.sh -->"
if [ -n "$target" ]; then
  tarn_check_block "$target" "$begin" || exit 1
fi
count=$(taskset -c "$cpus" nproc)

work=$(mktemp -d "${TMPDIR:-/tmp}/tarn-measure-ci-XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/tarn"
commit=$(git -C "$work/tarn" rev-parse --short HEAD)
export TARN_DEPS_DIR=${TARN_DEPS_DIR:-$(cd "$root/.." && pwd)/shared/deps}
log=$build/measure-ci.log
mkdir -p "$build"
load_before=$(cut -d ' ' -f 1 /proc/loadavg)
echo "Running .ci/run in a fresh clone of $commit on $count processors ($cpus); output: $log"
start=$SECONDS
status=0
(cd "$work/tarn" && taskset -c "$cpus" env CI=true bash .ci/run) >"$log" 2>&1 || status=$?
seconds=$((SECONDS - start))
load_after=$(cut -d ' ' -f 1 /proc/loadavg)
last=$(tail -n 1 "$log")

# shellcheck disable=SC2016 # the backticks are Markdown's
result=$(
  printf 'A whole `.ci/run` in a fresh clone (commit %s), pinned to %d of the machine'"'"'s %d\n' \
    "$commit" "$count" "$(nproc --all)"
  printf 'processors (`taskset -c %s`), on %s: **%d min %02d s**, exit status %d. The machine\n' \
    "$cpus" "$(date -u +%Y-%m-%d)" $((seconds / 60)) $((seconds % 60)) "$status"
  printf 'was shared with other work (load average %s at the start, %s at the end), so this is an\n' \
    "$load_before" "$load_after"
  printf 'upper bound. The packages were installed and the caches of `~/.cache/tarn` filled already.\n'
  printf 'Its phases and its last line:\n\n'
  grep -E '^== |^   \.\.\. [0-9]+ s, done' "$log" | sed 's/^/    /'
  printf '    %s\n' "$last"
)
echo "$result"
if [ -n "$target" ]; then
  echo "$result" >"$work/result"
  tarn_write_block "$target" "$begin" "$work/result"
  echo "Wrote the measurement into $target"
fi
exit "$status"
