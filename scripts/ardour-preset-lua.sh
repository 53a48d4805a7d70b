#!/usr/bin/env bash
# Saves and loads Ardour's own presets of Corvane without a window, through Ardour 7's Lua session tool
# (ardour7-lua), and shows whether loading one returns and brings the preset's values back. Not part of
# CI: it needs Ardour 7.
#
#   scripts/ardour-preset-lua.sh [--bundle DIR] [--loads N] [--timeout SECONDS] [--work DIR] [--user NAME]
#
# In a scratch home with the bundle indexed by Ardour's scanner, on the "None (Dummy)" backend: a session
# with one track and Corvane on it; DRV, OUTPUT W, EF1 ACTV and LPF set (normalised) and saved as preset "LuaA" with
# save_preset, other values saved as "LuaB", the values changed again, then N loads (20 by default) with
# load_preset, alternating A and B, each checked against the preset's values (waiting up to 10 s for them).
# A load_preset that has not returned after SECONDS (30 by default) is a freeze: the tool is killed and the
# script says so and ends with exit code 3. Exit code 1: a load returned with wrong values; 0: all loads
# gave their preset's values. --user runs it all as that user (from root), with a home of its own.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
bundle="$root/build/Corvane_artefacts/Release/VST3/Corvane.vst3"
loads=20
timeout=30
work=""
user=""
args=("$@")

while [ $# -gt 0 ]; do
    case "$1" in
        --bundle) bundle="$2"; shift 2 ;;
        --loads) loads="$2"; shift 2 ;;
        --timeout) timeout="$2"; shift 2 ;;
        --work) work="$2"; shift 2 ;;
        --user) user="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

source "$(dirname "$0")/ardour-common.sh"
[ -n "$user" ] && ardour_run_as "$user" "$0" "${args[@]}"

command -v ardour7-lua > /dev/null || { echo "missing: ardour7-lua" >&2; exit 2; }
[ -d "$bundle" ] || { echo "no bundle at $bundle (build first)" >&2; exit 2; }
bundle="$(cd "$bundle" && pwd)"

work="${work:-$(mktemp -d /tmp/corvane-ardour-preset-lua.XXXXXX)}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
home="$work/home"
rm -rf "$home" "$work/session"
mkdir -p "$home"
export HOME="$home"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME

ardour_prepare_home "$home" "$bundle" || exit 1

cat > "$work/presets.lua" << EOF
local function say (...) print (...) io.stdout:flush () end

AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session ("$work/session", "presets", 48000), "no session")
local tracks = Session:new_audio_track (1, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local proc = ARDOUR.LuaAPI.new_plugin (Session, "Corvane", ARDOUR.PluginType.VST3, "")
assert (not proc:isnil (), "Corvane is not known to Ardour")
for track in tracks:iter () do track:add_processor_by_index (proc, 0, nil, true) end
local plugin = proc:to_insert ():plugin (0)

-- The control index of each parameter, by the name the plug-in gives it.
local control = {}
local n = 0
for j = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_is_control (j) and plugin:parameter_is_input (j) then
        control[plugin:parameter_label (j)] = n
        n = n + 1
    end
end
local names = { "DRV", "OUTPUT W", "EF1 ACTV", "LPF" }
for _, name in ipairs (names) do assert (control[name], "no parameter " .. name) end

local function set (values)
    for i, name in ipairs (names) do ARDOUR.LuaAPI.set_processor_param (proc, control[name], values[i]) end
end
local function now ()
    local out = {}
    for i, name in ipairs (names) do out[i] = ARDOUR.LuaAPI.get_processor_param (proc, control[name], true) end
    return out
end
local function show (values)
    local out = {}
    for i, name in ipairs (names) do out[i] = string.format ("%s %.4g", name, values[i]) end
    return table.concat (out, ", ")
end
local function matches (values, wanted)
    for i = 1, #names do
        if math.abs (values[i] - wanted[i]) > 1e-3 * math.max (1, math.abs (wanted[i])) then return false end
    end
    return true
end

-- Ardour holds a VST3 plug-in's values normalised to 0 … 1.
local presets = {
    { name = "LuaA", values = { 0.8, 0.625, 1, 0.6 } },
    { name = "LuaB", values = { 0.2, 0.3125, 0, 0.85 } },
}
for _, p in ipairs (presets) do
    set (p.values)
    -- The plug-in takes new values in its next process cycles, and saves a preset from what it has taken.
    ARDOUR.LuaAPI.usleep (500000)
    local record = plugin:save_preset (p.name)
    assert (record and record.valid, "save_preset " .. p.name .. " failed")
    say (string.format ("saved %s: %s", p.name, show (now ())))
end
set ({ 0.5, 0.5, 0, 1 })
ARDOUR.LuaAPI.usleep (500000)
say (string.format ("changed to: %s", show (now ())))

local good = 0
for load = 1, $loads do
    local p = presets[(load - 1) % 2 + 1]
    local record = plugin:preset_by_label (p.name)
    assert (record and record.valid, "no preset " .. p.name)
    say (string.format ("loading %d %s", load, p.name))
    local t0 = os.clock ()
    local ok = plugin:load_preset (record)
    say (string.format ("returned %d %s: load_preset %s", load, p.name, tostring (ok)))
    local values = now ()
    for wait = 1, 500 do
        if matches (values, p.values) then break end
        ARDOUR.LuaAPI.usleep (20000)
        values = now ()
    end
    if matches (values, p.values) then good = good + 1 end
    say (string.format ("values %d %s: %s: %s", load, p.name, matches (values, p.values) and "the preset's" or "NOT the preset's", show (values)))
end
say (string.format ("summary: %d of $loads loads gave the preset's values", good))
close_session ()
EOF

log "work folder $work, bundle $bundle"
echo "Corvane's Ardour presets through $(ardour --version 2>&1 | grep -m1 -o 'Ardour[0-9][0-9.]*[^ ]*')'s Lua session tool as $(id -un), bundle $bundle:"
output="$work/presets.log"
(cd "$work" && exec ardour7-lua "$work/presets.lua") > "$output" 2>&1 &
luaPid=$!

# A watchdog: the tool ends by itself, or its last line stays a "loading" one for $timeout s.
shown=0
lastLine=""
since=$SECONDS
while kill -0 "$luaPid" 2> /dev/null; do
    sleep 0.2
    lines="$(grep -c '' "$output")"
    if [ "$lines" -gt "$shown" ]; then
        sed -n "$((shown + 1)),${lines}p" "$output" | grep -E '^(saved|changed|loading|returned|values|summary)' | sed 's/^/  /'
        shown="$lines"
    fi
    line="$(grep -E '^(saved|changed|loading|returned|values|summary)' "$output" | tail -1)"
    [ "$line" != "$lastLine" ] && { lastLine="$line"; since=$SECONDS; }
    if [[ "$lastLine" == loading* ]] && [ $((SECONDS - since)) -ge "$timeout" ]; then
        echo "  FROZE: load_preset (${lastLine#loading }) did not return within $timeout s; tool killed"
        kill -9 "$luaPid" 2> /dev/null
        wait "$luaPid" 2> /dev/null
        exit 3
    fi
done
wait "$luaPid"
code=$?
lines="$(grep -c '' "$output")"
[ "$lines" -gt "$shown" ] && sed -n "$((shown + 1)),${lines}p" "$output" | grep -E '^(saved|changed|loading|returned|values|summary)' | sed 's/^/  /'
grep -q '^summary:' "$output" || { echo "  the tool ended (code $code) before the end; see $output"; exit 1; }
grep -q '^values .*NOT' "$output" && exit 1
exit 0
