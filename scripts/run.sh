#!/usr/bin/env bash
# Installs what is missing, builds the desktop program and the local server, and runs the
# program with the given options. Unless --no-server is given or something already answers at
# the configured game-server or web-services port, the local server (bullserver) is started
# in the background on those ports first and stopped when the program exits. The program's
# --config FILE, when given, is the server's configuration too.
#
# A --headless run against the local server it started, given neither --args nor --events,
# signs in by launch arguments as the local trial account "local01", so that
#   bash scripts/run.sh --headless --frames 300 --screenshot hall.png
# shows the hall without any input.
#   BULL_BUILD_DIR        use the programs already built in this folder: no install, no build
#   BULL_TRIAL_ACCOUNT    the trial account (default local01)
#   BULL_TRIAL_PASSWORD   its password (default local-pass)
set -euo pipefail
cd "$(dirname "$0")/.."

start_server=1
config=Resources/config.plist
headless=0
driven=0
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-server) start_server=0 ;;
    --config) args+=("$1"); shift; [ $# -gt 0 ] && { config="$1"; args+=("$1"); } ;;
    --config=*) config="${1#--config=}"; args+=("$1") ;;
    --headless) headless=1; args+=("$1") ;;
    --args|--args=*|--events|--events=*) driven=1; args+=("$1") ;;
    *) args+=("$1") ;;
  esac
  [ $# -gt 0 ] && shift
done

if [ -n "${BULL_BUILD_DIR:-}" ]; then
  build="$BULL_BUILD_DIR"
else
  bash scripts/setup.sh
  build=build
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBULL_TESTS=OFF >/dev/null
  targets=(--target bullclient)
  [ "$start_server" = 1 ] && targets+=(--target bullserver)
  cmake --build build -j"$(nproc)" "${targets[@]}"
fi

# The ports of the configuration: "Server"/"Port", and the port of the version address.
game_port=$(sed -n '/<key>Server<\/key>/,/<\/dict>/p' "$config" | grep -A1 '<key>Port</key>' |
  grep -o '[0-9]\+' | head -n 1 || true)
web_port=$(grep -o 'http://[^<]*' "$config" | grep -i version | head -n 1 |
  sed -n 's#^http://[^/:]*:\([0-9]\+\).*#\1#p' || true)
answers() { [ -n "$1" ] && (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_server EXIT

if [ "$start_server" = 1 ]; then
  if answers "$game_port" || answers "$web_port"; then
    echo "run: something already answers on port ${game_port:-?} or ${web_port:-?}; not starting the local server"
  else
    data="${HOME}/.bullclient/server"
    mkdir -p "$data"
    "$build/bullserver" --config "$config" --data "$data" 2>>"$data/server.log" &
    server_pid=$!
    for _ in $(seq 100); do
      answers "$game_port" && break
      kill -0 "$server_pid" 2>/dev/null || { echo "run: the local server did not start (see $data/server.log)"; server_pid=""; break; }
      sleep 0.1
    done
  fi
fi

if [ -n "$server_pid" ] && [ "$headless" = 1 ] && [ "$driven" = 0 ]; then
  args+=(--args "${BULL_TRIAL_ACCOUNT:-local01}|${BULL_TRIAL_PASSWORD:-local-pass}|0|0|0|0")
fi

# In the background so that a SIGTERM or SIGINT sent to this script reaches the program, which
# then ends as a closed window does; the server goes when the script exits.
"$build/bullclient" --writable "${HOME}/.bullclient" "${args[@]}" &
client_pid=$!
trap 'kill -TERM "$client_pid" 2>/dev/null || true' TERM INT
while :; do
  status=0
  wait "$client_pid" || status=$?
  kill -0 "$client_pid" 2>/dev/null || break
done
exit "$status"
