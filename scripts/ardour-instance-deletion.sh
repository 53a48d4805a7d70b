#!/usr/bin/env bash
# Deletes Corvane instances in Ardour 7 while the windows of other instances are open, as a user does, and
# shows whether every remaining window still follows its controls. Not part of CI: it needs Ardour 7, Xvfb,
# openbox, xdotool, xwininfo and ImageMagick.
#
#   scripts/ardour-instance-deletion.sh [--bundle DIR] [--rounds N] [--variants LIST] [--work DIR]
#                                       [--display :N]
#
# LIST is a comma-separated choice of open, closed (the default), menu, drag and down.
#
# The session has two tracks with two Corvane each (made with ardour7-lua, "None (Dummy)" backend, scratch
# home, a virtual screen of its own with openbox). Per variant, on a fresh copy of the session:
#   1. open the second track's second Corvane and drag its DRIVE knob up;
#   2. open the first track's first Corvane over a corner of that window, and leave it open (variant
#      "open") or close it with its title-bar button ("closed"); variants "menu" and "drag" leave it open
#      and delete while the other window's menu is open, or while its title bar is held and moved;
#   3. select the first Corvane in the mixer strip (one click on its entry) and press Delete;
#   4. drag the other window's DRIVE knob again.
# Variant "down" instead opens all four windows and deletes the instances one after the other, in two
# orders, down to the last, checking the remaining windows after each deletion.
# Then, for variants open and closed, on another fresh copy, N rounds: the other three instances' windows
# open, an instance (in turn) opened over their corners (and closed again in variant "closed"), cut through
# its context menu (odd rounds) or copied and deleted with the Delete key (even rounds), and pasted back at
# its place through the processor box's context menu. After the deletion and after the paste every open
# window's DRIVE knob is dragged (up, then down again); after the deletion the areas the deleted window
# uncovered are compared with how they looked before it opened.
#
# A 60-pixel drag of a knob that follows changes some hundred pixels of its window (compare -metric AE);
# a frozen window changes none, and leaves uncovered areas as they were. Counts, host exits and Ardour's
# exit code on quitting go to stdout and the work folder's results.txt, screenshots next to them.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
bundle="$root/build/Corvane_artefacts/Release/VST3/Corvane.vst3"
rounds=20
variants="open,closed"
work=""
display=""

while [ $# -gt 0 ]; do
    case "$1" in
        --bundle) bundle="$2"; shift 2 ;;
        --rounds) rounds="$2"; shift 2 ;;
        --variants) variants="$2"; shift 2 ;;
        --work) work="$2"; shift 2 ;;
        --display) display="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

for tool in ardour ardour7-lua Xvfb openbox xdotool xwininfo import convert compare; do
    command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -d "$bundle" ] || { echo "no bundle at $bundle (build first)" >&2; exit 2; }
bundle="$(cd "$bundle" && pwd)"

work="${work:-$(mktemp -d /tmp/corvane-ardour-deletion.XXXXXX)}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
home="$work/home"
pristine="$work/session-made"
session="$work/session"
shots="$work/screenshots"
rm -rf "$home" "$pristine" "$session" "$shots"
mkdir -p "$home" "$shots"

source "$(dirname "$0")/ardour-common.sh"
display="${display:-$(ardour_free_display)}"

export HOME="$home"
export DISPLAY="$display"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME

results="$work/results.txt"
: > "$results"
say() { echo "$*" | tee -a "$results"; }

#-------------------------------------------------------------------------------------------------------
ardour_prepare_home "$home" "$bundle" || exit 1

