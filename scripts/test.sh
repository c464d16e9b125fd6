#!/usr/bin/env bash
# Builds and runs every test. With CI=true the tests are built and run a second time under
# AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

jobs=$(nproc)
run_suite() { # build folder, cmake options...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DVALDRENNE_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

# Line tables only: a backtrace still names file and line, and the hundreds of test programs, each
# linking the static libraries, stay a fraction of their size with full debug information.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
run_suite "$root/build" "${flags[@]}"
if [ "${CI:-}" = "true" ]; then
  # A CI machine's disk may be small: the plain pass is done with, so its programs make room for the
  # sanitizer pass, whose programs are twice the size.
  rm -rf "$root/build"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  run_suite "$root/build-sanitize" "${flags[@]}" -DVALDRENNE_SANITIZE=ON -DVALDRENNE_BENCH=OFF
  FUZZ_SECONDS="${FUZZ_SECONDS:-10}" "$root/scripts/fuzz.sh"
fi
