#!/usr/bin/env bash
# Records the golden sessions anew from their scripts. Run it after a change
# that alters the game's behaviour on purpose, and commit the recordings with
# the change, saying why in the message:
#   tests/golden/record.sh BUILD/orbitkick
set -euo pipefail
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=C SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# name | extra arguments | script
sessions=(
  "tutorial|--seed 7|$scripts/tutorial_full.txt"
  "career_match|--seed 7 --room rm_planet --set tuto=13 --set system=1|$scripts/career_match.txt"
  "paused_match|--seed 11 --set tuto=13 --set nick=Nova7 --set planet=2 --set lv=2 --room rm_ingame --frames 1500|$here/sources/paused_match.txt"
  "watchdog_stall|--seed 5 --set tuto=13 --set nick=Nova7 --room rm_ingame --frames 2400|$here/sources/watchdog_stall.txt"
)
for s in "${sessions[@]}"; do
  IFS='|' read -r name args script <<<"$s"
  rm -rf "$work/save"
  # Dumps and screenshots the script asks for land in the scratch folder.
  (cd "$work" && "$bin" --headless --save-dir save $args --script "$script" --record rec.txt)
  # Replays take the same arguments minus the seed, which the header keeps.
  replay_args=$(sed -E 's/--seed [0-9]+ ?//; s/--frames [0-9]+ ?//' <<<"$args")
  {
    head -n 1 "$work/rec.txt"
    echo "# args: $replay_args"
    tail -n +2 "$work/rec.txt"
  } >"$here/$name.rec"
  echo "recorded $name ($(grep -c '^# check' "$here/$name.rec") checks)"
done
