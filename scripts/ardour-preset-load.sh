#!/usr/bin/env bash
# Saves and loads Ardour's own presets of Corvane in Ardour 7's window, as a user does, and shows whether
# Ardour stays responsive and the preset's values come back. Not part of CI: it needs Ardour 7, Xvfb,
# openbox, xdotool, xwininfo and ImageMagick.
#
#   scripts/ardour-preset-load.sh [--bundle DIR] [--loads N] [--timeout SECONDS] [--work DIR]
#                                 [--display :N] [--user NAME] [--steps open,closed,series,unopened,oversampling,…]
#
# The session has one track with the dummy backend's sine wave as its input, monitored, and Corvane on it
# (made with ardour7-lua, "None (Dummy)" backend, scratch home, a virtual screen of its own with openbox);
# the transport rolls so that Ardour's clock moves. Steps, each in a fresh Ardour:
#   open:   open Corvane's window; in the toolbar above it click "+", name the preset "ArdourA", press
#           Enter; drag DRIVE and OUTPUT and click EF1; pick "ArdourA" in the toolbar's preset list;
#   closed: the same, but the window is closed before the load, which goes through the mixer strip
#           (right-click on the plug-in, Presets, ArdourA), and opened again for the checks;
#   series: with the window open, "ArdourA" and "ArdourB" saved with different values, then N loads (20 by
#           default) alternating between them from the toolbar's list;
#   unopened: those two presets loaded 4 times from the mixer strip in a fresh Ardour in which Corvane's
#           window never opens;
#   oversampling (only when named in --steps): with the window open, "ArdourA" saved with oversampling off and
#           "ArdourB" with the view's "2x" switch on and DRIVE dragged, then 6 loads alternating between them;
#           the plug-in's latency changes while its state is set, and Ardour's latency button must show the
#           preset's figure after each load;
#   oversampling-closed (only when named in --steps): the same, but the window is closed before each load,
#           which goes through the mixer strip, and opened again for the checks;
#   oversampling-unopened (only when named in --steps, after one of the two above): their two presets loaded
#           4 times from the mixer strip in a fresh Ardour in which Corvane's window never opens.
# --steps names the steps to run (by default the first four, in that order).
# After every load: Ardour answers (its clock moves within SECONDS, 20 by default; else it counts as frozen,
# is killed and the rest of the step is skipped), the values Ardour holds are the preset's (the session saved
# with Ctrl+S, DRV, OUTPUT W and EF1 ACTV read from its XML and compared with the XML saved right after the
# preset), and a 60-pixel drag of the DRIVE knob changes the plug-in window's pixels (0: a frozen window).
# Lines per load and a summary per step, host exits and Ardour's exit code on quitting go to stdout and the
# work folder's results.txt, screenshots next to them. Exit code 3 when a load froze, 1 when one gave other
# values or the host ended, 0 otherwise. --user runs it all as that user (from root).
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
bundle="$root/build/Corvane_artefacts/Release/VST3/Corvane.vst3"
loads=20
timeout=20
work=""
display=""
user=""
steps="open closed series unopened"
args=("$@")

while [ $# -gt 0 ]; do
    case "$1" in
        --bundle) bundle="$2"; shift 2 ;;
        --loads) loads="$2"; shift 2 ;;
        --timeout) timeout="$2"; shift 2 ;;
        --work) work="$2"; shift 2 ;;
        --display) display="$2"; shift 2 ;;
        --user) user="$2"; shift 2 ;;
        --steps) steps="${2//,/ }"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

source "$(dirname "$0")/ardour-common.sh"
[ -n "$user" ] && ardour_run_as "$user" "$0" "${args[@]}"

for tool in ardour ardour7-lua Xvfb openbox xdotool xwininfo import convert compare; do
    command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -d "$bundle" ] || { echo "no bundle at $bundle (build first)" >&2; exit 2; }
bundle="$(cd "$bundle" && pwd)"

work="${work:-$(mktemp -d /tmp/corvane-ardour-presets.XXXXXX)}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
home="$work/home"
pristine="$work/session-made"
session="$work/session"
shots="$work/screenshots"
rm -rf "$home" "$pristine" "$session" "$shots"
mkdir -p "$home" "$shots"
display="${display:-$(ardour_free_display)}"

export HOME="$home"
export DISPLAY="$display"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME

results="$work/results.txt"
: > "$results"
say() { echo "$*" | tee -a "$results"; }

