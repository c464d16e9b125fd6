# One CTest test per gtest suite of a program (or per group of a long suite's tests), rather than one per test.
#
# A test process spends most of a cheap test's time starting and ending (a sanitized one about a third of a second:
# the leak check reads the whole heap at exit), and ctest adds its own share to each: over some three thousand tests
# that is a large part of a run on a small machine, while the suites number a sixth of the tests. A suite is one
# process, `--gtest_filter=<Suite>.*`, or, past VALDRENNE_TEST_GROUP tests, one process per group of that many;
# a failure names its test in the output as before. Like gtest_discover_tests' PRE_TEST mode, the suites are listed
# when ctest runs and the program is newer than the list, so a build that adds a test needs no new configure.

set(VALDRENNE_TEST_GROUP 8 CACHE STRING "At most this many tests of a suite run in one process (0: a whole suite)")

# valdrenne_add_suite_tests(<target> [PREFIX <name prefix>] [TIMEOUT <per test>] [PROPERTIES <name> <value> ...])
function(valdrenne_add_suite_tests target)
  cmake_parse_arguments(arg "" "PREFIX;TIMEOUT" "PROPERTIES" ${ARGN})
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
      TIMEOUT [==[${arg_TIMEOUT}]==] GROUP [==[${VALDRENNE_TEST_GROUP}]==] PROPERTIES [==[${arg_PROPERTIES}]==])
  endif()
  include(\"\${suites}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
