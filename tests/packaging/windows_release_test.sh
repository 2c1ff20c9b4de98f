#!/usr/bin/env bash
# The Windows release as a user and a school's IT get it: the MSI's tables say what Windows
# Installer will do (msiinfo), the zip holds the one folder the README promises, and under Wine, in
# a prefix of the test's own on a display and an audio server of its own, the MSI installs
# quietly, its Start-menu shortcut starts the program in its own folder, "Init" is heard, the
# program closes with status 0, the next version replaces it and it refuses to replace the next,
# and a quiet uninstall leaves nothing behind.
# Usage: windows_release_test.sh VERSION MSI ZIP WINDOW_REMOTE
#   WINDOW_REMOTE: tests/packaging/window_remote.cpp built for Windows.
# Status 77 (skipped) where no PulseAudio is installed for Wine to play into.
# Needs wine, msitools, unzip, Xvfb, pulseaudio and pulseaudio-utils.
set -euo pipefail
[ $# -eq 4 ] || {
  echo "usage: $0 VERSION MSI ZIP WINDOW_REMOTE" >&2
  exit 2
}
version=$1 msi=$(realpath "$2") zip=$(realpath "$3") remote=$(realpath "$4")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- the MSI's tables --------------------------------------------------------------------------
# msiinfo export prints a table as tab-separated lines: the column names, their types, the key,
# then one row per line.
msi_field() {  # TABLE KEY COLUMN: the COLUMN of the row whose first column is KEY
  msiinfo export "$msi" "$1" | tr -d '\r' | awk -F'\t' -v key="$2" -v column="$3" '
    NR == 1 { for (i = 1; i <= NF; i++) if ($i == column) c = i; next }
    NR > 3 && $1 == key && c { print $c; found = 1 }
    END { exit !found }'
}
# The UpgradeCode is fixed for the life of the program: an MSI with another one would install
# beside the older version rather than replace it.
while IFS='|' read -r table key column expected; do
  actual=$(msi_field "$table" "$key" "$column") || fail "$table has no row $key"
  [ "$actual" = "$expected" ] || fail "$table $key $column is '$actual', not '$expected'"
