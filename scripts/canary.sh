#!/usr/bin/env bash
# A canary home for the test command: a home that looks lived in (a settings file, a bank
# in the documents folder, a log folder), recorded file by file, and checked byte for byte
# after the run. Nothing the tests, the package check or the Wine tests start may reach it.
#   scripts/canary.sh make RUN    makes RUN/home and records it in RUN/manifest
#   scripts/canary.sh check RUN   fails naming what was created, changed or removed in RUN/home
#   scripts/canary.sh run RUN COMMAND...   runs COMMAND with HOME and the XDG folders in RUN/home
#   scripts/canary.sh selftest    checks that check sees a created, a changed and a removed file
set -euo pipefail

# One line per entry below the home, sorted: type, mode, path and, for a file, its sha256
# (for a link, its target).
manifest() {
  (
    cd "$1"
    find . -mindepth 1 -printf '%y %m %p\n' | LC_ALL=C sort -k3 | while read -r type mode path; do
      case "$type" in
        f) echo "$path	$type $mode $(sha256sum <"$path" | cut -c1-64)" ;;
        l) echo "$path	$type $(readlink "$path")" ;;
        *) echo "$path	$type $mode" ;;
      esac
    done
  )
}

make_home() {
  local run="$1" home="$1/home"
  mkdir -p "$home/.config/quizmoor" "$home/.local/share/quizmoor/logs" "$home/.local/state" "$home/.cache" \
    "$home/Documents/backgrounds"
  cat >"$home/.config/quizmoor/quizmoor.ini" <<'INI'
[General]
; canary: the operator's own settings; a test must never read, change or delete this file
TITLE=canary station
QUIZ_DURATION=17
PASS_RATE=61
INI
  printf 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n' >"$home/.config/user-dirs.dirs"
  if command -v sqlite3 >/dev/null 2>&1; then
    sqlite3 "$home/Documents/default.sqlite" \
      "CREATE TABLE canary(note TEXT); INSERT INTO canary VALUES('the operator''s own bank');"
  else
    echo "canary: the operator's own bank" >"$home/Documents/default.sqlite"
  fi
  echo "canary background" >"$home/Documents/backgrounds/bg_1.jpg"
  echo "[canary] INFO: the operator's own log" >"$home/.local/share/quizmoor/logs/app_log.txt"
  echo "canary" >"$home/.local/state/canary"
  echo "canary" >"$home/.cache/canary"
  manifest "$home" >"$run/manifest"
}

# Prints what differs between the manifest and the home now; fails when anything does.
check_home() {
  local run="$1" home="$1/home"
  local -A before=() after=()
  local path rest
  while IFS=$'\t' read -r path rest; do before["$path"]="$rest"; done <"$run/manifest"
  while IFS=$'\t' read -r path rest; do after["$path"]="$rest"; done < <(manifest "$home")
  local report=()
  for path in "${!after[@]}"; do
    if [ -z "${before[$path]+x}" ]; then
      report+=("created: ${path#./}")
    elif [ "${before[$path]}" != "${after[$path]}" ]; then
      report+=("changed: ${path#./}")
    fi
  done
  for path in "${!before[@]}"; do
    [ -n "${after[$path]+x}" ] || report+=("removed: ${path#./}")
  done
  [ "${#report[@]}" = 0 ] && return 0
  echo "FAIL: the test run reached the canary home $home (HOME and the XDG folders):"
  local line file
  while read -r line; do
    echo "  $line"
    file="$home/${line#*: }"
    # A small text file shows what was written into it.
    if [ -f "$file" ] && [ "$(stat -c %s "$file")" -le 4096 ] && grep -Iq . "$file" 2>/dev/null; then
      head -n 5 "$file" | sed 's/^/      | /'
    fi
  done < <(printf '%s\n' "${report[@]}" | LC_ALL=C sort -k2)
  return 1
}

run_in_home() {
  local home="$1/home"
  shift
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" XDG_DOCUMENTS_DIR="$home/Documents" "$@"
}

selftest() {
  local run
  run="$(mktemp -d)"
  trap 'rm -rf "$run"' RETURN
  make_home "$run"
  check_home "$run" >/dev/null || { echo "canary selftest: a fresh canary home does not match its manifest"; return 1; }
  run_in_home "$run" sh -c 'echo "BANK_SYNC_URL=x" >"$XDG_CONFIG_HOME/quizmoor/quizmoor.ini"; rm "$HOME/.cache/canary";
    mkdir "$HOME/Documents/screensavers"; : >"$HOME/Documents/screensavers/new.png"'
  local out
  out="$(check_home "$run")" && { echo "canary selftest: check missed the changes"; return 1; }
  for want in "changed: .config/quizmoor/quizmoor.ini" "removed: .cache/canary" "created: Documents/screensavers" \
    "created: Documents/screensavers/new.png"; do
    grep -qF "$want" <<<"$out" || { echo "canary selftest: check did not report \"$want\":"; echo "$out"; return 1; }
  done
  [ "$(grep -c '^  [a-z]*:' <<<"$out")" = 4 ] || { echo "canary selftest: check reported more than it should:"; echo "$out"; return 1; }
}

case "${1:-}" in
  make) make_home "$2" ;;
  check) check_home "$2" ;;
  run) run="$2"; shift 2; run_in_home "$run" "$@" ;;
  selftest) selftest ;;
  *) echo "usage: $0 make|check|run RUN [COMMAND...] | selftest" >&2; exit 2 ;;
esac
