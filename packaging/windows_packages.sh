#!/usr/bin/env bash
# Makes the Windows release from the windows build's files: a portable zip and an MSI
# (packaging/collatz.wxs, built by msitools' wixl). cmake/WindowsRelease.cmake runs it.
# Usage: windows_packages.sh VERSION RELEASE_DATE DESCRIPTION OUT_DIR WXS README_IN LICENSE ICON
#                            PROGRAM INIT_CHIME EXIT_CHIME
# Writes OUT_DIR/collatz-VERSION-windows-x64.zip, whose one folder collatz-VERSION/ holds the
# program, its chimes, the licence and README.txt, and OUT_DIR/collatz-VERSION-x64.msi.
#
# The zip is the same bytes from the same files: every entry dated the release day (UTC), in a
# fixed order, with fixed permissions and no extra fields (owner, time zone). The MSI is not:
# wixl gives every package a new random package code and product code and the time it was made.
set -euo pipefail
[ $# -eq 11 ] || {
  echo "usage: $0 VERSION RELEASE_DATE DESCRIPTION OUT_DIR WXS README_IN LICENSE ICON PROGRAM INIT_CHIME EXIT_CHIME" >&2
  exit 2
}
version=$1 release_date=$2 description=$3 out=$4 wxs=$5 readme_in=$6 licence=$7 icon=$8
program=$9 init_chime=${10} exit_chime=${11}

name=collatz-$version
stage=$out/windows-release
folder=$stage/$name
zip=$out/$name-windows-x64.zip
msi=$out/$name-x64.msi
rm -rf "$stage"
mkdir -p "$folder"

# Windows' own editors expect CRLF line ends.
crlf() { sed 's/\r$//; s/$/\r/'; }
cp "$program" "$folder/collatz.exe"
cp "$init_chime" "$folder/pinpon.wav"
cp "$exit_chime" "$folder/endpinpon.wav"
crlf <"$licence" >"$folder/LICENSE.txt"
sed "s/@VERSION@/$version/g" "$readme_in" | crlf >"$folder/README.txt"
cp "$icon" "$stage/collatz.ico"

files=(LICENSE.txt README.txt collatz.exe endpinpon.wav pinpon.wav)
chmod 0644 "${files[@]/#/$folder/}"
touch -d "$release_date 00:00:00 UTC" "${files[@]/#/$folder/}"
rm -f "$zip"
# zip writes local time: in UTC, the time stamps are the release day wherever it runs.
(cd "$stage" && TZ=UTC zip -X -D -q "$zip" "${files[@]/#/$name/}")

# wixl 0.101 finds a source only relative to the folder it runs in.
rm -f "$msi"
(cd "$stage" && wixl -a x64 -D "Version=$version" -D "Description=$description" \
  -D "Folder=$name" -o "$msi" "$wxs")
