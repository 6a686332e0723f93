#!/usr/bin/env bash
# Cold start to the first drawn frame: from starting the process to its first
# SDL_RenderPresent, for the game started on an existing save folder and for
# a bare SDL program that opens a window and draws one frame. A preloaded
# library notes the time of that first present and ends the process there,
# the same for both. Same video driver (dummy unless SDL_VIDEODRIVER says
# otherwise), run alternately in the same run; medians of RUNS each.
# Target: the game within 2 x the bare program.
#   bench/cold_start.sh BUILD [RUNS]
set -euo pipefail
build=$(realpath "$1")
runs=${2:-31}
game=${GAME:-$build/orbitkick}
bare=$build/bench/cold_start/bench_bare_sdl
stop=$build/bench/cold_start/bench_first_frame_exit.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LANG=C
: >"$work/empty.ini"
game=("$game" --config "$work/empty.ini" --save-dir "$work/save" --frames 1)
"${game[@]}" >/dev/null 2>&1  # the save folder exists from here on, as for a returning player

export COLD_START_STAMP=$work/stamp
ms() {  # command... -> milliseconds from its start to its first drawn frame
  rm -f "$COLD_START_STAMP"
  local t0=$EPOCHREALTIME
  LD_PRELOAD=$stop "$@" >/dev/null 2>&1 || true
  [[ -s $COLD_START_STAMP ]] || { echo "cold_start: $1 drew no frame" >&2; exit 1; }
  awk -v a="$t0" -v b="$(cat "$COLD_START_STAMP")" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'
}
for _ in $(seq "$runs"); do
  ms "$bare" >>"$work/bare"
  ms "${game[@]}" >>"$work/game"
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
b=$(median "$work/bare")
g=$(median "$work/game")
echo "cold start to first drawn frame, $SDL_VIDEODRIVER video, median of $runs runs each"
printf '  bare SDL program  %8.2f ms  (%d shared libraries)\n' "$b" "$(ldd "$bare" | wc -l)"
printf '  orbitkick         %8.2f ms  (%d shared libraries)\n' "$g" "$(ldd "${game[0]}" | wc -l)"
awk -v g="$g" -v b="$b" 'BEGIN { printf "  ratio %.2f x (target <= 2 x)\n", g / b }'
