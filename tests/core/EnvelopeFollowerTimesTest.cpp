// The envelope followers' detectors run with the attack and release times the host sees, although
// some of the mirrors start outside their parameter's range.
#include "ChainTestSupport.h"
#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

namespace
{
void expectReportedTimes (CorvaneAudioProcessor& processor)
{
    // "attack" 0.25, "release" 1900, "attack2" 0.25, "release2" 5, as the parameters report them.
    const auto& follower1 = ProcessorTestAccess::follower1 (processor).getDynamics();
    const auto& follower2 = ProcessorTestAccess::follower2 (processor).getDynamics();
    EXPECT_DOUBLE_EQ (follower1.getAttack(), 1999.75);
    EXPECT_DOUBLE_EQ (follower1.getRelease(), 1900.0);
    EXPECT_DOUBLE_EQ (follower2.getAttack(), 2999.75);
    EXPECT_DOUBLE_EQ (follower2.getRelease(), 5.0);
}
} // namespace

TEST (EnvelopeFollowerTimes, UntouchedFollowersTakeTheTimesTheParametersReport)
{
    ScratchFolder scratch;
    CorvaneAudioProcessor constructed { scratch.getProcessorFolders() };
    {
        SCOPED_TRACE ("constructed");
        expectReportedTimes (constructed);
    }

    ChainTestProcessor prepared;
    {
        SCOPED_TRACE ("prepared");
        expectReportedTimes (prepared.processor);
    }

    // The mirrors keep their raw construction values.
    EXPECT_EQ (ProcessorTestAccess::mirror (prepared.processor, "attack").load(), 0.0f);
    EXPECT_EQ (ProcessorTestAccess::mirror (prepared.processor, "release").load(), 2000.0f);
    EXPECT_EQ (ProcessorTestAccess::mirror (prepared.processor, "attack2").load(), 0.0f);
    EXPECT_EQ (ProcessorTestAccess::mirror (prepared.processor, "release2").load(), 1.0f);
}

TEST (EnvelopeFollowerTimes, DeliveredValuesOutsideTheRangeReachTheDetectorLimited)
{
    ChainTestProcessor t;
    t.set ("attack", 0.0f);
    t.set ("release", 2000.0f);
    t.set ("attack2", 0.0f);
    t.set ("release2", 1.0f);
    expectReportedTimes (t.processor);
    EXPECT_EQ (ProcessorTestAccess::mirror (t.processor, "release2").load(), 1.0f);
}
