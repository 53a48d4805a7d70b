// The fixed settings of the four saturation circuits and the compressor circuit of the drive stage.
#include "core/CorvaneAudioProcessor.h"

std::unique_ptr<SaturationCircuit> CorvaneAudioProcessor::createSaturationCircuit() const
{
    // The circuit is built at 44100 Hz; configureSaturationCircuit later gives it the real rate,
    // channel count and block size.
    return std::make_unique<SaturationCircuit> (44100, getMainBusNumInputChannels(), getMainBusNumOutputChannels());
}

void CorvaneAudioProcessor::configureSaturationCircuit (SaturationCircuit& circuit, size_t index, int sampleRate, int samplesPerBlock)
{
    const auto inputChannels = getMainBusNumInputChannels();
    const auto outputChannels = getMainBusNumOutputChannels();

    circuit.setSampleRate (sampleRate);
    circuit.setNumChannels (outputChannels);
    circuit.setBlockSize (samplesPerBlock);
    circuit.prepare (sampleRate, samplesPerBlock, inputChannels, outputChannels);

    // g turns an exponent into a linear factor, 10 to that power: g (0.6) is about 3.98 and g
    // (-0.95) about 0.112.
    const auto g = [] (float exponent)
    { return std::pow (10.0f, exponent); };
    // s and l span a gain range. s is about 0.112 and l about 1.995 - 0.112 = 1.883, so a value
    // written as l * x / 10 + s maps x from 0 to 10 onto s to g (0.3). For example, circuit 1's
    // hpgain with x = 0.74 comes to about 0.251.
    const auto s = g (-0.95f);
    const auto l = g (0.3f) - s;
    // Drive and mix are read once here, so the table holds their values at configuration time;
    // applyDriveSettings later updates circuit 1's classAB when drive changes.
    const auto d = drive.load(), m = mix.load();

    // "store" writes a key's setting without applying it, "set" applies it; circuit 4 works in mid/side.
    enum Kind
    {
        skip,
        store,
        set
    };

    struct Setting
    {
        const char* key;
        std::array<Kind, 4> kinds;
        std::array<float, 4> values;
    };

    // stored and applied give a key the same kind on all four circuits.
    constexpr std::array<Kind, 4> stored { store, store, store, store }, applied { set, set, set, set };

    // clang-format off
    const Setting settings[] {
        { "midside",   { skip, skip, skip, set }, { 0.0f, 0.0f, 0.0f, 2.0f } },
        { "insatlog",  stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "phase",     stored,  { 1.0f, 0.0f, 1.0f, 0.0f } },
        { "revbtn",    stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "satorder",  stored,  { 1.0f, 0.0f, 0.0f, 0.0f } },
        { "lpbtn",     applied, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "hpbtn",     applied, { 1.0f, 0.0f, 0.0f, 0.0f } },
        { "dihp",      applied, { 71.0f, 71.0f, 71.0f, 71.0f } },
        { "hshbtn",    stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "lshbtn",    stored,  { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "hpfreq",    applied, { 361.0f, 150.0f, 150.0f, 150.0f } },
        { "hpgain",    applied, { l * 0.74f / 10.0f + s, l * 9.05f / 10.0f + s, l * 9.05f / 10.0f + s, l * 9.05f / 10.0f + s } },
        { "sechpbtn",  stored,  { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "sechpfreq", applied, { 5000.0f, 5000.0f, 5000.0f, 5000.0f } },
        { "sechpgain", applied, { l * 0.0f / 10.0f + s, l * 10.0f / 10.0f + s, l * 6.2f / 10.0f + s, l * 10.0f / 10.0f + s } },
        { "classAB",   applied, { d * 0.8f + 0.7f, 0.978f, 0.723f, 1.5f } },
        { "trim",      applied, { g (0.6f), g (0.6f), g (0.2855f), g (0.296f) } },
        { "outvol",    applied, { g (-0.934f), g (-1.2f), g (-1.2f), g (-1.2f) } },
        { "mix",       applied, { m, m, m, m } },
    };
    // clang-format on

    for (const auto& setting : settings)
    {
        // index selects the table column and must be 0 to 3. A skip entry touches nothing, so only
        // circuit 4 receives midside. Keys reach the circuit in table order.
        if (setting.kinds[index] == store)
            circuit.storeParameter (setting.key, setting.values[index]);
        else if (setting.kinds[index] == set)
            circuit.setParameter (setting.key, setting.values[index]);
    }
}

// Each wrapper pairs a circuit with its column: circuit 1 with index 0, through circuit 4 with
// index 3.
void CorvaneAudioProcessor::configureSaturationCircuit1 (int sampleRate, int samplesPerBlock) { configureSaturationCircuit (*saturationCircuit1, 0, sampleRate, samplesPerBlock); }
void CorvaneAudioProcessor::configureSaturationCircuit2 (int sampleRate, int samplesPerBlock) { configureSaturationCircuit (*saturationCircuit2, 1, sampleRate, samplesPerBlock); }
void CorvaneAudioProcessor::configureSaturationCircuit3 (int sampleRate, int samplesPerBlock) { configureSaturationCircuit (*saturationCircuit3, 2, sampleRate, samplesPerBlock); }
void CorvaneAudioProcessor::configureSaturationCircuit4 (int sampleRate, int samplesPerBlock) { configureSaturationCircuit (*saturationCircuit4, 3, sampleRate, samplesPerBlock); }

void CorvaneAudioProcessor::configureCompressorCircuit (int sampleRate, int samplesPerBlock)
{
    auto& circuit = *compressorCircuit;
    const auto inputChannels = getMainBusNumInputChannels();
    const auto outputChannels = getMainBusNumOutputChannels();

    circuit.setSampleRate (sampleRate);
    circuit.setNumInputChannels (inputChannels);
    circuit.setNumOutputChannels (outputChannels);
    circuit.setBlockSize (samplesPerBlock);
    circuit.prepare (sampleRate, samplesPerBlock, inputChannels, outputChannels);

    const auto g = [] (float exponent)
    { return std::pow (10.0f, exponent); };
    const auto d = drive.load();

    // link is set and the filter cutoffs reapplied before the remaining keys are written.
    circuit.setParameter ("link", 1.0f);
    circuit.reapplyFilterCutoffs();

    // Release and knee follow drive d with the same formulas applyDriveSettings uses. At d = 0,
    // release is 0.000011 and knee 13.3; at d = 1, release is 0.001 and knee 0.
    const std::pair<const char*, float> settings[] {
        { "rls", d * 0.000989f + 0.000011f },
        { "attck", 0.001083f - (d * 0.001539f + 0.000361f) },
        { "knee", 13.3f - d * 13.3f },
        { "ratio", 20.0f },
        { "trshld", -50.0f },
        { "invol", g (0.6f) },
        { "inclass", 2.0f },
        { "outvol", g (0.82f) },
        { "outclass", 1.0f },
        { "masvol", g (-0.385f) },
        { "clipper", 0.0f },
        { "mix", 0.0f },
    };

    for (const auto& [key, value] : settings)
        circuit.setParameter (key, value);
}