#-------------------------------------------------------------------------------------------------------
ardour_prepare_home "$home" "$bundle" "Sine Wave" || exit 1

cat > "$work/make-session.lua" << EOF
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session ("$pristine", "presets", 48000), "no session")
local tracks = Session:new_audio_track (1, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
for track in tracks:iter () do
    local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Corvane", ARDOUR.PluginType.VST3, "")
    assert (not plugin:isnil (), "Corvane is not known to Ardour")
    track:add_processor_by_index (plugin, 0, nil, true)
    track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
end
Session:save_state ("", false, false, false, false, false)
close_session ()
EOF
ardour7-lua "$work/make-session.lua" > "$work/make-session.log" 2>&1
[ "$(grep -c 'type="vst3"' "$pristine/presets.ardour" 2> /dev/null)" -ge 1 ] \
    || { echo "could not make the session (see $work/make-session.log)" >&2; exit 1; }

ardour_start_screen "$work" 2600x1400

ardourPid=""
ardourRuns=0
hostExits=0
mainName='^\*?presets - Ardour$'

# place WINDOW: sets WX WY WW WH, the window's content on the screen (without openbox's frame).
place()
{
    eval "$(xwininfo -id "$1" 2> /dev/null | awk '/Absolute upper-left X/ { print "WX=" $4 } /Absolute upper-left Y/ { print "WY=" $4 }
        /Width:/ { print "WW=" $2 } /Height:/ { print "WH=" $2 }')"
}

differing() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }
restPointer() { xdotool mousemove 2550 1350; }

# The mixer strip of the 1400 x 800 main window: the plug-in's entry and the BBT clock above.
entryX=343
entryY=227
clockArea="150x30+500+48"

# startArdour [keep]: a fresh copy of the session; the presets saved before are kept only when asked.
startArdour()
{
    rm -rf "$session"
    cp -a "$pristine" "$session"
    # Each step saves its presets anew ("+" does not replace a preset of the same name).
    [ "${1:-}" = keep ] || rm -rf "$home/.vst3/presets"
    ardourRuns=$((ardourRuns + 1))
    ardour -a -n "$session/presets.ardour" > "$work/ardour-$ardourRuns.log" 2>&1 &
    ardourPid=$!

    # The engine's device differs from the one the session was made with: Return answers both questions.
    local end=$((SECONDS + 90))
    while [ -z "$(findWindow "$mainName")" ]; do
        isAlive || { log "Ardour ended while starting"; return 1; }
        [ $SECONDS -ge $end ] && { log "Ardour's window did not appear"; return 1; }
        sleep 2
        [ -z "$(findWindow "$mainName")" ] && xdotool key Return
    done
    local main
    main="$(findWindow "$mainName")"
    xdotool windowactivate --sync "$main" windowmove --sync "$main" 0 0 windowsize --sync "$main" 1400 800
    sleep 2
    # The "Mix" button at the top right brings the mixer; the space bar rolls the transport.
    xdotool mousemove 1378 92 click 1
    sleep 2
    xdotool key space
    restPointer
    sleep 1
    import -window root -crop 1400x800+0+0 +repage "$shots/start-$ardourRuns.png"
    answers 10 || { log "Ardour's clock does not move after starting"; return 1; }
}

# answers SECONDS: true once Ardour's clock has changed within SECONDS (it repaints only while its GUI
# thread runs).
answers()
{
    local end=$((SECONDS + $1))
    import -window root -crop "$clockArea" +repage "$work/clock-a.png"
    while [ $SECONDS -lt $end ]; do
        sleep 0.25
        isAlive || return 1
        import -window root -crop "$clockArea" +repage "$work/clock-b.png"
        [ "$(differing "$work/clock-a.png" "$work/clock-b.png")" -gt 0 ] && return 0
    done
    return 1
}

quitCode=""
quitArdour()
{
    local main
    main="$(findWindow "$mainName")"
    [ -n "$main" ] && xdotool windowactivate --sync "$main" 2> /dev/null
    xdotool key space
    sleep 0.5
    xdotool key ctrl+q
    sleep 3
    # "Unsaved Session" is answered with "Just quit", the middle of its three buttons.
    local dialog
    dialog="$(findWindow '^Unsaved Session$')"
    if isAlive && [ -n "$dialog" ]; then
        place "$dialog"
        xdotool mousemove $((WX + WW / 2)) $((WY + WH - 29)) click 1
    fi
    waitFor 60 bash -c "! kill -0 $ardourPid 2> /dev/null"
    if isAlive; then
        import -window root "$shots/quit-$ardourRuns-not-quitting.png"
        log "Ardour did not quit: ended with SIGKILL"
        kill -9 "$ardourPid"
    fi
    wait "$ardourPid" 2> /dev/null
    quitCode=$?
    ardourPid=""
}