cat > "$work/make-session.lua" << EOF
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session ("$pristine", "deletion", 48000), "no session")
local tracks = Session:new_audio_track (1, 2, nil, 2, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
for track in tracks:iter () do
    for slot = 0, 1 do
        local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Corvane", ARDOUR.PluginType.VST3, "")
        assert (not plugin:isnil (), "Corvane is not known to Ardour")
        track:add_processor_by_index (plugin, slot, nil, true)
    end
end
Session:save_state ("", false, false, false, false, false)
close_session ()
EOF
ardour7-lua "$work/make-session.lua" > "$work/make-session.log" 2>&1
[ "$(grep -c 'type="vst3"' "$pristine/deletion.ardour" 2> /dev/null)" -ge 4 ] \
    || { echo "could not make the session (see $work/make-session.log)" >&2; exit 1; }

#-------------------------------------------------------------------------------------------------------
# A screen large enough for Ardour's window and four plug-in windows beside it.
ardour_start_screen "$work" 3700x1800

ardourPid=""
ardourRuns=0

# Pixels that differ between two pictures.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }

# Somewhere the pointer rests between actions: bare desktop, far from every window.
restPointer() { xdotool mousemove 3650 1750; }

#-------------------------------------------------------------------------------------------------------
# The mixer strips: Corvane's entries are dark red bars, the fader's a blue one. stripX[t] is the middle of
# track t's strip, stripProbe[t] a column inside its bars clear of their text. The entries' heights vary
# with the routing drawn between them: they are looked up again whenever they are needed.
declare -a stripX stripProbe

locateStrips()
{
    restPointer
    sleep 0.3
    import -window root -crop 700x700+0+0 +repage "$work/mixer.png"
    local found
    found="$(convert "$work/mixer.png" txt:- 2> /dev/null \
        | awk -F'[ ,:]+' '/#[5-9][0-9A-F][23][0-9A-F][23][0-9A-F] / { n[$1]++ }
              END {
                  # Columns with red in at least 10 rows, in runs with gaps of up to 3 columns.
                  last = -10
                  for (x = 0; x < 700; x++) if (n[x] >= 10) { if (x > last + 4) { strips++; left[strips] = x } right[strips] = x; last = x }
                  for (s = 1; s <= strips; s++) if (right[s] - left[s] > 60) printf "%d %d ", (left[s] + right[s]) / 2, right[s] - 8
              }')"
    # shellcheck disable=SC2086
    set -- $found
    [ $# -eq 4 ] || return 1
    stripX[1]=$1 stripProbe[1]=$2 stripX[2]=$3 stripProbe[2]=$4
}

# scanStrip T: sets pluginYs (the middles of track T's plug-in entries, top down) and faderY.
pluginYs=()
faderY=""
scanStrip()
{
    restPointer
    sleep 0.3
    local found
    # Below the menu bar, whose blue title could pass for the fader.
    found="$(import -window root -crop "1x700+${stripProbe[$1]}+0" +repage -depth 8 txt:- 2> /dev/null \
        | awk -F'[ ,:()]+' 'NR > 1 && $2 > 120 {
                  y = $2; r = $3; g = $4; b = $5
                  kind = (r > g + 40 && r > b + 40) ? "p" : (b > r + 40 && b > g + 20) ? "f" : ""
                  if (kind != run) { if (run != "" && y - start >= 8) printf "%s%d ", run, (start + y - 1) / 2; run = kind; start = y }
              }')"
    pluginYs=()
    faderY=""
    local item
    for item in $found; do
        case "$item" in
            p*) pluginYs+=("${item#p}") ;;
            f*) [ -z "$faderY" ] && faderY="${item#f}" ;;
        esac
    done
}

# entryY T S: the middle of track T's S-th plug-in entry, or of its fader when there are fewer entries.
entryY()
{
    scanStrip "$1"
    if [ "$2" -le "${#pluginYs[@]}" ]; then
        echo "${pluginYs[$(($2 - 1))]}"
    else
        echo "$faderY"
    fi
}

entryCount()
{
    scanStrip "$1"
    echo "${#pluginYs[@]}"
}

