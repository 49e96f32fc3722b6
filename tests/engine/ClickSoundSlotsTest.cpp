#include "engine/ClickSoundSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Fills a slot with the kind's number in every sample, over a length that depends on the
// kind, so that a half-built or overwritten sound is easy to see.
void markerLoader(const juce::String& kind, double rate, ovra::ClickSound& slot)
{
    const int value = kind.getIntValue();
    slot.buffer.setSize(1, 16 + (value % 7) * 8);
    juce::FloatVectorOperations::fill(slot.buffer.getWritePointer(0), float(value),
                                      slot.buffer.getNumSamples());
    slot.sampleRate = rate;
}

int markerOf(const ovra::ClickSound& slot)
{
    return slot.buffer.getNumSamples() > 0 ? int(slot.buffer.getSample(0, 0)) : -1;
}

bool isWhole(const ovra::ClickSound& slot)
{
    const int n = slot.buffer.getNumSamples();
    if (n == 0)
        return true;
    const float v = slot.buffer.getSample(0, 0);
    if (n != 16 + (int(v) % 7) * 8)
        return false;
    for (int i = 0; i < n; ++i)
        if (slot.buffer.getSample(0, i) != v)
            return false;
    return true;
}
} // namespace

TEST(ClickSoundSlots, ChangeBuildsTheSpareSlotThenMakesItLive)
{
    ovra::RenderCounters counters;
    ovra::ClickSoundSlots slots(&counters, markerLoader);
    EXPECT_FALSE(slots.liveForRender().isPlayable());
    EXPECT_TRUE(slots.changeSound("5", 44100.0));
    EXPECT_EQ(slots.liveIndex(), 1);
    EXPECT_EQ(markerOf(slots.liveForRender()), 5);
    EXPECT_TRUE(slots.changeSound("6", 44100.0));
    EXPECT_EQ(slots.liveIndex(), 0);
    EXPECT_EQ(markerOf(slots.liveForRender()), 6);
}

// Two changes while one render is inside its block: the second must not rebuild the slot
// that render is still playing; it waits and is carried out once the render has left.
TEST(ClickSoundSlots, TwoChangesWithinOneBlockNeverTouchTheSlotBeingPlayed)
{
    ovra::RenderCounters counters;
    ovra::ClickSoundSlots slots(&counters, markerLoader);
    ASSERT_TRUE(slots.changeSound("1", 44100.0));

    counters.enterRender();
    const ovra::ClickSound& playing = slots.liveForRender();
    ASSERT_EQ(markerOf(playing), 1);

    EXPECT_TRUE(slots.changeSound("2", 44100.0));  // the idle slot: fine
    EXPECT_FALSE(slots.changeSound("3", 44100.0)); // would be the slot being played
    EXPECT_TRUE(slots.hasPending());
    EXPECT_EQ(markerOf(playing), 1);
    EXPECT_TRUE(isWhole(playing));
    EXPECT_FALSE(slots.servicePending()); // still inside the block

    // A newer change replaces the waiting one.
    EXPECT_FALSE(slots.changeSound("4", 44100.0));
    EXPECT_EQ(markerOf(playing), 1);
    counters.exitRender();

    EXPECT_TRUE(slots.servicePending());
    EXPECT_FALSE(slots.hasPending());
    EXPECT_EQ(markerOf(slots.liveForRender()), 4);
    EXPECT_TRUE(slots.servicePending()); // nothing left
}

TEST(ClickSoundSlots, ARenderThatBeganAfterTheSwapDoesNotHoldTheOldSlot)
{
    ovra::RenderCounters counters;
    ovra::ClickSoundSlots slots(&counters, markerLoader);
    ASSERT_TRUE(slots.changeSound("1", 44100.0));
    {
        ovra::ScopedRenderPass pass(counters);
        EXPECT_EQ(markerOf(slots.liveForRender()), 1);
    }
    ASSERT_TRUE(slots.changeSound("2", 44100.0));
    counters.enterRender(); // plays "2"
    EXPECT_EQ(markerOf(slots.liveForRender()), 2);
    // The slot of "1" stopped being live before this render began: it may be rebuilt.
    EXPECT_TRUE(slots.changeSound("3", 44100.0));
    counters.exitRender();
}

TEST(ClickSoundSlots, PrepareRefillsTheLiveSlotAndDropsAWaitingChange)
{
    ovra::RenderCounters counters;
    ovra::ClickSoundSlots slots(&counters, markerLoader);
    slots.changeSound("1", 44100.0);
    counters.enterRender();
    slots.liveForRender();
    slots.changeSound("2", 44100.0);
    slots.changeSound("3", 44100.0);
    counters.exitRender();
    ASSERT_TRUE(slots.hasPending());

    const int live = slots.liveIndex();
    slots.refillLiveInPlace("3", 48000.0);
    EXPECT_EQ(slots.liveIndex(), live);
    EXPECT_FALSE(slots.hasPending());
    EXPECT_EQ(markerOf(slots.liveForRender()), 3);
    EXPECT_EQ(slots.liveForRender().sampleRate, 48000.0);
}

// A render thread plays whatever slot is live while the message thread keeps changing
// the sound as fast as it can: no block may ever see a slot that is being rebuilt.
TEST(ClickSoundSlots, ConcurrentChangesNeverTearTheSoundARenderPlays)
{
    ovra::RenderCounters counters;
    ovra::ClickSoundSlots slots(&counters, markerLoader);
    slots.changeSound("1", 44100.0);

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread render(
        [&]
        {
            while (!stop.load(std::memory_order_relaxed))
            {
                ovra::ScopedRenderPass pass(counters);
                const auto& sound = slots.liveForRender();
                // Read the sound twice across the block, as a voice would.
                const bool whole = isWhole(sound);
                std::this_thread::yield();
                if (!whole || !isWhole(sound))
                    torn.fetch_add(1);
            }
        });

    int published = 0;
    for (int i = 2; i < 3000; ++i)
    {
        if (slots.changeSound(juce::String(i), 44100.0))
            ++published;
        while (!slots.servicePending())
            std::this_thread::yield();
    }
    stop.store(true);
    render.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(published, 0);
}
