# The demo setup: the built KeploSetup with a demo payload appended, in ${CMAKE_BINARY_DIR}/demo. The
# payload is made on the build host (bash, 7-Zip) from the demo programs of this build: the host's, or in
# the Windows build Windows ones. Included after every subsystem so that the optional parts (GUI, engine
# packages) are known.
if(NOT TARGET keplo_demo_app OR NOT TARGET keplo-pack)
  return()
endif()

set(_demo ${CMAKE_BINARY_DIR}/demo)
set(_payload ${_demo}/payload.zip)
set(_programs keplo_demo_app keplo_demo_fonts keplo_demo_replace keplo_demo_remote keplo_demo_ocx)
if(TARGET keplo_demo_ocx64)
  list(APPEND _programs keplo_demo_ocx64)
endif()
set(_engine_args "")
set(_engine_deps "")
if(TARGET keplo_demo_engine_packages)
  set(_engine_args ${_demo}/engine)
  # The packages themselves, not only their target: a target alone would not remake the payload when they change.
  set(_engine_deps keplo_demo_engine_packages ${_demo}/engine/SQL64E.zip ${_demo}/engine/SQL32E.zip)
endif()

add_custom_command(
  OUTPUT ${_payload}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/make-demo-payload.sh ${_payload} ${_demo}/programs ${_engine_args}
  DEPENDS ${_programs} ${_engine_deps} ${PROJECT_SOURCE_DIR}/scripts/make-demo-payload.sh
  COMMENT "Building the demo payload"
  VERBATIM)
add_custom_target(demo_payload ALL DEPENDS ${_payload})

# The payload's manifest lists the shipped packages and the ones the download mode fetches.
set(_packages "")
set(_wine_packages "")
foreach(_package payload-tree/SQL64E.zip payload-tree/SQL32E.zip download/SQL64.zip download/SQL32.zip)
  list(APPEND _packages --package ${_demo}/${_package})
  list(APPEND _wine_packages --package Z:${_demo}/${_package})
endforeach()
if(TARGET KeploSetup AND WIN32)
  # keplo-pack of this build, a Windows program, run under Wine in the build folder's prefix; paths are
  # handed over in Wine's Z: form of the host's.
  add_custom_command(
    OUTPUT ${_demo}/KeploSetup.exe
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:keplo-pack>
            Z:${_demo}/KeploSetup.exe Z:$<TARGET_FILE:KeploSetup> Z:${_payload} ${_wine_packages}
    DEPENDS KeploSetup keplo-pack ${_payload}
    COMMENT "Appending the demo payload to KeploSetup.exe"
    VERBATIM)
  add_custom_target(demo ALL DEPENDS ${_demo}/KeploSetup.exe)
elseif(TARGET KeploSetup)
  add_custom_command(
    OUTPUT ${_demo}/KeploSetup
    COMMAND keplo-pack ${_demo}/KeploSetup $<TARGET_FILE:KeploSetup> ${_payload} ${_packages}
    DEPENDS KeploSetup keplo-pack ${_payload}
    COMMENT "Appending the demo payload to KeploSetup"
    VERBATIM)
  add_custom_target(demo ALL DEPENDS ${_demo}/KeploSetup)
endif()