startArdour()
{
    rm -rf "$session"
    cp -a "$pristine" "$session"
    ardourRuns=$((ardourRuns + 1))
    ardour -a -n "$session/deletion.ardour" > "$work/ardour-$ardourRuns.log" 2>&1 &
    ardourPid=$!

    local end=$((SECONDS + 90))
    while [ -z "$(findWindow '^\*?deletion - Ardour$')" ]; do
        isAlive || { log "Ardour ended while starting"; return 1; }
        [ $SECONDS -ge $end ] && { log "Ardour's window did not appear"; return 1; }
        sleep 2
        [ -z "$(findWindow '^\*?deletion - Ardour$')" ] && xdotool key Return
    done

    local main
    main="$(findWindow '^\*?deletion - Ardour$')"
    xdotool windowactivate --sync "$main" windowmove --sync "$main" 0 0 windowsize --sync "$main" 1400 800
    sleep 2

    # The "Mix" button at the top right of the 1400 x 800 window brings the mixer when Ardour starts in
    # the editor.
    locateStrips && return 0
    xdotool mousemove 1378 92 click 1
    sleep 2
    locateStrips || { log "could not find Corvane's entries in the mixer (see $work/mixer.png)"; return 1; }
    [ "$(entryCount 1)" = 2 ] && [ "$(entryCount 2)" = 2 ] || { log "not two Corvane entries in each strip (see $work/mixer.png)"; return 1; }
}

