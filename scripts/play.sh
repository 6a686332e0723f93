#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it in a window. With no
# display (a server, CI) it starts under Xvfb. Arguments go to the game. When
# the settings name no server, a local one runs for as long as the game does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBITKICK_TESTS=OFF -DORBITKICK_BENCH=OFF
cmake --build build -j"$(nproc)" --target orbitkick orbitkick-server
server_pid="$(bash scripts/local-server.sh ./build/server/orbitkick-server)"
if [ -n "$server_pid" ]; then
  trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
fi
run=(./build/orbitkick "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the game under Xvfb." >&2
  run=(xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}")
fi
"${run[@]}"
