#!/usr/bin/env bash
# Builds and runs every test. With CI=true the tests are built and run a second time under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets run briefly, and the time of each
# phase is printed at the end, so a change that makes CI slower shows where. Warnings are errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

phases=()
phase=""
phase_start=0
begin() { phase=$1; phase_start=$(date +%s); }
record() { # suffix
  local seconds=$(($(date +%s) - phase_start))
  phases+=("$(printf '%-16s %5d s (%d min %02d s)%s' "$phase" "$seconds" $((seconds / 60)) $((seconds % 60)) "$1")")
}
# Each phase's time is printed as it ends too, so a run cut short still shows the phases it finished.
finish() {
  record ""
  echo "== ${phases[-1]}"
  phase=""
}
report() {
  # A phase that failed still shows how long it ran.
  [ -z "$phase" ] || record " until it failed"
  [ "${#phases[@]}" -gt 0 ] || return 0
  echo "== time per phase"
  printf '%s\n' "${phases[@]}"
}
trap report EXIT

begin deps
"$root/scripts/install-deps.sh"
finish

jobs=$(nproc)
configure() { # build folder, cmake options...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DVALDRENNE_WERROR=ON "$@" >/dev/null
}
# The real-window runs play at a person's pace and mostly wait for the screen: they run one after another beside the
# rest rather than hold one of the machine's few slots each while they wait. The shared data is written first, once.
run_tests() { # build folder, "all" or "memory"
  local dir=$1 status=0 e2e=""
  local skip=()
  # What the sanitizer pass is for is the program's memory and undefined behaviour: the screens' catalogue and the
  # checks that read every screen's pixels for legibility and contrast (they read what a player reads, and their
  # screens are drawn by the code the other tests run) and the real-window runs (a whole game at a person's pace,
  # whose code the scripted runs take the same way) are read in the plain pass alone.
  [ "$2" = memory ] && skip=(-E '(^|:)(Catalogue/|Adventure/Screens#|DialogContrast(#|$))')
  (cd "$dir" && ctest --output-on-failure --timeout 600 -L '^setup$') || return 1
  if [ "$2" = all ]; then
    (cd "$dir" && ctest --output-on-failure --timeout 600 -L '^e2e$' -FS test_data >"$dir/e2e-tests.log" 2>&1) &
    e2e=$!
  fi
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 -LE '^(setup|e2e)$' "${skip[@]}" -FS test_data) ||
    status=1
  if [ -n "$e2e" ]; then
    wait "$e2e" || status=1
    echo "== the real-window runs"
    cat "$dir/e2e-tests.log"
  fi
  return "$status"
}

# Line tables only: a backtrace still names file and line, and the test programs, each linking the static
# libraries, stay a fraction of their size with full debug information.
# The tests of a suite run together, a few to a process (cmake/SuiteTests.cmake says why): most of a cheap test's time
# is its process starting and ending. `ctest` in a build of one's own still runs every test alone by default.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DVALDRENNE_TEST_PER_SUITE=ON)
begin "plain build"
configure "$root/build" "${flags[@]}"
cmake --build "$root/build" -j "$jobs"
finish
begin "plain tests"
run_tests "$root/build" all
finish
if [ "${CI:-}" = "true" ]; then
  # The sanitizer pass's test data (the shared folder and a test's own families or seed) comes from the plain
  # generator, which writes the same files several times faster; the tests of the generator run the sanitized one.
  mkdir -p "$root/build-sanitize"
  cp "$root/build/valdrenne_datagen" "$root/build-sanitize/plain_datagen"
  # The same goes for the fuzz corpus: the plain pass's tool writes it, and the fuzz pass builds only its targets.
  if [ -x "$root/build/valdrenne_fuzz_corpus" ]; then
    cp "$root/build/valdrenne_fuzz_corpus" "$root/build-sanitize/plain_fuzz_corpus"
  fi
  # ctest starts the costliest tests first when it knows their times: the two passes group the tests alike, so the
  # plain pass's times rank the sanitizer pass's groups (each costs what its tests cost), and the long ones start at
  # once rather than run on alone at the end.
  mkdir -p "$root/build-sanitize/Testing/Temporary"
  cp "$root/build/Testing/Temporary/CTestCostData.txt" "$root/build-sanitize/Testing/Temporary/" 2>/dev/null || true
  # A CI machine's disk may be small: the plain pass is done with, so its programs make room for the
  # sanitizer pass, whose programs are twice the size. The pictures its tests left (the screens' catalogue among
  # them) stay in build/test-artifacts.
  find "$root/build" -mindepth 1 -maxdepth 1 ! -name test-artifacts -exec rm -rf {} +
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  begin "sanitizer build"
  # -O1, as the sanitizers' own guides advise: their checks are what this pass is for, and -O2 nearly doubles the
  # compile of instrumented code for little speed in the tests. clang, which the fuzz pass needs anyway: it compiles
  # the instrumented test files in less than half gcc's time, and the tests run as fast. The fuzz targets are made in
  # this build too (fuzz/CMakeLists.txt), from its libraries, after the tests.
  configure "$root/build-sanitize" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DVALDRENNE_SANITIZE=ON -DVALDRENNE_FUZZ=ON \
    -DVALDRENNE_BENCH=OFF \
    "-DVALDRENNE_TEST_DATAGEN=$root/build-sanitize/plain_datagen" \
    -DVALDRENNE_TEST_PER_SUITE=ON
  # The test programs and the tools they run, not the tools no test runs.
  cmake --build "$root/build-sanitize" -j "$jobs" --target valdrenne_tests
  finish
  begin "sanitizer tests"
  run_tests "$root/build-sanitize" memory
  finish
  begin fuzz
  FUZZ_SECONDS="${FUZZ_SECONDS:-5}" FUZZ_BUILD_DIR="$root/build-sanitize" \
    FUZZ_CORPUS_TOOL="$root/build-sanitize/plain_fuzz_corpus" "$root/scripts/fuzz.sh"
  finish
fi
