// An effect switched off while it rings and switched on again sounds nothing of what it held:
// every built-in echo and room and every echoing plug-in of the fixtures (the in-tree echo, the
// system's zam-plugins delay), on a pad's chain, a group's chain and the master's, switched off
// by its bypass or by its mix going to 0. Switched on with nothing playing the master stays
// silent, and the next hit sounds as the first hit through the fresh effect did (the built-in
// delay in its digital mode, whose time does not wobble with a running LFO).
#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"
#include "realtime/ThreadMap.h"
#include "support/AllocationCounter.h"
#include "support/EffectSlotTrees.h"
#include "support/HostedChainRig.h"
#include "support/LockCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace ids = ovra::ids;

namespace
{
constexpr double switchHitSeconds = 0.2;

enum class Place
{
    pad,
    group,
    master
};

struct SwitchedOnAgain : ovra::test::HostedChainRig
{
    SwitchedOnAgain()
    {
        giveConstantSound(0, "test:hit", 0.5f, static_cast<int>(switchHitSeconds * engine.getEngineRate()));
    }

    ovra::EffectChain& chainAt(Place place)
    {
        if (place == Place::pad)
            return engine.padEffectChain(0);
        if (place == Place::group)
            return engine.groupEffectChain(3);
        return engine.masterEffectChain();
    }

    // Sets the chain's only slot's property and rebuilds, as an edit does.
    static void editSlot(ovra::EffectChain& chain, const juce::Identifier& property, const juce::var& value)
    {
        auto slot = chain.getTree().getChild(0);
        slot.setProperty(property, value, nullptr);
        chain.rebuildFromTree();
    }
};

struct EffectCase
{
    const char* name;
    // Puts the effect on the chain, fresh; false when it cannot run here.
    std::function<bool(SwitchedOnAgain&, ovra::EffectChain&)> place;
};

bool placeBuiltIn(ovra::EffectChain& chain, const char* type, std::initializer_list<std::pair<const char*, double>> values)
{
    auto slot = ovra::test::makeSlot(type, 9, 0, 1.0);
    for (const auto& [id, value] : values)
        ovra::test::setSlotParam(slot, id, value);
    ovra::test::EngineTestRig::setChain(chain, {slot});
    return true;
}

std::vector<EffectCase> effectCases()
{
    return {
        {"built-in reverb", [](SwitchedOnAgain&, ovra::EffectChain& chain)
         { return placeBuiltIn(chain, "reverb", {}); }},
        {"built-in delay", [](SwitchedOnAgain&, ovra::EffectChain& chain)
         { return placeBuiltIn(chain, "delay", {{"mode", 0.0}, {"time", 300.0}, {"feedback", 50.0}}); }},
        {"echo fixture", [](SwitchedOnAgain& rig, ovra::EffectChain& chain)
         {
             auto* effect = rig.hostOn(chain, ovra::test::echoFixture(), 1.0);
             return effect != nullptr && SwitchedOnAgain::setNumber(*effect, "Time", 300.0);
         }},
        {"ZamDelay", [](SwitchedOnAgain& rig, ovra::EffectChain& chain)
         {
             if (SwitchedOnAgain::whySystemDelayCannotRun().isNotEmpty())
                 return false;
             auto* effect = rig.hostOn(chain, SwitchedOnAgain::systemDelay(), 1.0);
             return effect != nullptr && SwitchedOnAgain::setSystemDelay(*effect, 300.0, 0.5);
         }},
    };
}
} // namespace

