#!/bin/bash
# A long run of the kill test: the real game killed at random moments of a
# stream of saving actions (coupon redemptions against our own server on
# loopback, training and market purchases, matches played to their result,
# kept option changes), started again, and its save folder checked. Prints
# the figures, in all and per kind (torn saves, lost coupons, stale
# temporary files).
#   scripts/kill_test.sh [TRIALS] [BUILD_DIR]      (default 3000 trials, build-test)
set -euo pipefail
cd "$(dirname "$0")/.."
trials="${1:-3000}"
build="${2:-build-test}"
if [[ ! -x "$build/tests/test_app" || ! -x "$build/orbitkick" ]]; then
  echo "build the game and its tests first: cmake --build $build" >&2
  exit 1
fi
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ORBITKICK_KILL_TRIALS="$trials" ORBITKICK_KILL_WHOLE_STREAM=1 \
  "$build/tests/test_app" --gtest_filter='KillTest.*'
