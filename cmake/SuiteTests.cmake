# One CTest test per gtest suite of a program (or per group of a long suite's tests), rather than one per test.
#
# A test process spends most of a cheap test's time starting and ending (a sanitized one most of a second: it maps
# its shadow memory, and the leak check reads the whole heap at exit), and ctest adds its own share to each: over some
# three thousand tests that is a large part of a run on a small machine, while the suites number a sixth of the tests.
# A suite is one process, `--gtest_filter=<Suite>.*`, or, past VALDRENNE_TEST_GROUP tests, one process per group of
# that many, and small suites share one; a failure names its test in the output as before. Like
# gtest_discover_tests' PRE_TEST mode, the suites are listed when ctest runs and the program is newer than the list,
# so a build that adds a test needs no new configure.

set(VALDRENNE_TEST_GROUP 16 CACHE STRING "At most this many tests of a suite run in one process (0: a whole suite)")
# Consecutive small suites of a program share a process up to this many tests, named by their suites joined with "+":
# a sanitized process costs most of a second to start and end, and a test file's shared set-up (the adventure's
# generated data folder, its fonts and pages) seconds; packed so, the sanitized suite takes a third less time. Each
# suite starts with the folders its process's environments named, then those of the environment its file uses
# (tests/support/suite_folders.cpp), whatever the suite before it named. Other state a suite leaves set meets the next suite of its pack: a pack is always the same suites
# in the same order, so a suite that fails only there fails every time, and is mended by setting up what it reads
# (scripts/test-orders.sh runs a program's suites alone, in these packs and shuffled, and prints what differs).
# 0 runs every suite alone.
set(VALDRENNE_TEST_PACK 16 CACHE STRING "Consecutive small suites share one process up to this many tests (0: never)")
# The suites VALDRENNE_TEST_HEAVY_SUITES matches (a regular expression the caller sets) take seconds a test: they run
# in groups of at most VALDRENNE_TEST_HEAVY_GROUP tests, and before the rest.
set(VALDRENNE_TEST_HEAVY_GROUP 6 CACHE STRING "At most this many tests of a slow suite run in one process")

# valdrenne_add_suite_tests(<target> [PREFIX <name prefix>] [TIMEOUT <per test>] [HEAVY <regex>]
#                           [LABELS <label> ...] [PROPERTIES <name> <value> ...])
# HEAVY names the program's slow suites (VALDRENNE_TEST_HEAVY_SUITES when it is not given; "" none).
function(valdrenne_add_suite_tests target)
  cmake_parse_arguments(arg "" "PREFIX;TIMEOUT;HEAVY" "LABELS;PROPERTIES" ${ARGN})
  set(heavy "${VALDRENNE_TEST_HEAVY_SUITES}")
  if(DEFINED arg_HEAVY OR "HEAVY" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    set(heavy "${arg_HEAVY}")
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(writer "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SuiteTestsWrite.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(suites [==[${ctest_file}]==])
if(EXISTS \"\${program}\")
  if(NOT EXISTS \"\${suites}\" OR NOT \"\${suites}\" IS_NEWER_THAN \"\${program}\" OR
     NOT \"\${suites}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${writer}]==])
    valdrenne_write_suite_tests(PROGRAM \"\${program}\" OUTPUT \"\${suites}\"
      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==] PREFIX [==[${arg_PREFIX}]==]
      TIMEOUT [==[${arg_TIMEOUT}]==] GROUP [==[${VALDRENNE_TEST_GROUP}]==] PACK [==[${VALDRENNE_TEST_PACK}]==]
      HEAVY [==[${heavy}]==] HEAVY_GROUP [==[${VALDRENNE_TEST_HEAVY_GROUP}]==]
      LABELS [==[${arg_LABELS}]==] PROPERTIES [==[${arg_PROPERTIES}]==])
  endif()
  include(\"\${suites}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
