# Cross build for 64-bit Windows. Not part of CI: the product is a 32-bit program (toolchain-mingw32.cmake);
# this build remains for checking that the libraries also compile and pass their tests as 64-bit code.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_keplo_mingw x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
