# The tests of the Windows build: GoogleTest from Debian's sources, cross-built like the program,
# and one Wine session that every test runs in (scripts/wine_run.sh is the toolchain's emulator).
#
# The session is the ctest fixture `wine`: wine.session_start makes a fresh Wine prefix in a
# temporary folder with an X server (Xvfb) and, where PulseAudio is installed, an audio server of
# its own; wine.session_stop ends them and removes the folder. cmake/Tests.cmake makes every test
# of this build require it and carry the label `windows`.
set(googletest_sources /usr/src/googletest)
if(NOT EXISTS ${googletest_sources}/CMakeLists.txt)
  message(FATAL_ERROR "The Windows tests are built from GoogleTest's sources in "
                      "${googletest_sources}: install googletest (scripts/setup.sh test)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${googletest_sources} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(library gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()

# Where the session tells its tests what it started.
set(COLLATZ_WINE_SESSION ${CMAKE_BINARY_DIR}/wine-session.env)
add_test(NAME wine.session_start
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start ${COLLATZ_WINE_SESSION})
add_test(NAME wine.session_stop
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop ${COLLATZ_WINE_SESSION})
set_tests_properties(wine.session_start PROPERTIES FIXTURES_SETUP wine
  LABELS "wine;windows;display;audio" TIMEOUT 120)
set_tests_properties(wine.session_stop PROPERTIES FIXTURES_CLEANUP wine
  LABELS "wine;windows;display;audio" TIMEOUT 60)
