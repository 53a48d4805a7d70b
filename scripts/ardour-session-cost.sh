#!/usr/bin/env bash
# Measures what Corvane costs an Ardour 7.3 session: CPU (share of one core, from /proc over 10 s) and
# resident memory, for a session without Corvane, with it and its window never opened, open, and closed,
# and the resident peak while the window first opens (sampled every 20 ms).
#   ardour-session-cost.sh [path/to/Corvane.vst3]
set -euo pipefail
bundle="$(realpath "${1:-build/Corvane_artefacts/Release/VST3/Corvane.vst3}")"
work="$(mktemp -d /tmp/corvane-cost.XXXXXX)"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
source "$(dirname "$0")/ardour-common.sh"
ardour_prepare_home "$HOME" "$bundle"

make_session() { # name withPlugin
    cat > "$work/$1.lua" <<LUA
local s = create_session ("$work/$1", "$1", 48000)
local tl = s:new_audio_track (2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
for t in tl:iter() do
  local p = ARDOUR.LuaAPI.new_plugin (s, "Corvane", ARDOUR.PluginType.VST3, "")
  if $2 and not p:isnil() then t:add_processor_by_index (p, 0, nil, true) end
end
s:save_state ("", false, false, false, false, false)
close_session ()
LUA
    (cd "$work" && ardour7-lua "$work/$1.lua" >/dev/null 2>&1)
}
make_session control false
make_session corvane true
grep -q Corvane "$work/corvane/corvane.ardour" || { echo "Corvane could not be added to the session"; exit 1; }

display=:$((100 + RANDOM % 800))
Xvfb $display -screen 0 1920x1080x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 & wm=$!
export DISPLAY=$display
trap 'pkill -f "ardour-7.3.0~ds0 .*$work" || true; kill $wm $xvfb 2>/dev/null || true' EXIT

cpu() { # pid seconds -> "cpu% rssMB" and the threads that used more than 0.3 % of a core
    local pid=$1 secs=$2 tck; tck=$(getconf CLK_TCK)
    ticks() { local line; for t in /proc/$pid/task/*; do line=$(cat "$t/stat" 2>/dev/null) || continue; set -- ${line##*) }; echo "${t##*/} $((${12} + ${13}))"; done | sort; }
    local a b; a=$(ticks); sleep "$secs"; b=$(ticks)
    join <(echo "$a") <(echo "$b") | while read -r tid t0 t1; do echo "$tid $((t1 - t0)) $(tr ' ' _ < "/proc/$pid/task/$tid/comm" 2>/dev/null)"; done |
        awk -v s="$secs" -v t="$tck" -v rss="$(awk '/VmRSS/{print $2}' "/proc/$pid/status")" \
            '{ tot += $2; if ($2 * 100 / (s * t) > 0.3) busy = busy sprintf (" %s %.1f", $3, $2 * 100 / (s * t)) }
             END { printf "%5.2f %% of a core, %4.0f MB  (threads:%s)", 100 * tot / (s * t), rss / 1024, busy }'
}

rss_peak() { # pid seconds -> the largest resident size in MB, sampled every 20 ms
    local pid=$1 end=$((SECONDS + $2)) peak=0 rss
    while [ $SECONDS -lt $end ]; do
        rss=$(awk '/VmRSS/{print $2}' "/proc/$pid/status" 2>/dev/null) || break
        [ "${rss:-0}" -gt "$peak" ] && peak=$rss
        sleep 0.02
    done
    echo $((peak / 1024))
}

start_ardour() { # session
    (cd "$work" && exec /usr/bin/ardour -n -a "$work/$1/$1.ardour" >"$work/$1.log" 2>&1 &)
    for _ in $(seq 60); do
        main=$(xdotool search --name "^$1 - Ardour" 2>/dev/null | head -1 || true)
        [ -n "$main" ] && break; sleep 1
    done
    pid=$(pgrep -f "ardour-7.3.0~ds0 .*$work/$1/" | head -1)
    sleep 10 # let the session settle
}
quit_ardour() {
    xdotool windowactivate --sync "$main" key ctrl+q 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || return 0; sleep 1; done
    kill "$pid" 2>/dev/null || true
}

start_ardour control
echo "control, no Corvane:            $(cpu "$pid" 10)"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 1324)) $((Y + 51)) click 1 mousemove 10 10  # the Mix button
sleep 3
echo "control, mixer shown:           $(cpu "$pid" 10)"
quit_ardour

start_ardour corvane
echo "Corvane inserted, never opened: $(cpu "$pid" 10)"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 1324)) $((Y + 51)) click 1 mousemove 10 10  # the Mix button
sleep 2
import -window root "$work/mixer.png"
rss_peak "$pid" 8 > "$work/opening-peak" &
peakSampler=$!
clicked=$(date +%s.%N)
xdotool mousemove $((X + 322)) $((Y + 195)) click --repeat 2 --delay 80 1 mousemove 10 10  # Corvane in the strip
for _ in $(seq 500); do
    xdotool search --onlyvisible --name "Corvane \(by Vandrell\)" >/dev/null 2>&1 && break; sleep 0.01
done
shown=$(date +%s.%N)
echo "click to window shown:          $(awk -v a="$clicked" -v b="$shown" 'BEGIN { printf "%.2f s", b - a }')"
import -window root "$work/open.png"
sleep 5
echo "window open, idle:              $(cpu "$pid" 10)"
wait $peakSampler
echo "resident peak while opening:    $(cat "$work/opening-peak") MB (over the 8 s from the click)"
wmctrl -c "Corvane (by Vandrell)" || true # as the window's close button does
sleep 1
xdotool search --onlyvisible --name "Corvane \(by Vandrell\)" >/dev/null 2>&1 && echo "(the window did not close)"
import -window root "$work/closed.png"
echo "window closed (hidden):         $(cpu "$pid" 10)"
sleep 50
echo "60 s after closing:             $(cpu "$pid" 10)"
quit_ardour
