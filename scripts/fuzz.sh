#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 15) on the corpus that
# the project's corpus tool writes. A crash, a leak or undefined behaviour fails the run.
# FUZZ_BUILD_DIR may name a clang build configured already with VALDRENNE_FUZZ=ON (CI hands in its sanitizer
# pass's, whose libraries the targets then link: only the readers they drive are compiled again, with the hooks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-15}"
if [ -z "${FUZZ_BUILD_DIR:-}" ]; then
  # -O1 and line tables, as the sanitizer pass: a finding's stack still names file and line.
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALDRENNE_FUZZ=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DVALDRENNE_TESTS=OFF -DVALDRENNE_BENCH=OFF -DVALDRENNE_WERROR=ON >/dev/null
elif ! grep -q '^VALDRENNE_FUZZ:BOOL=ON$' "$dir/CMakeCache.txt" 2>/dev/null; then
  echo "fuzz: $dir is not a build configured with VALDRENNE_FUZZ=ON" >&2
  exit 1
fi
# Only the fuzz targets and the corpus tool: the rest of the program is built and tested by the other passes.
build_targets=""
for source in "$root"/fuzz/*.cpp; do
  [ -f "$source" ] && build_targets="$build_targets fuzz_$(basename "$source" .cpp)"
done
if [ -z "$build_targets" ]; then
  echo "fuzz: no targets"
  exit 0
fi
# The corpus does not depend on how its tool was built: FUZZ_CORPUS_TOOL may name one built already (CI hands in
# the plain pass's), else this build makes its own.
corpus_tool="${FUZZ_CORPUS_TOOL:-}"
if [ -z "$corpus_tool" ] || [ ! -x "$corpus_tool" ]; then
  corpus_tool="$dir/valdrenne_fuzz_corpus"
  [ -d "$root/tools/valdrenne_fuzz_corpus" ] && build_targets="$build_targets valdrenne_fuzz_corpus"
fi
# shellcheck disable=SC2086
cmake --build "$dir" -j "$(nproc)" --target $build_targets
mkdir -p "$dir/corpus"
if [ -x "$corpus_tool" ]; then
  "$corpus_tool" "$dir/corpus"
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The targets of the sources present now (a stale executable of a removed source is not run). Each runs on a
# core of its own, as many at once as the machine has cores: a run is one process and waits on nothing.
fuzz_one() { # name
  local name=$1 status=0
  "$dir/fuzz/fuzz_$name" -max_total_time="$seconds" -artifact_prefix="$dir/findings/$name/" -print_final_stats=1 \
    "$dir/corpus/$name" >"$dir/findings/$name/log.txt" 2>&1 || status=$?
  echo "$status" >"$dir/findings/$name/status"
}
names=()
for source in "$root"/fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  names+=("$name")
  mkdir -p "$dir/corpus/$name" "$dir/findings/$name"
  rm -f "$dir/findings/$name/status"
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  fuzz_one "$name" &
done
wait
failed=0
for name in "${names[@]}"; do
  echo "fuzz: $name for ${seconds}s"
  grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' "$dir/findings/$name/log.txt" || true
  status=$(cat "$dir/findings/$name/status" 2>/dev/null || echo "no status")
  if [ "$status" != 0 ]; then
    echo "fuzz: $name failed (status $status); its log and inputs are in $dir/findings/$name" >&2
    failed=1
  fi
done
exit "$failed"
