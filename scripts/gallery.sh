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

# Into the hall with the shop's login offer and the notice board closed.
hall='wait 150
expect-scene hall
wait 60
key back
wait 5
key back
wait 5
'
# Each run: a name, then its steps; "shot NAME" becomes a screenshot into the gallery. A run
# starts a fresh client; runs without an account name in "accounts" register a new one.
declare -A runs accounts
runs[login]='wait 100
shot registration
tap wRegister btnNormalRegister
wait 5
shot registration-normal
tap wRegister btnChooseAvatar
wait 10
shot avatar-chooser
'
runs[loginhome]='wait 100
tap wRegister btnClose
wait 10
shot login
'
runs[hall]='wait 150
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
'
# The hall's bottom-bar windows, each opened from its button.
for w in shop:btnShop bag:btnBag tasks:btnTask exchange:btnExchange; do
  runs[${w%%:*}]="$hall""tap bgdown ${w#*:}
wait 30
shot ${w%%:*}
"
done
runs[shop]+='tap wMall cbCoin
wait 30
shot shop-diamonds
'
runs[signin]='wait 150
expect-scene hall
wait 60
key back
wait 10
tap wNotice cbGift
wait 5
tap wNotice btnPick1
wait 30
shot sign-in
'
# The tables, the side games, the tournament and the campaign. The hall's game-type tiles stand
# lower on the taller layouts (@tileY), as does the wheel's title (@titleY); the campaign's map is
# stretched to the height (@gateY, its first gate); the tables' controls are tapped by name.
runs[rooms]="$hall"'tap 360 @tileY
wait 45
shot room-list-hundred
tap roomlist btnquickstart
wait 120
shot table-hundred-player
tap wchipbtn btnchip0
wait 5
tap back betSeat0
wait 5
tap back betSeat2
wait 10
shot table-hundred-bets
wait 450
shot table-hundred-result
'
runs[sidegames]="$hall"'tap bgdown btnEntertainment
wait 20
shot side-games
tap wEntertainment btnTiger
wait 30
tap wTiger btnBet0
wait 5
shot slot-machine
tap wTiger btnStart
wait 240
shot slot-machine-stopped
tap wTiger btnClose
wait 10
tap wEntertainment btnBlackJack
wait 30
tap wBlackJack btnBet0
wait 5
shot blackjack
tap wBlackJack btnStart
wait 240
shot blackjack-dealt
tap wBlackJack btnStand
wait 60
shot blackjack-result
'
runs[tournament]="$hall"'tap 120 @tileY
wait 45
tap 230 @titleY
wait 5
tap hallCircular btn1
wait 45
shot tournament-list
tap matchlist 120
wait 20
shot tournament-details
tap wMatchInfo chkEnterfor
wait 30
shot tournament-room
wait-for wqiangzhuang btnbuqiangzhuang 900
shot tournament-table
'
runs[fight]="$hall"'tap 780 @tileY
wait 30
tap 480 270
wait 3
tap 480 270
wait 3
tap 480 270
wait 5
tap 85 @gateY
wait 120
tap 480 300
wait 10
tap 480 300
wait 20
tap 480 300
wait 60
shot campaign-fight-dealt
wait-for wback btnHintCard 600
tap wback btnHintCard
wait 5
shot campaign-fight-hint
tap wback btnTest
wait 20
shot campaign-fight-shown
wait 130
shot campaign-fight-result
'
# The game-type tiles stand lower on the taller layouts (@tileY, filled in for each size).
runs[rooms5]="$hall"'tap 120 @tileY
wait 45
shot room-list-five-seat
'
runs[star]="$hall"'tap 600 @tileY
wait 45
shot room-list-star
'
# The hall's menu and the windows it opens, the info bar and the side-games menu.
menu='tap bgAccCenter btnMenu
wait 40
'
runs[menu]="$hall$menu"'shot hall-menu
tap wMenu btnGift
wait 40
shot reward-centre
'
runs[settings]="$hall$menu"'tap wMenu btnSet
wait 30
shot settings
tap wSetup btnHelp
wait 10
shot settings-help
tap wSetup chkContactUs
wait 5
shot settings-contact
tap wSetup btnUserAgreement
wait 10
shot user-agreement
'
runs[infobar]="$hall"'tap bgAccCenter headPic
wait 30
shot info-bar
'
screens="menu settings infobar"
runs[round]="$hall"'tap quickStartTree btnquickstarthall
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
runs[tutorial]='wait 100
expect-scene login
tap wRegister btnNormalRegister
wait 3
tap wRegister btnOK
wait 90
expect-scene hall
wait 30
tap MsgBox btnCancel
wait 5
shot tutorial-intro
tap wGuidelines btnStartLearn
wait 5
shot tutorial-rules-1
tap wGuidelines btnNext
wait 5
shot tutorial-rules-2
tap wGuidelines btnNext
wait 5
tap wGuidelines btnNext
wait 5
shot tutorial-question-1
tap wGuidelines btnChoice2
wait 10
shot tutorial-wrong-answer
'
runs[campaign]="$hall"'tap 780 260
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
for run in hall shop bag tasks exchange signin rooms rooms5 star round campaign sidegames tournament fight $screens; do
  accounts[$run]="gallery$run"
done

status=0
for size in ${GALLERY_SIZES:-960x540 960x640 1024x768}; do
  case $size in
    960x640) tile_y=285 title_y=520 gate_y=230 ;;
    1024x768) tile_y=365 title_y=600 gate_y=259 ;;
    *) tile_y=205 title_y=420 gate_y=194 ;;
  esac
  for run in ${GALLERY_RUNS:-login loginhome hall shop bag tasks exchange signin rooms rooms5 star $screens round tutorial campaign sidegames tournament fight}; do
    n=0
    script="$work/$size-$run.txt"
    : >"$script"
    while IFS= read -r line; do
      if [[ $line == shot\ * ]]; then
        n=$((n + 1))
        printf 'screenshot %s/%s-%s-%02d-%s.png\n' "$out" "$size" "$run" "$n" "${line#shot }" >>"$script"
      else
        line=${line//@tileY/$tile_y}
        line=${line//@gateY/$gate_y}
        printf '%s\n' "${line//@titleY/$title_y}" >>"$script"
      fi
    done <<<"${runs[$run]}"
    echo quit >>"$script"
    args=(--headless --size "$size" --writable "$work/w-$size-$run" --key-dir "$work/k-$size-$run"
      --config "$work/config.plist" --events "$script" --frames 9000)
    [ -n "${accounts[$run]:-}" ] && args+=(--args "${accounts[$run]}|secret|x|y|z|w")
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
