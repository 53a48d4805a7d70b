/*
 * Renders audio from the command line: main parses the options, and run drives a RenderHost in a
 * fixed order. That order is load the bundle, restore the state file, apply the id=value settings,
 * optionally list the parameters, open the input or generate the test signal, prepare, render into
 * a temporary WAV, then move that file over the target. Each step returns at its first failure
 * with a message on stderr and exit code 1; a bad command line exits with 2. The state is restored
 * before the settings so that the settings win.
 */
#include "ProgressBar.h"
#include "RenderHost.h"
#include "RenderOptions.h"
#include "TestSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
// Only files this long get a progress bar; short renders finish before one would help.
constexpr double progressBarMinimumSeconds = 10.0;

// The exit codes the usage text promises; success returns 0 directly.
constexpr int exitRenderFailed = 1;
constexpr int exitBadCommandLine = 2;

// Returns the code so that callers can write return reportFailure (...) in one step; anything not
// passing a code counts as a render failure.
int reportFailure (const juce::String& message, int exitCode = exitRenderFailed)
{
    std::cerr << "corvane_render: error: " << message << std::endl;
    return exitCode;
}

// Messages go to stderr, so stdout carries only the --list output and the help text.
void inform (const RenderOptions& options, const juce::String& message)
{
    if (! options.quiet)
        std::cerr << "corvane_render: " << message << std::endl;
}

int run (const RenderOptions& options)
{
    RenderHost host;

    if (auto result = host.loadPlugin (options.pluginBundle); result.failed())
        return reportFailure (result.getErrorMessage());

    if (options.stateFile != juce::File())
        if (auto result = host.restoreState (options.stateFile); result.failed())
            return reportFailure (result.getErrorMessage());

    // Runs after restoreState so that a command-line value replaces the same parameter's value
    // from the state file.
    if (auto result = host.applyParameterSettings (options.parameterSettings); result.failed())
        return reportFailure (result.getErrorMessage());

    // Echoes the value text the plug-in reports, which shows how each plain value was mapped or
    // limited to the parameter's range.
    for (const auto& setting : options.parameterSettings)
        inform (options, setting.id + " = " + host.getParameterText (setting.id));

    if (options.listParameters)
    {
        std::cout << host.describeParameters().joinIntoString ("\n") << std::endl;

        // parse accepts a missing --output only with --help or --list, so --list alone ends here
        // with exit code 0.
        if (options.outputFile == juce::File())
            return 0;
    }

    // The input: a WAV file, or the generated test signal.
    std::unique_ptr<juce::PositionableAudioSource> source;
    juce::AudioBuffer<float> generated;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 inputLength = 0;

    if (options.inputFile != juce::File())
    {
        const auto path = options.inputFile.getFullPathName();

        if (! options.inputFile.existsAsFile())
            return reportFailure ("input file not found: " + path);

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.inputFile));

        // Both the channel count and the rate are needed by prepare and the writer, and the rate
        // also divides the length for the progress bar and the summary.
        if (reader == nullptr || reader->numChannels == 0 || reader->sampleRate <= 0.0)
            return reportFailure ("cannot read input file (not a readable WAV file): " + path);

        numChannels = (int) reader->numChannels;
        sampleRate = reader->sampleRate;
        inputLength = reader->lengthInSamples;
        // The source takes the reader and deletes it when done, so the unique_ptr must give it up.
        source = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    }
    else
    {
        sampleRate = options.generatedSampleRate;
        generated = TestSignal::generate (sampleRate, options.generatedSeconds);
        numChannels = generated.getNumChannels();
        inputLength = generated.getNumSamples();
        // With copyMemory false the source reads generated in place, which is why generated is
        // declared at function scope where it outlives the source.
        source = std::make_unique<juce::MemoryAudioSource> (generated, false);
    }

    if (auto result = host.prepare (numChannels, sampleRate, options.blockSize); result.failed())
        return reportFailure (result.getErrorMessage());

    // Written to a temporary file first, so a failed render leaves an existing output alone.
    const auto outputPath = options.outputFile.getFullPathName();

    // Checked before creating the TemporaryFile, which places its file beside the target in this
    // same folder.
    if (! options.outputFile.getParentDirectory().isDirectory())
        return reportFailure ("the output folder does not exist: " + options.outputFile.getParentDirectory().getFullPathName());

    juce::TemporaryFile temporary (options.outputFile);
    std::unique_ptr<juce::AudioFormatWriter> writer;

    {
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr || stream->failedToOpen())
            return reportFailure ("cannot write output file: " + outputPath);

        juce::WavAudioFormat wav;
        // 32 bits per sample, written as float as the usage text states. If this fails, stream
        // still owns the output stream and frees it.
        writer.reset (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 32, {}, 0));

        if (writer == nullptr)
            return reportFailure ("cannot write output file: " + outputPath);

        stream.release(); // now owned by the writer
    }

    // For example, --tail 1.5 at 48000 Hz gives 72000 samples of silence.
    const auto tailLength = (juce::int64) std::llround (options.tailSeconds * sampleRate);
    // The default 4 s test signal with no tail stays under the 10 s limit and gets no bar.
    ProgressBar progressBar (! options.quiet && (double) (inputLength + tailLength) / sampleRate >= progressBarMinimumSeconds);

    const auto result = host.render (*source, inputLength, tailLength, *writer, [&progressBar] (double proportion)
                                     { progressBar.update (proportion); });
    progressBar.finish();
    // Destroying the writer flushes the samples and finishes the WAV header, so this must come
    // before the temporary file replaces the target. On any early return the TemporaryFile deletes
    // its file and the old output stays.
    writer.reset();

    if (result.failed())
        return reportFailure (result.getErrorMessage() + ": " + outputPath);

    if (! temporary.overwriteTargetFileWithTemporary())
        return reportFailure ("cannot write output file: " + outputPath);

    inform (options, "wrote " + outputPath + " (" + juce::String (numChannels) + " ch, " + juce::String (sampleRate, 0) + " Hz, " + juce::String ((double) (inputLength + tailLength) / sampleRate, 2) + " s" + (options.inputFile == juce::File() ? ", generated test signal)" : ")"));
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // VST3 instances are created and their state is moved on the message thread: this one.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    RenderOptions options;

    // argv + 1 skips the program name, as parse expects.
    if (auto result = options.parse (juce::StringArray (argv + 1, argc - 1)); result.failed())
        return reportFailure (result.getErrorMessage(), exitBadCommandLine);

    // Checked only after a successful parse, so a bad argument fails even when --help is given.
    if (options.helpRequested)
    {
        std::cout << RenderOptions::getUsage();
        return 0;
    }

    return run (options);
}
