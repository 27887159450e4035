# Cross build for 32-bit Windows, the product's own kind: the setup is a 32-bit program that runs on 32-
# and 64-bit Windows alike (under WOW64 on the latter). Tests run under 32-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(_keplo_mingw i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