# At a step's end: whether Ardour was still alive ($alive), and its quit code, or "- (killed)" when a freeze
# already ended it.
endStep()
{
    if [ -n "$ardourPid" ]; then
        isAlive && alive=yes || alive=no
        quitArdour
    else
        alive=no quitCode="- (killed)"
    fi
}

# A frozen Ardour is killed (after gdb, when installed, has written where its threads wait); one that ended by
# itself counts as a host exit.
endFrozen()
{
    import -window root "$shots/$1-frozen.png"
    if isAlive; then
        command -v gdb > /dev/null \
            && timeout 120 gdb -p "$ardourPid" -batch -ex 'thread apply all bt' > "$work/$1-backtrace.txt" 2>&1 \
            && say "    threads of the frozen Ardour: $work/$1-backtrace.txt"
        kill -9 "$ardourPid"
        wait "$ardourPid" 2> /dev/null
    else
        wait "$ardourPid" 2> /dev/null
        hostExits=$((hostExits + 1))
        say "    host ended (code $?) at $1"
    fi
    ardourPid=""
}

#-------------------------------------------------------------------------------------------------------
# The plug-in window.
pluginWindow=""
corvaneWindow() { xdotool search --onlyvisible --name 'Corvane \(by Vandrell\)' 2> /dev/null | head -1; }
presetDialog() { findWindow '^New Preset$'; }

# shown LOOKUP / gone LOOKUP: whether the window-finding function LOOKUP finds a window now (for waitFor).
shown() { [ -n "$("$1")" ]; }
gone() { [ -z "$("$1")" ]; }

openPlugin()
{
    for _ in 1 2 3; do
        xdotool mousemove "$entryX" "$entryY" click --repeat 2 --delay 60 1
        waitFor 5 shown corvaneWindow && break
        isAlive || return 1
    done
    pluginWindow="$(corvaneWindow)"
    [ -n "$pluginWindow" ] || return 1
    xdotool windowmove --sync "$pluginWindow" 1420 0 2> /dev/null
    sleep 1
    restPointer
    settle || log "the plug-in window shows nothing steady"
    import -window root -crop 1180x700+1420+0 +repage "$shots/plugin-window-$ardourRuns.png"
}

closePlugin()
{
    place "$pluginWindow"
    xdotool mousemove $((WX + WW - 12)) $((WY - 11)) click 1
    restPointer
    waitFor 10 gone corvaneWindow
}

# The plug-in's own X window inside the host's window: the 839 x 563 child. Sets VX VY, its top-left.
viewPlace()
{
    local view
    view="$(xwininfo -tree -id "$pluginWindow" 2> /dev/null | awk '/ 839x563\+/ { print $1; exit }')"
    [ -n "$view" ] || return 1
    VX="$(xwininfo -id "$view" | awk '/Absolute upper-left X/ { print $4 }')"
    VY="$(xwininfo -id "$view" | awk '/Absolute upper-left Y/ { print $4 }')"
}

shoot()
{
    viewPlace || return 1
    import -window root -crop "839x563+$VX+$VY" +repage "$1"
}

# Waits (up to 10 s) until the view shows more than one flat colour and stays the same for a quarter second.
settle()
{
    shoot "$work/settle-a.png" || return 1
    for _ in $(seq 1 40); do
        sleep 0.25
        shoot "$work/settle-b.png" || return 1
        if [ "$(differing "$work/settle-a.png" "$work/settle-b.png")" = 0 ] \
            && [ "$(convert "$work/settle-b.png" -format '%[fx:int(1000*standard_deviation)]' info:)" -gt 30 ]; then
            return 0
        fi
        mv "$work/settle-b.png" "$work/settle-a.png"
    done
    return 1
}

# dragKnob X Y DY: drags the knob at X Y of the view DY pixels up (negative: down) in 12 steps.
dragKnob()
{
    viewPlace || return 1
    local x=$((VX + $1)) y=$((VY + $2)) step
    xdotool mousemove "$x" "$y" mousedown 1
    for step in $(seq 1 12); do
        xdotool mousemove "$x" $((y - $3 * step / 12))
        sleep 0.03
    done
    xdotool mouseup 1
    restPointer
}

