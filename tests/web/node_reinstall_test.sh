#!/usr/bin/env bash
# scripts/web.sh's set-up of puppeteer-core (scripts/lib/web_node.sh) against what the folder
# holds, each case on a copy of the folder scripts/web.sh installed: a whole install is left
# alone; one whose node_modules was removed, that lost a package's folder or npm's record of the
# install is installed again, whole. npm runs offline, from the cache that the first install
# filled, so nothing is downloaded. Prints every fault and fails when there is one.
# Usage: tests/web/node_reinstall_test.sh INSTALLED_FOLDER
set -euo pipefail
installed=${1:?the folder that scripts/web.sh installed puppeteer-core into}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The set-up step's log goes to the test's own folder.
export TARN_BUILD_DIR=$work/build
source "$(dirname "$0")/../../scripts/lib/common.sh"
source "$root/scripts/lib/web_node.sh"
export npm_config_offline=true

lacks=$(tarn_web_node_lacks "$installed")
if [ -n "$lacks" ]; then
  echo "$installed holds no whole install ($lacks): run scripts/web.sh first" >&2
  exit 1
fi

faults=0
fault() {
  echo "$*" >&2
  faults=$((faults + 1))
}

# Copies the installed folder, marks its node_modules, takes away the path $2 of it (none for
# "-"), runs the set-up step there and checks the outcome: $3 is "kept" when the step must leave
# the folder as it was, "installed" when it must install it again.
check() {
  local name=$1 lost=$2 outcome=$3 copy=$work/$1 out
  cp -a "$installed" "$copy"
  touch "$copy/node_modules/.tarn-test-mark"
  if [ "$lost" != "-" ]; then
    rm -rf "${copy:?}/$lost"
  fi
  if ! out=$(tarn_install_web_node "$copy" 2>&1); then
    fault "$name: the set-up step failed (the npm cache empty?):"$'\n'"$out"
    return
  fi
  lacks=$(tarn_web_node_lacks "$copy")
  if [ -n "$lacks" ]; then
    fault "$name: the folder is not whole after the set-up step ($lacks):"$'\n'"$out"
  fi
  if ! (cd "$copy" && node -e 'require.resolve("puppeteer-core")') >/dev/null 2>&1; then
    fault "$name: node does not find puppeteer-core in the folder after the set-up step"
  fi
  case "$outcome" in
    kept)
      if [ -n "$out" ] || [ ! -f "$copy/node_modules/.tarn-test-mark" ]; then
        fault "$name: a whole install was installed again:"$'\n'"$out"
      fi
      ;;
    installed)
      if [ -e "$copy/node_modules/.tarn-test-mark" ] ||
        ! grep -q "set-up (web): puppeteer-core from npm" <<<"$out"; then
        fault "$name: the folder was not installed again:"$'\n'"$out"
      fi
      if [ "$lost" != "node_modules" ] && ! grep -q "is not whole (no $lost)" <<<"$out"; then
        fault "$name: the step does not say what was lost:"$'\n'"$out"
      fi
      ;;
  esac
  rm -rf "$copy"
}

check whole - kept
check node_modules_removed node_modules installed
check package_lost node_modules/puppeteer-core installed
check record_lost node_modules/.package-lock.json installed

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) in the set-up of puppeteer-core" >&2
  exit 1
fi
echo "puppeteer-core's set-up: a whole install kept, three damaged ones installed again"