# Sets quitCode to Ardour's exit code.
quitCode=""
quitArdour()
{
    local main
    main="$(findWindow '^\*?deletion - Ardour$')"
    xdotool windowactivate --sync "$main" 2> /dev/null
    xdotool key ctrl+q
    sleep 3
    # "Unsaved Session" (the session changed) is answered with "Just quit", the middle of its three buttons.
    local dialog left top width height
    dialog="$(findWindow '^Unsaved Session$')"
    if isAlive && [ -n "$dialog" ]; then
        left="$(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ { print $4 }')"
        top="$(xwininfo -id "$dialog" | awk '/Absolute upper-left Y/ { print $4 }')"
        width="$(xwininfo -id "$dialog" | awk '/Width/ { print $2 }')"
        height="$(xwininfo -id "$dialog" | awk '/Height/ { print $2 }')"
        xdotool mousemove $((left + width / 2)) $((top + height - 29)) click 1
    elif isAlive && [ -n "$(findWindow '^Ardour$')" ]; then
        xdotool key Escape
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

#-------------------------------------------------------------------------------------------------------
# Plug-in windows. window[t,s] is the open window of track t's instance s (empty when closed).
declare -A window

corvaneWindows() { xdotool search --onlyvisible --name 'Corvane \(by Vandrell\)' 2> /dev/null | sort; }

# Each instance's window has a place of its own, in a 2 x 2 grid right of Ardour's window (never under it:
# a click in the mixer may raise it); a window opened "on top" goes between them, over one corner of each.
homeX() { [ "$2" = 1 ] && echo 1420 || echo 2820; }
homeY() { [ "$1" = 1 ] && echo 0 || echo 960; }
topX=2120
topY=480

# Double-clicks an entry and waits for a new Corvane window; moves it to x y. Sets window[t,s].
openInstance()
{
    local track="$1" slot="$2" x="$3" y="$4" before attempt new=""

    before="$(corvaneWindows)"
    for attempt in 1 2 3; do
        xdotool mousemove "${stripX[$track]}" "$(entryY "$track" "$slot")" click --repeat 2 --delay 60 1
        local end=$((SECONDS + 5))
        while [ $SECONDS -lt $end ] && [ -z "$new" ]; do
            new="$(comm -13 <(echo "$before") <(corvaneWindows) | head -1)"
            sleep 0.1
        done
        [ -n "$new" ] && break
        isAlive || return 1
        sleep 0.6
    done
    [ -n "$new" ] || return 1
    xdotool windowmove --sync "$new" "$x" "$y" 2> /dev/null
    # The window manager may take a moment to carry the move out.
    local end=$((SECONDS + 5)) left top
    while [ $SECONDS -lt $end ]; do
        left="$(xwininfo -id "$new" 2> /dev/null | awk '/Absolute upper-left X/ { print $4 }')"
        top="$(xwininfo -id "$new" 2> /dev/null | awk '/Absolute upper-left Y/ { print $4 }')"
        [ -n "$left" ] && [ $((left - x)) -ge 0 ] && [ $((left - x)) -le 10 ] && [ $((top - y)) -ge 0 ] && [ $((top - y)) -le 40 ] && break
        sleep 0.1
    done
    window[$track,$slot]="$new"
    restPointer
    settle "$new" || log "the window of track $track's instance $slot shows nothing steady"
    return 0
}

# The plug-in's own X window inside the host's window: the 839 x 563 child.
viewOf()
{
    xwininfo -tree -id "$1" 2> /dev/null | awk '/ 839x563\+/ { print $1; exit }'
}

# viewPlace WINDOW: sets VX VY, the view's top-left on the screen.
viewPlace()
{
    local view
    view="$(viewOf "$1")"
    [ -n "$view" ] || return 1
    VX="$(xwininfo -id "$view" | awk '/Absolute upper-left X/ { print $4 }')"
    VY="$(xwininfo -id "$view" | awk '/Absolute upper-left Y/ { print $4 }')"
}

# A picture of a window's plug-in view as it is on the screen.
shoot()
{
    viewPlace "$1" || return 1
    import -window root -crop "839x563+$VX+$VY" +repage "$2"
}

# Waits (up to 10 s) until a window's view shows more than one flat colour (the host's grey or black
# before the plug-in paints) and stays the same for a quarter of a second: a busy machine paints late.
settle()
{
    local attempt place
    shoot "$1" "$work/settle-a.png" || return 1
    for attempt in $(seq 1 40); do
        place="$VX,$VY"
        sleep 0.25
        shoot "$1" "$work/settle-b.png" || return 1
        if [ "$(differing "$work/settle-a.png" "$work/settle-b.png")" = 0 ] && [ "$place" = "$VX,$VY" ] \
            && [ "$(convert "$work/settle-b.png" -format '%[fx:int(1000*standard_deviation)]' info:)" -gt 30 ]; then
            return 0
        fi
        mv "$work/settle-b.png" "$work/settle-a.png"
    done
    return 1
}

# dragDrive WINDOW DY: drags the DRIVE knob (at 419, 300 in the view) DY pixels up (negative: down) in steps.
dragDrive()
{
    viewPlace "$1" || return 1
    local x=$((VX + 419)) y=$((VY + 300)) step
    xdotool mousemove "$x" "$y" mousedown 1
    for step in $(seq 1 12); do
        xdotool mousemove "$x" $((y - DY_STEP * step))
        sleep 0.03
    done
    xdotool mouseup 1
    restPointer
}

# follows WINDOW UP|DOWN NAME: drags the knob 60 px and prints how many pixels of the view changed.
follows()
{
    local win="$1" direction="$2" name="$3"
    shoot "$win" "$shots/$name-before.png" || { echo "novw"; return; }
    [ "$direction" = up ] && DY_STEP=5 || DY_STEP=-5
    dragDrive "$win"
    # The knob's LED ring glides to its new value: the picture is taken once the view stays the same for a
    # fifth of a second (a frozen window at once).
    local attempt
    sleep 0.3
    shoot "$win" "$shots/$name-after.png" || { echo "novw"; return; }
    for attempt in $(seq 1 15); do
        sleep 0.2
        shoot "$win" "$work/steady.png"
        [ "$(differing "$shots/$name-after.png" "$work/steady.png")" = 0 ] && break
        mv "$work/steady.png" "$shots/$name-after.png"
    done
    differing "$shots/$name-before.png" "$shots/$name-after.png"
}

# closeWithButton WINDOW: openbox's close button sits 12 pixels in from the right and 11 above the
# window's content.
closeWithButton()
{
    local left top width
    left="$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $4 }')"
    top="$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ { print $4 }')"
    width="$(xwininfo -id "$1" | awk '/Width/ { print $2 }')"
    xdotool mousemove $((left + width - 12)) $((top - 11)) click 1
    restPointer
    waitFor 10 bash -c "! xdotool search --onlyvisible --name 'Corvane' 2> /dev/null | grep -qx '$(printf %d "$1")'"
}

windowGone() { ! corvaneWindows | grep -qx "$1"; }

# The processor box's context menu opens at the pointer; its entries lie at fixed distances below it.
menuItem()
{
    local x="$1" y="$2" item="$3" offset
    case "$item" in
        cut) offset=337 ;;
        copy) offset=355 ;;
        paste) offset=373 ;;
        delete) offset=391 ;;
    esac
    xdotool mousemove "$x" "$y" click 3
    sleep 0.8
    xdotool mousemove $((x + 40)) $((y + offset))
    sleep 0.2
    xdotool click 1
    sleep 0.8
}

