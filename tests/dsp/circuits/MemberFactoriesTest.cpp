/*
 * Checks the factory helpers and default-constructed blocks: the object from createM_417 must be
 * registered with the DSPContext passed in, and each other factory or constructor is checked for
 * its initial values.
 */
#include "dsp/circuits/MemberFactories.h"
#include "dsp/blocks/context/DSPContext.h"
#include "dsp/blocks/dynamics/DynamicsCompressor.h"
#include "dsp/blocks/filters/PeakFilter.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST (MemberFactories, CreateObjectsWithTheirDefaults)
{
    stk::DSPContext context;

    const auto shaper = createM_417 (context);
    const auto& clients = context.getClients();
    // Registration is seen by finding the returned pointer in the context's client list.
    EXPECT_NE (std::find (clients.begin(), clients.end(), shaper.get()), clients.end());

    const PeakFilter peak;
    EXPECT_FLOAT_EQ (peak.getFrequency(), 100.0f);
    EXPECT_FLOAT_EQ (peak.getQ(), 1.0f);
    EXPECT_FLOAT_EQ (peak.getGainFactor(), 1.0f);
    EXPECT_FALSE (peak.isBypassed());

    EXPECT_EQ (createSmoothedGain()->getGain(), 0.0f);
    EXPECT_EQ (createOversampler2x()->getFactor(), 2);

    const auto stage = createDryWetStage();
    // A new dry/wet stage holds a 4096-sample wet buffer.
    EXPECT_EQ (stage->getWetBuffer().getNumSamples(), 4096);

    DynamicsCompressor<double> compressor;
    compressor.update();
    EXPECT_DOUBLE_EQ (compressor.getLinearThreshold(), 1.0); // 0 dB, derived by update
    EXPECT_DOUBLE_EQ (compressor.getInverseRatio(), 1.0);
}
