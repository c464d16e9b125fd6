# Run by ctest, from a program's include file (SuiteTests.cmake): lists the program's tests and writes one test
# per suite into OUTPUT.

function(valdrenne_write_suite_tests)
  cmake_parse_arguments(arg "" "PROGRAM;OUTPUT;WORKING_DIRECTORY;PREFIX;TIMEOUT;COSTS" "PROPERTIES" ${ARGN})
  execute_process(COMMAND "${arg_PROGRAM}" --gtest_list_tests WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
                  TIMEOUT 120 RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    # A program that cannot list its tests is a failing test, not a silently empty one.
    get_filename_component(name "${arg_PROGRAM}" NAME)
    file(WRITE "${arg_OUTPUT}" "add_test(${name}_CANNOT_LIST_ITS_TESTS ${name}_CANNOT_LIST_ITS_TESTS)\n")
    return()
  endif()
  # A test line starts with two spaces; any other line ending its first word with a dot names a suite (gtest adds
  # "  # TypeParam = ..." to a typed suite's line). Lines are taken apart at newlines only: a list of lines would
  # split at the semicolons a parameter's printed value may hold.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ")
      if(NOT suite STREQUAL "")
        math(EXPR count_${suite_key} "${count_${suite_key}} + 1")
      endif()
    elseif(line MATCHES "^([^ #]+)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      string(MAKE_C_IDENTIFIER "${suite}" suite_key)
      if(NOT DEFINED count_${suite_key})
        list(APPEND suites "${suite}")
        set(count_${suite_key} 0)
      endif()
    endif()
  endforeach()

  # A parallel ctest starts the costliest tests first: a suite costs what its tests cost in a run that timed each
  # test (whole seconds are enough to rank them), where one is at hand.
  if(arg_COSTS AND EXISTS "${arg_COSTS}")
    file(STRINGS "${arg_COSTS}" timed REGEX "^[^ .]+\\.[^ ]* [0-9]+ [0-9]+")
    foreach(line IN LISTS timed)
      if(line MATCHES "^([^ .]+)\\.[^ ]* [0-9]+ ([0-9]+)")
        string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" suite_key)
        if(DEFINED count_${suite_key})
          if(NOT DEFINED cost_${suite_key})
            set(cost_${suite_key} 0)
          endif()
          math(EXPR cost_${suite_key} "${cost_${suite_key}} + ${CMAKE_MATCH_2}")
        endif()
      endif()
    endforeach()
  endif()

  set(properties "")
  set(pairs ${arg_PROPERTIES})
  list(LENGTH pairs length)
  if(length GREATER 0)
    math(EXPR last "${length} - 1")
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET pairs ${i} key)
      list(GET pairs ${j} value)
      string(APPEND properties " ${key} [==[${value}]==]")
    endforeach()
  endif()

  set(content "")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" suite_key)
    # A suite may run as long as its tests each could, within bounds: a hung test is still found in good time.
    math(EXPR timeout "${arg_TIMEOUT} + 60 * (${count_${suite_key}} - 1)")
    if(timeout GREATER 1800)
      set(timeout 1800)
    endif()
    set(name "${arg_PREFIX}${suite}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${arg_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==] "
      "TIMEOUT ${timeout}${properties})\n")
    if(DEFINED cost_${suite_key})
      string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES COST ${cost_${suite_key}})\n")
    endif()
  endforeach()
  file(WRITE "${arg_OUTPUT}" "${content}")
endfunction()
