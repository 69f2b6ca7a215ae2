#!/usr/bin/env bash
# The long memory run: a headless client against the local server logs in, opens the hall,
# plays ROUNDS rounds at a five-seat table (no rob, the hint's grouping, the settlement's
# button), goes back to the hall and watches HUNDRED rounds of the hundred-player table, then
# prints its peak resident memory (--report-memory). Every second the client's resident size is
# sampled beside the number of rounds the server has finished, so the figures at round 10 and
# at the last five-seat round show whether memory grows from round to round.
#
#   bash scripts/memory-run.sh [ROUNDS [HUNDRED]]     (defaults 100 and 20; about 30 minutes)
#   BULL_BUILD_DIR   programs already built (default: a Release build in build-release)
#   BULL_PACE        the server's pace in ms (default 200: the player's time limits are 6 s)
#   BULL_OUT         folder for the logs, the events file and the samples (default: a temp folder)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds="${1:-100}"
hundred="${2:-20}"
pace="${BULL_PACE:-200}"
case "$rounds$hundred$pace" in *[!0-9]*) echo "memory-run: ROUNDS, HUNDRED and BULL_PACE are numbers" >&2; exit 2 ;; esac
[ "$rounds" -ge 1 ] || { echo "memory-run: at least one five-seat round" >&2; exit 2; }

if [ -n "${BULL_BUILD_DIR:-}" ]; then
  build="$BULL_BUILD_DIR"
else
  bash scripts/setup.sh
  build=build-release
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBULL_TESTS=OFF >/dev/null
  cmake --build "$build" -j4 --target bullclient --target bullserver
fi
out="${BULL_OUT:-$(mktemp -d /tmp/memory-run.XXXXXX)}"
mkdir -p "$out"
rm -rf "$out/data" "$out/writable" "$out/keys" "$out/frames.log" "$out/samples.txt"
res="$PWD/Resources"

# The server on free ports; its first line names them.
"$build/bullserver" --config "$res/config.plist" --port 0 --http-port 0 --data "$out/data" \
  --log "$out/frames.log" --pace "$pace" --seed 5 >"$out/server.out" 2>&1 &
server_pid=$!
client_pid=""
stop() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
}
trap stop EXIT
for _ in $(seq 200); do grep -q 'web services on' "$out/server.out" 2>/dev/null && break; sleep 0.05; done
game_port=$(grep -o 'game server on 127\.0\.0\.1:[0-9]*' "$out/server.out" | grep -o '[0-9]*$' || true)
web_port=$(grep -o 'web services on 127\.0\.0\.1:[0-9]*' "$out/server.out" | grep -o '[0-9]*$' || true)
[ -n "$game_port" ] && [ -n "$web_port" ] || { echo "memory-run: the server did not start" >&2; cat "$out/server.out" >&2; exit 1; }
sed -e "s/127\.0\.0\.1:9180/127.0.0.1:$web_port/g" "$res/config.plist" |
  perl -0pe "s#<key>Port</key>(\s*)<integer>\d+</integer>#<key>Port</key>\${1}<integer>$game_port</integer>#g" \
  >"$out/config.plist"

# The events: the same steps as the roads, round after round. The settlement's buttons are
# tapped at their laid-out places (the winner's gold button, then the loser's continue button:
# each tap misses when the other one shows).
{
  cat <<'EOF'
wait 150
expect-scene hall
wait 60
key back                      # the shop's login offer
wait 5
key back                      # then the notice board the login notices opened
wait 5
tap quickStartTree btnquickstarthall
EOF
  for ((r = 1; r <= rounds; ++r)); do
    cat <<EOF
# five-seat round $r
wait-for wqiangzhuang btnbuqiangzhuang 1800
tap wqiangzhuang btnbuqiangzhuang
wait-for back btnHintCard 1800   # a multiple is left to the time limit: the banker has none
tap back btnHintCard
wait 2
tap back btnOutCard
wait-for balancenew wBack 1800
wait 15
EOF
    if [ "$r" -lt "$rounds" ]; then
      printf 'tap 350 85\nwait 2\ntap 480 85\nwait 5\n'
    else
      printf 'key back                      # leave from the settlement for the hall\nwait 60\nexpect-scene hall\n'
    fi
  done
  if [ "$hundred" -gt 0 ]; then
    cat <<'EOF'
tap 360 205                   # the hundred-player game type
wait 45
tap roomlist btnquickstart
wait 90
expect-scene game100
EOF
    # The player only watches: the server's round there lasts about 78 paces (15.6 s at 200 ms).
    round_frames=$(( (78 * pace + 999) / 1000 * 30 ))
    [ "$round_frames" -ge 150 ] || round_frames=150
    for ((r = 1; r <= hundred; ++r)); do
      printf '# hundred-player round %d\nwait %d\n' "$r" "$round_frames"
    done
  fi
  printf 'screenshot %s\nquit\n' "$out/last.png"
} >"$out/events.txt"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/bullclient" --headless --config "$out/config.plist" \
  --writable "$out/writable" --key-dir "$out/keys" --events "$out/events.txt" --report-memory \
  --args "memory01|memory-pass|0|0|0|0" >"$out/client.out" 2>&1 &
client_pid=$!

# Resident size (KiB) beside the rounds finished, once a second.
echo "seconds five_seat_rounds hundred_rounds rss_kib" >"$out/samples.txt"
start=$(date +%s)
while kill -0 "$client_pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$client_pid/status" 2>/dev/null || true)
  five=$(grep -c '"name":"SCGameOver"' "$out/frames.log" 2>/dev/null || true)
  hun=$(grep -c '"dir":"send","id":171,' "$out/frames.log" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(($(date +%s) - start)) ${five:-0} ${hun:-0} $rss" >>"$out/samples.txt"
  sleep 1
done
status=0
wait "$client_pid" || status=$?
client_pid=""

# The first sample at or after a round count; the figures.
at() { awk -v col="$1" -v n="$2" 'NR > 1 && $col >= n { print $4; exit }' "$out/samples.txt"; }
r10=$(at 2 10)
rlast=$(at 2 "$rounds")
peak=$(grep -o 'peak resident memory [0-9]* KiB' "$out/client.out" | grep -o '[0-9]*' || true)
five=$(tail -n 1 "$out/samples.txt" | awk '{print $2}')
hun=$(tail -n 1 "$out/samples.txt" | awk '{print $3}')
# Least-squares growth per round over the five-seat rounds from the tenth on.
slope=$(awk -v last="$rounds" 'NR > 1 && $2 >= 10 && $2 <= last && $3 == 0 {
          n++; sx += $2; sy += $4; sxx += $2 * $2; sxy += $2 * $4 }
        END { d = n * sxx - sx * sx; if (n > 1 && d > 0) printf "%.1f", (n * sxy - sx * sy) / d; else print "-" }' \
        "$out/samples.txt")
echo "memory-run: client exit status $status; five-seat rounds $five, hundred-player rounds $hun (pace $pace ms)"
echo "memory-run: peak resident ${peak:-?} KiB; at round 10 ${r10:-?} KiB; at round $rounds ${rlast:-?} KiB; growth ${slope} KiB a round"
echo "memory-run: logs, events and samples in $out"
[ "$status" = 0 ] || { grep -a 'bullclient: ' "$out/client.out" | tail -n 3 >&2; exit 1; }
