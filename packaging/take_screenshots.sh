#!/usr/bin/env bash
# Photographs the updater's message boxes as a Japanese Windows user sees
# them, for the README: the completion box and the not-installed box.
#
#   packaging/take_screenshots.sh [path/to/FernholtUpdate.exe]
#
# The exe defaults to build/windows/FernholtUpdate.exe. Writes
# docs/images/completed-box.png and docs/images/not-installed-box.png.
# Runs the exe under Wine in a private prefix on a virtual X display of its
# own; touches neither ~/.wine nor any running display. Needs what
# scripts/setup-debian.sh installs (wine, xvfb, imagemagick, x11-utils and a
# Japanese font).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/windows/FernholtUpdate.exe}
images=$root/docs/images

fail() { echo "take_screenshots: $*" >&2; exit 1; }

[ -f "$exe" ] || fail "no $exe: build it first (cmake --build --preset windows)"
exe=$(realpath "$exe")
for tool in Xvfb wine wineboot wineserver xwininfo import fc-list; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup-debian.sh"
done
# Without a font that has Japanese glyphs Wine draws every character as a box.
fc-list :lang=ja family | grep -q . || fail "no Japanese font: run scripts/setup-debian.sh"

work=$(mktemp -d /tmp/fernholt-shots.XXXXXX)
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all
# Code page 932, as on a Japanese Windows; the messages are Shift-JIS bytes.
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
# No Mono or Gecko install prompt while the prefix is made.
export WINEDLLOVERRIDES='mscoree=;mshtml='

xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A display number no other server holds: Xvfb picks it and reports it.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.2; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(tr -d '\n' <"$work/display")

echo "Making a Wine prefix in $WINEPREFIX"
wineboot -i >"$work/wineboot.log" 2>&1
wineserver -w
# Xvfb has no window manager, so Wine draws the frames and captions itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
# Debian's Wine does not find its own Marlett, which draws the close button.
fonts=$WINEPREFIX/drive_c/windows/Fonts
if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ ! -f "$fonts/marlett.ttf" ]; then
  cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
fi
wineserver -w

# A game installation with an empty save (the HS, ID and CD sections, each
# with a zero count) and the player's folder holding the exe and Add.txt.
save_dir=$WINEPREFIX/drive_c/Games/Fernholt/save
mkdir -p "$save_dir" "$work/player"
printf 'HS\0\0\0\0ID\0\0\0\0CD\0\0\0\0' >"$save_dir/GlobalData.sav"
cp "$exe" "$work/player/FernholtUpdate.exe"
cp "$root/packaging/Add.txt" "$work/player/Add.txt"

# Prints the box's geometry (WxH+X+Y) once Wine has mapped a window whose
# caption is $1.
wait_for_box() {
  local info
  for _ in $(seq 120); do
    if info=$(xwininfo -name "$1" 2>/dev/null) && grep -q 'Map State: IsViewable' <<<"$info"; then
      sleep 1  # mapped is not yet painted
      info=$(xwininfo -name "$1")
      awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
           /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
           END {printf "%sx%s+%s+%s\n", w, h, x, y}' <<<"$info"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# Runs the exe, photographs the box captioned $1 into $2 and ends the run.
shoot() {
  local caption=$1 out=$2 geometry
  (cd "$work/player" && exec wine FernholtUpdate.exe) >"$work/run.log" 2>&1 &
  local run_pid=$!
  geometry=$(wait_for_box "$caption") || fail "no box captioned $caption appeared"
  import -window root -crop "$geometry" +repage -strip \
    -define png:exclude-chunks=date,time "$out"
  echo "Wrote $out ($geometry)"
  wineserver -k
  wait "$run_pid" 2>/dev/null || true
}

mkdir -p "$images"
empty_save_bytes=18
identifiers=$(tail -n +2 "$root/packaging/Add.txt" | grep -c '^[0-9]')

# 1. Installed, Add.txt beside the exe: the save grows and the box says done.
wine reg add 'HKCU\Software\VORLANE\Fernholt' /v INSTALLDIR /t REG_SZ /d 'C:\Games\Fernholt\' /f >/dev/null
shoot 完了 "$images/completed-box.png"
# The box is only worth showing if the run really did its work.
[ "$(stat -c %s "$save_dir/GlobalData.sav")" -eq $((empty_save_bytes + 4 * identifiers)) ] ||
  fail "the save did not grow by $identifiers identifiers"
[ "$(stat -c %s "$save_dir/GlobalData.bak")" -eq "$empty_save_bytes" ] ||
  fail "GlobalData.bak is not the previous save"

# 2. No registry entry: the game counts as not installed.
wine reg delete 'HKCU\Software\VORLANE' /f >/dev/null
before=$(sha256sum <"$save_dir/GlobalData.sav")
shoot エラー "$images/not-installed-box.png"
[ "$(sha256sum <"$save_dir/GlobalData.sav")" = "$before" ] || fail "the save changed"
