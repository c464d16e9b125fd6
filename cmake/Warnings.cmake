function(valdrenne_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VALDRENNE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(VALDRENNE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # At -O1 gcc knows less of a text's length than at -O2 and warns of every snprintf that may cut a text to its
    # room, which is what snprintf is for here. The plain pass keeps the warning.
    add_compile_options(-Wno-format-truncation)
    # Every test is a process of its own, and the leak check at its end reads every writable page of every module:
    # gcc's shared undefined-behaviour runtime carries a second copy of the sanitizers' common tables, megabytes
    # the check pages in at each exit, a third of a short test's time. Linked into the program, the two runtimes
    # share one copy (clang links its runtime so already).
    add_link_options(-static-libasan -static-libubsan)
  endif()
endif()

# A fuzz build of its own carries libFuzzer's coverage hooks in every object. In a sanitizer build the fuzz targets
# link the tests' libraries and carry the hooks only in the readers they drive (fuzz/CMakeLists.txt): the hooks in
# the rest of the program would only slow the tests.
if(VALDRENNE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VALDRENNE_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(VALDRENNE_FUZZ AND NOT VALDRENNE_SANITIZE)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
