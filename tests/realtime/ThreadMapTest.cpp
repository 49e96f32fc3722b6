/*
 * Checks that functions belonging to one thread report a call from the other. ScopedAudioThread
 * marks the current thread as rendering for its lifetime, and a replacement violation handler
 * counts reports so that a test can go on after one. The marks are first tried on two small entry
 * functions, then on the retirer, the engine and the pad manager.
 */
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "realtime/Retirer.h"
#include "realtime/ThreadMap.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
int gViolations = 0;

void countViolation(const char*, const char*, int)
{
    ++gViolations;
}

// Counts violations instead of reporting them, for the test's duration.
struct CountingViolations
{
    // Resetting the count keeps violations from an earlier test out of this one. The handler that
    // was installed before is kept and put back on destruction.
    CountingViolations()
    {
        gViolations = 0;
        previous = ovra::threads::setViolationHandler(&countViolation);
    }
    ~CountingViolations() { ovra::threads::setViolationHandler(previous); }
    ovra::threads::ViolationHandler previous;
};

void audioSideEntry()
{
    OVRA_ASSERT_AUDIO_THREAD();
}

void messageSideEntry()
{
    OVRA_ASSERT_MESSAGE_THREAD();
}
} // namespace

TEST(ThreadMap, EachSideFiresOnlyOnTheOtherThread)
{
    const CountingViolations counting;
    EXPECT_FALSE(ovra::threads::isAudioThread());
    messageSideEntry();
    EXPECT_EQ(gViolations, 0);
    audioSideEntry();
    EXPECT_EQ(gViolations, 1) << "an audio-thread entry called outside a render";

    {
        const ovra::threads::ScopedAudioThread render;
        {
            // Leaving this inner scope must not clear the mark while the outer one is still open.
            const ovra::threads::ScopedAudioThread nested;
            EXPECT_TRUE(ovra::threads::isAudioThread());
        }
        EXPECT_TRUE(ovra::threads::isAudioThread()) << "scopes nest";
        audioSideEntry();
        EXPECT_EQ(gViolations, 1);
        messageSideEntry();
        EXPECT_EQ(gViolations, 2) << "a message-thread entry called inside a render";
    }
    EXPECT_FALSE(ovra::threads::isAudioThread());
}

TEST(ThreadMap, TheMarkBelongsToTheThreadThatRenders)
{
    const ovra::threads::ScopedAudioThread render;
    // Starts as true, so a false result can only have been written by the other thread. The join
    // makes it ready to read.
    bool otherThreadIsAudio = true;
    std::thread other([&otherThreadIsAudio] { otherThreadIsAudio = ovra::threads::isAudioThread(); });
    other.join();
    EXPECT_FALSE(otherThreadIsAudio);
}

// Retiring and collecting lock, so the retirer refuses the audio thread.
TEST(ThreadMap, TheRetirerIsAMessageThreadEntry)
{
    const CountingViolations counting;
    ovra::Retirer retirer;
    retirer.retire(std::make_unique<int>(1));
    retirer.freeAll(false);
    EXPECT_EQ(gViolations, 0);
    {
        const ovra::threads::ScopedAudioThread render;
        retirer.retire(std::make_unique<int>(2));
        retirer.freeDue(ovra::Retirer::nowMs());
    }
    // One report comes from retire and one from freeDue.
    EXPECT_EQ(gViolations, 2);
}

// The engine's and the pad manager's message-side entry points refuse a render's thread.
TEST(ThreadMap, EngineAndPadManagerEntryPointsRefuseTheAudioThread)
{
    const CountingViolations counting;
    // The engine is built on the pads and the pads on the tree, so this order of declaration
    // destroys the engine first.
    juce::ValueTree root(ovra::ids::projectState);
    ovra::PadManager pads(root);
    ovra::AudioEngine engine(pads);
    engine.prepareToPlay(26040.0, 256);
    pads.rebuild();
    engine.runHousekeeping(ovra::Retirer::nowMs());
    EXPECT_EQ(gViolations, 0);
    {
        const ovra::threads::ScopedAudioThread render;
        engine.runHousekeeping(ovra::Retirer::nowMs());
        pads.rebuildBanks({0});
    }
    // A lower bound, because an entry point may pass through others that report as well.
    EXPECT_GE(gViolations, 2);
}
