#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in their own
# build directory, makes a seed corpus from what the game and the server
# write (plus the recordings and scripts of the tests and the inputs kept in
# fuzz/corpus), runs every target at once for a bounded time and fails on any
# crash, sanitizer report, hang or failed check, or on any file written
# outside the targets' own temporary save directories (the player's folders
# point into the run directory, and the repository is looked over too).
#   FUZZ_SECONDS   time per target (default 20)
#   FUZZ_TARGETS   the targets to run (default: all)
#   FUZZ_BUILD_DIR build directory (default build-fuzz)
#   FUZZ_KEEP=1    keep the run directory (corpus, logs) for a look afterwards
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-20}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
all=(base64 ini option_load storage_load state_load coupon_load script time_reply coupon_reply
  cloud_reply cloud_snapshot settings link server_request)
read -r -a targets <<<"${FUZZ_TARGETS:-${all[*]}}"

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j6

# Everything a run may write lives below one fresh directory (in memory when possible).
run=$(mktemp -d -p /dev/shm ok-fuzz.XXXXXX 2>/dev/null || mktemp -d -t ok-fuzz.XXXXXX)
cleanup() { if [ "${FUZZ_KEEP:-0}" != 1 ]; then rm -rf "$run"; else echo "kept $run"; fi; }
trap cleanup EXIT
mkdir -p "$run/tmp" "$run/corpus" "$run/work" "$run/home"
export TMPDIR="$run/tmp"
# A write to the player's folders would land in the run directory and be seen.
export HOME="$run/home" XDG_CONFIG_HOME="$run/home/config" XDG_DATA_HOME="$run/home/data"
export XDG_CACHE_HOME="$run/home/cache" XDG_STATE_HOME="$run/home/state"
"$build/make_seeds" "$run/corpus" >/dev/null
mkdir -p "$run/corpus/script"
cp tests/golden/*.rec tests/scripts/*.txt "$run/corpus/script/"
# Inputs that once broke a target stay in its corpus.
for kept in fuzz/corpus/*/; do
  t=$(basename "$kept")
  mkdir -p "$run/corpus/$t"
  cp "$kept"* "$run/corpus/$t/" 2>/dev/null || true
done

failed=0
# What the targets write anywhere in the repository shows against this mark.
mark="$run/started"
touch "$mark"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$run/work/$t" "$run/corpus/$t"
  (
    cd "$run/work/$t"
    exec "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$run/work/$t/" -print_final_stats=1 "$run/corpus/$t" >log 2>&1
  ) &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  bad=0
  if ! wait "${pids[$i]}"; then
    echo "fuzz_$t: stopped with an error" >&2
    bad=1
  fi
  log="$run/work/$t/log"
  if grep -qE 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:|fuzz check failed|deadly signal|ERROR: libFuzzer' "$log"; then
    echo "fuzz_$t: sanitizer report, hang or failed check" >&2
    bad=1
  fi
  if ls "$run/work/$t" | grep -qvx log; then
    echo "fuzz_$t: left files in its working directory:" $(ls "$run/work/$t") >&2
    bad=1
  fi
  if [ "$bad" = 1 ]; then
    tail -n 40 "$log" >&2
    failed=1
  fi
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  speed=$(grep -oE 'exec/s: [0-9]+' "$log" | tail -n 1 | grep -oE '[0-9]+$' || echo "?")
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -n 1 || echo "?")
  echo "fuzz_$t: $runs inputs in ${seconds}s ($speed/s), $cov"
done

# Nothing may appear outside the save directories but the corpus and logs.
strays=$(find "$run/tmp" -mindepth 1 -maxdepth 1 ! -name 'ok-fuzz-*' -print)
saves=$(find "$run/tmp" -mindepth 2 ! -name option.dat ! -name player.dat ! -name playerbig.dat \
  ! -name laststate.dat ! -name m.coupon ! -name sm.coupon ! -name datasize.ini -print)
deeper=$(find "$run/tmp" -mindepth 3 -print)
if [ -n "$strays$saves$deeper" ]; then
  echo "files written outside the save directories:" $strays $saves $deeper >&2
  failed=1
fi
if find "$run" -mindepth 1 -maxdepth 1 ! -name tmp ! -name corpus ! -name work ! -name home \
  ! -name started | grep -q . || find "$run/home" -mindepth 1 | grep -q .; then
  echo "unexpected files in the run directory or the player's folders:" \
    $(find "$run/home" -mindepth 1) >&2
  failed=1
fi
# Build folders and git's own files are the build's, not the targets'.
written=$(find "$root" -xdev -newer "$mark" -type f ! -path "$root/.git/*" ! -path "$root/build*" \
  ! -path "$build/*" -print 2>/dev/null | head -n 20)
if [ -n "$written" ]; then
  echo "files written in the repository while fuzzing:" $written >&2
  failed=1
fi

if [ "$failed" != 0 ]; then
  echo "fuzzing FAILED" >&2
  exit 1
fi
echo "fuzzing passed"
