#!/usr/bin/env bash
# Checks the Windows release as a user gets it, after scripts/package-windows has written it:
# - SHA256SUMS lists the zip and the setup program and matches them; without a certificate
#   nothing is signed;
# - with a throwaway self-signed certificate made here (its key encrypted),
#   scripts/package-windows signs both programs, the setup program and its uninstaller, and
#   never shows the key's passphrase;
# - that signed setup program in a fresh Wine prefix: a silent install into
#   %LOCALAPPDATA%\Programs\vORivaver, vorivaver.exe --version from there, the Start-menu
#   entry and the uninstall entry; a second install over the first; while vORivaver runs
#   (its log naming the pause it chose) with a mistake in its settings file, which changes
#   its window's title, a refused install (status 2) and a refused uninstall that removes
#   nothing; a silent uninstall that removes the program's files and entries and keeps the
#   data folder; and an install into a chosen folder that holds another program's README.txt
#   and SDL2.dll, which goes into a vORivaver folder inside it and, uninstalled, leaves both
#   files as they were.
#
#   tests/package/windows_release_test.sh DIST_FOLDER
#
# vORivaver runs here and looks for a host on port 22022: run this in a network namespace
# of its own.
set -euo pipefail
dist=$(realpath "${1:?usage: windows_release_test.sh DIST_FOLDER}")
repository=$(cd "$(dirname "$0")/../.." && pwd)
version=$("$repository/scripts/project-version")
name="vORivaver-$version-windows-x64"
zip="$name.zip"
setup="$name-setup.exe"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\vORivaver'
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH VORIVAVER_DATA_DIR SDL_VIDEODRIVER

fail() {
  echo "windows_release_test: $*" >&2
  exit 1
}

work=$(mktemp -d)
export WINEPREFIX="$work/wine"
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Waits until the command succeeds; false after DEADLINE seconds. Wine is slow on a busy
# machine: the deadlines are generous.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# ---- the unsigned release ----
(cd "$dist" && sha256sum --check --strict --quiet SHA256SUMS) || fail "SHA256SUMS does not match the files"
[ "$(awk '{print $2}' "$dist/SHA256SUMS" | sort | tr '\n' ' ')" = "$setup $zip " ] ||
  fail "SHA256SUMS must list exactly $zip and $setup"
if osslsigncode verify -in "$dist/$setup" >"$work/verify.log" 2>&1; then
  fail "the setup program is signed though no certificate was given"
fi

# ---- the signing path ----
password=$(openssl rand -hex 16)
PASSWORD=$password openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=vORivaver throwaway test signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/key.pem" -out "$work/certificate.pem" -passout env:PASSWORD 2>/dev/null ||
  fail "openssl could not make a certificate"
VORIVAVER_SIGNING_CERTIFICATE="$work/certificate.pem" VORIVAVER_SIGNING_KEY="$work/key.pem" \
  VORIVAVER_SIGNING_KEY_PASSWORD="$password" "$repository/scripts/package-windows" "$work/signed" \
  >"$work/package.log" 2>&1 || {
  cat "$work/package.log" >&2
  fail "scripts/package-windows failed to sign"
}
if grep -qF "$password" "$work/package.log"; then fail "scripts/package-windows showed the key's passphrase"; fi

# Signed by the throwaway certificate; its root is trusted here alone.
check_signed() {
  osslsigncode verify -CAfile "$work/certificate.pem" -in "$1" >"$work/verify.log" 2>&1 &&
    grep -q "CN=vORivaver throwaway test signer" "$work/verify.log" || {
    cat "$work/verify.log" >&2
    fail "$(basename "$1") is not signed by the test certificate"
  }
}
mkdir "$work/unzipped"
(cd "$work/unzipped" && cmake -E tar xf "$work/signed/$zip")
check_signed "$work/unzipped/$name/vorivaver.exe"
check_signed "$work/unzipped/$name/ombrix-stage-sim.exe"
check_signed "$work/signed/$setup"
echo "windows_release_test: the signing path signs both programs and the setup program"

# ---- the signed setup program in a fresh Wine prefix ----
"$repository/scripts/wine-prefix" "$WINEPREFIX"
# Wine's server first, detached from this script's pipes, which it would otherwise keep
# open after each program has ended.
(wineserver -p && wine cmd /c exit) </dev/null >/dev/null 2>&1
windows_path() { wine cmd /c "echo %$1%" </dev/null 2>/dev/null | tr -d '\r'; }
local_appdata=$(winepath -u "$(windows_path LOCALAPPDATA)" 2>/dev/null)
appdata=$(winepath -u "$(windows_path APPDATA)" 2>/dev/null)
installed="$local_appdata/Programs/vORivaver"
shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/vORivaver.lnk"
data_folder="$local_appdata/Quelfa/vORivaver"
[ -d "$local_appdata" ] && [ -d "$appdata" ] || fail "cannot find the Wine user's folders"

