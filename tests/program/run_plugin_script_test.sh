#!/usr/bin/env bash
# scripts/run-plugin, the part of scripts/run that starts the built programs:
# - with the live view's port taken, the simulated host's own message, free of the
#   libraries' internals, ends it with status 1 before vORivaver starts;
# - its arguments reach vORivaver, and the simulated host it starts listens on the --port
#   given; ending the script ends both;
# - --version needs no host: none is started.
#
#   tests/program/run_plugin_script_test.sh REPOSITORY BIN_FOLDER
#
# It uses the ports 22023 (the live view's) and 22031.
set -euo pipefail
repository=$1
bin=$2
export SDL_VIDEODRIVER=dummy
work=$(mktemp -d)
export VORIVAVER_DATA_DIR="$work/data"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "run_plugin_script_test: $*" >&2
  [ -f "$work/run.log" ] && sed 's/^/  | /' "$work/run.log" >&2
  exit 1
}

# Waits until the command succeeds; false after DEADLINE seconds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
logged() { grep -qF -- "$1" "$2" 2>/dev/null; }
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# ---- the live view's port taken ----
"$bin/ombrix-stage-sim" --port 0 --view 22023 >"$work/occupant.log" 2>&1 &
pids+=($!)
wait_for 30 logged "live view on" "$work/occupant.log" || fail "the occupant of port 22023 did not start"
status=0
timeout 60 "$repository/scripts/run-plugin" "$bin" --port 22031 >"$work/run.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "with port 22023 taken it ended with status $status, not 1"
logged "ombrix-stage-sim: cannot listen on 127.0.0.1:22023 (live view): " "$work/run.log" ||
  fail "it does not show the simulated host's message"
! grep -qE '\[system|\.hpp|boost::' "$work/run.log" || fail "its failure shows the libraries' internals"
[ ! -e "$VORIVAVER_DATA_DIR" ] || fail "vORivaver started though the simulated host did not"
kill "${pids[0]}"
wait "${pids[0]}" || true
pids=()
wait_for 30 eval '! listening 22023' || fail "port 22023 was not given back"
echo "run_plugin_script_test: a simulated host that cannot start stops it, with its message"

# ---- arguments reach vORivaver; the simulated host listens where it looks ----
"$repository/scripts/run-plugin" "$bin" --port 22031 >"$work/run.log" 2>&1 &
script_pid=$!
pids+=("$script_pid")
logged_registered() { logged 'plugin "vORivaver" registered' "$work/run.log"; }
wait_for 60 logged_registered || fail "vORivaver did not register with the simulated host"
logged "listening on ws://127.0.0.1:22031/" "$work/run.log" || fail "the simulated host does not listen on port 22031"
grep -q ', plugin port 22031 ----$' "$VORIVAVER_DATA_DIR/vorivaver.log" || fail "vORivaver was not given --port 22031"
kill -TERM "$script_pid"
status=0
wait "$script_pid" || status=$?
pids=()
[ "$status" -eq 0 ] || fail "ended by SIGTERM, it ended with status $status"
! listening 22031 || fail "the simulated host still listens after the script ended"
echo "run_plugin_script_test: its arguments reach vORivaver, and the simulated host follows --port"

# ---- no host for --version ----
output=$(timeout 60 "$repository/scripts/run-plugin" "$bin" --version 2>&1) || fail "--version failed: $output"
grep -qx "vORivaver [0-9.]*" <<<"$output" || fail "--version printed: $output"
! grep -q "simulated host" <<<"$output" || fail "a simulated host was started for --version"
echo "run_plugin_script_test: --version starts no host"
