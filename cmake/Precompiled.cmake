# The program's sources are small and each parses much the same standard library, most of its compile in a sanitizer
# build: clang reads those headers from one precompiled header that the libraries, the program and the tools share.
# gcc, which loads its precompiled headers more slowly than it parses these, goes without, and so still finds a
# source that uses a standard header it does not include.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(valdrenne_pch_default ON)
else()
  set(valdrenne_pch_default OFF)
endif()
option(VALDRENNE_PCH "Precompile the standard headers the libraries, the program and the tools share"
       ${valdrenne_pch_default})

set(VALDRENNE_PCH_HEADERS <algorithm> <array> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
    <memory> <set> <string> <utility> <vector>)
if(VALDRENNE_PCH)
  # A target of its own makes the header, with the compile flags every library has (a library that made it would
  # hold the others back until it had been compiled itself).
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/valdrenne_pch.cpp CONTENT "// The unit that makes the shared header.\n")
  add_library(valdrenne_pch OBJECT ${CMAKE_BINARY_DIR}/valdrenne_pch.cpp)
  target_include_directories(valdrenne_pch PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(valdrenne_pch PRIVATE VALDRENNE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(valdrenne_pch PRIVATE valdrenne_imgui SDL3_ttf::SDL3_ttf SDL3_image::SDL3_image SDL3::SDL3
                                              valdrenne_iniparser)
  valdrenne_warnings(valdrenne_pch)
  target_precompile_headers(valdrenne_pch PRIVATE ${VALDRENNE_PCH_HEADERS})
endif()

function(valdrenne_precompiled target)
  if(VALDRENNE_PCH)
    target_precompile_headers(${target} REUSE_FROM valdrenne_pch)
  endif()
endfunction()
