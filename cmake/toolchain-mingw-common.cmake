# Settings shared by the mingw-w64 toolchain files; they set _keplo_mingw (the target triplet) and
# CMAKE_SYSTEM_PROCESSOR first. The "-posix" compilers give std::thread on winpthreads. Everything is
# linked statically (C and C++ runtimes, winpthreads, zlib), so the programs and tests run under Wine or on
# Windows without any DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${_keplo_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_keplo_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_keplo_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_keplo_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# A library found as an archive makes CMake switch the link to -Bstatic and back to -Bdynamic after it;
# end in static mode so that the C++ runtime stays static behind such a library too.
set(CMAKE_LINK_SEARCH_END_STATIC ON)
# zlib from libz-mingw-w64-dev: take the archive, not the import library of zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

# Test programs run under Wine in the build folder's prefix: cmake/KeploTesting.cmake sets the emulator.
