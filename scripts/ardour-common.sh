# Sourced by the scripts that try Corvane in Ardour 7: a scratch home that Ardour starts in without asking
# anything, with the given Corvane.vst3 installed and indexed, and the virtual screen, window look-ups and
# waits that the scripts driving Ardour's window share.

# ardour_prepare_home HOME BUNDLE [DEVICE]: no first-run wizard, the dummy backend listed and started at
# 48 kHz / 1024 samples with its input DEVICE ("Silence" by default; "Sine Wave" and others give a signal),
# the bundle copied into HOME/.vst3 and indexed by Ardour's scanner.
ardour_prepare_home()
{
    local home="$1" bundle="$2" device="${3:-Silence}"
    mkdir -p "$home/.config/ardour7" "$home/.vst3"
    touch "$home/.config/ardour7/.a7"
    cat > "$home/.config/ardour7/config" << XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="$device" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML
    rm -rf "$home/.vst3/Corvane.vst3"
    cp -r "$bundle" "$home/.vst3/Corvane.vst3"
    # Ardour takes an index no newer than the module (to the second) for outdated: date the copy back.
    find "$home/.vst3/Corvane.vst3" -exec touch -d "@$(($(date +%s) - 60))" {} +
    HOME="$home" LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$home/.vst3/Corvane.vst3" \
        || { echo "Ardour's scanner could not index the plug-in" >&2; return 1; }
}

# ardour_run_as USER SCRIPT ARGS…: runs the script again as USER (from root), without its --user option,
# and ends with its exit code: a host started by an ordinary user finds its files and limits differently.
ardour_run_as()
{
    local user="$1" script="$2" kept=()
    shift 2
    id "$user" > /dev/null 2>&1 || { echo "no user $user (useradd -m $user)" >&2; exit 2; }
    while [ $# -gt 0 ]; do
        case "$1" in
            --user) shift 2 ;;
            *) kept+=("$1"); shift ;;
        esac
    done
    exec runuser -u "$user" -- "$(realpath "$script")" "${kept[@]}"
}

# ardour_free_display: the first free X display number from :140 on.
ardour_free_display()
{
    local n
    for n in $(seq 140 199); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            echo ":$n"
            return
        fi
    done
}

# ardour_start_screen WORK WIDTHxHEIGHT: a virtual screen on $DISPLAY with openbox, logging into WORK. The
# screen, openbox and the Ardour of $ardourPid (if any) end when the script does.
ardour_start_screen()
{
    Xvfb "$DISPLAY" -screen 0 "$2x24" -nolisten tcp > "$1/xvfb.log" 2>&1 &
    xvfbPid=$!
    sleep 1
    openbox > "$1/openbox.log" 2>&1 &
    openboxPid=$!
    sleep 1
    trap ardour_clean_up EXIT
}

ardour_clean_up()
{
    [ -n "${ardourPid:-}" ] && kill "$ardourPid" 2> /dev/null
    kill "$openboxPid" "$xvfbPid" 2> /dev/null
}

log() { echo "[$(date +%H:%M:%S)] $*"; }
findWindow() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1; }
isAlive() { kill -0 "$ardourPid" 2> /dev/null; }

# waitFor SECONDS COMMAND…: polls every 20 ms until the command succeeds; false on time-out or when the
# Ardour of $ardourPid has gone.
waitFor()
{
    local timeout="$1"
    shift
    local end=$((SECONDS + timeout))

    while [ $SECONDS -lt $end ]; do
        "$@" && return 0
        isAlive || return 1
        sleep 0.02
    done
    return 1
}
