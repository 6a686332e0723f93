#!/usr/bin/env bash
# Records the golden sessions anew from their scripts. Run it after a change
# that alters the game's behaviour on purpose, and commit the recordings with
# the change, saying why in the message:
#   tests/golden/record.sh BUILD/orbitkick
# Sessions that go online talk to a real orbitkick-server (from the same
# build folder) on a free loopback port; their recordings replay with none.
set -euo pipefail
bin=$(realpath "$1")
server_bin=$(dirname "$bin")/server/orbitkick-server
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../scripts
work=$(mktemp -d)
server_pid=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export LANG=C SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# No settings file of this machine's leaks into a recording.
export XDG_CONFIG_HOME=$work/config

# The server with what the online sessions use: a Meteor coupon and an account.
"$server_bin" --db "$work/server.db" coupon add --type m --amount 2500 --code GOLDEN250000 >/dev/null
token=$("$server_bin" --db "$work/server.db" account add --label golden 2>/dev/null)
"$server_bin" --db "$work/server.db" --port 0 >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q '^listening on' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -nE 's/^listening on .*:([0-9]+)$/\1/p' "$work/server.out")
[[ -n $port ]] || { echo "the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
online=$work/online.ini
printf '[servers]\ntime=http://127.0.0.1:%s\ncoupon=http://127.0.0.1:%s\ncloud=http://127.0.0.1:%s\n[cloud]\ntoken=%s\n' \
  "$port" "$port" "$port" "$token" >"$online"

# name | extra arguments | script. "@online" stands for the settings of the
# live server while recording and for sources/offline.ini (no server, a
# token of the same form) when replaying.
sessions=(
  "tutorial|--seed 7|$scripts/tutorial_full.txt"
  "career_match|--seed 7 --room rm_planet --set tuto=13 --set system=1|$scripts/career_match.txt"
  "paused_match|--seed 11 --set tuto=13 --set nick=Nova7 --set planet=2 --set lv=2 --room rm_ingame --frames 1500|$here/sources/paused_match.txt"
  "watchdog_stall|--seed 5 --set tuto=13 --set nick=Nova7 --room rm_ingame --frames 2400|$here/sources/watchdog_stall.txt"
  "coupon|--seed 3 @online --set tuto=13 --set nick=Nova7 --room rm_money|$here/sources/coupon.txt"
  "cloud_upload|--seed 3 @online --room rm_lobby|$here/sources/cloud_upload.txt"
  "cloud_download|--seed 4 @online --room rm_lobby|$here/sources/cloud_download.txt"
)
for s in "${sessions[@]}"; do
  IFS='|' read -r name args script <<<"$s"
  rm -rf "$work/save"
  # Dumps and screenshots the script asks for land in the scratch folder.
  (cd "$work" && "$bin" --headless --save-dir save ${args//@online/--config $online} \
    --script "$script" --record rec.txt)
  # Replays take the same arguments minus the seed, which the header keeps.
  replay_args=$(sed -E 's/--seed [0-9]+ ?//; s/--frames [0-9]+ ?//; s#@online#--config {golden}/sources/offline.ini#' <<<"$args")
  {
    head -n 1 "$work/rec.txt"
    echo "# args: $replay_args"
    tail -n +2 "$work/rec.txt"
  } >"$here/$name.rec"
  echo "recorded $name ($(grep -c '^# check' "$here/$name.rec") checks, $(grep -c ' http ' "$here/$name.rec") replies)"
done
