# The generators a cross-build runs: built for and run on the machine that builds, by its own
# compiler, as a small project of their own (tools/host), then run at build time like the Linux
# build's.
#   chimes      pinpon.wav and endpinpon.wav in COLLATZ_RUN_DIR, beside the program
#   icon_ico    COLLATZ_ICON_ICO, the window icon for the program's resources
include(ExternalProject)

find_program(COLLATZ_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(host_tools ${CMAKE_BINARY_DIR}/host-tools)
set(host_chimes ${host_tools}/collatz-chimes)
set(host_icon_ico ${host_tools}/collatz-icon-ico)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/host
  BINARY_DIR ${host_tools}
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_COMPILER=${COLLATZ_HOST_CXX}
    -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
  INSTALL_COMMAND ""
  # Its own build tool decides what is out of date; running it when nothing is costs nothing.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_chimes} ${host_icon_ico}
)

set(chime_files ${COLLATZ_RUN_DIR}/pinpon.wav ${COLLATZ_RUN_DIR}/endpinpon.wav)
add_custom_command(
  OUTPUT ${chime_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${COLLATZ_RUN_DIR}
  COMMAND ${host_chimes} ${COLLATZ_RUN_DIR}
  DEPENDS ${host_chimes}
  COMMENT "Writing the chimes into ${COLLATZ_RUN_DIR}"
  VERBATIM
)
add_custom_target(chimes ALL DEPENDS ${chime_files})

set(COLLATZ_ICON_ICO ${CMAKE_BINARY_DIR}/collatz.ico)
add_custom_command(
  OUTPUT ${COLLATZ_ICON_ICO}
  COMMAND ${host_icon_ico} ${COLLATZ_ICON_ICO}
  DEPENDS ${host_icon_ico}
  COMMENT "Drawing the window icon into ${COLLATZ_ICON_ICO}"
  VERBATIM
)
add_custom_target(icon_ico DEPENDS ${COLLATZ_ICON_ICO})
