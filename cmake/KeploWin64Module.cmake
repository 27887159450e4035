# keplo_add_win64_module(target OUTPUT file SOURCES ... [DEFINITIONS ...]): a 64-bit Windows DLL made by
# the 32-bit Windows build, which has no 64-bit compiler of its own: the x86_64 mingw-w64 compiler builds
# it in one step, statically, with the project's warnings. Used for the 64-bit ActiveX controls.
function(keplo_add_win64_module target)
  cmake_parse_arguments(M "" "OUTPUT" "SOURCES;DEFINITIONS" ${ARGN})
  find_program(KEPLO_MINGW64_CXX x86_64-w64-mingw32-g++-posix REQUIRED)
  set(_flags -std=c++20 -O2 -s -shared -static -Wall -Wextra -Wpedantic)
  if(KEPLO_WERROR)
    list(APPEND _flags -Werror)
  endif()
  foreach(d ${M_DEFINITIONS})
    list(APPEND _flags -D${d})
  endforeach()
  set(_sources "")
  foreach(s ${M_SOURCES})
    list(APPEND _sources ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  add_custom_command(
    OUTPUT ${M_OUTPUT}
    COMMAND ${KEPLO_MINGW64_CXX} ${_flags} -o ${M_OUTPUT} ${_sources}
    DEPENDS ${_sources}
    COMMENT "Building the 64-bit module ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${M_OUTPUT})
endfunction()
