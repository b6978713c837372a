#!/usr/bin/env bash
# The kiosk session as near as a machine without a screen, a seat or a GPU allows: the
# package's kiosk-session runs cage on wlroots' headless backend with software rendering,
# as an ordinary user, with the packaged quizmoor on cage's Xwayland (as the unit runs it, for
# the on-screen keyboard's sake); grim takes a
# picture of the output once the home screen is up, and a TERM to the session ends
# quizmoor as its exit button does (status 0, the bank closed).
# Usage: tests/package/kiosk.sh ROOT [PICTURE.png]   (ROOT: the package unpacked, or "/")
set -euo pipefail
root="${1%/}"
picture="${2:-}"
user=nobody
work="$(mktemp -d)"
chmod 755 "$work"
session_pid=""
cleanup() {
  # The session runs in a process group of its own: cage and quizmoor go with it.
  [ -n "$session_pid" ] && kill -KILL -- "-$session_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for cmd in cage grim runuser setsid import xdotool pgrep; do
  command -v "$cmd" >/dev/null || { echo "kiosk trial: $cmd is missing"; exit 1; }
done
mkdir -p "$work/home/Documents" "$work/run"
chown -R "$user" "$work/home" "$work/run"
chmod 700 "$work/run"
as_user=(runuser -u "$user" -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/home"
  XDG_RUNTIME_DIR="$work/run" RUNTIME_DIRECTORY="$work/run"
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
  QT_QPA_PLATFORM=xcb XDG_SESSION_TYPE=wayland
  QUIZMOOR_KIOSK_PROGRAM="$root/usr/bin/quizmoor")

setsid "${as_user[@]}" "$root/usr/lib/quizmoor/kiosk-session" >"$work/session.log" 2>&1 &
session_pid=$!
log="$work/home/.local/share/quizmoor/logs/app_log.txt"
up=0
for _ in $(seq 300); do
  if [ -f "$log" ] && grep -q "数据库初始化成功" "$log" 2>/dev/null && [ -S "$work/run/wayland-0" ]; then
    up=1
    break
  fi
  kill -0 "$session_pid" 2>/dev/null || break
  sleep 0.1
done
[ "$up" = 1 ] || { echo "kiosk trial: quizmoor did not come up under cage"; cat "$work/session.log"; exit 1; }
sleep 2 # the home screen's first frames
# quizmoor's window on cage's Xwayland: full screen, and the home screen drawn in it.
quizmoor_pid="$(cat "$work/run/quizmoor-kiosk.pid")"
display="$(tr '\0' '\n' <"/proc/$quizmoor_pid/environ" | sed -n 's/^DISPLAY=//p')"
x_as_user=(runuser -u "$user" -- env DISPLAY="$display")
window="$("${x_as_user[@]}" xdotool search --name '^quizmoor$' 2>/dev/null | head -1)"
[ -n "$window" ] || { echo "kiosk trial: no quizmoor window on $display"; cat "$work/session.log"; exit 1; }
geometry="$("${x_as_user[@]}" xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')"
[ "$geometry" = 1280x720 ] || { echo "kiosk trial: the window is $geometry, not the output's 1280x720"; exit 1; }
shot="$work/run/kiosk.png"
"${x_as_user[@]}" import -window "$window" "$shot" || { echo "kiosk trial: no picture of the window"; exit 1; }
if [ -n "$picture" ]; then cp "$shot" "$picture"; fi
# The home screen, not an empty window: a plain one compresses to almost nothing.
size="$(stat -c %s "$shot")"
[ "$size" -gt 20000 ] || { echo "kiosk trial: the window is nearly empty ($size bytes)"; exit 1; }
grim_note="grim: no picture"
if "${as_user[@]}" WAYLAND_DISPLAY=wayland-0 grim "$work/run/output.png" 2>/dev/null; then
  grim_note="grim: $(stat -c %s "$work/run/output.png") bytes of the output"
fi

# As systemd stops the unit: TERM to the session script itself (runuser would end it
# on its own terms).
script_pid="$(pgrep -P "$session_pid" -f kiosk-session | head -1)"
[ -n "$script_pid" ] || { echo "kiosk trial: no session script under $session_pid"; exit 1; }
kill -TERM "$script_pid"
status=0
wait "$session_pid" || status=$?
session_pid=""
[ "$status" = 0 ] || { echo "kiosk trial: the session ended with $status"; cat "$work/session.log"; exit 1; }
grep -q "收到信号 SIGTERM" "$log" || { echo "kiosk trial: quizmoor did not log the signal"; exit 1; }
[ ! -e "$work/home/Documents/default.sqlite-wal" ] || { echo "kiosk trial: the bank's -wal was left"; exit 1; }
echo "kiosk trial: quizmoor ran under cage (headless, pixman) full screen ($size bytes pictured; $grim_note); TERM ended it with 0"
