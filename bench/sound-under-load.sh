#!/usr/bin/env bash
# Runs a sound recording test again and again beside busy processes of its
# own: four per core by default, started here and ended with the script
# however it ends. Stops at the first failure and keeps its output.
#
#   bench/sound-under-load.sh [runs] [test filter]
#
# BUILD_DIR (default build) holds the built sound_tests; LOAD_PER_CORE sets
# the busy processes per core (0: no load); KEEP_GOING=1 runs all and counts
# the failures.
set -u
runs=${1:-20}
filter=${2:-Rows/SoundRecordingTest.RecordsOneUnbrokenToneInWholeSegments/S16Stereo44100}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
tests=$build/tests/media/sound/sound_tests
per_core=${LOAD_PER_CORE:-4}

if [ ! -x "$tests" ]; then
  echo "no $tests: build the target sound_tests first" >&2
  exit 2
fi
preload=
for lib in /usr/lib/*/pulseaudio/libpulsedsp.so /usr/lib/pulseaudio/libpulsedsp.so; do
  [ -e "$lib" ] && preload=$lib && break
done
if [ -z "$preload" ]; then
  echo "libpulsedsp.so not found (scripts/install-packages.sh installs it)" >&2
  exit 2
fi

busy=()
logs=$(mktemp -d)
end_load() {
  for pid in "${busy[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${busy[@]}"; do
    wait "$pid" 2>/dev/null
  done
  busy=()
}
trap 'end_load; rm -rf "$logs"' EXIT
trap 'exit 130' INT TERM

count=$(($(nproc) * per_core))
for ((i = 0; i < count; ++i)); do
  bash -c 'while :; do :; done' &
  busy+=("$!")
done
echo "load: $count busy processes beside $filter"

passed=0
failed=0
server_breaks=0
for ((run = 1; run <= runs; ++run)); do
  start=$(date +%s%N)
  if LD_PRELOAD=$preload "$tests" --gtest_filter="$filter" >"$logs/run.log" 2>&1 &&
    ! grep -q '^\[  SKIPPED \]' "$logs/run.log" && grep -q '^\[  PASSED  \] [1-9]' "$logs/run.log"; then
    passed=$((passed + 1))
    # Recordings made again because the server's own source broke beside them.
    again=$(grep -c "the server's source broke" "$logs/run.log")
    server_breaks=$((server_breaks + again))
    echo "run $run: passed ($((($(date +%s%N) - start) / 1000000)) ms, load $(cut -d' ' -f1 /proc/loadavg)," \
      "recorded again for the server: $again)"
  else
    echo "run $run: FAILED"
    grep -E 'Failure|Expected|Which is|residual|channel|server|Skipped|\[  ' "$logs/run.log" | head -40
    failed=$((failed + 1))
    if [ "${KEEP_GOING:-0}" != 1 ]; then
      echo "$passed of $runs passed before the failure"
      exit 1
    fi
  fi
done
if [ "$failed" -gt 0 ]; then
  echo "$failed of $runs failed"
  exit 1
fi
echo "$passed of $runs passed in a row; the server's source broke beside $server_breaks recordings"
