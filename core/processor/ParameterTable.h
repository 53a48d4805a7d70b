#pragma once

#include "core/CorvaneAudioProcessor.h"

/** The processor's 52 host parameters as one table, shared by the layout, the mirrors and the handlers.
    A friend of the processor, whose mirrors it names. */
struct ParameterTable
{
    using ValueToText = juce::String (*) (float, int);
    using TextToValue = float (*) (const juce::String&);
    using Mirror = std::atomic<float> CorvaneAudioProcessor::*;

    /** One host parameter: its identifier, name, range, label, conversions and the mirror that holds
        its default at layout time and its last delivered value afterwards. */
    struct Row
    {
        const juce::String& id;
        const char* name;
        float start, end, interval, skew;
        const char* label;
        ValueToText toText;
        TextToValue fromText;
        Mirror mirror;
    };

    /** Every parameter, in the order the host lists them. */
    static const Row rows[52];

    /** A value as its parameter reports it to the host: limited to the parameter's range. Some mirrors
        start outside their range and keep that value until the first change arrives. */
    static float asReported (const juce::String& parameterID, float value);
};
