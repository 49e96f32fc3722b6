// Side-chain keys through the whole engine: duckers and a gate keyed from pads and groups
// shape the dense pattern exactly as they did when every pad's and group's key was written
// every span. The hash below was recorded from that render; any change to a single output
// bit fails here.
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "support/AudioHash.h"
#include "support/EffectSlotTrees.h"
#include "support/SixteenthsRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace ovra
{
namespace
{
constexpr int sidechainBlock = 512;

void setChain(EffectChain& chain, std::initializer_list<juce::ValueTree> slots)
{
    juce::ValueTree tree("chain");
    for (const auto& slot : slots)
        tree.appendChild(slot, nullptr);
    chain.setTree(tree);
    chain.rebuildFromTree();
}

juce::ValueTree keyedSlot(const juce::String& type, int64_t instanceId, const juce::String& source,
                          double threshold)
{
    auto slot = test::makeSlot(type, instanceId);
    slot.setProperty(ids::sidechainSource, source, nullptr);
    test::setSlotParam(slot, "threshold", threshold);
    return slot;
}

// Pad 5 ducked by pad 0, group 4 ducked by pad 12, pad 9 ducked by group 3, and a gate on the
// master keyed by group 2.
void keyTheChains(AudioEngine& engine, double padThreshold)
{
    setChain(engine.padEffectChain(5), {keyedSlot("ducker", 11, "pad:0", padThreshold)});
    setChain(engine.groupEffectChain(4), {keyedSlot("ducker", 21, "pad:12", -40.0)});
    setChain(engine.padEffectChain(9), {keyedSlot("ducker", 31, "channel:3", -30.0)});
    setChain(engine.masterEffectChain(), {keyedSlot("gate", 41, "channel:2", -30.0)});
}

// The stock kit's first 16 sounds on pads 0..15, every pad hit on every 16th note at 120 BPM;
// halfway through, the pad 5 ducker's threshold changes (its chain is rebuilt, its key stays).
uint64_t renderKeyedPattern(bool keyed)
{
    juce::ValueTree root{ids::projectState};
    PadManager pads{root};
    AudioEngine engine{pads};
    const double rate = 44100.0;
    engine.prepareToPlay(rate, sidechainBlock);
    EXPECT_GE(engine.loadStockSamples(), 16);
    if (keyed)
        keyTheChains(engine, -40.0);

    const int total = static_cast<int>(3.0 * rate);
    bool retuned = false;
    const auto result = test::renderSixteenths(
        engine, rate, 3.0, 2, sidechainBlock,
        [&engine](int, int)
        {
            for (int pad = 0; pad < 16; ++pad)
                engine.getPadCommands().triggerPad(pad, 0.6f + 0.025f * static_cast<float>(pad));
        },
        {},
        [&](int at)
        {
            if (keyed && !retuned && at >= total / 2)
            {
                keyTheChains(engine, -35.0);
                retuned = true;
            }
        });

    const uint64_t hash = test::hashChannels(result);
    EXPECT_GT(result.getMagnitude(0, total), 0.05f) << "the pattern stays silent";
    return hash;
}

TEST(SidechainRender, KeyedDuckersAndGateShapeThePatternExactlyAsRecorded)
{
    const uint64_t keyed = renderKeyedPattern(true);
    EXPECT_NE(keyed, renderKeyedPattern(false)) << "the keyed effects change nothing";
    EXPECT_EQ(keyed, 0xf5576cb3f17c82e4ull) << "0x" << std::hex << keyed << "ull";
}
} // namespace
} // namespace ovra
