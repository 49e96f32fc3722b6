#include "ui/drumgrid/DrumGridAudition.h"

#include "support/RecordingPadTrigger.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra::test
{
namespace
{
// Logs the piano roll's direct triggers too.
struct AuditionTrigger : RecordingPadTrigger
{
    void triggerPadDirect(int pad, float, float pitch) override
    {
        log.push_back("+" + juce::String(pad) + "@" + juce::String(pitch, 1));
    }
    void releasePadDirect(int pad) override { log.push_back("-" + juce::String(pad) + "@"); }
};
} // namespace

// One sound held at a time, let go the way it started; a release without one does nothing.
TEST(DrumGridAudition, OneSoundIsHeldAtATimeAndLetGoTheWayItStarted)
{
    AuditionTrigger trigger;
    ui::drumgrid::Audition audition;
    EXPECT_FALSE(audition.release(&trigger));

    audition.holdPad(&trigger, 2, 10);
    EXPECT_TRUE(audition.holds(2, false));
    EXPECT_FALSE(audition.holds(2, true));
    audition.holdLane(&trigger, 40, 5, -3.0f);
    EXPECT_TRUE(audition.holds(40, true));
    EXPECT_TRUE(audition.release(&trigger));
    EXPECT_FALSE(audition.held());
    EXPECT_EQ(audition.row(), -1);
    EXPECT_EQ(trigger.log, (std::vector<juce::String>{"+10", "-10", "+5@-3.0", "-5@"}));

    // Without a trigger it still holds and lets go, silently.
    audition.holdPad(nullptr, 1, 1);
    EXPECT_TRUE(audition.release(nullptr));
    EXPECT_EQ(trigger.log.size(), 4u);
}
} // namespace ovra::test
