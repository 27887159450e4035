# ASan + UBSan for every target of the configuration when KEPLO_SANITIZE is on.
if(KEPLO_SANITIZE)
  set(_keplo_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_keplo_san})
  add_link_options(${_keplo_san})
endif()

# The fuzzing configuration: every target, the libraries under test included, carries libFuzzer's coverage
# instrumentation, so that the fuzzers get feedback from the code they explore and not only from their own
# few lines. libFuzzer's runtime (and its main) is linked into the fuzz targets alone; the other programs
# of the build find the instrumentation's callbacks in the sanitizers' runtime, hence the requirement.
# FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION enables the hooks fuzz targets may use (a cheaper key derivation).
if(KEPLO_FUZZ)
  if(NOT KEPLO_SANITIZE)
    message(FATAL_ERROR "KEPLO_FUZZ needs KEPLO_SANITIZE (the fuzzers run under ASan and UBSan)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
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
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  keplo_set_warnings(${name})
  if(F_CORPUS AND KEPLO_BUILD_TESTS)
    add_test(NAME ${name}.corpus COMMAND ${name} -runs=0 ${F_CORPUS})
    set_tests_properties(${name}.corpus PROPERTIES LABELS fuzz TIMEOUT 600)
  endif()
endfunction()
