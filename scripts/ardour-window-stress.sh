#!/usr/bin/env bash
# Opens and closes Corvane's window in Ardour 7 many times, as a user does, and counts how often the host
# ended on the way. Not part of CI: it needs Ardour 7, Xvfb, openbox, xdotool, xwininfo and ImageMagick.
#
#   scripts/ardour-window-stress.sh [--bundle DIR] [--cycles N] [--focus-every N] [--close-with key|button]
#                                   [--work DIR] [--display :N]
#
# Everything runs in a scratch home (the plug-in is installed into its ~/.vst3, Ardour's settings live
# there), on a virtual screen of its own with openbox, with Ardour's "None (Dummy)" audio backend and a
# session with one track holding Corvane, made with ardour7-lua. Each cycle double-clicks Corvane in the
# mixer strip, waits for its window, gives the plug-in's view the keyboard focus on every third cycle (a
# click inside it; --focus-every sets how often), and closes the window with a click on the close button
# of its title bar, as a user does (--close-with key: the window manager's Alt+F4 instead). The cycles run
# twice: at a normal pace (about a second open) and as fast as the host opens and closes the window. A
# host that ends is counted and started again on the same session. Each run ends by quitting Ardour (the
# window closed after the paced run, open after the fast one) and reports its exit code. A screenshot of
# the first open window, once the plug-in has drawn it, goes into the work folder.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
bundle="$root/build/Corvane_artefacts/Release/VST3/Corvane.vst3"
cycles=500
focusEvery=3
closeWith=button
work=""
display=""

while [ $# -gt 0 ]; do
    case "$1" in
        --bundle) bundle="$2"; shift 2 ;;
        --cycles) cycles="$2"; shift 2 ;;
        --focus-every) focusEvery="$2"; shift 2 ;;
        --close-with) closeWith="$2"; shift 2 ;;
        --work) work="$2"; shift 2 ;;
        --display) display="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

for tool in ardour ardour7-lua Xvfb openbox xdotool xwininfo import convert; do
    command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -d "$bundle" ] || { echo "no bundle at $bundle (build first)" >&2; exit 2; }

work="${work:-$(mktemp -d /tmp/corvane-ardour-stress.XXXXXX)}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
home="$work/home"
session="$work/session"
rm -rf "$home" "$session"
mkdir -p "$home/.vst3" "$home/.config/ardour7" "$home/.local/share"

source "$(dirname "$0")/ardour-common.sh"
display="${display:-$(ardour_free_display)}"

export HOME="$home"
export DISPLAY="$display"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME

#-------------------------------------------------------------------------------------------------------
ardour_prepare_home "$home" "$bundle" || exit 1

