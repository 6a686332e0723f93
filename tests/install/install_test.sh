#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed copy:
# from another folder, after the prefix moved, and from the Debian package;
# the desktop entry and metainfo must validate. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset ORBITKICK_ASSETS

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || fail "cmake --install"
p=$tmp/prefix
for f in bin/orbitkick bin/orbitkick-server share/orbitkick/fonts.ini share/orbitkick/img/sprites.ini \
  share/orbitkick/bck_pitch0.orbk share/applications/org.orbitkick.orbitkick.desktop \
  share/metainfo/org.orbitkick.orbitkick.metainfo.xml share/man/man6/orbitkick.6; do
  [ -s "$p/$f" ] || fail "not installed: $f"
done
for s in 16 24 32 48 64 128 256 512; do
  [ -s "$p/share/icons/hicolor/${s}x$s/apps/orbitkick.png" ] || fail "no ${s}px icon"
done
[ ! -e "$p/share/orbitkick/contact_sheet.png" ] || fail "the review sheet was installed"

# The data folder the man page names is the one installed to.
grep -qF "$p/share/orbitkick/" "$p/share/man/man6/orbitkick.6" || fail "man page names another data folder"

# Runs an installed binary headless from an unrelated folder to the lobby and
# draws its last frame, so every picture it shows is decoded; any stand-in art
# or missing data fails the run.
play() {
  local bin=$1 run=$tmp/run$RANDOM
  mkdir -p "$run" && cd "$run" && : >"$run/none.ini"
  echo "399 screenshot $run/lobby.png" >"$run/shot.txt"
  "$bin" --headless --save-dir "$run/save" --config "$run/none.ini" --frames 400 \
    --script "$run/shot.txt" --dump-state "$run/dump.json" 2>"$run/err" ||
    fail "$bin exited $?: $(cat "$run/err")"
  [ -s "$run/lobby.png" ] || fail "$bin drew no frame"
  cd - >/dev/null
  ! grep -E "stand-in|not found|missing" "$run/err" || fail "$bin ran without its data"
  grep -q '"room": *"rm_lobby"' "$run/dump.json" || fail "$bin did not reach the lobby"
}
play "$p/bin/orbitkick"
mv "$p" "$tmp/moved"
play "$tmp/moved/bin/orbitkick"

# The environment's folder wins, and a wrong one is said plainly.
mkdir -p "$tmp/empty" && : >"$tmp/none.ini"
ORBITKICK_ASSETS=$tmp/empty "$tmp/moved/bin/orbitkick" --headless --save-dir "$tmp/s2" \
  --config "$tmp/none.ini" --frames 5 2>"$tmp/err2" || fail "run with a wrong ORBITKICK_ASSETS"
grep -q "game data not found (looked in $tmp/empty)" "$tmp/err2" || fail "no word on missing data"

"$tmp/moved/bin/orbitkick" --version | grep -qx "orbitkick [0-9.]*" || fail "--version"
help=$("$tmp/moved/bin/orbitkick" --help)
for w in "Controls:" "Gamepad" "save folder" "window.ini" "[gamepad] dead_zone" "[servers] time"; do
  grep -qF -- "$w" <<<"$help" || fail "--help lacks $w"
done

desktop-file-validate "$tmp/moved/share/applications/org.orbitkick.orbitkick.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$tmp/moved/share/metainfo/org.orbitkick.orbitkick.metainfo.xml" \
  >"$tmp/as.log" || fail "appstreamcli: $(cat "$tmp/as.log")"
if command -v man >/dev/null; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$tmp/moved/share/man/man6/orbitkick.6" \
    >/dev/null 2>"$tmp/man.err"
  [ ! -s "$tmp/man.err" ] || fail "man page: $(cat "$tmp/man.err")"
fi

# The Debian package holds the same layout under /usr and runs unpacked.
if [ -f "$build/CPackConfig.cmake" ] && command -v dpkg-deb >/dev/null; then
  cpack --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
    fail "cpack: $(tail -5 "$tmp/cpack.log")"
  deb=$(ls "$tmp"/pkg/*.deb)
  dpkg-deb -f "$deb" Depends | grep -q fonts-nanum || fail "package does not need its fonts"
  dpkg-deb -f "$deb" Depends | grep -q libcurl4 || fail "package does not need libcurl"
  dpkg-deb -x "$deb" "$tmp/deb"
  grep -qF "/usr/share/orbitkick/" "$tmp/deb/usr/share/man/man6/orbitkick.6" ||
    fail "the package's man page names another data folder"
  ! readelf -S "$tmp/deb/usr/bin/orbitkick" | grep -q debug_info || fail "packaged game not stripped"
  play "$tmp/deb/usr/bin/orbitkick"
fi
echo "install test passed"
