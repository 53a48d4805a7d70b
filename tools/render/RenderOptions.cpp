/*
 * Turns the argument list into the RenderOptions fields in a single pass that stops at the first
 * error. A bare id=value argument becomes a ParameterSetting. A dashed argument is a flag or an
 * option whose value comes either inline (long form only, --opt=v) or from the next argument.
 * Numbers are parsed strictly and checked against inclusive ranges, and the need for an output
 * file is checked last, so the order of options does not matter.
 */
#include "RenderOptions.h"

#include <cmath>
#include <cstdlib>

namespace
{
juce::File fileFromArgument (const juce::String& path)
{
    // Relative paths resolve against the working directory, and absolute paths are kept as given.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// The whole text must be one finite number.
bool readNumber (const juce::String& text, double& result)
{
    // Trimming accepts " 2 ", while empty or blank text fails.
    const auto utf8 = text.trim().toStdString();

    if (utf8.empty())
        return false;

    char* end = nullptr;
    const auto value = std::strtod (utf8.c_str(), &end);

    // Rejects trailing text such as "2k" and rejects "inf" or "nan"; on failure result is left
    // untouched.
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return false;

    result = value;
    return true;
}
} // namespace

juce::Result RenderOptions::parse (const juce::StringArray& arguments)
{
#ifdef CORVANE_DEFAULT_VST3_PATH
    // Without this macro the bundle stays empty unless --plugin is given.
    pluginBundle = juce::File (CORVANE_DEFAULT_VST3_PATH);
#endif

    for (int i = 0; i < arguments.size(); ++i)
    {
        auto argument = arguments[i];

        // Negative values still fit this branch, since "mix=-1" starts with the id.
        if (! argument.startsWith ("-"))
        {
            // The split is at the first '=', so "a=b=c" reads "b=c" as the value and fails as not
            // a number.
            const auto id = argument.upToFirstOccurrenceOf ("=", false, false);

            // "=5" fails because of its empty id, and "mix" fails because it has no '='.
            if (! argument.containsChar ('=') || id.isEmpty())
                return juce::Result::fail ("unexpected argument '" + argument + "' (parameters are given as id=value)");

            ParameterSetting setting { id, 0.0 };
            const auto valueText = argument.fromFirstOccurrenceOf ("=", false, false);

            if (! readNumber (valueText, setting.value))
                return juce::Result::fail ("the value of parameter '" + id + "' is not a number: '" + valueText + "'");

            // Repeated ids are all kept, in command-line order.
            parameterSettings.push_back (setting);
            continue;
        }

        auto option = argument;
        juce::String value;
        bool hasInlineValue = false;

        // Only long options split at '=': "-o=x" stays whole and is reported as an unknown option.
        if (argument.startsWith ("--") && argument.containsChar ('='))
        {
            option = argument.upToFirstOccurrenceOf ("=", false, false);
            value = argument.fromFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        if (option == "-h" || option == "--help")
        {
            helpRequested = true;
            continue;
        }

        if (option == "-l" || option == "--list")
        {
            listParameters = true;
            continue;
        }

        if (option == "-q" || option == "--quiet")
        {
            quiet = true;
            continue;
        }

        static const juce::StringArray optionsWithValue { "-i", "--input", "-o", "--output", "-p", "--plugin", "-s", "--state", "--rate", "--seconds", "--tail", "--block" };

        if (! optionsWithValue.contains (option))
            return juce::Result::fail ("unknown option '" + option + "' (see --help)");

        if (! hasInlineValue)
        {
            if (i + 1 >= arguments.size())
                return juce::Result::fail ("option " + option + " needs a value");

            // The next argument is taken as it is, even when it begins with '-', so "--output
            // -x.wav" names a file.
            value = arguments[++i];
        }

        // Both bounds are inclusive, and the message quotes the option as typed and the raw value.
        auto readRangedNumber = [&] (double& target, double minimum, double maximum, const char* what)
        {
            double number = 0.0;

            if (! readNumber (value, number) || number < minimum || number > maximum)
                return juce::Result::fail (option + ": " + what + " must be a number from " + juce::String (minimum)
                                           + " to " + juce::String (maximum) + ", not '" + value + "'");

            target = number;
            return juce::Result::ok();
        };

        auto result = juce::Result::ok();

        if (option == "-i" || option == "--input")
            inputFile = fileFromArgument (value);
        else if (option == "-o" || option == "--output")
            outputFile = fileFromArgument (value);
        else if (option == "-p" || option == "--plugin")
            pluginBundle = fileFromArgument (value);
        else if (option == "-s" || option == "--state")
            stateFile = fileFromArgument (value);
        else if (option == "--rate")
            result = readRangedNumber (generatedSampleRate, minSampleRate, maxSampleRate, "the sample rate");
        else if (option == "--seconds")
            result = readRangedNumber (generatedSeconds, 0.01, 3600.0, "the length in seconds");
        else if (option == "--tail")
            result = readRangedNumber (tailSeconds, 0.0, 60.0, "the tail in seconds");
        else // --block
        {
            double size = 0.0;
            // Read as a double so that "512.5" gets its own whole-number message rather than a
            // generic parse error.
            result = readRangedNumber (size, 1.0, (double) maxBlockSize, "the block size");

            if (result.wasOk() && size != std::floor (size))
                result = juce::Result::fail (option + ": the block size must be a whole number, not '" + value + "'");

            blockSize = (int) size;
        }

        if (result.failed())
            return result;
    }

    // For example, "-q mix=0.5" with no output fails here, while "--list mix=0.5" passes.
    if (! helpRequested && ! listParameters && outputFile == juce::File())
        return juce::Result::fail ("no output file given (--output FILE)");

    return juce::Result::ok();
}

juce::String RenderOptions::getUsage()
{
    // These defaults and ranges repeat the field initialisers and the range checks in parse, so a
    // change to one must be mirrored in the other.
    return "Usage: corvane_render --output OUT.wav [options] [id=value ...]\n"
           "       corvane_render --list [--state FILE] [id=value ...]\n"
           "\n"
           "Runs audio through the Corvane VST3 plug-in the way a host does and writes the result\n"
           "as a 32-bit float WAV file at the input's sample rate.\n"
           "\n"
           "Options:\n"
           "  -o, --output FILE   WAV file to write (required); replaced only when the render succeeds\n"
           "  -i, --input FILE    WAV file to process (mono or stereo); without it a test signal is\n"
           "                      generated: decaying chords and noise bursts, stereo\n"
           "  -p, --plugin PATH   the Corvane.vst3 bundle (default: the one this build produces)\n"
           "  -s, --state FILE    a saved plug-in state or preset file, restored before rendering\n"
           "      --block N       block size in samples (default 512)\n"
           "      --rate HZ       sample rate of the generated test signal (default 48000)\n"
           "      --seconds S     length of the generated test signal (default 4)\n"
           "      --tail S        seconds of silence rendered after the input (default 0)\n"
           "  -l, --list          print every parameter's name and value text as a host shows them,\n"
           "                      after the state and the settings (without --output: nothing else)\n"
           "  -q, --quiet         no progress bar or summary on stderr\n"
           "  -h, --help          this text\n"
           "\n"
           "id=value sets a parameter by its ID (for example mix=0.5 hcut=2000 onoff=1) to a plain\n"
           "value in the parameter's own units, as stored in the plug-in's state (not the displayed\n"
           "text, not normalised); the plug-in limits it to the parameter's range. Settings are\n"
           "applied after the state file.\n"
           "\n"
           "The output is aligned with the input: the plug-in's reported latency is removed.\n"
           "Exit status: 0 on success, 1 when the render fails, 2 for a bad command line.\n";
}
