# Cross-builds for 64-bit Windows with Debian's mingw-w64, in its POSIX-threads flavour (the one
# whose libstdc++ has std::thread and std::mutex). The runtime libraries of the compiler (libgcc,
# libstdc++, winpthread, libssp) are linked statically, so that collatz.exe needs only DLLs every
# Windows has. Tests built here run through Wine: scripts/wine_run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)
set(CMAKE_AR ${mingw_triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_triplet}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static takes winpthread's archive rather than its DLL, and with it every other library that
# has one.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

cmake_path(ABSOLUTE_PATH CMAKE_CURRENT_LIST_DIR NORMALIZE OUTPUT_VARIABLE collatz_cmake_dir)
set(CMAKE_CROSSCOMPILING_EMULATOR ${collatz_cmake_dir}/../scripts/wine_run.sh)
cmake_path(NORMAL_PATH CMAKE_CROSSCOMPILING_EMULATOR)