clickView()
{
    viewPlace || return 1
    xdotool mousemove $((VX + $1)) $((VY + $2)) click 1
    restPointer
}

# follows NAME DY: drags DRIVE by DY pixels and prints how many pixels of the view changed once it is steady.
follows()
{
    shoot "$shots/$1-before.png" || { echo "no view"; return; }
    dragKnob 419 300 "$2"
    sleep 0.3
    shoot "$shots/$1-after.png" || { echo "no view"; return; }
    for _ in $(seq 1 15); do
        sleep 0.2
        shoot "$work/steady.png"
        [ "$(differing "$shots/$1-after.png" "$work/steady.png")" = 0 ] && break
        mv "$work/steady.png" "$shots/$1-after.png"
    done
    differing "$shots/$1-before.png" "$shots/$1-after.png"
}

# The toolbar above the plug-in: its preset list and "+" at fixed places from the window's right edge.
LIST_DX=-250
PLUS_DX=-202
toolbarPlace()
{
    place "$pluginWindow"
    TX=$((WX + WW))
    TY=$((WY + 17))
}

# addPreset NAME: "+", the name, Enter.
addPreset()
{
    toolbarPlace
    xdotool mousemove $((TX + PLUS_DX)) "$TY" click 1
    # The first dialog of a run may take a while on a busy machine.
    waitFor 30 shown presetDialog || { log "no New Preset dialog"; return 1; }
    local dialog
    dialog="$(presetDialog)"
    sleep 0.5
    xdotool type --delay 30 "$1"
    sleep 0.5
    xdotool key Return
    # Enter now and then reaches the dialog before its "Add" button has become clickable: then the button.
    if ! waitFor 5 gone presetDialog; then
        place "$dialog"
        xdotool mousemove $((WX + WW - 58)) $((WY + WH - 32)) click 1
        waitFor 10 gone presetDialog || { log "the New Preset dialog stayed"; return 1; }
        log "the New Preset dialog took the click on Add, not Enter"
    fi
    restPointer
}

# The menu that popped up last (the rightmost of Ardour's open menus). Sets MX MY MW MH.
menuPlace()
{
    local w
    MX=-1
    for w in $(xdotool search --onlyvisible --name '^Ardour$' 2> /dev/null); do
        place "$w"
        [ "$WW" -gt 20 ] && [ "$WH" -gt 20 ] && [ "$WX" -gt "$MX" ] && { MX=$WX MY=$WY MW=$WW MH=$WH; }
    done
}

# The presets in Ardour's menus, sorted by name, in rows of 18 pixels.
presetIndex() { [ "$1" = ArdourA ] && echo 0 || echo 1; }

# pickPreset NAME: opens the toolbar's preset list and clicks NAME in it.
pickPreset()
{
    toolbarPlace
    xdotool mousemove $((TX + LIST_DX)) "$TY" click 1
    sleep 0.8
    menuPlace
    [ "$MX" -ge 0 ] || { log "the preset list did not open"; return 1; }
    import -window root -crop "${MW}x$MH+$MX+$MY" +repage "$work/preset-list.png"
    xdotool mousemove $((MX + MW / 2)) $((MY + 11 + 18 * $(presetIndex "$1")))
    sleep 0.3
    xdotool click 1
    restPointer
}

# loadFromStrip NAME COUNT: right-click on the plug-in's entry, Presets (the first item: the menu opens on
# it), then NAME among the COUNT presets at the end of the submenu.
loadFromStrip()
{
    xdotool mousemove "$entryX" "$entryY" click 3
    sleep 0.8
    xdotool mousemove $((entryX + 60)) $((entryY + 9))
    sleep 1
    menuPlace
    [ "$MX" -gt "$entryX" ] || { log "the Presets submenu did not open"; return 1; }
    import -window root -crop 800x500+0+0 +repage "$work/strip-menu.png"
    local y=$((MY + MH - 11 - 18 * ($2 - 1 - $(presetIndex "$1"))))
    # Along the submenu's first row first, so that the pointer does not cross other items of the menu.
    xdotool mousemove $((MX + 30)) $((entryY + 9))
    sleep 0.2
    xdotool mousemove $((MX + 30)) "$y"
    sleep 0.3
    xdotool click 1
    restPointer
}

