#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors, runs
# the fuzzers for a bounded time, the whole test suite, and (on machines with
# cores to spare, or when ORBITKICK_SANITIZE_TESTS=1) the suite again under
# AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

sanitize=${ORBITKICK_SANITIZE_TESTS:-auto}
if [ "$sanitize" = auto ]; then
  if [ "$jobs" -ge 8 ]; then sanitize=1; else sanitize=0; fi
fi
if [ "$sanitize" = 1 ]; then
  cmake -S . -B build-sanitize -G Ninja -DORBITKICK_WERROR=ON -DORBITKICK_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug -DORBITKICK_BENCH=OFF
  cmake --build build-sanitize -j"$jobs"
  # The long strength run adds nothing under the sanitizers that the others do not.
  (cd build-sanitize && ctest --output-on-failure -j"$jobs" --timeout 900 -E 'AiStrength')
else
  echo "Sanitizer run skipped on $jobs cores (set ORBITKICK_SANITIZE_TESTS=1 to run it)."
fi

cmake -S . -B build-test -G Ninja -DORBITKICK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j"$jobs"
if [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
fi
cd build-test
ctest --output-on-failure -j"$jobs" --timeout 900