registry_value() {
  wine reg query "$uninstall_key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}

# The program's files, its uninstaller, the Start-menu entry and the uninstall entry, for
# the install in the folder given.
check_installed() {
  while read -r file; do
    cmp -s "$work/unzipped/$name/$file" "$1/$file" || fail "the install lacks ${file#./} or differs there"
  done < <(cd "$work/unzipped/$name" && find . -type f)
  [ -s "$1/uninstall.exe" ] || fail "the install has no uninstaller"
  [ -s "$shortcut" ] || fail "there is no Start-menu entry"
  grep -aqi 'vorivaver.exe' "$shortcut" || fail "the Start-menu entry does not start vorivaver.exe"
  [ "$(registry_value DisplayName)" = "vORivaver" ] || fail "the uninstall entry has no DisplayName"
  [ "$(realpath "$(winepath -u "$(registry_value InstallLocation)" 2>/dev/null)")" = "$(realpath "$1")" ] ||
    fail "the uninstall entry names $(registry_value InstallLocation), not the install's folder"
}

# Installs silently, with the setup program's further arguments, into the folder given.
install() {
  local folder=$1
  shift
  local status=0
  wine "$work/signed/$setup" /S "$@" </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the silent install ended with status $status"
  check_installed "$folder"
  [ "$(registry_value DisplayVersion)" = "$version" ] || fail "the uninstall entry's version is not $version"
  [ "$(registry_value Publisher)" = "Quelfa" ] || fail "the uninstall entry's publisher is not Quelfa"
  registry_value DisplayIcon | grep -qi 'vORivaver\\vorivaver.exe,0$' ||
    fail "the uninstall entry's icon is not vorivaver.exe's"
  registry_value QuietUninstallString | grep -qi 'uninstall.exe" /S$' || fail "the uninstall entry has no silent uninstall"
  local size
  size=$(registry_value EstimatedSize)
  [ -n "$size" ] && [ $((size)) -gt 1000 ] || fail "the uninstall entry's size is '$size', not the program's size in KiB"
}

install "$installed"
output=$(cd "$installed" && wine ./vorivaver.exe --version </dev/null 2>&1 | tr -d '\r') ||
  fail "the installed vorivaver.exe --version failed: $output"
[ "$output" = "vORivaver $version" ] || fail "the installed vorivaver.exe --version printed '$output'"
check_signed "$installed/uninstall.exe"
echo "windows_release_test: installed silently; the uninstaller is signed too"

install "$installed"
echo "windows_release_test: installed again over the first install"

# vORivaver, started as the Start-menu entry would, has its window once its log names the pause.
(cd "$installed" && exec wine ./vorivaver.exe </dev/null >"$work/program.log" 2>&1) &
program_pid=$!
pause_logged() { grep -q '^Frame pause: ' "$data_folder/vorivaver.log" 2>/dev/null; }
wait_for 120 pause_logged || fail "vorivaver.exe did not start: $(cat "$work/program.log")"
grep -q '^Frame pause: standard timer (under Wine); ' "$data_folder/vorivaver.log" ||
  fail "under Wine the pause is not the standard timer: $(grep '^Frame pause: ' "$data_folder/vorivaver.log")"
# A mistake in the settings file changes the window's title; the running program is found
# all the same.
printf '[window\n' >"$data_folder/settings.toml"
settings_refused() { grep -q '^Settings file .* refused: ' "$data_folder/vorivaver.log"; }
wait_for 60 settings_refused || fail "vorivaver.exe did not take in the settings file's mistake"
status=0
wine "$work/signed/$setup" /S </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "the silent install while vORivaver runs ended with status $status, not 2"
cmp -s "$work/unzipped/$name/vorivaver.exe" "$installed/vorivaver.exe" || fail "the refused install changed vorivaver.exe"
# Run in place (_?=), the uninstaller's status is its own, not that of a copy it starts.
status=0
wine "$installed/uninstall.exe" /S "_?=$(windows_path LOCALAPPDATA)\Programs\vORivaver" </dev/null >/dev/null 2>&1 ||
  status=$?
[ "$status" -eq 2 ] || fail "the silent uninstall while vORivaver runs ended with status $status, not 2"
check_installed "$installed"
wine taskkill /im vorivaver.exe </dev/null >/dev/null 2>&1 || fail "taskkill found no vorivaver.exe"
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 60 program_ended || fail "vorivaver.exe did not end when asked to close"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "vorivaver.exe ended with status $status when asked to close"
echo "windows_release_test: refused to install and to uninstall while vORivaver ran, its title changed"

# The uninstaller runs on from a copy of itself in the temporary folder, and removes the
# uninstall entry last.
wine "$installed/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall failed to start"
entry_gone() { ! wine reg query "$uninstall_key" </dev/null >/dev/null 2>&1; }
wait_for 120 entry_gone || fail "the uninstall entry is still there"
[ ! -e "$installed" ] || fail "the uninstall left $(cd "$installed" && find . -mindepth 1 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstall left the Start-menu entry"
[ -s "$data_folder/vorivaver.log" ] || fail "the uninstall removed the data folder"
echo "windows_release_test: uninstalled silently, keeping the data folder"

# ---- a chosen folder that holds another program's files ----
chosen="$WINEPREFIX/drive_c/Other"
mkdir -p "$chosen"
echo "another program's notes" >"$chosen/README.txt"
echo "another program's library" >"$chosen/SDL2.dll"
cp "$chosen/README.txt" "$chosen/SDL2.dll" "$work/"
others_untouched() {
  cmp -s "$work/README.txt" "$chosen/README.txt" && cmp -s "$work/SDL2.dll" "$chosen/SDL2.dll" ||
    fail "$1 changed the chosen folder's README.txt or SDL2.dll"
}
install "$chosen/vORivaver" '/D=C:\Other'
others_untouched "the install"
wine "$chosen/vORivaver/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall failed to start"
wait_for 120 entry_gone || fail "the uninstall entry is still there"
[ ! -e "$chosen/vORivaver" ] || fail "the uninstall left $chosen/vORivaver"
others_untouched "the uninstall"
echo "windows_release_test: a chosen folder holding other files got a vORivaver folder; its own files stayed"