#-------------------------------------------------------------------------------------------------------
# The values Ardour holds: the session saved with Ctrl+S, the plug-in's controls read from its XML.
names=("DRV" "OUTPUT W" "EF1 ACTV")

saveValues()
{
    local file="$session/presets.ardour" before
    before="$(stat -c %Y.%s "$file" 2> /dev/null)"
    local main
    main="$(findWindow "$mainName")"
    [ -n "$main" ] && xdotool windowactivate --sync "$main" 2> /dev/null
    xdotool key ctrl+s
    waitFor 15 bash -c "[ \"\$(stat -c %Y.%s '$file' 2> /dev/null)\" != '$before' ]" || return 1
    sleep 0.5
    local name
    for name in "${names[@]}"; do
        grep -o "<Controllable name=\"$name\"[^>]*" "$file" | grep -o ' value="[^"]*"' | head -1 | cut -d'"' -f2
    done | paste -sd' '
}

# same A B: the values in A and B agree (to a thousandth of their size).
same()
{
    awk -v a="$1" -v b="$2" 'BEGIN { n = split (a, x, " "); m = split (b, y, " "); if (n != m || n == 0) exit 1
        for (i = 1; i <= n; i++) { d = x[i] - y[i]; if (d < 0) d = -d; s = x[i] < 0 ? -x[i] : x[i]; if (d > 0.001 * (s > 1 ? s : 1)) exit 1 } }'
}

#-------------------------------------------------------------------------------------------------------
# checkLoad NAME WANTED LABEL: after a load, whether Ardour answers and holds the preset's values. Sets
# answered (yes/FROZE), values and valuesOk (yes/no); a frozen Ardour is ended.
frozenLoads=0
wrongLoads=0
checkLoad()
{
    answered=yes values="-" valuesOk="-"
    if ! answers "$timeout"; then
        answered="FROZE (no clock movement in $timeout s)"
        frozenLoads=$((frozenLoads + 1))
        endFrozen "$3"
        return 1
    fi
    if ! values="$(saveValues)"; then
        answered="FROZE (Ctrl+S did not save in 15 s)"
        frozenLoads=$((frozenLoads + 1))
        endFrozen "$3"
        return 1
    fi
    same "$values" "$2" && valuesOk=yes || { valuesOk=no; wrongLoads=$((wrongLoads + 1)); }
}

# The user's three steps, with the window open or closed at the load. Prints one line of results.
runSteps()
{
    local variant="$1" reference changed knob="-" alive
    startArdour || { say "  $variant: Ardour did not start"; return 1; }
    openPlugin || { say "  $variant: Corvane's window did not open"; return 1; }

    # 1. "+", the name, Enter.
    addPreset ArdourA || { say "  $variant: could not save the preset"; return 1; }
    reference="$(saveValues)"

    # 2. Other values.
    dragKnob 419 300 60
    dragKnob 287 482 -40
    clickView 191 424
    sleep 0.5
    changed="$(saveValues)"
    same "$changed" "$reference" && say "  $variant: dragging and clicking changed no value ($changed)"
    import -window root -crop 2600x700+0+0 +repage "$shots/$variant-changed.png"

    # 3. The load.
    if [ "$variant" = closed ]; then
        closePlugin || { say "  $variant: the window did not close"; return 1; }
        loadFromStrip ArdourA 1
    else
        pickPreset ArdourA
    fi
    if ! checkLoad ArdourA "$reference" "$variant-load"; then
        say "  $variant: preset ArdourA ($reference) saved, values changed to ($changed); load: $answered; host exits $hostExits"
        return 0
    fi
    if [ "$variant" = closed ]; then
        openPlugin || knob="window did not open again"
    fi
    import -window root -crop 2600x700+0+0 +repage "$shots/$variant-loaded.png"
    [ "$knob" = "-" ] && knob="$(follows "$variant-after-load" 60) px"
    isAlive && alive=yes || alive=no
    quitArdour
    say "  $variant: preset ArdourA ($reference) saved, values changed to ($changed); load: Ardour answered: $answered, values ($values) the preset's: $valuesOk, knob drag after the load: $knob; host alive before quitting: $alive; host exits $hostExits; quit exit code $quitCode"
}

