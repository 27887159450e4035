# The Linux programs a Windows build needs on the host: the engine stand-in and its demo setup program,
# which the tests under Wine and the Windows demo's engine packages start on this machine. They are built
# from this tree with the host's compiler in BUILD/host, as far as those two targets need.
include(ExternalProject)

set(KEPLO_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host)
set(KEPLO_HOST_SQLENGINE ${KEPLO_HOST_TOOLS_DIR}/tools/sqlengine/keplo-sqlengine)
set(KEPLO_HOST_ENGINE_SETUP ${KEPLO_HOST_TOOLS_DIR}/tools/sqlengine/demo-setup/keplo-demo-engine-setup)

# The Linux build's build type: GCC 12 reports false overlaps in std::string code at -O3.
set(_keplo_host_args -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEPLO_WERROR=${KEPLO_WERROR} -DKEPLO_BUILD_GUI=OFF
                     -DKEPLO_BUILD_TESTS=OFF -DKEPLO_BUILD_BENCH=OFF)
foreach(v CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER)
  if(${v})
    list(APPEND _keplo_host_args -D${v}=${${v}})
  endif()
endforeach()

ExternalProject_Add(keplo_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${KEPLO_HOST_TOOLS_DIR}
  CMAKE_ARGS ${_keplo_host_args}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target keplo-sqlengine keplo-demo-engine-setup
  INSTALL_COMMAND ""
  # The host build's own dependency scan decides what is out of date.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${KEPLO_HOST_SQLENGINE} ${KEPLO_HOST_ENGINE_SETUP})
