#!/usr/bin/env bash
# Checks the Windows zip as a user gets it: one folder holding both programs, a README,
# vORivaver's licence and the licence texts of the libraries it holds; both programs carry their manifest, version resource and icon
# (windows_resources_test.py); every DLL that a program or a shipped DLL imports is either
# in the folder or part of every Windows; and both programs start from the unzipped folder
# under Wine with nothing else on Wine's path, so the folder is all they need.
#
#   tests/package/windows_zip_test.sh dist/vORivaver-<version>-windows-x64.zip
#
# Runs Wine in $WINEPREFIX (a prefix made by scripts/wine-prefix), starting its own server.
set -euo pipefail
zip=$(realpath "${1:?usage: windows_zip_test.sh ZIP}")
repository=$(cd "$(dirname "$0")/../.." && pwd)
: "${WINEPREFIX:?set WINEPREFIX to a Wine prefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH

fail() {
  echo "windows_zip_test: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"

folders=("$work"/*)
[ ${#folders[@]} -eq 1 ] && [ -d "${folders[0]}" ] || fail "the zip must hold exactly one folder"
folder=${folders[0]}
[ "$(basename "$folder")" = "$(basename "$zip" .zip)" ] || fail "the folder is not named after the zip"

for file in vorivaver.exe ombrix-stage-sim.exe README.txt LICENSE.txt licenses/SDL2-LICENSE.txt \
  licenses/SDL2_ttf-LICENSE.txt licenses/FreeType-LICENSE.txt licenses/Boost-LICENSE.txt \
  licenses/tomlplusplus-copyright.txt; do
  [ -s "$folder/$file" ] || fail "$file is missing or empty"
done
grep -q 'Copyright (c) 2026-2027 the vORivaver developers' "$folder/LICENSE.txt" || fail "LICENSE.txt is not vORivaver's licence"
grep -q 'Boost Software License - Version 1.0' "$folder/licenses/Boost-LICENSE.txt" || fail "Boost-LICENSE.txt is not Boost's licence"
grep -q $'\r$' "$folder/README.txt" || fail "README.txt does not have Windows line ends"
version=$("$repository/scripts/project-version")
python3 "$repository/tests/package/windows_resources_test.py" "$version" "$folder" || fail "the programs' resources are wrong"

system_dlls=$(grep -v '^#' "$repository/packaging/windows/system-dlls.txt")
shipped=$(cd "$folder" && ls | tr 'A-Z' 'a-z')
for binary in "$folder"/*.exe "$folder"/*.dll; do
  imports=$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$imports" ] || fail "objdump lists no imports of $(basename "$binary")"
  for dll in $imports; do
    grep -qxF "$dll" <<<"$system_dlls" || grep -qxF "$dll" <<<"$shipped" ||
      fail "$(basename "$binary") imports $dll, which is neither shipped nor part of Windows"
  done
done

# Wine's server first, detached from this script's pipes, which it would otherwise keep
# open after each program has ended.
(wineserver -p && wine cmd /c exit) </dev/null >/dev/null 2>&1
cd "$folder"
output=$(wine ./vorivaver.exe --version </dev/null 2>&1 | tr -d '\r') || fail "vorivaver.exe --version failed: $output"
[ "$output" = "vORivaver $version" ] || fail "vorivaver.exe --version printed '$output'"
output=$(wine ./ombrix-stage-sim.exe --help </dev/null 2>&1 | tr -d '\r') || fail "ombrix-stage-sim.exe --help failed: $output"
grep -q -- '--port' <<<"$output" || fail "ombrix-stage-sim.exe --help printed '$output'"
echo "windows_zip_test: $(basename "$zip") is complete and runs from its own folder"
