# SDL3, SDL3_ttf, SDL3_image and iniparser come from the prefix that scripts/install-deps.sh fills; Dear ImGui
# is compiled in from the sources kept there.
find_package(SDL3 REQUIRED CONFIG)
find_package(SDL3_ttf REQUIRED CONFIG)
find_package(SDL3_image REQUIRED CONFIG)

find_path(INIPARSER_INCLUDE_DIR iniparser.h PATHS ${VALDRENNE_DEPS_PREFIX}/include
          PATH_SUFFIXES iniparser NO_DEFAULT_PATH REQUIRED)
find_library(INIPARSER_LIBRARY NAMES iniparser PATHS ${VALDRENNE_DEPS_PREFIX}/lib NO_DEFAULT_PATH REQUIRED)
add_library(valdrenne_iniparser INTERFACE)
target_include_directories(valdrenne_iniparser SYSTEM INTERFACE ${INIPARSER_INCLUDE_DIR})
target_link_libraries(valdrenne_iniparser INTERFACE ${INIPARSER_LIBRARY})

set(IMGUI_DIR ${VALDRENNE_DEPS_PREFIX}/imgui)
# Without imgui_demo.cpp: nothing opens ImGui's demo or style windows, and the file alone was a seventh of the
# library's compile in each of CI's two builds.
add_library(valdrenne_imgui STATIC
  ${IMGUI_DIR}/imgui.cpp ${IMGUI_DIR}/imgui_draw.cpp ${IMGUI_DIR}/imgui_tables.cpp ${IMGUI_DIR}/imgui_widgets.cpp
  ${IMGUI_DIR}/backends/imgui_impl_sdl3.cpp ${IMGUI_DIR}/backends/imgui_impl_sdlrenderer3.cpp)
target_include_directories(valdrenne_imgui SYSTEM PUBLIC ${IMGUI_DIR} ${IMGUI_DIR}/backends)
target_link_libraries(valdrenne_imgui PUBLIC SDL3::SDL3)
set_target_properties(valdrenne_imgui PROPERTIES POSITION_INDEPENDENT_CODE ON)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