selectEntry()
{
    xdotool mousemove "${stripX[$1]}" "$(entryY "$1" "$2")" click 1
    sleep 0.7
}

# The processor box takes the Delete key only while the pointer has been over it for a moment: select with
# a click and press the key without moving.
deleteWithKey()
{
    local y
    y="$(entryY "$1" "$2")"
    xdotool mousemove "${stripX[$1]}" "$y"
    sleep 0.4
    xdotool click 1
    sleep 0.7
    xdotool key Delete
}

#-------------------------------------------------------------------------------------------------------
# The user's four steps. Prints one line of results.
runSteps()
{
    local variant="$1" other first still step1 step4 uncovered="-" closedUncovered="-"
    window=()

    startArdour || return 1
    log "$variant: steps"

    # 1. The second track's second Corvane; its knob follows.
    openInstance 2 2 "$(homeX 2 2)" "$(homeY 2 2)" || { say "  $variant: the window of track 2's second Corvane did not open"; return 1; }
    other="${window[2,2]}"
    shoot "$other" "$shots/$variant-still-a.png"
    sleep 0.5
    shoot "$other" "$shots/$variant-still-b.png"
    still="$(differing "$shots/$variant-still-a.png" "$shots/$variant-still-b.png")"
    step1="$(follows "$other" up "$variant-step1")"
    cp "$shots/$variant-step1-after.png" "$shots/$variant-reference.png"

    # 2. The first track's first Corvane, over a corner of the other window.
    openInstance 1 1 "$topX" "$topY" || { say "  $variant: the window of track 1's first Corvane did not open"; return 1; }
    first="${window[1,1]}"
    import -window root "$shots/$variant-step2-both-open.png"
    if [ "$variant" = closed ]; then
        closeWithButton "$first" || { say "  $variant: the window did not close"; return 1; }
        sleep 1
        shoot "$other" "$shots/$variant-step2-after-closing.png"
        closedUncovered="$(differing "$shots/$variant-reference.png" "$shots/$variant-step2-after-closing.png")"
    fi

    # 3. One click on the entry, then Delete.
    local deletedWith="the Delete key" left top
    [ "$variant" = menu ] || [ "$variant" = drag ] && selectEntry 1 1
    case "$variant" in
        menu)
            viewPlace "$other"
            xdotool mousemove $((VX + 820)) $((VY + 12)) click 1
            sleep 1
            import -window root "$shots/$variant-step3-menu-open.png"
            ;;
        drag)
            # While openbox moves a window it holds the keyboard: the key goes to Ardour's window directly.
            left="$(xwininfo -id "$other" | awk '/Absolute upper-left X/ { print $4 }')"
            top="$(xwininfo -id "$other" | awk '/Absolute upper-left Y/ { print $4 }')"
            xdotool mousemove $((left + 200)) $((top - 10)) mousedown 1
            for step in $(seq 1 10); do xdotool mousemove $((left + 200 + 3 * step)) $((top - 10 + 3 * step)); sleep 0.03; done
            sleep 0.3
            import -window root "$shots/$variant-step3-dragging.png"
            ;;
    esac
    if [ "$variant" = drag ]; then
        xdotool key --window "$(findWindow '^\*?deletion - Ardour$')" Delete
        sleep 1
        for step in $(seq 1 10); do xdotool mousemove $((left + 230 - 3 * step)) $((top + 20 - 3 * step)); sleep 0.03; done
        xdotool mouseup 1
        sleep 0.5
        xdotool windowmove --sync "$other" "$(homeX 2 2)" "$(homeY 2 2)"
    elif [ "$variant" = menu ]; then
        xdotool mousemove "${stripX[1]}" "$(entryY 1 1)"
        sleep 0.7
        xdotool key Delete
    else
        deleteWithKey 1 1
    fi
    sleep 1.5
    if isAlive && [ "$(entryCount 1)" = 2 ]; then
        # The key did not reach the processor box (a menu or a window move held the keyboard).
        deletedWith="the entry's context menu (the key did not reach Ardour)"
        selectEntry 1 1
        menuItem "${stripX[1]}" "$(entryY 1 1)" delete
    fi
    [ "$variant" = menu ] && { xdotool key Escape; sleep 0.5; }
    restPointer
    sleep 1.5
    local left1
    left1="$(entryCount 1)"
    import -window root "$shots/$variant-step3-after-delete.png"
    if ! isAlive; then
        wait "$ardourPid"
        say "  $variant: the host ended on deleting (code $?)"
        ardourPid=""
        return 0
    fi
    # Clicking the other window's menu button or title bar raised it over the deleted one: only variant
    # "open" uncovers part of it.
    if [ "$variant" = open ]; then
        shoot "$other" "$shots/$variant-step3-uncovered.png"
        uncovered="$(differing "$shots/$variant-reference.png" "$shots/$variant-step3-uncovered.png")"
    fi
    windowGone "$first" && firstGone=yes || firstGone=no

    # 4. The other window's knob again.
    step4="$(follows "$other" down "$variant-step4")"
    isAlive && alive=yes || alive=no

    quitArdour
    say "  $variant: still window ${still} px; step 1 knob ${step1} px; $([ "$variant" = closed ] && echo "uncovered after closing ${closedUncovered} px; ")deleted with $deletedWith, entries left on track 1: $left1, deleted window gone: $firstGone; $([ "$variant" = open ] && echo "uncovered after deleting ${uncovered} px; ")step 4 knob ${step4} px; host alive before quitting: $alive; quit exit code $quitCode"
}

