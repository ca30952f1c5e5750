# shellcheck shell=bash disable=SC2154 # root and build are common.sh's
# Sourced by scripts/run.sh for --watch: runs a program, and on every saved change of a file in
# its folder (and the folders of its sources, as the program table gives them) rebuilds it and
# starts it again. The running program is ended first; a build that fails prints the compiler's
# errors and leaves the last good build running until the next save. Ctrl-C ends the loop and the
# program. The watching is inotifywait's (inotify-tools).
#   tarn_watch NAME [ARGS...]   (never returns; root and build are common.sh's)

tarn_watch_program_pid= # the running program, or empty
tarn_watch_watcher_pid= # inotifywait
tarn_watch_folder=      # the loop's own files: inotifywait's messages

# Prints the folders to watch, one a line, as absolute paths: the program's folder and the
# folder of each of its sources.
tarn_watch_folders() {
  local name=$1 folder sources source
  IFS=$'\t' read -r folder sources < <(tarn_program_table | tarn_program_columns name folder sources |
    awk -F '\t' -v name="$name" '$1 == name { print $2 "\t" $3 }')
  echo "$root/$folder"
  for source in $sources; do
    case "$source" in
      /*) dirname "$source" ;;
      *) dirname "$root/$source" ;;
    esac
  done
}

# True when a changed file is one whose save should rebuild: not an editor's swap, backup, lock
# or temporary file (vim's .name.swp and 4913, emacs' .#name and #name#, name~, gedit's
# .goutputstream-*), which come and go beside the real save.
tarn_watch_counts() {
  local file
  file=$(basename "$1")
  case "$file" in
    .* | *~ | \#*\# | *.swp | *.swx | *.tmp) return 1 ;;
  esac
  [[ ! "$file" =~ ^[0-9]+$ ]]
}

# Ends the running program, if any: a termination signal, which tarn takes at the program's next
# frame; after 5 seconds without an end, a kill.
tarn_watch_stop_program() {
  local pid=$tarn_watch_program_pid tenths=0
  [ -n "$pid" ] || return 0
  tarn_watch_program_pid=
  kill -TERM "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt 50 ]; do
    sleep 0.1
    tenths=$((tenths + 1))
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Starts the program from its build folder, with the loop's standard input.
tarn_watch_start_program() {
  local name=$1
  shift
  (cd "$build/programs/$name" && exec "./$name" "$@") <&0 &
  tarn_watch_program_pid=$!
  echo "watch: started $name (process $tarn_watch_program_pid)"
}

# Says once how the program ended when it ended by itself (Escape, a crash).
tarn_watch_check_program() {
  local name=$1 pid=$tarn_watch_program_pid status=0
  [ -n "$pid" ] || return 0
  if ! kill -0 "$pid" 2>/dev/null; then
    tarn_watch_program_pid=
    wait "$pid" || status=$?
    echo "watch: $name ended with status $status; the next save starts it again"
  fi
}

# Ends the program and the watcher and removes the loop's files.
tarn_watch_cleanup() {
  tarn_watch_stop_program
  if [ -n "$tarn_watch_watcher_pid" ]; then
    kill "$tarn_watch_watcher_pid" 2>/dev/null || true
    wait "$tarn_watch_watcher_pid" 2>/dev/null || true
    tarn_watch_watcher_pid=
  fi
  if [ -n "$tarn_watch_folder" ]; then
    rm -rf "$tarn_watch_folder"
    tarn_watch_folder=
  fi
}

# Ends the loop on a signal, then ends the script by that signal, as a shell expects of a
# command stopped with Ctrl-C.
tarn_watch_end() {
  local signal=$1
  trap - INT TERM HUP EXIT
  echo "watch: ended"
  tarn_watch_cleanup
  kill -s "$signal" "$$"
  exit 1
}

# Builds the program; true when the build succeeded.
tarn_watch_build() {
  cmake --build "$build" --target "$1" --parallel "$(nproc)"
}

tarn_watch() {
  local name=$1 path more status
  shift
  if ! command -v inotifywait >/dev/null; then
    echo "scripts/run.sh --watch needs inotifywait (the Debian package inotify-tools):" >&2
    echo "scripts/setup.sh build installs it." >&2
    exit 1
  fi
  local folders=()
  mapfile -t folders < <(tarn_watch_folders "$name" | awk '!seen[$0]++')
  tarn_watch_folder=$(mktemp -d "${TMPDIR:-/tmp}/tarn-watch-XXXXXX")
  trap 'tarn_watch_end INT' INT
  trap 'tarn_watch_end TERM' TERM
  trap 'tarn_watch_end HUP' HUP
  trap 'tarn_watch_cleanup' EXIT

  # Editors save by writing the file (close_write), by renaming a temporary file over it
  # (moved_to) or by making it anew (create). The watches are in place before the first build,
  # so that no save made from then on is missed.
  local log=$tarn_watch_folder/inotifywait.log events
  exec {events}< <(exec inotifywait -m -r -e close_write,moved_to,create --format '%w%f' \
    "${folders[@]}" 2>"$log")
  tarn_watch_watcher_pid=$!
  until grep -q '^Watches established' "$log" 2>/dev/null; do
    if ! kill -0 "$tarn_watch_watcher_pid" 2>/dev/null; then
      cat "$log" >&2
      echo "watch: inotifywait could not watch ${folders[*]}" >&2
      exit 1
    fi
    sleep 0.05
  done

  local shown=()
  for path in "${folders[@]}"; do
    shown+=("${path#"$root"/}/")
  done
  echo "watch: each save in ${shown[*]} rebuilds $name and starts it again; Ctrl-C ends"
  if tarn_watch_build "$name"; then
    tarn_watch_start_program "$name" "$@"
  else
    echo "watch: the build failed (the errors are above); waiting for the next save"
  fi

  while true; do
    status=0
    read -r -t 1 -u "$events" path || status=$?
    if [ "$status" -gt 128 ]; then
      tarn_watch_check_program "$name"
      continue
    elif [ "$status" -ne 0 ]; then
      cat "$log" >&2
      echo "watch: inotifywait ended" >&2
      exit 1
    fi
    tarn_watch_counts "$path" || continue
    # An editor's save is a burst of events: wait until a fifth of a second passes without one.
    while read -r -t 0.2 -u "$events" more; do
      if tarn_watch_counts "$more"; then
        path=$more
      fi
    done
    echo "watch: ${path#"$root"/} changed: rebuilding $name"
    if tarn_watch_build "$name"; then
      tarn_watch_stop_program
      tarn_watch_start_program "$name" "$@"
    else
      tarn_watch_check_program "$name"
      if [ -n "$tarn_watch_program_pid" ]; then
        echo "watch: the build failed (the errors are above); the last build goes on running" \
          "until the next save"
      else
        echo "watch: the build failed (the errors are above); waiting for the next save"
      fi
    fi
  done
}
