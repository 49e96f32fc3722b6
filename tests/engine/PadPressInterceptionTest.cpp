/*
 * Checks which pad presses an installed interceptor takes and which go on to be played. Screen
 * presses are decided at once by takePress and takeRelease, while live notes are put aside by
 * divertPress and divertRelease and decided at the next pollActivity. The fixture notes each
 * callback in a vector, so a test can see the route a pad took.
 */
#include "engine/PadPressInterception.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records what reached the press path.
struct Interception : ::testing::Test
{
    // The vectors these callbacks fill are declared later and so constructed later; no callback
    // may run while the fixture is being built.
    ovra::PadPressInterception interception{
        {[this](int pad, float) { played.push_back(pad); }, [this](int pad) { released.push_back(pad); },
         [this](int pad) { voicesReleased.push_back(pad); }}};
    std::vector<int> played;
    std::vector<int> released;
    std::vector<int> voicesReleased;
    std::vector<int> taken;
    std::vector<int> untaken;

    void installTakingEvenPads()
    {
        interception.setInterceptors(
            [this](int pad)
            {
                // Odd pads are turned down without being noted, so taken holds only the pads the
                // interceptor kept.
                if (pad % 2 != 0)
                    return false;
                taken.push_back(pad);
                return true;
            },
            [this](int pad) { untaken.push_back(pad); });
    }
};
} // namespace

TEST_F(Interception, ScreenPressesGoToTheInterceptorFirst)
{
    EXPECT_FALSE(interception.takePress(2)) << "nothing installed";
    installTakingEvenPads();
    EXPECT_TRUE(interception.takePress(2));
    EXPECT_FALSE(interception.takePress(3));
    // 40 is even, so the interceptor would take it; the pad range 0 to 31 refuses it before the
    // callback is asked.
    EXPECT_FALSE(interception.takePress(40));
    EXPECT_TRUE(interception.takeRelease(2));
    EXPECT_FALSE(interception.takeRelease(2)) << "released once";
    EXPECT_FALSE(interception.takeRelease(3));
    EXPECT_EQ(taken, std::vector<int>{2});
    EXPECT_EQ(untaken, std::vector<int>{2});
}

TEST_F(Interception, LiveNotesReachTheMessageThreadOnlyWhileTheSwitchIsOn)
{
    installTakingEvenPads();
    EXPECT_FALSE(interception.divertPress(4, 1.0f)) << "switch off: the note plays in the render";
    interception.setSwitch(true);
    EXPECT_TRUE(interception.divertPress(4, 1.0f));
    EXPECT_TRUE(interception.divertPress(5, 0.5f));
    EXPECT_TRUE(interception.divertRelease(4));
    EXPECT_TRUE(interception.divertRelease(5));
    EXPECT_FALSE(interception.divertRelease(6)) << "its press was never diverted";
    interception.pollActivity();
    EXPECT_EQ(taken, std::vector<int>{4});
    EXPECT_EQ(untaken, std::vector<int>{4});
    EXPECT_EQ(played, std::vector<int>{5});
    EXPECT_EQ(released, std::vector<int>{5});
}

TEST_F(Interception, RemovingTheInterceptorsReleasesWhatIsStillDown)
{
    installTakingEvenPads();
    interception.setSwitch(true);
    interception.divertPress(8, 1.0f);
    interception.divertPress(9, 1.0f);
    interception.pollActivity();
    interception.divertPress(10, 1.0f); // still waiting in the ring
    interception.setInterceptors({}, {});
    // Pad 8 was taken, so its release goes to the old interceptor; pad 9 was played, so its voice
    // is released instead.
    EXPECT_EQ(untaken, std::vector<int>{8});
    EXPECT_EQ(voicesReleased, std::vector<int>{9});
    interception.pollActivity();
    EXPECT_EQ(played, std::vector<int>{9}) << "the waiting note was dropped";
    EXPECT_FALSE(interception.divertPress(12, 1.0f)) << "the switch went off with them";
}