#-------------------------------------------------------------------------------------------------------
# Delete-and-paste rounds. Prints a line per round and a summary.
hostExits=0
hostEnded()
{
    wait "$ardourPid" 2> /dev/null
    local code=$?
    hostExits=$((hostExits + 1))
    say "    host ended (code $code) in round $1 ($2): $(grep -m1 -A3 -i 'error' "$work/ardour-$ardourRuns.log" | tr '\n' ' ')"
    ardourPid=""
    startArdour || exit 1
    window=()
}

runRounds()
{
    local variant="$1" order=("1 1" "2 2" "1 2" "2 1") round track slot t s key win method count
    local followDelete followPaste uncovered frozen=0 checks=0 uncoveredBad=0 uncoveredChecks=0 minFollow=""

    window=()
    hostExits=0
    startArdour || return 1
    log "$variant: $rounds rounds"

    for round in $(seq 1 "$rounds"); do
        # shellcheck disable=SC2086
        set -- ${order[$(((round - 1) % 4))]}
        track=$1 slot=$2

        # The other three windows open at their places.
        for t in 1 2; do
            for s in 1 2; do
                [ "$t,$s" = "$track,$slot" ] && continue
                if [ -z "${window[$t,$s]:-}" ] || windowGone "${window[$t,$s]}"; then
                    openInstance "$t" "$s" "$(homeX "$t" "$s")" "$(homeY "$t" "$s")" || { isAlive || { hostEnded "$round" opening; continue 3; }; say "    round $round: track $t's instance $s did not open"; }
                fi
            done
        done
        for key in "${!window[@]}"; do
            [ "$key" = "$track,$slot" ] && continue
            shoot "${window[$key]}" "$shots/round-ref-${key/,/-}.png"
        done

        # The instance to delete, opened over the others' corners (and closed again in variant "closed").
        if [ -z "${window[$track,$slot]:-}" ] || windowGone "${window[$track,$slot]}"; then
            openInstance "$track" "$slot" "$topX" "$topY" || { isAlive || { hostEnded "$round" opening; continue; }; }
        else
            xdotool windowmove --sync "${window[$track,$slot]}" "$topX" "$topY" windowactivate "${window[$track,$slot]}" 2> /dev/null
            sleep 1
        fi
        if [ "$variant" = closed ] && [ -n "${window[$track,$slot]:-}" ]; then
            closeWithButton "${window[$track,$slot]}"
            sleep 0.5
        fi
        [ "$round" = 1 ] && import -window root "$shots/$variant-round1-before-delete.png"

        # Delete it: cut (odd rounds) or copy and Delete (even rounds).
        selectEntry "$track" "$slot"
        if [ $((round % 2)) = 1 ]; then
            method=cut
            menuItem "${stripX[$track]}" "$(entryY "$track" "$slot")" cut
        else
            method="copy+Delete"
            menuItem "${stripX[$track]}" "$(entryY "$track" "$slot")" copy
            deleteWithKey "$track" "$slot"
        fi
        restPointer
        sleep 1.5
        isAlive || { hostEnded "$round" deleting; continue; }
        count="$(entryCount "$track")"
        if [ "$count" = 2 ]; then
            method+=" (failed; then the context menu's Delete)"
            selectEntry "$track" "$slot"
            menuItem "${stripX[$track]}" "$(entryY "$track" "$slot")" delete
            restPointer
            sleep 1.5
            isAlive || { hostEnded "$round" deleting; continue; }
            count="$(entryCount "$track")"
        fi
        win="${window[$track,$slot]:-}"
        unset "window[$track,$slot]"
        [ "$round" = 1 ] && import -window root "$shots/$variant-round1-after-delete.png"

        uncovered=""
        followDelete=""
        for key in $(echo "${!window[@]}" | tr ' ' '\n' | sort); do
            win="${window[$key]}"
            if [ "$variant" = open ]; then
                shoot "$win" "$shots/round-now-${key/,/-}.png"
                local d
                d="$(differing "$shots/round-ref-${key/,/-}.png" "$shots/round-now-${key/,/-}.png")"
                uncovered+=" $d"
                uncoveredChecks=$((uncoveredChecks + 1))
                if [ "$d" -gt 200 ]; then
                    uncoveredBad=$((uncoveredBad + 1))
                    # Kept for a look: the next round takes its pictures under the same names.
                    cp "$shots/round-ref-${key/,/-}.png" "$shots/$variant-round$round-uncovered-${key/,/-}-before.png"
                    cp "$shots/round-now-${key/,/-}.png" "$shots/$variant-round$round-uncovered-${key/,/-}-after.png"
                fi
            fi
            local f
            f="$(follows "$win" up "round-$key")"
            followDelete+=" $f"
            checks=$((checks + 1))
            [ "$f" = 0 ] && frozen=$((frozen + 1))
            [ -z "$minFollow" ] || [ "$f" -lt "$minFollow" ] 2> /dev/null && minFollow="$f"
        done
        isAlive || { hostEnded "$round" "checking after deleting"; continue; }

        # Paste it back where it was: the context menu on the entry now in its place.
        menuItem "${stripX[$track]}" "$(entryY "$track" "$slot")" paste
        restPointer
        sleep 1.5
        isAlive || { hostEnded "$round" pasting; continue; }
        local after
        after="$(entryCount "$track")"

        followPaste=""
        for key in $(echo "${!window[@]}" | tr ' ' '\n' | sort); do
            local f
            f="$(follows "${window[$key]}" down "round-$key")"
            followPaste+=" $f"
            checks=$((checks + 1))
            [ "$f" = 0 ] && frozen=$((frozen + 1))
            [ "$f" -lt "$minFollow" ] 2> /dev/null && minFollow="$f"
        done
        isAlive || { hostEnded "$round" "checking after pasting"; continue; }

        say "    round $round: track $track's instance $slot, $method: $count entries left on the track, $after after pasting;$([ "$variant" = open ] && echo " uncovered areas:$uncovered px;") knobs after deleting:$followDelete px, after pasting:$followPaste px"
    done

    isAlive && alive=yes || alive=no
    quitArdour
    say "  $variant rounds: $rounds rounds, $checks knob checks, $frozen with no pixel changed (smallest change $minFollow px)$([ "$variant" = open ] && echo ", $uncoveredBad of $uncoveredChecks uncovered areas not repainted (over 200 px differ)"); host exits $hostExits; quit exit code $quitCode"
}

