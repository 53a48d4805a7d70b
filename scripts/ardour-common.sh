# Sourced by the scripts that try Corvane in Ardour 7: a scratch home that Ardour starts in without asking
# anything, with the given Corvane.vst3 installed and indexed.

# ardour_prepare_home HOME BUNDLE: no first-run wizard, the dummy backend listed and started at 48 kHz /
# 1024 samples, the bundle copied into HOME/.vst3 and indexed by Ardour's scanner.
ardour_prepare_home()
{
    local home="$1" bundle="$2"
    mkdir -p "$home/.config/ardour7" "$home/.vst3"
    touch "$home/.config/ardour7/.a7"
    cat > "$home/.config/ardour7/config" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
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