done <<EOF
Property|ProductName|Value|Collatz
Property|ProductVersion|Value|$version
Property|UpgradeCode|Value|{CFDFEE94-31EE-43E8-8527-43647C4221B0}
Property|Manufacturer|Value|The collatz developers
Property|ALLUSERS|Value|1
Property|ARPPRODUCTICON|Value|collatz.ico
Shortcut|StartMenuShortcut|Name|Collatz
Shortcut|StartMenuShortcut|Directory_|ProgramMenuFolder
Shortcut|StartMenuShortcut|Target|[#collatz.exe]
Shortcut|StartMenuShortcut|WkDir|INSTALLFOLDER
Shortcut|StartMenuShortcut|Icon_|collatz.ico
Directory|INSTALLFOLDER|Directory_Parent|ProgramFiles64Folder
Directory|INSTALLFOLDER|DefaultDir|Collatz
_SummaryInformation|7|Value|x64;1033
EOF
# Per machine: the package asks for elevation (word count bit 3 clear: not "no elevation").
[ $(($(msi_field _SummaryInformation 15 Value) & 8)) -eq 0 ] || fail "the package installs per user"
# Every component in the 64-bit view (msidbComponentAttributes64bit).
msiinfo export "$msi" Component | tr -d '\r' | awk -F'\t' 'NR > 3 && int($4 / 256) % 2 == 0 { print $1; bad = 1 }
  END { exit bad }' || fail "components not marked 64-bit (above)"
# An older MSI refuses to install over this one, saying why.
msiinfo export "$msi" LaunchCondition | grep -q '^NOT WIX_DOWNGRADE_DETECTED	A newer version of Collatz' ||
  fail "no downgrade refusal among the launch conditions"
# The project has no web address: the installed-programs entry names none.
for property in ARPURLINFOABOUT ARPHELPLINK ARPURLUPDATEINFO; do
  ! msi_field Property "$property" Value >/dev/null || fail "the MSI names a web address ($property)"
done
product_code=$(msi_field Property ProductCode Value)

# --- the zip -----------------------------------------------------------------------------------
folder=collatz-$version
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="$folder/LICENSE.txt $folder/README.txt $folder/collatz.exe $folder/endpinpon.wav $folder/pinpon.wav "
[ "$listed" = "$expected" ] || fail "the zip holds $listed, not $expected"
unzip -p "$zip" "$folder/README.txt" | grep -q $'start.*\r$' || fail "README.txt has no CRLF line ends"

# --- under Wine --------------------------------------------------------------------------------
# A Wine session of the test's own (scripts/wine_run.sh): a fresh prefix, an X server, and an
# audio server whose one sink plays into nothing but its monitor, which the test records.
work=$(mktemp -d)
session=$work/session.env
capture_pid="" program_pid=""
cleanup() {
  for pid in "$capture_pid" "$program_pid"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  bash "$here/../../scripts/wine_run.sh" --stop "$session" || true
  rm -rf "$work"
}
trap cleanup EXIT
bash "$here/../../scripts/wine_run.sh" --start "$session"
while IFS= read -r line; do export "${line?}"; done <"$session"
if [ "$COLLATZ_WINE_AUDIO" != pulse ]; then
  echo "skipped: no PulseAudio for Wine to play the chime into"
  exit 77
fi
wine() { "$WINE" "$@"; }
c_drive=$WINEPREFIX/drive_c
install_dir="$c_drive/Program Files/Collatz"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
# Windows puts a per-machine product's shortcut in the common Start menu; Wine puts it in the
# user's.
shortcuts=("$c_drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Collatz.lnk"
  "$c_drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Collatz.lnk")

wine msiexec /i "$msi" /qn </dev/null >"$work/install.log" 2>&1 ||
  fail "msiexec /i failed: $(cat "$work/install.log")"
for file in collatz.exe pinpon.wav endpinpon.wav LICENSE.txt; do
  cmp -s "$install_dir/$file" <(unzip -p "$zip" "$folder/$file") ||
    fail "$file is not installed as the zip holds it"
done
shortcut=""
for candidate in "${shortcuts[@]}"; do [ -f "$candidate" ] && shortcut=$candidate; done
[ -n "$shortcut" ] || fail "no Start-menu shortcut Collatz.lnk"
registered=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r') ||
  fail "no entry $uninstall_key among installed programs"
while IFS='|' read -r name expected; do
  grep -qE "^ +$name +REG_[A-Z_]+ +$expected\$" <<<"$registered" ||
    fail "the installed program's entry has no $name '$expected': $registered"
done <<EOF
DisplayName|Collatz
DisplayVersion|$version
Publisher|The collatz developers
URLInfoAbout|
EOF

# Started as the Start menu starts it: by its shortcut, in the folder the shortcut names, where
# it finds pinpon.wav. (Wine starts a shortcut without a working folder in its target's folder
# too, which Windows does not promise: the Shortcut table's WkDir above holds that. start does
# not wait for a program that a shortcut starts: window_remote tells when it has ended.)
parec -d @DEFAULT_MONITOR@ --raw --format=s16le --rate=44100 --channels=1 >"$work/capture.raw" &
capture_pid=$!
wine start /unix "$shortcut" </dev/null >"$work/program.log" 2>&1 &
program_pid=$!
wine "$remote" wait </dev/null || fail "the installed program opened no window: $(cat "$work/program.log")"
sleep 0.5
heard_from=$(stat -c %s "$work/capture.raw")
wine "$remote" press Init </dev/null || fail "no button Init in the window"
# The loudest sample since the press, up to 10 s: the chime, or the silence of the null sink.
peak=0
for _ in $(seq 50); do
  sleep 0.2
  peak=$(tail -c +$((heard_from + 1)) "$work/capture.raw" | od -An -v -t d2 |
    awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }')
  [ "$peak" -ge 1000 ] && break
done
[ "$peak" -ge 1000 ] || fail "Init was not heard: the loudest sample after the press is $peak"
# Closed by its frame, it ends with status 0.
status=$(wine "$remote" close </dev/null | tr -d '\r') ||
  fail "the program did not end when its window was closed"
[ "$status" = 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"
wait "$program_pid" || true
program_pid=""

# The next version, made by wixl from the same files and source, replaces this one; this one then
# refuses to install over it.
newer_version=${version%.*}.$((${version##*.} + 1))
(cd "$(dirname "$msi")/windows-release" && wixl -a x64 -D "Version=$newer_version" \
  -D Description=newer -D "Folder=$folder" -o "$work/newer.msi" "$here/../../packaging/collatz.wxs")
wine msiexec /i "$work/newer.msi" /qn </dev/null >"$work/upgrade.log" 2>&1 ||
  fail "msiexec /i of $newer_version over $version failed: $(cat "$work/upgrade.log")"
installed_versions() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | awk '/^HKEY/ { key = $0 } / DisplayName .* Collatz$/ { name[key] = 1 }
      / DisplayVersion / { v[key] = $3 } END { for (k in name) print v[k] }'
}
newer_code=$(msi=$work/newer.msi msi_field Property ProductCode Value)
[ "$(installed_versions)" = "$newer_version" ] ||
  fail "after the upgrade, the installed versions are: $(installed_versions)"
# Windows Installer's status 1603 (a failed install), of which Unix keeps the low byte.
status=0
wine msiexec /i "$msi" /qn </dev/null >"$work/downgrade.log" 2>&1 || status=$?
[ "$status" -eq $((1603 % 256)) ] ||
  fail "installing $version over $newer_version ended with status $status, not 1603"
[ "$(installed_versions)" = "$newer_version" ] ||
  fail "after the refused downgrade, the installed versions are: $(installed_versions)"

wine msiexec /x "$work/newer.msi" /qn </dev/null >"$work/uninstall.log" 2>&1 ||
  fail "msiexec /x failed: $(cat "$work/uninstall.log")"
for path in "$install_dir" "${shortcuts[@]}" "$c_drive/windows/Installer/"{"$product_code","$newer_code"}; do
  [ ! -e "$path" ] || fail "left behind after uninstalling: $path"
done
[ -z "$(installed_versions)" ] || fail "an entry for Collatz is left among installed programs"
echo "windows release: MSI tables, zip, install, shortcut, Init heard (peak $peak), upgrade," \
  "downgrade refused, uninstall: ok"
