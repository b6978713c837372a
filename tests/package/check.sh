#!/usr/bin/env bash
# Checks the Debian package: its files, its fields, and the installed program starting to
# its first frame under Xvfb and quitting, and quizbank counting a fresh bank.
# Usage: tests/package/check.sh PACKAGE.deb
# With QUIZMOOR_PACKAGE_INSTALL=1 (CI) the package is installed into the system with
# apt-get and removed again afterwards; otherwise its files are unpacked into a temporary
# folder and run from there.
set -euo pipefail
deb="$(readlink -f "$1")"
version="$(cd "$(dirname "$0")/../.." && sed -n 's/^project(quizmoor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Files: exactly these (no test, tool or benchmark slipped in).
expected="$(sort <<'LIST'
./lib/systemd/system/quizmoor-kiosk@.service
./usr/lib/quizmoor/kiosk-session
./usr/sbin/quizmoor-kiosk
./usr/share/doc/quizmoor/changelog.gz
./usr/share/doc/quizmoor/copyright
./usr/share/man/man1/quizbank.1.gz
./usr/share/man/man1/quizmoor.1.gz
./usr/share/man/man8/quizmoor-kiosk.8.gz
./usr/bin/quizbank -> ../lib/quizmoor/quizbank
./usr/bin/quizmoor
./usr/lib/quizmoor/data/assets/images/1.jpg
./usr/lib/quizmoor/data/assets/images/2.jpg
./usr/lib/quizmoor/data/assets/images/3.jpg
./usr/lib/quizmoor/data/assets/images/4.jpg
./usr/lib/quizmoor/data/assets/images/5.jpg
./usr/lib/quizmoor/data/assets/images/6.jpg
./usr/lib/quizmoor/data/assets/images/7.jpg
./usr/lib/quizmoor/data/assets/images/8.jpg
./usr/lib/quizmoor/data/assets/images/logo.png
./usr/lib/quizmoor/data/libapp.so
./usr/lib/quizmoor/quizbank
./usr/lib/quizmoor/quizmoor
./usr/share/applications/quizmoor.desktop
./usr/share/icons/hicolor/512x512/apps/quizmoor.png
LIST
)"
listing="$(dpkg-deb -c "$deb")"
actual="$(echo "$listing" | awk '$1 !~ /^d/ { $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' | sort)"
[ "$actual" = "$expected" ] || fail "file list differs:
$(diff <(echo "$expected") <(echo "$actual") || true)"
echo "$listing" | grep '^-rwxr-xr-x .* ./usr/bin/quizmoor$' >/dev/null || fail "the launcher is not executable"

# Fields.
[ "$(dpkg-deb -f "$deb" Package)" = quizmoor ] || fail "package name"
case "$(dpkg-deb -f "$deb" Version)" in "$version"+*) ;; *) fail "version $(dpkg-deb -f "$deb" Version) is not $version+N" ;; esac
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "architecture"
depends="$(dpkg-deb -f "$deb" Depends)"
# Found by dpkg-shlibdeps, and listed by hand for what is loaded at run time.
for want in libqt6quick6 libqt6dbus6 libsodium23 libzip4 libsqlite3-0 libxss1 libc6 \
  qml6-module-qtquick qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes \
  qml6-module-qtqml-workerscript libqt6gui6 libssl3 fonts-noto-cjk fonts-noto-cjk-extra qt6-translations-l10n; do
  echo "$depends" | grep -E "(^|, )$want( |,|$)" >/dev/null || fail "Depends lacks $want: $depends"
done

# One entry per dependency, and nothing recommended that the kiosk does not use.
dups="$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | uniq -d)"
[ -z "$dups" ] || fail "Depends lists twice: $dups"
[ "$(dpkg-deb -f "$deb" Recommends)" = "cage, xwayland" ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
echo "$depends" | grep -q "libgooglepinyin0" || fail "Depends lacks the pinyin engine: $depends"

# Debian's own checks: no error (the run fails on one), warnings shown.
if command -v lintian >/dev/null 2>&1; then
  lint_status=0
  lint="$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1)" || lint_status=$?
  lint="$(echo "$lint" | grep -v 'running with root privileges' || true)"
  [ "$lint_status" = 0 ] || fail "lintian:
$lint"
  [ -z "$lint" ] || echo "lintian: $lint"
else
  fail "lintian is not installed (scripts/deps.sh test)"
fi

work="$(mktemp -d)"
xvfb_pid=""
installed=0
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if [ "$installed" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quizmoor >/dev/null 2>&1 || true
    rm -rf /usr/lib/quizmoor # the logs a root run wrote beside the program
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ "${QUIZMOOR_PACKAGE_INSTALL:-0}" = 1 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
  installed=1
  root=""
else
  dpkg-deb -x "$deb" "$work/root"
  root="$work/root"
fi

# A fresh home: no settings, no bank.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_STATE_HOME="$work/home/.local/state" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME/Documents"
unset XDG_DOCUMENTS_DIR

display=80
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display}" ] && break; sleep 0.05; done

out="$(DISPLAY=":$display" QT_QPA_PLATFORM=xcb QUIZMOOR_EXIT_AFTER_FIRST_FRAME=1 timeout 60 "$root/usr/bin/quizmoor" 2>&1)" \
  && code=0 || code=$?
[ "$code" = 0 ] || fail "quizmoor ended with $code: $out"
echo "$out" | grep -q '^first frame' || fail "quizmoor drew no first frame: $out"

# The packaged program says its version without a display, and so does quizbank.
version_line="$(env -u DISPLAY "$root/usr/lib/quizmoor/quizmoor" --version 2>&1)" || fail "quizmoor --version: $version_line"
[ "$version_line" = "quizmoor $(dpkg-deb -f "$deb" Version)" ] || fail "quizmoor --version says: $version_line"
"$root/usr/lib/quizmoor/quizbank" --version 2>&1 | grep -q "^quizbank $(dpkg-deb -f "$deb" Version)$" || fail "quizbank --version"

# The kiosk session under cage, headless (QUIZMOOR_KIOSK_TRIAL=0 skips it).
if [ "${QUIZMOOR_KIOSK_TRIAL:-1}" != 0 ]; then
  chmod 755 "$work"
  timeout 120 "$(dirname "$0")/kiosk.sh" "${root:-/}" "${QUIZMOOR_KIOSK_PICTURE:-}" || fail "the kiosk trial"
fi

count="$(timeout 30 "$root/usr/bin/quizbank" count 2>&1)" && code=0 || code=$?
[ "$code" = 0 ] && [ "$count" = 0 ] || fail "quizbank count on a fresh bank gave $code: $count"

if [ "$failures" != 0 ]; then
  echo "package check: $failures failure(s)"
  exit 1
fi
echo "package check: $(basename "$deb") passed ($(du -k "$deb" | cut -f1) KiB)"
