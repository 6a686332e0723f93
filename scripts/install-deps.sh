#!/usr/bin/env bash
# Installs the Debian packages the project needs. With --play only what
# building and running the game and its server takes; with no argument also
# the test, benchmark, fuzzing and packaging tools.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
play_pkgs=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libbox2d-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev
  libboost1.81-dev libpqxx-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libcli11-dev libutfcpp-dev libcairo2-dev
  fonts-nanum fonts-dejavu-core
  xvfb xauth
)
dev_pkgs=(
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream man-db
  postgresql-15
)
case "${1:-}" in
  --play) pkgs=("${play_pkgs[@]}") ;;
  "") pkgs=("${play_pkgs[@]}" "${dev_pkgs[@]}") ;;
  *)
    echo "usage: $0 [--play]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