# N loads alternating between two presets, window open. Prints a line per load and a summary.
referenceA=""
referenceB=""
runSeries()
{
    local load name wanted knob good=0 moved=0 done=0 alive
    startArdour || { say "  series: Ardour did not start"; return 1; }
    openPlugin || { say "  series: Corvane's window did not open"; return 1; }
    dragKnob 419 300 40
    addPreset ArdourA || { say "  series: could not save ArdourA"; return 1; }
    referenceA="$(saveValues)"
    dragKnob 419 300 -80
    dragKnob 287 482 40
    clickView 191 424
    sleep 0.5
    addPreset ArdourB || { say "  series: could not save ArdourB"; return 1; }
    referenceB="$(saveValues)"
    say "  series: ArdourA ($referenceA), ArdourB ($referenceB)"
    same "$referenceA" "$referenceB" && say "  series: the two presets hold the same values"

    for load in $(seq 1 "$loads"); do
        [ $((load % 2)) = 1 ] && { name=ArdourA wanted="$referenceA"; } || { name=ArdourB wanted="$referenceB"; }
        pickPreset "$name"
        if ! checkLoad "$name" "$wanted" "series-$load"; then
            say "    load $load $name: $answered; the remaining $((loads - load)) loads not run"
            break
        fi
        done=$((done + 1))
        [ "$valuesOk" = yes ] && good=$((good + 1))
        [ $load = 1 ] && import -window root -crop 2600x700+0+0 +repage "$shots/series-load1.png"
        # Up: ArdourB holds DRIVE at its lowest.
        knob="$(follows "series-$load" 60)"
        [ "$knob" -gt 0 ] 2> /dev/null && moved=$((moved + 1))
        say "    load $load $name: Ardour answered: $answered, values ($values) the preset's: $valuesOk, knob drag after it: $knob px"
    done
    endStep
    say "  series: $done of $loads loads answered, $good with the preset's values, $moved knob drags changed pixels; host alive before quitting: $alive; host exits $hostExits; quit exit code $quitCode"
}

# loadUnopened STEP A B FROM: presets "ArdourA" (values A) and "ArdourB" (values B), made by the step FROM,
# loaded 4 times from the mixer strip in a fresh Ardour whose plug-in window never opens: the plug-in then has
# no view that ties it to Ardour's run loop. checkLoad reads the values that $names lists. Prints a line per
# load and a summary.
loadUnopened()
{
    local step="$1" presetA="$2" presetB="$3" from="$4"
    local load name wanted good=0 done=0 alive n=4
    [ -n "$presetA" ] && [ -n "$presetB" ] || { say "  $step: no presets from $from"; return 1; }
    startArdour keep || { say "  $step: Ardour did not start"; return 1; }
    for load in $(seq 1 $n); do
        [ $((load % 2)) = 1 ] && { name=ArdourA wanted="$presetA"; } || { name=ArdourB wanted="$presetB"; }
        loadFromStrip "$name" 2
        if ! checkLoad "$name" "$wanted" "$step-$load"; then
            say "    $step load $load $name: $answered; the remaining $((n - load)) loads not run"
            break
        fi
        done=$((done + 1))
        [ "$valuesOk" = yes ] && good=$((good + 1))
        say "    $step load $load $name: Ardour answered: $answered, values ($values) the preset's: $valuesOk"
    done
    endStep
    say "  $step: $done of $n loads answered, $good with the preset's values; host alive before quitting: $alive; host exits $hostExits; quit exit code $quitCode"
}

runUnopened()
{
    loadUnopened unopened "$referenceA" "$referenceB" "the series"
}

# latencyShot FILE: Ardour's latency button at the left of the toolbar above the plug-in, which shows a new
# figure only once the plug-in's latency change has reached Ardour.
latencyShot()
{
    place "$pluginWindow"
    import -window root -crop "120x34+$WX+$WY" +repage "$1"
}

# Where the view's "2x" switch is.
OVERSAMPLING_X=187
OVERSAMPLING_Y=12

oversamplingA=""
oversamplingB=""

