#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

/** Some tests need a virtual screen to themselves: one larger than the usual, or one whose pointer no
    other test's window shares. Such a test runs twice: on the usual screen it starts this program again
    inside a screen of its own, with an environment variable set that the second run looks for. */
struct OwnScreen
{
    /** Whether this run is the one inside the test's own screen. */
    static bool isInside (const char* variable) { return std::getenv (variable) != nullptr; }

    /** Runs the tests the filter names inside a new screen (with the server arguments given, if any),
        the variable set to the value; the output of the run, and whether it passed them all. */
    static bool run (const char* variable, const juce::String& value, const juce::String& filter, int numTests, juce::String& output, const juce::String& serverArguments = {})
    {
        ::setenv (variable, value.toRawUTF8(), 1);
        juce::StringArray command { "xvfb-run", "-a" };

        if (serverArguments.isNotEmpty())
            command.addArray ({ "-s", serverArguments });

        command.addArray ({ juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(), "--gtest_filter=" + filter });

        juce::ChildProcess process;
        const auto started = process.start (command);
        output = started ? process.readAllProcessOutput() : juce::String ("could not start xvfb-run");
        ::unsetenv (variable);

        return started && process.getExitCode() == 0 && output.contains ("[  PASSED  ] " + juce::String (numTests) + " test");
    }

    /** Outside the screen, runs the current test again inside one, fails it where that run fails, and
        returns true; inside, returns false, and the test goes on. Each case then has a CTest time-out of
        its own, and runs beside the others. */
    static bool ranCurrentTestInside (const char* variable, const juce::String& serverArguments = {})
    {
        if (isInside (variable))
            return false;

        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        juce::String output;
        EXPECT_TRUE (run (variable, "1", juce::String (test->test_suite_name()) + "." + test->name(), 1, output, serverArguments)) << output;
        return true;
    }
};
