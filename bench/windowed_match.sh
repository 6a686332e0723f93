#!/usr/bin/env bash
# A windowed match under Xvfb on a machine without a GPU: peak memory and CPU
# time per real second of the game as it chooses its renderer (auto), next to
# the same run forced onto OpenGL (Mesa's software rasteriser here).
# Targets for auto: peak memory <= 120 MB, CPU <= 0.3 s per real second.
#   bench/windowed_match.sh BUILD/orbitkick [FRAMES]
set -euo pipefail
bin=$(realpath "$1")
frames=${2:-1800}
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for n in $(seq 90 130); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=:$n; break; fi
done
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
export DISPLAY=$display SDL_AUDIODRIVER=dummy LANG=C
unset SDL_VIDEODRIVER

run() {  # name renderer
  printf '[display]\nrenderer=%s\n' "$2" >"$work/$1.ini"
  rm -rf "$work/save"
  "$bin" --config "$work/$1.ini" --renderer --save-dir "$work/save" 2>/dev/null | sed "s/^/  $1: /"
  /usr/bin/time -f '%M %U %S %e' -o "$work/$1.time" \
    "$bin" --config "$work/$1.ini" --save-dir "$work/save" --seed 3 --set tuto=13 \
    --room rm_ingame --frames "$frames" 2>/dev/null
  read -r kb user sys wall <"$work/$1.time"
  awk -v n="$1" -v kb="$kb" -v u="$user" -v s="$sys" -v w="$wall" 'BEGIN {
    printf "  %-12s peak %6.1f MB   CPU %5.2f s in %5.2f s: %.3f s per real second\n",
           n, kb / 1024, u + s, w, (u + s) / w }'
}

echo "windowed match under Xvfb, $frames frames at 60 per second"
run auto auto
run opengl accelerated
echo "targets for auto: peak <= 120 MB, CPU <= 0.3 s per real second"
