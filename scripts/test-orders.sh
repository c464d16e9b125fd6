#!/usr/bin/env bash
# Runs a built test program's tests in the orders they may meet: each suite alone in a process, in the processes
# CTest runs them in (its packs of small suites and groups of long ones, cmake/SuiteTests.cmake), the whole program
# with its suites shuffled under several seeds, and the whole program with every test started at each of the four
# levels (VALDRENNE_TEST_START_LEVEL, tests/support/start_level.cpp). A test's result must not depend on what ran
# before it in its process: the tests whose results differ between these runs are printed with the runs that gave
# each result, and the log of each run is kept. CI keeps one fixed order; this is the developer's check that no order
# breaks a test.
#
#   scripts/test-orders.sh [-j N] [-s SEEDS] [-m MODES] [-f REGEX] [-b BUILD] [-t SECONDS] [-o DIR] [PROGRAM...]
#
#   PROGRAM      a test program, by path or by name in the build's tests folder (test_duel); none: every program
#                the build's CTest runs, as it lists them, but the set-up's and the real-window runs' (label e2e)
#   -j N         processes run side by side (default 3)
#   -s SEEDS     the shuffles' seeds: a count N (seeds 1..N) or a list (3,17,40); default 10
#   -m MODES     which runs, of alone, packs, shuffle and levels, comma separated (default all four)
#   -f REGEX     only the suites whose names match (an extended regular expression) run alone; packs and shuffles
#                whole as CTest runs them, but only the named suites' results are compared
#   -b BUILD     the build folder (default build/ beside this script's folder)
#   -t SECONDS   a process running longer is stopped and its unfinished test reported as hung (default 1800)
#   -o DIR       where the logs go (default BUILD/test-orders)
#
# Exit status 0 when every test gave one result in every run and none failed, 1 otherwise, 2 on a usage error.
# The shared test data is written first (ctest -L setup), as CTest's fixture would.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

jobs=3
seeds=10
modes=alone,packs,shuffle,levels
filter=""
build="$root/build"
limit=1800
out=""
usage() { sed -n '10,21p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while getopts "j:s:m:f:b:t:o:h" option; do
  case $option in
    j) jobs=$OPTARG ;;
    s) seeds=$OPTARG ;;
    m) modes=$OPTARG ;;
    f) filter=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) || exit 2 ;;
    t) limit=$OPTARG ;;
    o) out=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[[ $jobs =~ ^[1-9][0-9]*$ && $limit =~ ^[1-9][0-9]*$ ]] || usage
if [[ $seeds =~ ^[0-9]+$ ]]; then
  seed_list=$(seq 1 "$seeds")
elif [[ $seeds =~ ^[0-9]+(,[0-9]+)*$ ]]; then
  seed_list=${seeds//,/ }
else
  usage
fi
for mode in ${modes//,/ }; do
  case $mode in alone | packs | shuffle | levels) ;; *) usage ;; esac
done
wants() { [[ ",$modes," == *",$1,"* ]]; }
out=${out:-$build/test-orders}
mkdir -p "$out" || exit 2
out=$(cd "$out" && pwd)

# The shared data every test copies from, written as CTest's fixture writes it.
(cd "$build" && ctest -L '^setup$' >"$out/setup.log" 2>&1) || { echo "the shared test data was not written: $out/setup.log" >&2; exit 1; }

