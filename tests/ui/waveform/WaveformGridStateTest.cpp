// The grid chop that waits for its pad's tempo and the remembered grid anchor, without a window.
#include "ui/waveform/WaveformGridState.h"

#include <gtest/gtest.h>

namespace ovra::test
{
using ui::waveform::PendingGridChop;

// The questions come in a fixed order: is the chop's pad shown, is its sound still the same, is
// there a tempo, is the analysis still running. A tempo therefore decides even while more analysis
// runs, and a missing one gives up only when the analysis is over.
TEST(PendingGridChop, AnAnalysisResultDecidesWhatBecomesOfTheWaitingChop)
{
    using Outcome = PendingGridChop::Outcome;
    const struct
    {
        const char* name;
        int shownPad;
        const char* soundNow;
        double bpm;
        bool analysing;
        Outcome outcome;
    } cases[] = {
        {"another pad shown", 4, "sound", 120.0, false, Outcome::keepWaiting},
        {"the sound was replaced", 3, "other", 120.0, false, Outcome::dropped},
        {"the tempo came", 3, "sound", 96.0, false, Outcome::chop},
        {"the tempo came while more analysis runs", 3, "sound", 96.0, true, Outcome::chop},
        {"still analysing, no tempo yet", 3, "sound", 0.0, true, Outcome::keepWaiting},
        {"analysis over without a tempo", 3, "sound", 0.0, false, Outcome::noTempo},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PendingGridChop chop;
        chop.begin(3, "sound", 7);
        EXPECT_EQ(chop.decide(c.shownPad, c.soundNow, c.bpm, c.analysing), c.outcome);
        // Deciding changes nothing: pad and division can still be read after each outcome, so the
        // caller can use them for the chop and then clear it.
        EXPECT_EQ(chop.pad(), 3);
        EXPECT_EQ(chop.division(), 7);
    }
}

TEST(PendingGridChop, NothingWaitsBeforeABeginOrAfterAClear)
{
    PendingGridChop chop;
    EXPECT_FALSE(chop.isPending());
    EXPECT_EQ(chop.decide(-1, "", 120.0, false), PendingGridChop::Outcome::keepWaiting);
    chop.begin(0, "a", 5);
    EXPECT_TRUE(chop.isPending());
    chop.clear();
    EXPECT_FALSE(chop.isPending());
    // Even a matching pad, sound and tempo start no chop after a clear. With nothing pending the
    // answer is keepWaiting, so it does not by itself mean that a chop waits.
    EXPECT_EQ(chop.decide(0, "a", 120.0, false), PendingGridChop::Outcome::keepWaiting);
}

// The key is sound, version and length together, and a single entry is kept: remembering "b"
// forgets "a".
TEST(GridAnchorMemo, RemembersOneVersionOfOneSound)
{
    ui::waveform::GridAnchorMemo memo;
    EXPECT_FALSE(memo.find("", 0, 0)) << "no sound, nothing remembered";
    memo.remember("a", 2, 1000, 37);
    EXPECT_EQ(memo.find("a", 2, 1000), 37);
    EXPECT_FALSE(memo.find("a", 3, 1000)) << "another version";
    EXPECT_FALSE(memo.find("a", 2, 999)) << "another length";
    EXPECT_FALSE(memo.find("b", 2, 1000)) << "another sound";
    memo.remember("b", 0, 10, 0);
    EXPECT_FALSE(memo.find("a", 2, 1000)) << "one sound at a time";
    // An anchor at frame 0 is a real result and differs from finding nothing.
    EXPECT_EQ(memo.find("b", 0, 10), 0);
}
} // namespace ovra::test
