#!/usr/bin/env bash
# Starts a local orbitkick-server for the game when its settings name no server: SQLite in
# the data folder, on the address the game uses by default, and a cloud account whose token
# goes into the settings file once. Prints the server's process id; the caller stops it.
#   scripts/local-server.sh SERVER_BINARY
set -euo pipefail
bin="$1"
port="${ORBITKICK_LOCAL_PORT:-8470}"
config="${XDG_CONFIG_HOME:-$HOME/.config}/orbitkick/orbitkick.ini"
data="${XDG_DATA_HOME:-$HOME/.local/share}/orbitkick-server"

# A [servers] section naming any server means the player set up their own.
if [ -f "$config" ] && awk '
  /^[ \t]*\[/ { s = $0; gsub(/[][ \t\r]/, "", s); next }
  s == "servers" { k = $0; sub(/=.*/, "", k); gsub(/[ \t]/, "", k)
                   if (k == "time" || k == "coupon" || k == "cloud") found = 1 }
  END { exit !found }' "$config"; then
  exit 0
fi

umask 077
mkdir -p "$data" "$(dirname "$config")"
db="$data/server.db"
if [ ! -f "$config" ] || ! grep -q '^[[:space:]]*\[cloud\]' "$config"; then
  token="$("$bin" --db "$db" account add --label "this machine" 2>/dev/null)"
  printf '\n[cloud]\ntoken = %s\n' "$token" >>"$config"
fi
out="$data/listening"
rm -f "$out"
"$bin" --db "$db" --listen 127.0.0.1 --port "$port" >"$out" 2>>"$data/server.log" &
pid=$!
for _ in $(seq 50); do
  if grep -q '^listening on' "$out" 2>/dev/null; then
    echo "$pid"
    exit 0
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "Local server did not start (is port $port taken?): see $data/server.log" >&2
    exit 0
  fi
  sleep 0.1
done
echo "Local server is slow to start: see $data/server.log" >&2
echo "$pid"