# No program named: every one CTest runs. A program that joins the build joins the check. The real-window runs are
# left to be named: each of their tests plays the program in a process of its own, minutes a test, and its own
# process holds no game.
if [ $# -eq 0 ]; then
  mapfile -t listed < <(cd "$build" && ctest -N -V -LE '^(setup|e2e)$' -FA '.*' 2>/dev/null |
    sed -n 's/^[0-9]*: Test command: \([^ ]*\).*/\1/p' | awk '!seen[$0]++')
  [ "${#listed[@]}" -gt 0 ] || { echo "CTest lists no test program in $build" >&2; exit 2; }
  set -- "${listed[@]}"
fi

# The runs: one line each, "<program>\t<run name>\t<working folder>\t<argument>...", arguments tab separated.
runs="$out/runs.txt"
: >"$runs"
programs=()
for given in "$@"; do
  program=$given
  [[ $program == */* ]] || program="$build/tests/$program"
  [ -x "$program" ] || { echo "not a built program: $given" >&2; exit 2; }
  program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
  name=$(basename "$program")
  programs+=("$name")
  folder=$(dirname "$program")
  # gtest's listing: a suite line ends its first word with a dot, a test line starts with two spaces.
  "$program" --gtest_list_tests >"$out/$name.list" 2>/dev/null || { echo "$name cannot list its tests" >&2; exit 1; }
  awk '/^[^ #][^ ]*\.( |$)/ { suite = $1; sub(/\.$/, "", suite); next }
       /^  [^ ]/ { print suite "." $1 }' "$out/$name.list" >"$out/$name.tests"
  cut -d. -f1 "$out/$name.tests" | awk '!seen[$0]++' >"$out/$name.suites"
  if wants alone; then
    while read -r suite; do
      [ -z "$filter" ] || [[ $suite =~ $filter ]] || continue
      printf '%s\talone %s\t%s\t--gtest_filter=%s.*\n' "$name" "$suite" "$folder" "$suite" >>"$runs"
    done <"$out/$name.suites"
  fi
  if wants packs; then
    # The processes CTest runs, from the list it writes for the program when it runs (refreshed by listing).
    suites_file="$folder/${name}_suites.cmake"
    (cd "$build" && ctest -N >/dev/null 2>&1)
    if [ ! -f "$suites_file" ]; then
      echo "$name: CTest has no packs of its suites (configure with -DVALDRENNE_TEST_PER_SUITE=ON); none run" >&2
    else
      sed -n 's/^add_test(\[==\[\([^]]*\)\]==\] \[==\[[^]]*\]==\] \[==\[\(--gtest_filter=[^]]*\)\]==\])$/\1\t\2/p' \
        "$suites_file" | while IFS=$'\t' read -r pack argument; do
        printf '%s\tpack %s\t%s\t%s\n' "$name" "$pack" "$folder" "$argument" >>"$runs"
      done
    fi
  fi
  if wants shuffle; then
    for seed in $seed_list; do
      printf '%s\tshuffle %s\t%s\t--gtest_shuffle\t--gtest_random_seed=%s\n' "$name" "$seed" "$folder" "$seed" >>"$runs"
    done
  fi
  if wants levels; then
    for level in 0 1 2 3; do
      printf '%s\tlevel %s\t%s\tVALDRENNE_TEST_START_LEVEL=%s\n' "$name" "$level" "$folder" "$level" >>"$runs"
    done
  fi
done

total=$(wc -l <"$runs")
echo "$total runs of ${programs[*]}, $jobs at a time; logs in $out"

# One run: its log holds gtest's output, its last line the process's exit status.
run_one() { # index, line
  local index=$1 program run folder log
  IFS=$'\t' read -r -a fields <<<"$2"
  program=${fields[0]} run=${fields[1]} folder=${fields[2]}
  log="$out/$program.$index.log"
  {
    echo "## $program $run"
    # Arguments NAME=VALUE are the run's environment, the rest the program's.
    local environment=() arguments=() field
    for field in "${fields[@]:3}"; do
      if [[ $field == *=* && $field != -* ]]; then environment+=("$field"); else arguments+=("$field"); fi
    done
    (cd "$folder" && env "${environment[@]}" timeout -k 10 "$limit" "./$program" "${arguments[@]}" 2>&1)
    echo "## exit $?"
  } >"$log" 2>&1
}

index=0
running=0
while IFS= read -r line; do
  index=$((index + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_one "$index" "$line" &
  running=$((running + 1))
done <"$runs"
wait

# Each test's result in each run: pass, fail, skip, hung or crashed (started, never ended), or not run although
# its run named it (the process ended before it). A run that failed outside every test (a suite's set-up, a
# listener) is reported by itself.
results="$out/results.txt"
: >"$results"
index=0
while IFS= read -r line; do
  index=$((index + 1))
  IFS=$'\t' read -r -a fields <<<"$line"
  program=${fields[0]} run=${fields[1]}
  log="$out/$program.$index.log"
  awk -v program="$program" -v run="$run" -v logfile="$log" -v named="${fields[*]:3}" '
    # The tests the run names: its gtest filter (suites as "Suite.*", tests by name), or all without one.
    FNR == NR {
      if (named !~ /--gtest_filter=/) wanted[$0] = 1
      else {
        filter = named; sub(/.*--gtest_filter=/, "", filter); sub(/ .*/, "", filter)
        m = split(filter, pieces, ":")
        suite = $0; sub(/\..*/, "", suite)
        for (i = 1; i <= m; ++i) if (pieces[i] == $0 || pieces[i] == suite ".*") wanted[$0] = 1
      }
      if ($0 ~ /\.DISABLED_|^DISABLED_/) delete wanted[$0]
      next
    }
    /^\[ RUN      \] / { name = substr($0, 14); state[name] = "crashed"; order[++n] = name; next }
    /^\[       OK \] |^\[  FAILED  \] |^\[  SKIPPED \] / {
      name = substr($0, 14); sub(/ \([0-9]+ ms\)$/, "", name); sub(/, where .*$/, "", name)
      if (!(name in state) || state[name] != "crashed") next
      state[name] = $0 ~ /^\[       OK/ ? "pass" : $0 ~ /^\[  FAILED/ ? "fail" : "skip"
      next
    }
    /^## exit / { status = $3 }
    END {
      for (i = 1; i <= n; ++i) {
        s = state[order[i]]
        if (s == "crashed" && status == 124) s = "hung"
        print program "\t" order[i] "\t" s "\t" run "\t" logfile
        if (s != "pass" && s != "skip") bad = 1
        delete wanted[order[i]]
      }
      for (name in wanted) { print program "\t" name "\tnot run\t" run "\t" logfile; bad = 1 }
      if (status != 0 && !bad) print program "\t(the process)\texit " status "\t" run "\t" logfile
    }' "$out/$program.tests" "$log" >>"$results" || { echo "$log could not be read" >&2; exit 1; }
done <"$runs"
[ -s "$results" ] || { echo "no test ran: see the logs in $out" >&2; exit 1; }

# The report: every test whose runs gave more than one result, then every test that failed in all of them. A run is
# named with the number of its log, <program>.<number>.log in the logs' folder.
awk -v filter="$filter" -v out="$out" '
  BEGIN { FS = "\t" }
  {
    number = $5; sub(/\.log$/, "", number); sub(/.*\./, "", number)
    if ($2 == "(the process)") { processes[++np] = $1 " " $4 " [" number "]: " $3; next }
    split($2, parts, ".")
    if (filter != "" && parts[1] !~ filter) next
    key = $1 "\t" $2
    if (!(key in seen)) { seen[key] = 1; keys[++n] = key }
    results[key, $3] = results[key, $3] (results[key, $3] == "" ? "" : ", ") $4 " [" number "]"
    if (!((key, $3) in kinds)) { kinds[key, $3] = 1; count[key]++; which[key] = which[key] "|" $3 }
  }
  END {
    differing = 0; failing = 0
    for (i = 1; i <= n; ++i) {
      key = keys[i]
      if (count[key] < 2) continue
      if (!differing++) print "\n== Tests whose result depends on the order (logs: " out "/<program>.[n].log)"
      split(key, k, "\t"); print "  " k[1] " " k[2]
      m = split(substr(which[key], 2), list, "|")
      for (j = 1; j <= m; ++j) print "    " list[j] ": " results[key, list[j]]
    }
    for (i = 1; i <= n; ++i) {
      key = keys[i]
      kind = substr(which[key], 2)
      if (count[key] != 1 || kind == "pass" || kind == "skip") continue
      if (!failing++) print "\n== Tests that failed in every run"
      split(key, k, "\t"); print "  " k[1] " " k[2] ": " kind " in " results[key, kind]
    }
    for (i = 1; i <= np; ++i) {
      if (i == 1) print "\n== Runs that failed outside every test (a suite\047s set-up, a listener, the exit)"
      print "  " processes[i]
    }
    printf "\n%d tests seen, %d with results that depend on the order, %d failing in every run\n", n, differing, failing
    exit differing + failing + np > 0
  }' "$results"
