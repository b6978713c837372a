#!/usr/bin/env bash
# The kiosk session as near as a machine without a screen, a seat or a GPU allows: the
# package's kiosk-session runs cage on wlroots' headless backend with software rendering,
# as an ordinary user, with the packaged quizmoor on Qt's Wayland platform; grim takes a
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
  [ -n "$session_pid" ] && kill -KILL "$session_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for cmd in cage grim runuser; do
  command -v "$cmd" >/dev/null || { echo "kiosk trial: $cmd is missing"; exit 1; }
done
mkdir -p "$work/home/Documents" "$work/run"
chown -R "$user" "$work/home" "$work/run"
chmod 700 "$work/run"
as_user=(runuser -u "$user" -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/home"
  XDG_RUNTIME_DIR="$work/run" RUNTIME_DIRECTORY="$work/run"
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
  QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland
  QUIZMOOR_KIOSK_PROGRAM="$root/usr/bin/quizmoor")

"${as_user[@]}" "$root/usr/lib/quizmoor/kiosk-session" >"$work/session.log" 2>&1 &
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
shot="$work/run/kiosk.png"
"${as_user[@]}" WAYLAND_DISPLAY=wayland-0 grim "$shot" || { echo "kiosk trial: grim failed"; cat "$work/session.log"; exit 1; }
if [ -n "$picture" ]; then cp "$shot" "$picture"; fi
# A picture of the home screen, not of an empty output: a plain output compresses to
# almost nothing.
size="$(stat -c %s "$shot")"
[ "$size" -gt 20000 ] || { echo "kiosk trial: the picture is nearly empty ($size bytes)"; exit 1; }

kill -TERM "$session_pid"
status=0
wait "$session_pid" || status=$?
session_pid=""
[ "$status" = 0 ] || { echo "kiosk trial: the session ended with $status"; cat "$work/session.log"; exit 1; }
grep -q "收到信号 SIGTERM" "$log" || { echo "kiosk trial: quizmoor did not log the signal"; exit 1; }
[ ! -e "$work/home/Documents/default.sqlite-wal" ] || { echo "kiosk trial: the bank's -wal was left"; exit 1; }
echo "kiosk trial: quizmoor ran under cage (headless, pixman), grim took $(stat -c %s "$shot") bytes, TERM ended it with 0"