#-------------------------------------------------------------------------------------------------------
# Variant "down": all four windows open, the instances deleted one after the other in the given order
# (each with its window open on top of the others) down to the last, the remaining windows checked after
# every deletion.
runDown()
{
    local order="$1" instance t s slot key d f line uncovered knobs
    window=()

    startArdour || return 1
    log "down $order"
    for t in 1 2; do
        for s in 1 2; do
            openInstance "$t" "$s" "$(homeX "$t" "$s")" "$(homeY "$t" "$s")" || { say "  down $order: track $t's instance $s did not open"; return 1; }
        done
    done

    for instance in $order; do
        t="${instance:0:1}"
        s="${instance:1:1}"
        for key in "${!window[@]}"; do
            [ "$key" = "$t,$s" ] || shoot "${window[$key]}" "$shots/down-ref-${key/,/-}.png"
        done
        xdotool windowmove --sync "${window[$t,$s]}" "$topX" "$topY" windowactivate "${window[$t,$s]}" 2> /dev/null
        sleep 1

        # Its entry's place: one higher when the instance above it on the track has gone already.
        slot="$s"
        [ "$s" = 2 ] && [ -z "${window[$t,1]:-}" ] && slot=1
        deleteWithKey "$t" "$slot"
        restPointer
        sleep 1.5
        if ! isAlive; then
            wait "$ardourPid"
            say "  down $order: the host ended on deleting track $t's instance $s (code $?)"
            ardourPid=""
            return 0
        fi
        windowGone "${window[$t,$s]}" || say "  down $order: track $t's instance $s: its window stayed"
        unset "window[$t,$s]"

        uncovered=""
        knobs=""
        for key in $(echo "${!window[@]}" | tr ' ' '\n' | sort); do
            shoot "${window[$key]}" "$shots/down-now-${key/,/-}.png"
            d="$(differing "$shots/down-ref-${key/,/-}.png" "$shots/down-now-${key/,/-}.png")"
            if [ "$d" -gt 200 ]; then
                cp "$shots/down-ref-${key/,/-}.png" "$shots/down-${order// /-}-$t$s-uncovered-${key/,/-}-before.png"
                cp "$shots/down-now-${key/,/-}.png" "$shots/down-${order// /-}-$t$s-uncovered-${key/,/-}-after.png"
            fi
            uncovered+=" $d"
            f="$(follows "${window[$key]}" up "down-$key")"
            knobs+=" $f"
        done
        say "  down $order: track $t's instance $s deleted; $(( $(entryCount 1) + $(entryCount 2) )) entries left;${uncovered:+ uncovered areas:$uncovered px; knobs:$knobs px}"
    done

    isAlive && alive=yes || alive=no
    quitArdour
    say "  down $order: host alive before quitting: $alive; quit exit code $quitCode"
}

#-------------------------------------------------------------------------------------------------------
log "work folder $work, display $display, bundle $bundle"
say "Corvane instance deletion in $(ardour --version 2>&1 | grep -m1 -o 'Ardour[0-9][0-9.]*[^ ]*') as $(id -un), bundle $bundle:"
for variant in ${variants//,/ }; do
    case "$variant" in
        down)
            runDown "11 22 12 21" || { [ -n "$ardourPid" ] && quitArdour; }
            runDown "21 12 22 11" || { [ -n "$ardourPid" ] && quitArdour; }
            ;;
        *) runSteps "$variant" || { [ -n "$ardourPid" ] && quitArdour; } ;;
    esac
done
for variant in ${variants//,/ }; do
    [ "$rounds" -gt 0 ] || break
    case "$variant" in open | closed) runRounds "$variant" || { [ -n "$ardourPid" ] && quitArdour; } ;; esac
done
say "screenshots in $shots"
