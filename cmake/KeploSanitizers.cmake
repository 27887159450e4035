# ASan + UBSan for every target of the configuration when KEPLO_SANITIZE is on.
if(KEPLO_SANITIZE)
  set(_keplo_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_keplo_san})
  add_link_options(${_keplo_san})
endif()

# keplo_add_fuzzer(name SOURCES ... LIBS ... CORPUS dir): a libFuzzer target; with KEPLO_FUZZ
# off nothing is built. The corpus is replayed as a test.
function(keplo_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT KEPLO_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  keplo_set_warnings(${name})
  if(F_CORPUS AND KEPLO_BUILD_TESTS)
    add_test(NAME ${name}.corpus COMMAND ${name} -runs=0 ${F_CORPUS})
    set_tests_properties(${name}.corpus PROPERTIES LABELS fuzz TIMEOUT 600)
  endif()
endfunction()
