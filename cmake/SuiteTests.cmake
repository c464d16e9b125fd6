# One CTest test per gtest suite of a program, rather than one per test.
#
# A sanitized process spends about a third of a second starting and ending (the leak check reads the whole heap
# at exit): over some three thousand tests that is most of the sanitizer pass on a small machine, while its
# suites number a sixth of its tests. A suite is one process, `--gtest_filter=<Suite>.*`; a failure names its
# test in the output as before. Like gtest_discover_tests' PRE_TEST mode, the suites are listed when ctest runs
# and the program is newer than the list, so a build that adds a test needs no new configure.

set(VALDRENNE_TEST_COSTS "" CACHE FILEPATH
    "CTestCostData.txt of a run with a test per test: ranks the suites so that the longest start first")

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
      TIMEOUT [==[${arg_TIMEOUT}]==] COSTS [==[${VALDRENNE_TEST_COSTS}]==] PROPERTIES [==[${arg_PROPERTIES}]==])
  endif()
  include(\"\${suites}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
