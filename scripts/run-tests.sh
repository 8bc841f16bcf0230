#!/usr/bin/env bash
# Installs the packages, builds everything and runs every test, each benchmark
# once and the import fuzz target. Arguments go to ctest (for example
# -R ImportCorpus). Ends with the skipped tests and their reasons, what
# failed, and the totals on a line of their own (each test, each benchmark
# program and the fuzz run counted once); exits non-zero on any failure.
# VELMORA_SANITIZE=1 builds and tests with AddressSanitizer and UBSan in build-asan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
bash scripts/check-format.sh
bash scripts/check-layers.sh
dir=build
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${VELMORA_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  opts+=(-DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF)
  # The sound tests preload PulseAudio's OSS emulation ahead of the ASan runtime.
  export ASAN_OPTIONS=detect_leaks=0:allow_user_segv_handler=1:handle_segv=0:verify_asan_link_order=0
fi
cmake -S . -B "$dir" "${opts[@]}"
cmake --build "$dir" -j"$(nproc)"
# Every X and sound server a test starts is named by a PID file in this folder while it
# runs; none may survive the run.
VELMORA_TEST_PID_DIR=$(mktemp -d)
export VELMORA_TEST_PID_DIR
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0
skipped=0
failures=()
skips=()

ctest_status=0
ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure --output-junit "$logs/ctest.xml" "$@" || ctest_status=$?
# CTest's JUnit file holds each test's state and output: a skipped test's
# reason is the text GoogleTest printed under "Skipped".
if [ -s "$logs/ctest.xml" ]; then
  while IFS= read -r line; do
    case $line in
      pass\ *) passed=$((passed + 1)) ;;
      skip\ *)
        skipped=$((skipped + 1))
        skips+=("${line#skip }")
        ;;
      fail\ *) failures+=("test ${line#fail }") ;;
    esac
  done < <(awk -f scripts/junit-results.awk "$logs/ctest.xml")
fi
if [ "$ctest_status" != 0 ] && [ ${#failures[@]} = 0 ]; then
  failures+=("ctest (status $ctest_status)")
fi

# Every program of the tree runs once, so none rots unseen: each benchmark
# of the normal build for a moment (no timing is judged here), and the
# import fuzz target over its corpus for a few seconds. A benchmark fails
# when it exits non-zero or any of its runs reports an error.
if [ "${VELMORA_SANITIZE:-0}" != 1 ]; then
  for bench in "$dir"/bench/*_bench; do
    name=$(basename "$bench")
    bench_status=0
    "$bench" --benchmark_min_time=0.01 --benchmark_out="$logs/$name.json" --benchmark_out_format=json \
      >"$logs/$name.log" 2>&1 || bench_status=$?
    cmake -DRESULT="$logs/$name.json" -DOUT="$logs/$name.errors" -P scripts/benchmark-errors.cmake
    if [ "$bench_status" = 0 ] && [ ! -s "$logs/$name.errors" ]; then
      passed=$((passed + 1))
      echo "benchmark $name: ran"
    else
      echo "benchmark $name: FAILED (status $bench_status)"
      sed 's/^/  /' "$logs/$name.errors"
      tail -n 30 "$logs/$name.log"
      failures+=("benchmark $name")
    fi
  done
fi
if bash scripts/fuzz-import.sh 5 >"$logs/fuzz.log" 2>&1; then
  passed=$((passed + 1))
  echo "import fuzz target: ran"
else
  echo "import fuzz target: FAILED"
  grep -v '^Block Rect' "$logs/fuzz.log" | tail -n 40
  failures+=("import fuzz target")
fi
if ! bash scripts/check-test-servers.sh "$VELMORA_TEST_PID_DIR"; then
  failures+=("test servers left running")
fi

echo
if [ ${#skips[@]} -gt 0 ]; then
  echo "Skipped:"
  for s in "${skips[@]}"; do
    echo "  ${s%%$'\t'*}: ${s#*$'\t'}"
  done
fi
if [ ${#failures[@]} -gt 0 ]; then
  echo "Failed:"
  printf '  %s\n' "${failures[@]}"
fi
echo "$passed passed, ${#failures[@]} failed, $skipped skipped"
[ ${#failures[@]} = 0 ]
