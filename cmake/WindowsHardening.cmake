# The hardening and reproducibility of the Windows build (mingw-w64), included by
# cmake/Hardening.cmake in place of the ELF flags, for every build type: the cross-build is the
# Windows program as it ships.
#
# - ASLR with a 64-bit address space to place the image in, and no execution of data: the PE
#   header's DllCharacteristics DYNAMIC_BASE, HIGH_ENTROPY_VA and NX_COMPAT.
# - -fstack-protector-strong, whose guard and report come from GCC's libssp, linked statically
#   like the rest of the compiler's runtime.
# - _FORTIFY_SOURCE=2: mingw-w64's headers check string and stdio calls against the sizes the
#   compiler knows (they know no level 3). It needs the optimiser.
# - No stack clash protection: every Windows frame larger than a page already probes its pages
#   (___chkstk_ms), and GCC 12 crashes on it beside SEH unwinding. No -fcf-protection either: the
#   CET of Windows is a linker mark of its own, which GNU ld does not make.
# - The same program from any folder on any day: no time stamp in the PE header, the source and
#   build folders mapped away in everything the compiler writes, and no build id.
set(hardening
  -fstack-protector-strong
  -ftrivial-auto-var-init=zero
  -Wformat=2
  -Werror=format-security)
if(NOT COLLATZ_SANITIZE)
  list(PREPEND hardening -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -D_GLIBCXX_ASSERTIONS)
endif()
add_compile_options(${hardening})
add_link_options(-fstack-protector-strong
  LINKER:--dynamicbase,--high-entropy-va,--nxcompat
  LINKER:--no-insert-timestamp)

# What ships carries no symbols: the static runtime libraries bring their debugging sections,
# twice the size of the program.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  add_link_options(-s)
endif()

# The source folder becomes ".", the build folder "build". Where one lies inside the other, the
# map given last wins: the build folder's.
set(maps ${PROJECT_SOURCE_DIR}=. ${CMAKE_BINARY_DIR}=build)
foreach(map IN LISTS maps)
  add_compile_options(-ffile-prefix-map=${map})
endforeach()
list(JOIN hardening " " applied)
message(STATUS "Hardening (Windows): ${applied} -ffile-prefix-map, PE: dynamicbase, "
               "high-entropy-va, nxcompat, no time stamp")
