#!/bin/sh
# Runs one test in a home of its own: HOME and the XDG folders (set by CTest) point into
# the folder given, made fresh here. Every test keeps to its own private home (testhome.h),
# so anything left in this one is something the test would have written into a person's
# home: the test fails, naming it.
# Usage: inhome.sh HOME COMMAND...
set -u
home="$1"
shift
case "$home" in
  */tests/homes/*) ;;
  *) echo "inhome.sh: $home is not a test home under the build tree" >&2; exit 2 ;;
esac
rm -rf "$home"
mkdir -p "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache" "$home/Documents"
"$@"
status=$?
left="$(cd "$home" && find . -mindepth 1 ! -path ./.config ! -path ./.local ! -path ./.local/share \
  ! -path ./.local/state ! -path ./.cache ! -path ./Documents | LC_ALL=C sort)"
if [ -n "$left" ]; then
  echo "FAIL: the test wrote into the home CTest gave it ($home), not into a private home of its own:"
  echo "$left" | sed 's|^\./|  |'
  [ "$status" != 0 ] || status=1
fi
exit "$status"
