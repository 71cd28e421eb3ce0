#!/usr/bin/env bash
# Inspects the two Debian packages that scripts/package-deb made, as a user would get them:
# their control fields and dependencies, their contents, the desktop entry and its icon;
# then unpacks libombrixapi-dev and builds examples/wave_plugin against it and runs the
# example's test.
#   tests/package/deb_test.sh PACKAGES_DIR    (build/packages)
set -euo pipefail
cd "$(dirname "$0")/../.."
packages=$(realpath "${1:?usage: tests/package/deb_test.sh PACKAGES_DIR}")

version=$(scripts/project-version)
arch=$(dpkg --print-architecture)
program_deb=$packages/vorivaver_${version}_${arch}.deb
dev_deb=$packages/libombrixapi-dev_${version}_${arch}.deb

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "deb_test: FAILED: $*" >&2
  exit 1
}
quietly() {
  local log=$work/step.log
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$*"; }
}
# Fails unless the package's field holds each of the given texts.
expect_field() {
  local deb=$1 field=$2 value
  shift 2
  value=$(dpkg-deb --field "$deb" "$field")
  for wanted in "$@"; do
    grep -qF -- "$wanted" <<<"$value" || fail "$(basename "$deb"): $field lacks '$wanted': $value"
  done
}
# The package's files (not directories), one path a line, without the leading "./".
files_of() {
  dpkg-deb --contents "$1" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort
}

for deb in "$program_deb" "$dev_deb"; do
  [ -f "$deb" ] || fail "missing $deb"
  echo "-- $(basename "$deb"): $(stat -c %s "$deb") bytes"
  dpkg-deb --info "$deb" | sed -n '/^ [A-Z]/p'
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print "   " $3 "  " $6 }'
done

echo "-- control fields"
expect_field "$program_deb" Package vorivaver
expect_field "$program_deb" Version "$version"
expect_field "$program_deb" Architecture "$arch"
# The libraries the programs load, found by dpkg-shlibdeps.
expect_field "$program_deb" Depends libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 \
  libboost-json1.81.0 libboost-program-options1.81.0
expect_field "$dev_deb" Package libombrixapi-dev
expect_field "$dev_deb" Version "$version"
expect_field "$dev_deb" Depends libboost1.81-dev libboost-json1.81-dev
expect_field "$dev_deb" Recommends vorivaver
# apt finds every dependency among Debian's packages (it changes nothing with --simulate).
quietly apt-get install --simulate "$program_deb" "$dev_deb"

echo "-- contents"
files_of "$program_deb" >"$work/program.files"
files_of "$dev_deb" >"$work/dev.files"
cat >"$work/program.expected" <<FILES
usr/bin/ombrix-stage-sim
usr/bin/vorivaver
usr/share/applications/vorivaver.desktop
usr/share/doc/vorivaver/README.md
usr/share/doc/vorivaver/copyright
usr/share/doc/vorivaver/docs/settings.md
usr/share/doc/vorivaver/ombrix-stage-sim.md
usr/share/icons/hicolor/128x128/apps/vorivaver.png
usr/share/icons/hicolor/256x256/apps/vorivaver.png
usr/share/icons/hicolor/48x48/apps/vorivaver.png
usr/share/icons/hicolor/scalable/apps/vorivaver.svg
FILES
diff -u "$work/program.expected" "$work/program.files" || fail "vorivaver's files differ from the expected ones"
# Every public header, nothing of the library's sources, the documents and the example's
# sources; the reference's own pages are checked below.
dev_doc=usr/share/doc/libombrixapi-dev
{
  (cd ombrixapi/include && find . -name '*.hpp' -printf 'usr/include/%P\n')
  (cd simhost/include && find . -name '*.hpp' -printf 'usr/include/%P\n')
  (cd examples && find wave_plugin -type f -printf "$dev_doc/examples/%p\n")
  printf '%s\n' usr/lib/libombrixapi.a usr/lib/libombrixapi-simhost.a usr/lib/pkgconfig/ombrixapi.pc \
    usr/lib/cmake/ombrixapi/ombrixapiConfig.cmake usr/lib/cmake/ombrixapi/ombrixapiConfigVersion.cmake \
    usr/lib/cmake/ombrixapi/ombrixapiTargets.cmake usr/lib/cmake/ombrixapi/ombrixapiTargets-release.cmake \
    "$dev_doc/compiler-notes.md" "$dev_doc/copyright" "$dev_doc/ombrix-stage-sim.md"
} | sort >"$work/dev.expected"
grep -v "^$dev_doc/html/" "$work/dev.files" | diff -u "$work/dev.expected" - ||
  fail "libombrixapi-dev's files differ from the expected ones"

echo "-- desktop entry and icon"
root=$work/root
dpkg-deb -x "$program_deb" "$root"
dpkg-deb -x "$dev_deb" "$root"
desktop=$root/usr/share/applications/vorivaver.desktop
quietly desktop-file-validate "$desktop"
grep -qx 'Exec=vorivaver' "$desktop" && [ -x "$root/usr/bin/vorivaver" ] || fail "the desktop entry does not start usr/bin/vorivaver"
grep -qx 'Icon=vorivaver' "$desktop" || fail "the desktop entry does not name the vorivaver icon"
for size in 48 128 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/vorivaver.png" | grep -q "PNG image data, $size x $size" ||
    fail "the ${size}x${size} icon is not a PNG of that size"
done
"$root/usr/bin/ombrix-stage-sim" --help >/dev/null || fail "the packaged ombrix-stage-sim does not run"

echo "-- copyright and the API reference"
for deb in "$program_deb" "$dev_deb"; do
  package=$(dpkg-deb --field "$deb" Package)
  copyright=$root/usr/share/doc/$package/copyright
  grep -qx 'Copyright: 2026-2027 the vORivaver developers' "$copyright" && grep -qx 'License: Expat' "$copyright" ||
    fail "$package's copyright file does not name the project's licence"
done
reference=$root/$dev_doc/html
for page in index.html classombrixapi_1_1OmbrixRequest.html md_docs_compiler_notes.html md_simhost_README.html; do
  [ -s "$reference/$page" ] || fail "the API reference lacks $page"
done
grep -q 'Calling the operations with GCC 12' "$reference/index.html" || fail "the reference's first page lacks the overview"

echo "-- the example against the unpacked libombrixapi-dev"
quietly cmake -S examples/wave_plugin -B "$work/example" -DCMAKE_PREFIX_PATH="$root/usr"
grep -q "ombrixapi_DIR:PATH=$root/usr/lib/cmake/ombrixapi" "$work/example/CMakeCache.txt" ||
  fail "the example did not find the unpacked package"
quietly cmake --build "$work/example" -j2
quietly ctest --test-dir "$work/example" --output-on-failure --timeout 120

echo "deb_test: passed"
