/*
 * Follows an audition from request to retirement. begin hands out a request number, and accept
 * takes the decoded sound only if that number is still the newest; an accepted sound goes live in
 * the slot, and once stopped it waits in the retirer until its in-use test lets it go.
 */
#include "engine/PadAudition.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::unique_ptr<juce::AudioBuffer<float>> sound()
{
    // A new AudioBuffer holds uninitialised samples, hence the clear.
    auto buffer = std::make_unique<juce::AudioBuffer<float>>(1, 64);
    buffer->clear();
    return buffer;
}

// The member order matters: slot and audition are built on the members above them and are
// destroyed before them.
struct Audition : ::testing::Test
{
    ovra::RenderCounters counters;
    ovra::AuditionSlot slot{&counters};
    ovra::PadAudition audition{slot, &counters};
};
} // namespace

TEST_F(Audition, TheNewestRequestWinsAndEndsThePadsVoicesOnce)
{
    const int32_t first = audition.begin(3, 11);
    const int32_t second = audition.begin(5, 12);
    EXPECT_FALSE(audition.accept(first, 3, 11, sound(), 48000.0, 7)) << "superseded";
    EXPECT_FALSE(audition.isAuditioning());
    EXPECT_EQ(audition.pad(), 5);

    EXPECT_TRUE(audition.accept(second, 5, 12, sound(), 48000.0, 7));
    EXPECT_TRUE(audition.isAuditioning());
    EXPECT_EQ(audition.token(), 12);
    EXPECT_NE(slot.live(), nullptr);
    // One bit per pad, so pad 5 gives 32; reading the mask also empties it.
    EXPECT_EQ(audition.takeEndSoundPads(), 1u << 5);
    EXPECT_EQ(audition.endSoundBefore(5), 7u);
    EXPECT_EQ(audition.takeEndSoundPads(), 0u) << "taken once";
}

TEST_F(Audition, AFailedDecodeOrAStopEndsTheAudition)
{
    const int32_t request = audition.begin(2, 1);
    EXPECT_FALSE(audition.accept(request, 2, 1, nullptr, 0.0, 0));
    EXPECT_FALSE(audition.isAuditioning());
    EXPECT_EQ(audition.pad(), -1);

    const int32_t next = audition.begin(2, 2);
    ASSERT_TRUE(audition.accept(next, 2, 2, sound(), 48000.0, 0));
    audition.stop();
    EXPECT_FALSE(audition.isAuditioning());
    EXPECT_EQ(audition.token(), -1);
}

TEST_F(Audition, ReplacedSoundsWaitForTheirInUseTest)
{
    bool playing = true;
    // The inner lambda reads the flag by reference, so the test can end the use later.
    audition.setInUseTestFactory([&playing](const juce::AudioBuffer<float>*)
                                 { return [&playing] { return playing; }; });
    ASSERT_TRUE(audition.accept(audition.begin(1, 1), 1, 1, sound(), 48000.0, 0));
    audition.stop();
    auto& retirer = audition.retirer();
    // Asking an hour ahead rules out the waiting time: only the in-use test holds the sound back.
    EXPECT_EQ(retirer.freeDue(ovra::Retirer::nowMs() + 3'600'000), 0);
    playing = false;
    EXPECT_EQ(retirer.freeDue(ovra::Retirer::nowMs() + 3'600'000), 1);
}
