#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors, runs
# the fuzzers for a bounded time and then the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DORBITKICK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j"$jobs"
if [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
fi
cd build-test
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$jobs" --timeout 900
