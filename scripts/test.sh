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
cpu_ticks() { cpu_ticks_of $$; }
cpu_ticks_of() { # pid
  local stat
  stat=$(</proc/$1/stat)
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
player_pid=""
report() {
  # The short form on the player's build, still running beside a phase that failed, ends with the run.
  if [ -n "$player_pid" ] && kill -0 "$player_pid" 2>/dev/null; then kill -- "-$player_pid" 2>/dev/null || true; fi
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
# overflows, use after free, dangling pointers) come only from the optimisation they run in. Without debug
# information, which changes neither a warning nor the code: this is the build a player gets from scripts/run.sh.
# The benchmark files and most test files are read for their warnings alone (VALDRENNE_SYNTAX_ONLY): compiled, the
# test files were half of this build, most of it the code generated for gtest's macros, and the sanitizer pass
# compiles, links and runs every test. The test programs of the folders below are compiled and linked all the same,
# for a short form of the tests on the player's build (player_tests). The tools are linked, so that this build's
# data generator and fuzz corpus tool, several times faster than sanitized ones, write the tests' shared data and
# the fuzz corpus, and the sanitizer pass takes its generator. The test files are read in the same groups as in every
# build (tests/CMakeLists.txt says why a group never shifts); each file alone would prove that it includes what it
# uses, at twice the cost. Here each suite is a process of its own (a whole suite to a process, no packs): a suite
# that passes only after another suite set what it reads still fails, and the short form, the only tests run here,
# spends little of its time starting and ending processes. The rule suites of the card and adventure programs (the
# computer's choices, costs called off, the duel's starting cards and launch, kept input, walks that end) are linked
# without the rest of their programs: the files that hold them, each compiled alone into test_cards_linked and
# test_adventure_linked (tests/CMakeLists.txt), cost a fraction of their folders' hundred and forty-five.
player_folders=(duel duelscreen win32)
player_files=(cards/computer_choices_test.cpp cards/costs_called_off_test.cpp adventure/starting_cards_test.cpp
  adventure/duel_launch_test.cpp adventure/kept_input_test.cpp adventure/walk_ends_test.cpp)
begin "gcc warnings"
configure "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" -DVALDRENNE_TEST_PER_SUITE=ON -DVALDRENNE_TEST_UNITY=ON \
  -DVALDRENNE_SYNTAX_ONLY=ON "-DVALDRENNE_LINKED_TESTS=$(IFS=';'; echo "${player_folders[*]};e2e;${player_files[*]}")" \
  -DVALDRENNE_TEST_GROUP=0 -DVALDRENNE_TEST_HEAVY_GROUP=0 -DVALDRENNE_TEST_PACK=0
mapfile -t gcc_targets < <(ninja -C "$root/build" -t targets all |
  awk -F': ' '$2 ~ /^C(XX)?_COMPILER__/ || ($2 ~ /_EXECUTABLE_LINKER__/ && $1 !~ /^(tests|bench)\//) { print $1 }')
gcc_targets+=(test_data_setup test_e2e)
for folder in "${player_folders[@]}"; do gcc_targets+=("test_$folder"); done
mapfile -t linked_folders < <(printf '%s\n' "${player_files[@]}" | cut -d/ -f1 | sort -u)
for folder in "${linked_folders[@]}"; do gcc_targets+=("test_${folder}_linked"); done
ninja -C "$root/build" -j "$jobs" "${gcc_targets[@]}"
finish

# The tests' shared data, written once by this build's generator for both builds: the sanitizer pass's generator is
# this one, and its copy of the data would be the same files, written again at the cost of a fifth of a minute of
# both cores. Its folder is a link to this one; its set-up finds the data current and writes nothing.
begin "test data"
(cd "$root/build" && ctest --output-on-failure --timeout 600 -L '^setup$')
mkdir -p "$root/build-sanitize/test-data"
rm -rf "$root/build-sanitize/test-data/shared"
ln -s "$root/build/test-data/shared" "$root/build-sanitize/test-data/shared"
finish

# The short form of the tests on the player's build: a fault that only gcc's optimiser or a suite's own process shows
# (a suite that passes only after another set what it reads) reaches no player unseen. The whole game in a real
# window; a soak of duels over every implemented row; every quick test of the engine's, the duel screen's and the
# Win32 layer's programs; and the rule suites of the card and adventure programs that player_files names (label
# linked), slow or not; each suite alone. It runs beside the sanitizer pass; its log is printed, and its failure
# fails the run, at the end.
player_tests() {
  local dir=$root/build status=0 seat soak
  (cd "$dir" && ctest --output-on-failure --timeout 1500 -R '^WholeGame\.' -FS test_data) || status=1
  # Three hundred duels of seeded choosers in both seats deal every implemented row some ten times; the computer
  # opponent's search, most of a duel's time, plays sixteen of them.
  for seat in "chooser 300" "engine 16"; do
    # shellcheck disable=SC2086
    set -- $seat
    soak=0
    echo "== a soak of $2 duels over the implemented rows, the computer's seat: $1"
    "$dir/duel_headless" --rows implemented --soak "$2" --seed 3 --computer "$1" >"$dir/player-soak-$1.log" 2>&1 || soak=1
    # The summary; the whole report when it failed.
    if [ "$soak" = 0 ]; then
      grep -vE '^(  game |Rows dealt but never)' "$dir/player-soak-$1.log" || true
    else
      cat "$dir/player-soak-$1.log"
      status=1
    fi
  done
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 \
    -L "^($(IFS='|'; echo "${player_folders[*]}")|linked)\$" -LE '^heavy$' -FS test_data) || status=1
  return "$status"
}
player_start=$(date +%s)
# A process group of its own (job control on while it starts), so that a run that fails before it ends takes it along.
set -m
(
  status=0
  # This subshell's own number: inside the command substitution below, $BASHPID is the substitution's.
  self=$BASHPID
  player_tests >"$root/build/player-tests.log" 2>&1 || status=$?
  # Its own wall and processor time: it runs beside the phases that follow.
  echo "$(($(date +%s) - player_start)) $(($(cpu_ticks_of "$self") / 100)) $status" >"$root/build/player-tests.status"
) &
player_pid=$!
set +m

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

player_status=0
wait "$player_pid" || player_status=$?
player_pid=""
echo "== the player's build"
cat "$root/build/player-tests.log"
read -r player_seconds player_cpu player_status <"$root/build/player-tests.status" || player_status=1
phases+=("$(printf '%-16s %5d s (%d min %02d s), processor %6d s, beside the sanitizer pass' "player's build" \
  "$player_seconds" $((player_seconds / 60)) $((player_seconds % 60)) "$player_cpu")")
echo "== ${phases[-1]}"
[ "$player_status" = 0 ] || exit 1
