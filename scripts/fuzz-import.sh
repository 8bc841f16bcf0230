#!/usr/bin/env bash
# Builds the import fuzz target with clang's libFuzzer and runs it for a while
# (seconds as the first argument, 60 by default) on the kept corpus. Every
# sanitizer report ends the run at once, undefined behaviour included, and
# fails it. Everything the run makes stays under build-fuzz: new inputs it
# finds go to build-fuzz/found (not into the kept corpus), the input of a
# crash, leak or timeout to build-fuzz/crashes, and the target's temporary
# folders to build-fuzz/tmp, removed when the run ends.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$PWD/build-fuzz
mkdir -p "$out/found" "$out/crashes" "$out/tmp"
trap 'rm -rf "$out/tmp"' EXIT
# The whole store library: the importer's own list of files would rot.
srcs=(store/*.cpp)
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. "${srcs[@]}" tests/fuzz/ImportEntry.cpp tests/fuzz/ImportFuzz.cpp -lz -pthread \
  -o "$out/import_fuzz"
TMPDIR="$out/tmp" "$out/import_fuzz" -artifact_prefix="$out/crashes/" -max_total_time="${1:-60}" -max_len=65536 \
  "$out/found" tests/fuzz/corpus
