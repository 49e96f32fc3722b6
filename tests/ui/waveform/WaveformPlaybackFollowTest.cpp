// What the waveform editor's tick does about a looped playback from its play button, and the
// lamp's and read-outs' follow, without a window.
#include "ui/waveform/WaveformPlaybackFollow.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra::test
{
using ui::waveform::WaveformPlaybackFollow;
using FollowStep = WaveformPlaybackFollow::Step;

namespace
{
// A follow whose play button started a looped playback that sounds, having seen `range` once.
WaveformPlaybackFollow loopedAndSounding(const WaveformPlaybackFollow::Range& range)
{
    // The order matters: a range is only remembered while the follow is playing, looped and
    // sounding. The one call at the end makes it known, so the next call in a test is compared
    // with it as an edit.
    WaveformPlaybackFollow follow;
    follow.setPlaying(true);
    follow.toggleLoop();
    follow.noteSounding(true);
    follow.followLooped(true, 10, range);
    return follow;
}
} // namespace

// The voice goes on while its position lies inside the edited range. Otherwise it restarts at the
// new start: 0.5 of 1000 samples gives 500. An ended voice has position -1 and starts again at
// 0.25 x 1000 = 250, but only while its pad is the one shown.
TEST(WaveformPlaybackFollow, ALoopedVoiceFollowsItsEditedRangeOrStartsAgain)
{
    const WaveformPlaybackFollow::Range first{0.0f, 1.0f, 0.0f, 1000};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        bool shown;
        int64_t position;
        WaveformPlaybackFollow::Range range;
        FollowStep step;
        int64_t after;
    } cases[] = {
        {"the range is unchanged", true, 400, first, FollowStep::none, 400},
        {"an edit around the voice", true, 400, {0.2f, 0.8f, 0.0f, 1000}, FollowStep::followRange, 400},
        {"an edit past the voice", true, 400, {0.5f, 0.8f, 0.0f, 1000}, FollowStep::restart, 500},
        {"an edit that ends before the voice", true, 400, {0.1f, 0.3f, 0.0f, 1000}, FollowStep::restart, 100},
        {"a loop point moved", true, 400, {0.0f, 1.0f, 0.5f, 1000}, FollowStep::followRange, 400},
        {"an end that is not a number", true, 400, {0.0f, nan, 0.0f, 1000}, FollowStep::restart, 0},
        {"the voice ended", true, -1, {0.25f, 1.0f, 0.0f, 1000}, FollowStep::startAgain, 250},
        {"the voice ended on another pad", false, -1, {0.25f, 1.0f, 0.0f, 1000}, FollowStep::none, -1},
    };
    for (const auto& c : cases)
    {
        // Each case needs a fresh follow, because a call replaces the remembered range and the
        // next case would be compared with that.
        auto follow = loopedAndSounding(first);
        const auto decision = follow.followLooped(c.shown, c.position, c.range);
        EXPECT_EQ(decision.step, c.step) << c.name;
        EXPECT_EQ(decision.position, c.after) << c.name;
    }
}

TEST(WaveformPlaybackFollow, OnlyALoopedPlaybackFromThePlayButtonThatSoundsIsFollowed)
{
    const WaveformPlaybackFollow::Range range{0.0f, 1.0f, 0.0f, 1000};
    const WaveformPlaybackFollow::Range edited{0.5f, 1.0f, 0.0f, 1000};
    // Each round leaves out one condition: 0 the play button, 1 the loop, 2 the sounding voice.
    // The other two hold, so each is shown to be needed by itself.
    for (const int leaveOut : {0, 1, 2})
    {
        WaveformPlaybackFollow follow;
        follow.setPlaying(leaveOut != 0);
        if (leaveOut != 1)
            follow.toggleLoop();
        follow.noteSounding(leaveOut != 2);
        follow.followLooped(true, 10, range);
        // With all three conditions met, this edit would restart the voice, since 10 lies before
        // the new start of 500, and the ended voice on the next line would start again.
        EXPECT_EQ(follow.followLooped(true, 10, edited).step, FollowStep::none) << leaveOut;
        EXPECT_EQ(follow.followLooped(true, -1, edited).step, FollowStep::none) << leaveOut;
    }
    // A playback that stops looping sees its range afresh when it loops again.
    auto follow = loopedAndSounding(range);
    // While the loop is off the range changes to the edited one. After it is turned on again the
    // first call only takes note of that range; comparing it with the old one would restart a
    // voice that is at 10.
    follow.toggleLoop();
    follow.followLooped(true, 10, edited);
    follow.toggleLoop();
    EXPECT_EQ(follow.followLooped(true, 10, edited).step, FollowStep::none);
}

// The note calls return whether the value changed, starting from not sounding and a pitch of 0.
// NaN is unequal even to itself, so the same NaN noted twice counts as a change both times.
TEST(WaveformPlaybackFollow, TheLampAndTheReadOutsChangeOnlyWhenTheirValueDoes)
{
    WaveformPlaybackFollow follow;
    EXPECT_FALSE(follow.noteSounding(false));
    EXPECT_TRUE(follow.noteSounding(true));
    EXPECT_FALSE(follow.noteSounding(true));
    EXPECT_FALSE(follow.notePitch(0.0f));
    EXPECT_TRUE(follow.notePitch(1.5f));
    EXPECT_TRUE(follow.notePitch(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(follow.notePitch(std::numeric_limits<float>::quiet_NaN()));
    // The refreshes counted are 1.5 and the two NaNs; the first 0 changed nothing.
    EXPECT_EQ(follow.readoutRefreshes(), 3);
    follow.setPlaying(true);
    // Stopping clears the sounding state too, which was still set from above, without waiting for
    // another call to note it.
    follow.stop();
    EXPECT_FALSE(follow.isPlaying());
    EXPECT_FALSE(follow.isSounding());
}
} // namespace ovra::test
