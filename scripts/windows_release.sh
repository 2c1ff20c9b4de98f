#!/usr/bin/env bash
# Builds the Windows release on Debian 12 or 13: installs what is missing (mingw-w64, msitools'
# wixl, zip: scripts/setup.sh release), cross-builds the optimised, hardened collatz.exe with the
# windows preset, and writes into build/windows
#   collatz-VERSION-x64.msi            the installer
#   collatz-VERSION-windows-x64.zip    the portable folder
# where VERSION is the project's version in CMakeLists.txt. Prints their paths, sizes and SHA-256
# sums, and the SHA-256 of collatz.exe.
#
# collatz.exe and the zip are the same bytes from every clone of the same commit; the MSI is not,
# as wixl writes a new package code, product code and the time into each one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh release
# The tests are built and run by scripts/test.sh; the release needs only the program.
cmake --preset windows -DCOLLATZ_TESTS=OFF >/dev/null
cmake --build --preset windows -j "$(nproc)" --target windows_release
# CMake names what it made, from the one version in CMakeLists.txt.
mapfile -t made <build/windows/windows-release.txt
[ ${#made[@]} -eq 3 ] || {
  echo "windows_release: build/windows/windows-release.txt names ${#made[@]} files, not 3" >&2
  exit 1
}
echo
for file in "${made[@]}"; do
  [ -s "$file" ] || {
    echo "windows_release: $file was not made" >&2
    exit 1
  }
  printf '%s  %s  (%s bytes)\n' "$(sha256sum <"$file" | cut -d' ' -f1)" \
    "$(realpath --relative-to=. "$file")" "$(stat -c %s "$file")"
done