cat > "$work/make-session.lua" << EOF
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session ("$session", "stress", 48000), "no session")
local tracks = Session:new_audio_track (1, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Corvane", ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "Corvane is not known to Ardour")
tracks:front ():add_processor_by_index (plugin, 0, nil, true)
Session:save_state ("", false, false, false, false, false)
close_session ()
EOF
ardour7-lua "$work/make-session.lua" > "$work/make-session.log" 2>&1
[ -f "$session/stress.ardour" ] && grep -q 'type="vst3"' "$session/stress.ardour" \
    || { echo "could not make the session (see $work/make-session.log)" >&2; exit 1; }

#-------------------------------------------------------------------------------------------------------
ardour_start_screen "$work" 1920x1080

ardourPid=""
ardourRuns=0

# Corvane's entry in the track's strip, found once by its colour: the entry of a plug-in is a dark red
# bar, the widest stretch of that red left in the mixer.
pluginEntry=""
locatePluginEntry()
{
    import -window root "$work/mixer.png"
    pluginEntry="$(convert "$work/mixer.png" -crop 700x700+0+0 +repage txt:- 2> /dev/null \
        | awk -F'[ ,:]+' '/#[5-9][0-9A-F][23][0-9A-F][23][0-9A-F] / { count[$2]++; sum[$2] += $1 }
              END { for (y in count) if (count[y] > best) { best = count[y]; x = sum[y] / count[y] }
                    for (y in count) if (count[y] >= best * 0.8) { rows++; ys += y }
                    if (best > 40) print int(x), int(ys / rows) }')"
    [ -n "$pluginEntry" ]
}

startArdour()
{
    rm -f "$session"/*.pending "$session"/.*.pending
    ardourRuns=$((ardourRuns + 1))
    ardour -a -n "$session/stress.ardour" > "$work/ardour-$ardourRuns.log" 2>&1 &
    ardourPid=$!

    # A dialog before the main window (a changed engine device, a recovery offer) is answered with Return.
    local end=$((SECONDS + 90))
    while [ -z "$(findWindow '^stress - Ardour$')" ]; do
        isAlive || { log "Ardour ended while starting"; return 1; }
        [ $SECONDS -ge $end ] && { log "Ardour's window did not appear"; return 1; }
        sleep 2
        [ -z "$(findWindow '^stress - Ardour$')" ] && xdotool key Return
    done

    local main
    main="$(findWindow '^stress - Ardour$')"
    xdotool windowactivate --sync "$main" windowmove --sync "$main" 0 0 windowsize --sync "$main" 1400 800
    sleep 2

    # The mixer, where the track's strip shows its plug-ins: Ardour starts in whichever of editor and mixer
    # was shown last; the "Mix" button at the top right of the 1400 x 800 window brings the mixer.
    locatePluginEntry && return 0
    xdotool mousemove 1378 92 click 1
    sleep 2
    locatePluginEntry || { log "could not find Corvane in the mixer strip (see $work/mixer.png)"; return 1; }
}

pluginWindow() { findWindow 'Corvane \(by Vandrell\)'; }
windowShown() { [ -n "$(pluginWindow)" ]; }
windowGone() { [ -z "$(pluginWindow)" ]; }

exits=0
exitLines=""

# Records a host that ended, and starts it again.
hostEnded()
{
    wait "$ardourPid" 2> /dev/null
    local code=$?
    exits=$((exits + 1))
    exitLines+="  exit $exits: code $code in cycle $1 ($2); $(grep -m1 -A3 'X Window System error' "$work/ardour-$ardourRuns.log" | tr '\n' ' ')"$'\n'
    log "host ended (code $code) in cycle $1 ($2)"
    startArdour || exit 1
}

# A double-click that comes too soon after the last one can be taken for a third click: try again.
openWindow()
{
    local attempt

    for attempt in 1 2 3; do
        xdotool mousemove $pluginEntry click --repeat 2 --delay 60 1
        waitFor 3 windowShown && return 0
        isAlive || return 1
    done
    return 1
}

focusInside()
{
    local window="$1"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # An empty spot of the panel, between the two upper filter sections.
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4)) click 1
}

closeWindow()
{
    local window="$1"

    if [ "$closeWith" = button ]; then
        # openbox's close button sits 12 pixels in from the right and 11 above the window's content.
        local left top width
        left="$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')"
        top="$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')"
        width="$(xwininfo -id "$window" | awk '/Width/ { print $2 }')"
        xdotool mousemove $((left + width - 12)) $((top - 11)) click 1
    else
        xdotool windowactivate --sync "$window" 2> /dev/null
        xdotool key alt+F4
    fi

    waitFor 15 windowGone
}

# Sets quitCode to Ardour's exit code.
quitCode=""
quitArdour()
{
    local main
    main="$(findWindow '^stress - Ardour$')"
    xdotool windowactivate --sync "$main" 2> /dev/null
    xdotool key ctrl+q
    sleep 3
    # "Save before quitting?" is answered with "Just quit" when it comes.
    if isAlive && [ -n "$(findWindow '^Ardour$')" ]; then
        xdotool key Escape
    fi
    waitFor 60 bash -c "! kill -0 $ardourPid 2> /dev/null"
    wait "$ardourPid" 2> /dev/null
    quitCode=$?
}

# shootOnceDrawn WINDOW FILE: a screenshot once the plug-in's view (the window's lowest 563 rows, under
# Ardour's toolbar) shows more than one flat colour (the host's grey before the plug-in paints) and the
# window is the same a quarter of a second later, or after 10 s: a busy machine paints late.
shootOnceDrawn()
{
    local before="$2.before.png"
    import -window "$1" "$before" 2> /dev/null
    for _ in $(seq 1 40); do
        sleep 0.25
        import -window "$1" "$2" 2> /dev/null
        if [ "$(compare -metric AE "$before" "$2" null: 2>&1 | awk '{ print int($1) }')" = 0 ] \
            && [ "$(convert "$2" -gravity south -crop 100%x563+0+0 +repage -format '%[fx:int(1000*standard_deviation)]' info:)" -gt 30 ]; then
            break
        fi
        mv "$2" "$before"
    done
    rm -f "$before"
    import -window root "$2"
}

runCycles()
{
    local pace="$1" openTime="$2"
    local cycle window

    for cycle in $(seq 1 "$cycles"); do
        if ! openWindow; then
            isAlive || { hostEnded "$cycle" "$pace, opening"; continue; }
            log "the window did not open in cycle $cycle"
            return 1
        fi

        window="$(pluginWindow)"
        [ "$cycle" = 1 ] && [ "$pace" = normal ] && shootOnceDrawn "$window" "$work/first-open-window.png"

        if [ $((cycle % focusEvery)) = 0 ]; then
            focusInside "$window"
        fi

        sleep "$openTime"

        if ! closeWindow "$window"; then
            isAlive || { hostEnded "$cycle" "$pace, closing"; continue; }
            log "the window did not close in cycle $cycle"
            return 1
        fi

        sleep "$openTime"
        isAlive || hostEnded "$cycle" "$pace, after closing"

        if [ $((cycle % 50)) = 0 ]; then
            log "$pace: $cycle cycles, $exits host exits so far"
        fi
    done
}

#-------------------------------------------------------------------------------------------------------
log "work folder $work, display $display, bundle $bundle"
startArdour || exit 1
log "Corvane's entry in the mixer strip at $pluginEntry"

results=""
for pace in normal fast; do
    exits=0
    exitLines=""
    [ "$pace" = normal ] && openTime=1 || openTime=0

    started=$SECONDS
    runCycles "$pace" "$openTime" || { echo "stopped: the window could not be driven" >&2; exit 1; }
    seconds=$((SECONDS - started))

    # Quit with the window closed after the paced run, open after the fast one.
    [ "$pace" = fast ] && openWindow
    quitArdour

    results+="$pace pace: $cycles cycles in ${seconds} s, $exits host exits; quitting Ardour afterwards (window $([ "$pace" = fast ] && echo open || echo closed)): exit code $quitCode"$'\n'"$exitLines"
    log "$pace pace done: $exits host exits, quit code $quitCode"
    [ "$pace" = normal ] && { startArdour || exit 1; }
done

echo
echo "Corvane window stress in $(ardour --version 2>&1 | grep -m1 -o 'Ardour[0-9][0-9.]*[^ ]*') ($cycles cycles per pace, focus inside on every cycle divisible by $focusEvery, closed with the $closeWith), bundle $bundle:"
printf '%s' "$results"
