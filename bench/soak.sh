#!/usr/bin/env bash
# A long headless soak: matches back to back (each rematched from the result
# screen) for 110 million frames by default, about 21 days of game time.
# Prints resident memory after the first match and at the end (target: the
# end within 10 % of the first match) and the state dump's size. Not for CI:
# it runs for tens of minutes.
#   bench/soak.sh BUILD [FRAMES]
set -euo pipefail
build=$(realpath "$1")
frames=${2:-110000000}
exec "$build/bench/headless_match/bench_headless_match" --soak "$frames"
