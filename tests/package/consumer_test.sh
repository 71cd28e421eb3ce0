#!/usr/bin/env bash
# What a plugin author does with an installed ombrixapi, from an optimised build folder:
#  1. installs it into a temporary prefix and lists what was installed;
#  2. builds examples/wave_plugin out of tree with find_package(ombrixapi) against that
#     prefix, as a first build from nothing, and runs the example's own test; builds it once
#     more with nothing but `pkg-config --cflags --libs ombrixapi`;
#  3. runs the example against the installed ombrix-stage-sim until it ends by itself, then
#     tests/package/natural_plugin (a plugin in the style its author would write) built
#     with AddressSanitizer and UndefinedBehaviorSanitizer, and the pkg-config build with
#     no host listening, where it must fail with a clear line;
#  4. checks the messages of three misuses: C++17, another Boost release, and braced lists
#     in a co_await statement (natural_plugin/refused_forms.cpp);
#  5. builds a program that compiles Asio's and Beast's code itself and takes the library
#     with FetchContent from a local clone of this repository's last commit, and runs it.
#   tests/package/consumer_test.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:?usage: tests/package/consumer_test.sh BUILD_DIR}")

work=$(mktemp -d)
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "consumer_test: FAILED: $*" >&2
  exit 1
}
# Runs a command with its output in a log that is shown only when it fails.
quietly() {
  local log=$work/step.log
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$*"; }
}

echo "-- install into a temporary prefix"
prefix=$work/prefix
quietly cmake --install "$build" --prefix "$prefix"
(cd "$prefix" && find . -type f -not -path './share/doc/libombrixapi-dev/html/*' -printf '%10s  %P\n' | sort -k2)
doc=$prefix/share/doc/libombrixapi-dev
for file in copyright compiler-notes.md ombrix-stage-sim.md examples/wave_plugin/CMakeLists.txt; do
  [ -s "$doc/$file" ] || fail "the install lacks share/doc/libombrixapi-dev/$file"
done
grep -qx 'Copyright: 2026-2027 the vORivaver developers' "$doc/copyright" || fail "the copyright file names no licence holder"

echo "-- the example, built out of tree against the prefix"
started=$(date +%s)
quietly cmake -S examples/wave_plugin -B "$work/example" -DCMAKE_PREFIX_PATH="$prefix"
quietly cmake --build "$work/example" -j2
echo "first build of the example (configure and build): $(($(date +%s) - started)) s"
quietly ctest --test-dir "$work/example" --output-on-failure --timeout 120

echo "-- the example, built with pkg-config alone"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
pkg-config --cflags --libs ombrixapi
[ "$(realpath "$(pkg-config --variable=prefix ombrixapi)")" = "$(realpath "$prefix")" ] ||
  fail "ombrixapi.pc does not find the prefix it lies in"
# shellcheck disable=SC2046 # the flags are words
quietly "${CXX:-c++}" -O0 examples/wave_plugin/main.cpp examples/wave_plugin/plugin.cpp \
  examples/wave_plugin/stored_token.cpp $(pkg-config --cflags --libs ombrixapi) -o "$work/pkg_config_wave_plugin"

echo "-- the example against the installed ombrix-stage-sim"
"$prefix/bin/ombrix-stage-sim" --port 0 --enable after:300 --print >"$work/sim.log" 2>&1 &
sim_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's|^listening on ws://127\.0\.0\.1:\([0-9]*\)/$|\1|p' "$work/sim.log")
  [ -n "$port" ] && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/sim.log" >&2; fail "ombrix-stage-sim did not start listening"; }

status=0
timeout 120 "$work/example/wave_plugin" --port "$port" --token-file "$work/token" >"$work/plugin.log" 2>&1 || status=$?
cat "$work/plugin.log"
[ "$status" -ne 124 ] || fail "wave_plugin did not end by itself"
[ "$status" -eq 0 ] || fail "wave_plugin ended with status $status"
grep -q '^done$' "$work/plugin.log" || fail "wave_plugin did not say it was done"
grep -q '^ExampleWave = ' "$work/sim.log" || { cat "$work/sim.log" >&2; fail "the host saw no value of ExampleWave"; }
grep -q '^motion .* started on ' "$work/sim.log" || { cat "$work/sim.log" >&2; fail "the host started no motion"; }
[ "$(stat -c %a "$work/token")" = 600 ] || fail "the token file is not its owner's alone"