# Two presets that differ in oversampling, which changes the latency the plug-in reports while its state is
# set, loaded 6 times alternating, with the window open ("open") or closed at each load and opened again for
# the checks ("closed", loads from the mixer strip). Prints a line per load and a summary.
runOversampling()
{
    local variant="$1" step="oversampling-$1"
    local names=("DRV" "OUTPUT W" "EF1 ACTV" "OS ACTV")
    local load name wanted knob latency good=0 moved=0 latencyOk=0 done=0 alive n=6 osA osB
    startArdour || { say "  $step: Ardour did not start"; return 1; }
    openPlugin || { say "  $step: Corvane's window did not open"; return 1; }
    addPreset ArdourA || { say "  $step: could not save ArdourA"; return 1; }
    osA="$(saveValues)"
    latencyShot "$shots/$step-latency-A.png"
    clickView "$OVERSAMPLING_X" "$OVERSAMPLING_Y"
    dragKnob 419 300 40
    sleep 0.5
    addPreset ArdourB || { say "  $step: could not save ArdourB"; return 1; }
    osB="$(saveValues)"
    latencyShot "$shots/$step-latency-B.png"
    import -window root -crop 2600x700+0+0 +repage "$shots/$step-presets.png"
    say "  $step: ArdourA ($osA), ArdourB ($osB); latency button A/B differs by $(differing "$shots/$step-latency-A.png" "$shots/$step-latency-B.png") px"
    [ "${osA##* }" != "${osB##* }" ] || say "  $step: the two presets hold the same oversampling"
    oversamplingA="$osA" oversamplingB="$osB"

    for load in $(seq 1 $n); do
        [ $((load % 2)) = 1 ] && { name=ArdourA wanted="$osA"; } || { name=ArdourB wanted="$osB"; }
        if [ "$variant" = closed ]; then
            closePlugin || { say "    $step load $load: the window did not close"; break; }
            loadFromStrip "$name" 2
        else
            pickPreset "$name"
        fi
        if ! checkLoad "$name" "$wanted" "$step-$load"; then
            say "    $step load $load $name: $answered; the remaining $((n - load)) loads not run"
            break
        fi
        done=$((done + 1))
        [ "$valuesOk" = yes ] && good=$((good + 1))
        if [ "$variant" = closed ] && ! openPlugin; then
            say "    $step load $load $name: Ardour answered: $answered, values ($values) the preset's: $valuesOk; the window did not open again"
            break
        fi
        latencyShot "$shots/$step-latency-$load.png"
        latency="$(differing "$shots/$step-latency-$load.png" "$shots/$step-latency-${name#Ardour}.png")"
        [ "$latency" = 0 ] && latencyOk=$((latencyOk + 1))
        knob="$(follows "$step-$load" 60)"
        [ "$knob" -gt 0 ] 2> /dev/null && moved=$((moved + 1))
        say "    $step load $load $name: Ardour answered: $answered, values ($values) the preset's: $valuesOk, latency button differs from the preset's by $latency px, knob drag after it: $knob px"
    done
    endStep
    say "  $step: $done of $n loads answered, $good with the preset's values, $latencyOk with the preset's latency shown, $moved knob drags changed pixels; host alive before quitting: $alive; host exits $hostExits; quit exit code $quitCode"
}

runOversamplingUnopened()
{
    local names=("DRV" "OUTPUT W" "EF1 ACTV" "OS ACTV")
    loadUnopened oversampling-unopened "$oversamplingA" "$oversamplingB" "an oversampling step"
}

#-------------------------------------------------------------------------------------------------------
log "work folder $work, display $display, bundle $bundle"
say "Corvane's Ardour presets loaded in $(ardour --version 2>&1 | grep -m1 -o 'Ardour[0-9][0-9.]*[^ ]*')'s window as $(id -un), bundle $bundle:"
chosen() { [[ " $steps " == *" $1 "* ]]; }
chosen open && { runSteps open || { [ -n "$ardourPid" ] && quitArdour; }; }
chosen closed && { runSteps closed || { [ -n "$ardourPid" ] && quitArdour; }; }
chosen series && [ "$loads" -gt 0 ] && { runSeries || { [ -n "$ardourPid" ] && quitArdour; }; }
chosen unopened && { runUnopened || { [ -n "$ardourPid" ] && quitArdour; }; }
chosen oversampling && { runOversampling open || { [ -n "$ardourPid" ] && quitArdour; }; }
chosen oversampling-closed && { runOversampling closed || { [ -n "$ardourPid" ] && quitArdour; }; }
chosen oversampling-unopened && { runOversamplingUnopened || { [ -n "$ardourPid" ] && quitArdour; }; }
say "frozen loads: $frozenLoads, loads without the preset's values: $wrongLoads, host exits: $hostExits; screenshots in $shots"
[ "$frozenLoads" -gt 0 ] && exit 3
[ "$wrongLoads" -gt 0 ] || [ "$hostExits" -gt 0 ] && exit 1
exit 0