TEST_F(SwitchedOnAgain, AnEffectSwitchedOnAgainSoundsNothingItHeldOnAPadAGroupOrTheMaster)
{
    pads.padParameters(0).setMixGroup(3);
    for (const auto& effect : effectCases())
    {
        for (const Place place : {Place::pad, Place::group, Place::master})
        {
            for (const bool byBypass : {true, false})
            {
                const juce::String where =
                    place == Place::pad ? "pad" : (place == Place::group ? "group" : "master");
                const juce::String what =
                    juce::String(effect.name) + " on the " + where + (byBypass ? ", bypassed" : ", mix 0");
                SCOPED_TRACE(what);
                auto& chain = chainAt(place);
                if (!effect.place(*this, chain))
                {
                    std::cout << what << ": cannot run here" << std::endl;
                    continue;
                }
                // The first hit through the fresh effect, and what rings after it.
                const auto first = recordLeft(1.5, true);
                ASSERT_GT(peakOf(first), 0.1f);

                // A hit; switched off while it rings, left off for a while, switched on again.
                (void) recordLeft(0.35, true);
                const auto& property = byBypass ? ids::bypass : ids::wetDry;
                editSlot(chain, property, byBypass ? juce::var(true) : juce::var(0.0));
                (void) recordLeft(1.0, false);
                editSlot(chain, property, byBypass ? juce::var(false) : juce::var(1.0));
                const auto afterSwitch = recordLeft(1.0, false);
                const float peak = peakOf(afterSwitch);
                std::cout << what << ": switched on with nothing playing, peak "
                          << (peak > 0.0f ? juce::String(20.0 * std::log10(peak), 1) + " dBFS" : juce::String("0"))
                          << std::endl;
                // The system's delay gives a constant 1e-12 of its own, fresh or not.
                EXPECT_LT(peakOf(afterSwitch), 1.0e-9f) << "nothing it held sounds";

                // The next hit sounds as the first did.
                const auto again = recordLeft(1.5, true);
                ASSERT_EQ(again.size(), first.size());
                float largest = 0.0f;
                size_t at = 0;
                for (size_t i = 0; i < first.size(); ++i)
                    if (std::abs(again[i] - first[i]) > largest)
                    {
                        largest = std::abs(again[i] - first[i]);
                        at = i;
                    }
                EXPECT_LT(largest, 1.0e-4f) << "the next hit sounds as the first; at " << at << ": " << again[at]
                                            << " against " << first[at];

                setChain(chain, {});
                (void) recordLeft(0.5, false);
            }
        }
    }
}

// From a live render (a thread that keeps time with a device), a plug-in's memory is emptied
// without a lock or an allocation there: the render asks, the message thread resets the plug-in
// at its next turn, and until then the plug-in is held, passing its input through unchanged, so
// that nothing it held sounds. Afterwards it sounds nothing of what it was fed before.
TEST_F(SwitchedOnAgain, ALiveRenderLeavesThePlugInsResetToTheMessageThreadAndHoldsItMeanwhile)
{
    auto& chain = engine.padEffectChain(5);
    auto* effect = hostOn(chain, ovra::test::echoFixture(), 1.0);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(setNumber(*effect, "Time", 300.0));
    const double rate = engine.getEngineRate();

    bool pendingAfterAsking = false;
    bool heldPassedItsInput = true;
    int64_t allocations = -1;
    int64_t locks = -1;
    std::thread([&]
                {
                    const ovra::threads::ScopedAudioThread live(true);
                    juce::AudioBuffer<float> buffer(2, blockSize);
                    buffer.clear();
                    buffer.setSample(0, 0, 0.8f);
                    buffer.setSample(1, 0, 0.8f);
                    chain.process(buffer, blockSize, 0, nullptr);

                    ovra::test::AllocationCounter allocationCounter;
                    ovra::test::LockCounter lockCounter;
                    chain.emptyMemory();
                    pendingAfterAsking = effect->isResetPending();
                    for (int i = 0; i < blockSize; ++i)
                        for (int ch = 0; ch < 2; ++ch)
                            buffer.setSample(ch, i, 0.25f);
                    chain.process(buffer, blockSize, 0, nullptr);
                    allocations = allocationCounter.count();
                    locks = lockCounter.count();
                    for (int i = 0; i < blockSize; ++i)
                        heldPassedItsInput = heldPassedItsInput && buffer.getSample(0, i) == 0.25f;
                })
        .join();
    EXPECT_TRUE(pendingAfterAsking) << "the reset waits for the message thread";
    EXPECT_TRUE(heldPassedItsInput) << "a held plug-in passes its input through";
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }

    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !effect->isResetPending(); }, 30.0))
        << "the message thread resets the plug-in";

    float peak = -1.0f;
    std::thread([&]
                {
                    const ovra::threads::ScopedAudioThread live(true);
                    juce::AudioBuffer<float> buffer(2, blockSize);
                    peak = 0.0f;
                    for (int block = 0; block < static_cast<int>(0.6 * rate) / blockSize; ++block)
                    {
                        buffer.clear();
                        chain.process(buffer, blockSize, 0, nullptr);
                        peak = std::max(peak, buffer.getMagnitude(0, blockSize));
                    }
                })
        .join();
    EXPECT_EQ(peak, 0.0f) << "neither the impulse fed before nor the block fed while held comes back";
}