echo "-- a plugin in the natural style, under AddressSanitizer and UndefinedBehaviorSanitizer ($("${CXX:-c++}" --version | head -n 1))"
quietly cmake -S tests/package/natural_plugin -B "$work/natural" -DCMAKE_PREFIX_PATH="$prefix"
quietly cmake --build "$work/natural" -j2
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  timeout 120 "$work/natural/natural_plugin" --port "$port" >"$work/natural.log" 2>&1 || status=$?
cat "$work/natural.log"
[ "$status" -eq 0 ] || fail "natural_plugin ended with status $status"
grep -q '^natural_plugin: done$' "$work/natural.log" || fail "natural_plugin did not say it was done"

kill "$sim_pid"
wait "$sim_pid" || fail "ombrix-stage-sim did not end cleanly on SIGTERM"
sim_pid=""

echo "-- the example, built with pkg-config, with no host listening"
status=0
timeout 60 "$work/pkg_config_wave_plugin" --port "$port" --token-file "$work/token" >"$work/plugin.log" 2>&1 || status=$?
cat "$work/plugin.log"
[ "$status" -eq 1 ] || fail "wave_plugin without a host ended with status $status, not 1"
grep -q 'cannot reach Ombrix Stage' "$work/plugin.log" || fail "wave_plugin without a host did not say so"

echo "-- misuse: a C++17 program"
printf '#include <ombrixapi/ombrix_request.hpp>\nint main() {}\n' >"$work/cxx17.cpp"
if "${CXX:-c++}" -std=c++17 -fsyntax-only -I"$prefix/include" "$work/cxx17.cpp" 2>"$work/cxx17.log"; then
  fail "a C++17 program compiled"
fi
grep -m1 'error' "$work/cxx17.log" | grep -q 'ombrixapi needs C++20' ||
  { cat "$work/cxx17.log" >&2; fail "the first error of a C++17 program is not ombrixapi's"; }
grep -m1 'error' "$work/cxx17.log"

echo "-- misuse: another Boost release first on the search path"
other_boost=$work/other-boost/lib/cmake/Boost-1.83.0
mkdir -p "$other_boost" "$work/consumer"
echo '# Stands in for another Boost release: only its version is read.' >"$other_boost/BoostConfig.cmake"
cat >"$other_boost/BoostConfigVersion.cmake" <<'CMAKE'
set(PACKAGE_VERSION 1.83.0)
if(PACKAGE_VERSION VERSION_LESS PACKAGE_FIND_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
CMAKE
cat >"$work/consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(consumer LANGUAGES CXX)
find_package(ombrixapi 1.0 CONFIG REQUIRED)
CMAKE
if cmake -S "$work/consumer" -B "$work/consumer-build" "-DCMAKE_PREFIX_PATH=$work/other-boost;$prefix" \
    >"$work/boost.log" 2>&1; then
  fail "a consumer with Boost 1.83 first on its search path was configured"
fi
message=$(tr -s ' \n' ' ' <"$work/boost.log")
grep -q 'was built with Boost [0-9.]* and needs that release' <<<"$message" &&
  grep -q 'Boost 1.83.0 was found instead' <<<"$message" ||
  { cat "$work/boost.log" >&2; fail "the message for another Boost does not say which Boost it needs and found"; }
grep -o 'ombrixapi [0-9.]* was built with Boost.*found instead\.' <<<"$message"

echo "-- misuse: braced lists in a co_await statement"
refused=tests/package/natural_plugin/refused_forms.cpp
if "${CXX:-c++}" -std=c++20 -fsyntax-only -I"$prefix/include" "$refused" 2>"$work/refused.log"; then
  fail "the refused forms compiled"
fi
! grep -q 'array used as initializer' "$work/refused.log" ||
  { cat "$work/refused.log" >&2; fail "a braced list reached GCC's 'array used as initializer'"; }
expected=$(grep -c '// REFUSED' "$refused")
named=$(grep -c 'error: use of deleted function.*ombrixapi::gcc12::NameBracedArgumentsBeforeCoAwait' "$work/refused.log" || true)
errors=$(grep -c 'error:' "$work/refused.log" || true)
[ "$named" -eq "$expected" ] && [ "$errors" -eq "$expected" ] ||
  { cat "$work/refused.log" >&2; fail "$expected forms to refuse, $named refused by name, $errors errors"; }
grep -m1 'error:' "$work/refused.log" | cut -c1-200

echo "-- a program with its own Asio, with FetchContent from a local clone"
commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain -- ombrixapi CMakeLists.txt)" ] ||
  echo "consumer_test: FetchContent takes commit $commit; the library's uncommitted changes are not in it"
quietly cmake -S tests/package/own_asio -B "$work/own_asio" -DVORIVAVER_REPOSITORY="$PWD" -DVORIVAVER_COMMIT="$commit"
quietly cmake --build "$work/own_asio" -j2 --target own_asio
"$work/own_asio/own_asio" || fail "the program with its own Asio failed"

echo "consumer_test: passed"
