// A chain with a hosted plug-in that stopped and starts again gives, from its first sample, what
// it gave at its first start: the plug-in's reset was asked for the moment the chain stopped,
// and the message thread carried it out meanwhile, as it does beside the device. Should the next
// hit come before the message thread's turn, a plug-in whose output fell silent for its whole
// tail runs as it is (nothing it holds can sound), and one cut off while it may still sound
// passes its input through until it has been emptied: never what it held. On a
// pad's chain and a group's, with the in-tree echo (its input 300 ms later, nothing of it at
// once).
#include "hosting/HostedEffect.h"
#include "support/HostedChainRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
constexpr double startedAgainHitSeconds = 0.2;

struct StartedAgain : ovra::test::HostedChainRig
{
    StartedAgain()
    {
        giveConstantSound(0, "test:hit", 0.5f,
                          static_cast<int>(startedAgainHitSeconds * engine.getEngineRate()));
    }

    bool tailOver(int group) const
    {
        const auto& renderer = engine.getRenderer();
        return group > 0 ? renderer.getGroupTail(group) == 0 : renderer.getPadTail(0) == 0;
    }

    static float largestDifference(const std::vector<float>& a, const std::vector<float>& b, size_t& at)
    {
        float largest = 0.0f;
        at = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (std::abs(a[i] - b[i]) > largest)
            {
                largest = std::abs(a[i] - b[i]);
                at = i;
            }
        return largest;
    }

    // The echo alone on pad 0's chain, or on group 3's with pad 0 routed there.
    ovra::HostedEffect* placeEcho(int group, bool reportsTail)
    {
        pads.padParameters(0).setMixGroup(group > 0 ? group : 1);
        auto& chain = group > 0 ? engine.groupEffectChain(group) : engine.padEffectChain(0);
        auto* effect = hostOn(chain, ovra::test::echoFixture(), 1.0);
        if (effect == nullptr || !setNumber(*effect, "Time", 300.0) ||
            !setNormalised(*effect, "Reports tail", reportsTail ? 1.0f : 0.0f))
            return nullptr;
        return effect;
    }

    void clearEcho(int group)
    {
        setChain(group > 0 ? engine.groupEffectChain(group) : engine.padEffectChain(0), {});
        pads.padParameters(0).setMixGroup(1);
        (void) recordLeft(0.5, false, true);
    }
};
} // namespace

// The echo tells its 300 ms as its tail: 300 ms of silence after its echo end the chain's tail by
// itself. The plug-in's reset then waits for the message thread without holding it; a hit that
// comes first withdraws the reset and sounds as the first hit did, and so does one after it.
TEST_F(StartedAgain, AChainWhoseTailFellSilentSoundsAsAtItsFirstStartEvenBeforeTheMessageThreadRan)
{
    for (const int group : {0, 3})
    {
        SCOPED_TRACE(group > 0 ? "group chain" : "pad chain");
        auto* effect = placeEcho(group, true);
        ASSERT_NE(effect, nullptr);

        // The hit (0.2 s), its echo (0.3 .. 0.5 s), then silence longer than the echo's time.
        const auto first = recordLeft(1.0, true, true);
        ASSERT_GT(peakOf(first), 0.1f) << "the echo sounds";
        ASSERT_TRUE(tailOver(group)) << "the tail ended in silence";
        EXPECT_TRUE(effect->isResetPending()) << "its reset was asked for as the chain stopped";
        EXPECT_FALSE(effect->isHeldForReset()) << "nothing it holds can sound: it is not held";

        auto before = recordLeft(0.1, true, false);
        EXPECT_FALSE(effect->isResetPending()) << "the hit withdrew the reset";
        const auto rest = recordLeft(0.9, false, false);
        before.insert(before.end(), rest.begin(), rest.end());
        size_t at = 0;
        EXPECT_EQ(largestDifference(before, first, at), 0.0f)
            << "a hit before the message thread's turn sounds as the first; at " << at << ": " << before[at]
            << " against " << first[at];

        const auto after = recordLeft(1.0, true, true);
        EXPECT_EQ(largestDifference(after, first, at), 0.0f)
            << "a hit after the message thread's turn sounds as the first; at " << at << ": " << after[at]
            << " against " << first[at];
        clearEcho(group);
    }
}

// The echo tells no tail: its chain may ring for as long as a chain may ring, and is cut off at
// that time, when the plug-in might still sound. A hit before the message thread's turn finds it
// held: the hit passes through unchanged, and nothing the echo held or would give sounds; once
// the message thread has emptied it, a hit sounds as the first did from its first sample.
TEST_F(StartedAgain, AChainCutOffPassesItsInputThroughUntilEmptiedAndThenSoundsAsAtItsFirstStart)
{
    for (const int group : {0, 3})
    {
        SCOPED_TRACE(group > 0 ? "group chain" : "pad chain");
        auto* effect = placeEcho(group, false);
        ASSERT_NE(effect, nullptr);

        const auto first = recordLeft(1.0, true, true);
        ASSERT_GT(peakOf(first), 0.1f) << "the echo sounds";
        (void) recordLeft(ovra::PadRenderer::maxReportedTailSeconds, false, false);
        ASSERT_TRUE(tailOver(group)) << "the tail ran as long as a chain may ring";
        EXPECT_TRUE(effect->isHeldForReset()) << "its reset was asked for as the chain was cut off";

        const auto held = recordLeft(1.0, true, false);
        const auto hitEnd = static_cast<std::ptrdiff_t>((startedAgainHitSeconds + 0.01) * engine.getEngineRate());
        EXPECT_GT(peakOf({held.begin(), held.begin() + hitEnd}), 0.1f) << "the hit passes through unchanged";
        EXPECT_EQ(peakOf({held.begin() + hitEnd, held.end()}), 0.0f) << "nothing the echo held, nor its echo";
        ASSERT_TRUE(letPendingResetsRun()) << "the message thread empties it";

        size_t at = 0;
        const auto after = recordLeft(1.0, true, true);
        EXPECT_EQ(largestDifference(after, first, at), 0.0f)
            << "a hit after the message thread's turn sounds as the first; at " << at << ": " << after[at]
            << " against " << first[at];
        clearEcho(group);
    }
}
