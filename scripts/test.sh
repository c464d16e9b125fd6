#!/usr/bin/env bash
# Builds and runs every test, warnings as errors. A developer's run builds the plain pass with gcc and runs every
# test on it. With CI=true (.ci/run) every test runs once, on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer that also makes the fuzz targets, after gcc has compiled every source for its warnings;
# the fuzz targets then run briefly. The time of each phase is printed at the end, so a change that makes CI slower
# shows where.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

phases=()
phase=""
phase_start=0
phase_cpu=0
# The processor time of every process this script has waited for, in hundredths of a second: on a machine that other
# work shares, a phase's wall time says little, its processor time (and so what it would take on idle cores) much.
cpu_ticks() {
  local stat
  stat=$(</proc/$$/stat)
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo $(((${14} + ${15}) * 100 / $(getconf CLK_TCK)))
}
begin() { phase=$1; phase_start=$(date +%s); phase_cpu=$(cpu_ticks); }
record() { # suffix
  local seconds=$(($(date +%s) - phase_start)) cpu=$(($(cpu_ticks) - phase_cpu))
  phases+=("$(printf '%-16s %5d s (%d min %02d s), processor %6d s%s' "$phase" "$seconds" $((seconds / 60)) \
    $((seconds % 60)) $((cpu / 100)) "$1")")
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
run_tests() { # build folder
  local dir=$1 status=0 e2e=""
  (cd "$dir" && ctest --output-on-failure --timeout 600 -L '^setup$') || return 1
  (cd "$dir" && ctest --output-on-failure --timeout 600 -L '^e2e$' -FS test_data >"$dir/e2e-tests.log" 2>&1) &
  e2e=$!
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 -LE '^(setup|e2e)$' -FS test_data) || status=1
  wait "$e2e" || status=1
  echo "== the real-window runs"
  cat "$dir/e2e-tests.log"
  return "$status"
}

# The tests of a suite run together, a few to a process (cmake/SuiteTests.cmake says why): most of a cheap test's time
# is its process starting and ending. `ctest` in a build of one's own still runs every test alone by default.
if [ "${CI:-}" != "true" ]; then
  # Line tables only: a backtrace still names file and line, and the test programs, each linking the static
  # libraries, stay a fraction of their size with full debug information.
  begin "plain build"
  configure "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DVALDRENNE_TEST_PER_SUITE=ON -DVALDRENNE_TEST_UNITY=ON
  cmake --build "$root/build" -j "$jobs"
  finish
  begin "plain tests"
  run_tests "$root/build"
  finish
  exit 0
fi

# CI reads the sources with two compilers, each for what it alone does, and runs the tests once.
#
# gcc, the machine's compiler, reads every source (the program's, the tools', the tests', the benchmarks') with the
# plain pass's flags, so that its warnings stay errors everywhere. The program and the tools are compiled whole, at
# -O2 as in a developer's build: the warnings of gcc's optimisers (uninitialised reads, bounds, string and format
# overflows, use after free, dangling pointers) come only from the optimisation they run in. The test and benchmark
# files, whose programs CI does not run here (the sanitizer pass compiles, links and runs the tests), are read for
# their warnings alone (VALDRENNE_SYNTAX_ONLY): compiled, they were half of this build, most of it the code generated
# for gtest's macros. Without debug information, which changes no warning; the tools are linked, so that this
# build's data generator and fuzz corpus tool, several times faster than sanitized ones, write the tests' shared
# data and the fuzz corpus, and the sanitizer pass takes its generator. The test files are read in the same groups
# as in every build (tests/CMakeLists.txt says why a group never shifts); each file alone would prove that it
# includes what it uses, at twice the cost.
begin "gcc warnings"
configure "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" -DVALDRENNE_TEST_PER_SUITE=ON -DVALDRENNE_TEST_UNITY=ON \
  -DVALDRENNE_SYNTAX_ONLY=ON
mapfile -t gcc_targets < <(ninja -C "$root/build" -t targets all |
  awk -F': ' '$2 ~ /^C(XX)?_COMPILER__/ || ($2 ~ /_EXECUTABLE_LINKER__/ && $1 !~ /^(tests|bench)\//) { print $1 }')
ninja -C "$root/build" -j "$jobs" "${gcc_targets[@]}"
finish

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
begin "sanitizer build"
# -O1, as the sanitizers' own guides advise: their checks are what this pass is for, and -O2 nearly doubles the
# compile of instrumented code for little speed in the tests. clang, which the fuzz targets need: libFuzzer is
# clang's. The fuzz targets are made here too (fuzz/CMakeLists.txt), from this build's libraries. The generator is
# gcc's, linked in where this build's would be (VALDRENNE_DATAGEN): a tool, not the program, it writes the same files
# several times faster, and compiling it again would cost a minute and a half of this build.
configure "$root/build-sanitize" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DVALDRENNE_SANITIZE=ON -DVALDRENNE_FUZZ=ON \
  -DVALDRENNE_BENCH=OFF "-DVALDRENNE_DATAGEN=$root/build/valdrenne_datagen" -DVALDRENNE_TEST_PER_SUITE=ON \
  -DVALDRENNE_TEST_UNITY=ON

# The test programs, the tools they run (the generator aside) and the fuzz targets, not the tools no test runs (gcc
# linked those).
cmake --build "$root/build-sanitize" -j "$jobs" --target valdrenne_tests valdrenne_fuzz_targets
finish
begin "tests"
run_tests "$root/build-sanitize"
finish
begin fuzz
FUZZ_SECONDS="${FUZZ_SECONDS:-5}" FUZZ_BUILD_DIR="$root/build-sanitize" \
  FUZZ_CORPUS_TOOL="$root/build/valdrenne_fuzz_corpus" "$root/scripts/fuzz.sh"
finish
