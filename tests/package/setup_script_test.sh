#!/usr/bin/env bash
# scripts/setup's three sets, as --list prints them: building and running needs none of the
# test tools; the packages' set adds to it, and the tests' set holds both.
#
#   tests/package/setup_script_test.sh REPOSITORY
set -euo pipefail
setup="$1/scripts/setup"
fail() {
  echo "setup_script_test: $*" >&2
  exit 1
}

plain=$("$setup" --list | sort)
packages=$("$setup" --for-packages --list | sort)
tests=$("$setup" --for-tests --list | sort)
[ -n "$plain" ] || fail "the plain set is empty"
[ -z "$(comm -23 <(echo "$plain") <(echo "$packages"))" ] || fail "the packages' set lacks some of the plain set"
[ -z "$(comm -23 <(echo "$packages") <(echo "$tests"))" ] || fail "the tests' set lacks some of the packages' set"
for tool in googletest libgtest-dev libbenchmark-dev clang libfuzzer-14-dev chromium chromium-driver xvfb \
  imagemagick; do
  grep -qx "$tool" <<<"$tests" || fail "the tests' set lacks $tool"
  ! grep -qx "$tool" <<<"$packages" || fail "building, running or packaging installs $tool, a test tool"
done
status=0
"$setup" --for-everything >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status, not 2"
echo "setup_script_test: the plain set holds no test tool; each set holds the one before"
