#!/usr/bin/env bash
# Writes a gallery of the screens for review: the headless client against the local server,
# driven by taps, at the three layout heights (960x540, 960x640, 1024x768), one PNG a screen
# named <size>-<nn>-<what it shows>.png, into OUT (default gallery/). Each run's client log is
# kept beside it (<size>-<run>.log); the missing pictures the runs logged are listed at the end.
#   BULL_BUILD_DIR   the folder with bullclient and bullserver (default build)
#   GALLERY_SIZES, GALLERY_RUNS   fewer sizes or runs (space-separated)
#   bash scripts/gallery.sh [OUT]
set -uo pipefail
cd "$(dirname "$0")/.."
out=${1:-gallery}
build=${BULL_BUILD_DIR:-build}
for exe in bullclient bullserver; do
  [ -x "$build/$exe" ] || { echo "gallery: $build/$exe is missing (cmake --build $build --target $exe)"; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The local server on free loopback ports; the client's configuration points at them.
"$build/bullserver" --config Resources/config.plist --port 0 --http-port 0 --data "$work/data" \
  --pace 200 --seed 5 >"$work/server.out" 2>&1 &
server_pid=$!
ports=""
for _ in $(seq 200); do
  ports=$(sed -n 's/.*game server on 127\.0\.0\.1:\([0-9]*\), web services on 127\.0\.0\.1:\([0-9]*\).*/\1 \2/p' \
    "$work/server.out" | head -n 1)
  [ -n "$ports" ] && break
  sleep 0.05
done
[ -n "$ports" ] || { echo "gallery: the local server did not start"; cat "$work/server.out"; exit 1; }
read -r game_port web_port <<<"$ports"
sed -e "s/127\.0\.0\.1:9180/127.0.0.1:$web_port/g" Resources/config.plist |
  perl -0pe "s#(<key>Port</key>\s*<integer>)\d+(</integer>)#\${1}$game_port\${2}#g" >"$work/config.plist"

hall='wait 150
expect-scene hall
'
# Each run: a name, then its steps; "shot NAME" becomes a screenshot into the gallery.
declare -A runs
runs[login]='wait 120
shot login
tap Home btnRegister
wait 20
shot login-register
'
runs[hall]="wait 150
expect-scene hall
wait 60
shot hall-login-offer
key back
wait 10
shot notice-board
tap wNotice cbGift
wait 10
shot notice-board-gifts
key back
wait 10
shot hall
tap bgdown btnShop
wait 30
shot shop
key back
wait 10
tap bgdown btnBag
wait 30
shot bag
key back
wait 10
tap bgdown btnTask
wait 30
shot tasks
key back
wait 10
tap bgdown btnExchange
wait 30
shot exchange
key back
wait 10
"
runs[rooms]="$hall"'wait 60
key back
wait 5
key back
wait 5
tap 360 205
wait 45
shot room-list-hundred
key back
wait 45
tap 600 205
wait 45
shot room-list-star
'
runs[round]="$hall"'wait 60
key back
wait 5
key back
wait 5
tap quickStartTree btnquickstarthall
wait-for wqiangzhuang btnbuqiangzhuang 900
shot table-five-seat-rob
tap wqiangzhuang btnbuqiangzhuang
wait-for wjiabei btnbujiao 900
shot table-five-seat-multiple
tap wjiabei btnbujiao
wait-for back btnHintCard 900
shot table-five-seat-fifth-card
tap back btnHintCard
wait 2
tap back btnOutCard
wait-for balancenew wBack 900
wait 10
shot settlement
'
runs[tutorial]='wait 150
tap MsgBox btnCancel
wait 20
shot tutorial-intro
tap wGuidelines btnStartLearn
wait 10
shot tutorial-rules
tap wGuidelines btnNext
wait 5
tap wGuidelines btnNext
wait 5
tap wGuidelines btnNext
wait 10
shot tutorial-question
'
runs[campaign]="$hall"'wait 60
key back
wait 5
key back
wait 5
tap 780 260
wait 30
shot campaign-story
tap 480 270
wait 3
tap 480 270
wait 3
tap 480 270
wait 10
shot campaign-hall
'

status=0
for size in ${GALLERY_SIZES:-960x540 960x640 1024x768}; do
  for run in ${GALLERY_RUNS:-login hall rooms round tutorial campaign}; do
    n=0
    script="$work/$size-$run.txt"
    : >"$script"
    while IFS= read -r line; do
      if [[ $line == shot\ * ]]; then
        n=$((n + 1))
        printf 'screenshot %s/%s-%s-%02d-%s.png\n' "$out" "$size" "$run" "$n" "${line#shot }" >>"$script"
      else
        printf '%s\n' "$line" >>"$script"
      fi
    done <<<"${runs[$run]}"
    echo quit >>"$script"
    args=(--headless --size "$size" --writable "$work/w-$size-$run" --key-dir "$work/k-$size-$run"
      --config "$work/config.plist" --events "$script" --frames 9000)
    [ "$run" != login ] && [ "$run" != tutorial ] && args+=(--args "gallery${run}|secret|x|y|z|w")
    [ "$run" = tutorial ] && args+=(--args "gallerynew|secret|x|y|z|w")
    if ! timeout 300 "$build/bullclient" "${args[@]}" >"$out/$size-$run.log" 2>&1; then
      echo "gallery: $size $run stopped early (see $out/$size-$run.log)"
      status=1
    fi
  done
done
echo "gallery: $(ls "$out"/*.png 2>/dev/null | wc -l) screens in $out"
missing=$(grep -ho "missing image [^ ]*" "$out"/*.log | sort -u)
if [ -n "$missing" ]; then
  echo "gallery: missing pictures:"
  echo "$missing"
fi
exit $status
