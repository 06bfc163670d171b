#!/usr/bin/env bash
# The checked build: clang with AddressSanitizer and UndefinedBehaviorSanitizer (stopping at the
# first report). Runs every test, a 120-second headless match and the document-reader fuzzer for a
# bounded time; any report, crash or failure fails the script. Crash inputs are kept in
# <build-dir>/fuzz-artifacts/.
# Usage: scripts/checked.sh [build-dir] [fuzz-seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-checked}"
fuzz_seconds="${2:-120}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DARENA_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 900

work=$(mktemp -d /tmp/arena-checked.XXXXXX)
trap 'rm -rf "$work"' EXIT
if ! "$build/arena" --headless --seconds 120 --seed 1 --data-dir "$work/match" >"$work/match.txt" 2>&1; then
  tail -n 60 "$work/match.txt"
  echo "checked build: the headless match failed or a sanitizer reported" >&2
  exit 1
fi

mkdir -p "$work/corpus" "$build/fuzz-artifacts"
if ! "$build/DocumentTextFuzz" -max_total_time="$fuzz_seconds" -max_len=4096 -dict=tests/fuzz/document.dict \
  -artifact_prefix="$build/fuzz-artifacts/" "$work/corpus" tests/fuzz/corpus >"$work/fuzz.txt" 2>&1; then
  tail -n 60 "$work/fuzz.txt"
  echo "checked build: the document fuzzer found a crash (input kept in $build/fuzz-artifacts/)" >&2
  exit 1
fi
grep -E "^Done [0-9]+ runs" "$work/fuzz.txt" || true
echo "checked build: tests, headless match and fuzzer clean"
