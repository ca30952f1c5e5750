# shellcheck shell=bash
# Sourced after scripts/lib/common.sh by scripts/web.sh (and tests/web/node_reinstall_test.sh):
# puppeteer-core, pinned by tests/web/package-lock.json, installed with npm ci into a folder of
# the build tree, and installed again whenever that folder no longer holds the whole install.

tarn_web_node_lock=$root/tests/web/package-lock.json

# Prints why folder $1 does not hold the install of the lock file, nothing when it does: its
# stamp must hold the lock file's checksum (the stamp is written only after npm ci succeeded),
# and npm's record of the install (node_modules/.package-lock.json) and the folder of every
# package the lock file names must be there (the optional ones aside, which npm leaves out on a
# machine they do not fit), so that a node_modules removed or cut down is noticed.
tarn_web_node_lacks() {
  local dir=$1 sum
  sum=$(sha256sum <"$tarn_web_node_lock" | cut -d ' ' -f 1)
  if [ "$(cat "$dir/.tarn-installed" 2>/dev/null)" != "$sum" ]; then
    echo "installed from another package-lock.json"
  elif [ ! -f "$dir/node_modules/.package-lock.json" ]; then
    echo "no node_modules/.package-lock.json"
  else
    node -e '
      const fs = require("fs"), path = require("path");
      const [dir, lock] = process.argv.slice(1);
      const packages = JSON.parse(fs.readFileSync(lock, "utf8")).packages;
      const lost = Object.keys(packages).find((name) => name !== "" && !packages[name].optional &&
        !fs.existsSync(path.join(dir, name, "package.json")));
      if (lost) console.log("no " + lost);' "$dir" "$tarn_web_node_lock"
  fi
}

# Prints npm's count of the packages it added (from its log, $1) and the size of the folder.
tarn_web_node_summary() {
  local added
  added=$(sed -n -E 's/^added ([0-9]+) packages?.*/\1/p' "$1" | tail -n 1)
  printf '%s packages, %s on disk\n' "${added:-?}" "$(tarn_size "$tarn_web_node_dir/node_modules")"
}

# Runs npm ci in the folder being installed, which removes what node_modules held first.
tarn_web_node_ci() (
  cd "$tarn_web_node_dir" && npm ci --no-audit --no-fund
)

# Installs puppeteer-core into folder $1 unless it holds the whole install already, saying why it
# installs when an install was there before; the stamp is written once npm ci has succeeded.
tarn_install_web_node() {
  tarn_web_node_dir=$1
  local lacks
  lacks=$(tarn_web_node_lacks "$tarn_web_node_dir")
  if [ -z "$lacks" ]; then
    return 0
  fi
  if [ -f "$tarn_web_node_dir/.tarn-installed" ]; then
    echo "set-up (web): ${tarn_web_node_dir#"$root"/} is not whole ($lacks): installing again"
  fi
  rm -f "$tarn_web_node_dir/.tarn-installed"
  mkdir -p "$tarn_web_node_dir"
  cp "$root/tests/web/package.json" "$tarn_web_node_lock" "$tarn_web_node_dir/"
  tarn_setup_step "set-up (web): puppeteer-core from npm into ${tarn_web_node_dir#"$root"/}" \
    "$tarn_setup_logs/npm.log" tarn_web_node_summary tarn_web_node_ci || return
  sha256sum <"$tarn_web_node_lock" | cut -d ' ' -f 1 >"$tarn_web_node_dir/.tarn-installed"
}
