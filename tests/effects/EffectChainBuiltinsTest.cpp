// Every built-in type running inside a chain: latency alignment, sidechain keys, the
// audio-thread rules and samples that are not finite.
#include "effects/EffectChain.h"

#include "dsp/NonFiniteSamples.h"
#include "effects/EffectFactory.h"
#include "effects/EffectType.h"
#include "realtime/SidechainKeyBus.h"
#include "model/Identifiers.h"
#include "support/AllocationCounter.h"
#include "support/EffectSlotTrees.h"
#include "support/LockCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
namespace ids = ovra::ids;

constexpr int builtinsBlock = 512;
constexpr double builtinsRate = 48000.0;

// A chain with one effect under instance id 1, with a tree and a key bus of its own. The bus is
// declared before the chain that holds a pointer to it, so it is destroyed after the chain.
struct ChainWith
{
    explicit ChainWith(int type, double wetDry = 1.0, const juce::String& sidechainSource = {})
    {
        auto slot = ovra::test::makeSlot(ovra::effectIdFromType(type), 1, 0, wetDry);
        if (sidechainSource.isNotEmpty())
            slot.setProperty(ids::sidechainSource, sidechainSource, nullptr);
        tree.appendChild(slot, nullptr);
        bus.prepare(builtinsBlock);
        chain.setSidechainBus(&bus);
        // The slot is already in the tree here, so the chain finds its effect without
        // rebuildFromTree(). Edits made later need that call before the chain takes them over.
        chain.setTree(tree);
        chain.prepare(builtinsBlock, builtinsRate);
    }

    // One block: the key (when given) goes to bus channel keyChannel first.
    void process(juce::AudioBuffer<float>& buffer, const float* key = nullptr, int keyChannel = 0)
    {
        // A key becomes readable when endBlock() swaps the bus buffers, so it has to be added
        // before that for the chain to hear it in the same block.
        bus.beginBlock();
        if (key != nullptr)
            bus.addKey(keyChannel, key, key, 0, buffer.getNumSamples());
        bus.endBlock();
        chain.process(buffer, buffer.getNumSamples(), 0, nullptr);
    }

    // findEffect() gives null when no slot of a known type has the id, so this may be called only
    // while such a slot with id 1 is in the tree.
    ovra::Effect& effect() { return *chain.findEffect(1); }

    juce::ValueTree tree{ids::effectChain};
    ovra::SidechainKeyBus bus;
    ovra::EffectChain chain;
};

std::vector<int> builtInTypes()
{
    std::vector<int> types;
    // The range is fixed: a type numbered above 28 must be added here to reach the tests that use
    // this list. Tests further down take ovra::builtInEffectTypes() instead.
    for (int type = 1; type <= 28; ++type)
        types.push_back(type);
    return types;
}

// Moves every parameter of the effect along its range, differently per block.
void moveParameters(ovra::Effect& effect, int block)
{
    const auto& table = effect.getParameterTable();
    for (int i = 0; i < effect.getParamCount(); ++i)
    {
        const auto& d = table[static_cast<size_t>(i)];
        // The phase stays within 0 to 1, so the value keeps to the parameter's range. Block 0 puts
        // parameter 0 at the middle (phase 0.5) and parameter 1 near the top (0.5 + 0.5 * sin(1) =
        // 0.92); one full swing takes about 126 blocks.
        const float phase = 0.5f + 0.5f * std::sin(0.05f * float(block) + float(i));
        effect.setValue(i, d.minValue + phase * (d.maxValue - d.minValue));
    }
}
} // namespace

TEST(EffectChainBuiltins, LatencyEffectsAtHalfMixGiveOneImpulseAtTheReportedLatency)
{
    for (const int type : {23, 25})
    {
        SCOPED_TRACE(type);
        ChainWith c(type, 0.5);
        const int latency = c.effect().getLatencySamples();
        // With a latency of 0 the checks of out[0] and out[latency] would look at the same sample
        // and contradict each other.
        ASSERT_GT(latency, 0);
        std::vector<float> out;
        for (int block = 0; block < 4; ++block)
        {
            juce::AudioBuffer<float> buffer(2, builtinsBlock);
            buffer.clear();
            if (block == 0)
            {
                buffer.setSample(0, 0, 0.5f);
                buffer.setSample(1, 0, 0.5f);
            }
            c.process(buffer);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + builtinsBlock);
        }
        int peakIndex = 0;
        for (int i = 0; i < static_cast<int>(out.size()); ++i)
            if (std::abs(out[static_cast<size_t>(i)]) > std::abs(out[static_cast<size_t>(peakIndex)]))
                peakIndex = i;
        EXPECT_EQ(peakIndex, latency);
        // At half mix the dry share of the 0.5 impulse is 0.25. Undelayed, it would show at sample
        // 0; delayed but alone, it would not exceed 0.25 at the latency, so the wet impulse has to
        // land on the same sample.
        EXPECT_LT(std::abs(out[0]), 1.0e-3f) << "no undelayed dry share";
        EXPECT_GT(out[static_cast<size_t>(latency)], 0.25f) << "dry and wet line up";
    }
}

TEST(EffectChainBuiltins, ADuckerKeyedByAGroupDucksAndWithoutAKeyPasses)
{
    std::vector<float> key(builtinsBlock, 0.5f);
    for (const bool keyed : {true, false})
    {
        ChainWith c(11, 1.0, keyed ? "channel:5" : "");
        juce::AudioBuffer<float> buffer(2, builtinsBlock);
        // 40 blocks are about 0.43 s, in which the gain can settle. After the loop the buffer
        // holds the output of block 39, and that is what gets measured.
        for (int block = 0; block < 40; ++block)
        {
            ovra::test::fillSine(buffer, 220.0, builtinsRate, 0.5f, int64_t(block) * builtinsBlock);
            c.process(buffer, key.data(), ovra::SidechainKeyBus::groupChannel(5));
        }
        EXPECT_EQ(ovra::SidechainKeyBus::groupChannel(5), 36);
        juce::AudioBuffer<float> input(2, builtinsBlock);
        // Starts at the frame of block 39, so input and output cover the same stretch of the sine
        // and their ratio is the gain alone. The -15 dB asked for below is a factor of about 0.18.
        ovra::test::fillSine(input, 220.0, builtinsRate, 0.5f, int64_t(39) * builtinsBlock);
        const double level = ovra::test::dbOf(ovra::test::rmsOf(buffer.getReadPointer(0), builtinsBlock) /
                                              ovra::test::rmsOf(input.getReadPointer(0), builtinsBlock));
        if (keyed)
            EXPECT_LT(level, -15.0);
        else
            EXPECT_NEAR(level, 0.0, 0.01);
    }
}

TEST(EffectChainBuiltins, AGateKeyedByAPadOpensOnThatPadsSignal)
{
    std::vector<float> loudKey(builtinsBlock, 0.5f), silentKey(builtinsBlock, 0.0f);
    for (const bool keyOn : {true, false})
    {
        ChainWith c(10, 1.0, "pad:2");
        juce::AudioBuffer<float> buffer(2, builtinsBlock);
        // The signal is the same quiet constant in both runs, so what opens the gate has to be the
        // key. 200 blocks are about 2.1 s, in which the gate can reach its final gain.
        for (int block = 0; block < 200; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 0.001f, builtinsBlock);
            c.process(buffer, keyOn ? loudKey.data() : silentKey.data(), 2);
        }
        // A closed gate is expected to turn the signal down by 80 dB, not to mute it: 0.001 *
        // 0.0001 = 0.0000001. The tolerance is a tenth of that, so full silence fails as well.
        EXPECT_NEAR(buffer.getSample(0, builtinsBlock - 1), keyOn ? 0.001f : 0.0000001f, 1.0e-8f) << keyOn;
    }
}

TEST(EffectChainBuiltins, EveryTypeRunsTenSecondsOfMovingParametersWithoutAllocatingOrLocking)
{
    std::vector<float> key(builtinsBlock);
    for (const int type : builtInTypes())
    {
        SCOPED_TRACE(type);
        ChainWith c(type, 0.5, "pad:3");
        juce::AudioBuffer<float> buffer(2, builtinsBlock);
        int64_t allocations = 0, locks = 0;
        bool finite = true;
        const int blocks = static_cast<int>(10.0 * builtinsRate / builtinsBlock);
        {
            // The counters start after the chain and the buffers exist, so set-up is not counted.
            // moveParameters() runs inside their scope: setting a parameter must not allocate or
            // lock either. The counts are copied out before the scope ends and the expectations
            // come after it, which keeps GoogleTest's own work out of the counts.
            ovra::test::AllocationCounter allocationCounter;
            ovra::test::LockCounter lockCounter;
            for (int block = 0; block < blocks; ++block)
            {
                moveParameters(c.effect(), block);
                for (int i = 0; i < builtinsBlock; ++i)
                {
                    const float t = float(block * builtinsBlock + i) / float(builtinsRate);
                    // The key is loud for 8 blocks and then silent for 8, about 85 ms each, so
                    // keyed effects meet both edges again and again.
                    key[static_cast<size_t>(i)] = (block / 8) % 2 == 0 ? 0.6f : 0.0f;
                    const float s = 0.4f * std::sin(6.2831853f * 110.0f * t);
                    buffer.setSample(0, i, s);
                    buffer.setSample(1, i, -s);
                }
                c.process(buffer, key.data(), 3);
                finite = finite && !ovra::containsNonFinite(buffer.getReadPointer(0), builtinsBlock) &&
                         !ovra::containsNonFinite(buffer.getReadPointer(1), builtinsBlock);
            }
            allocations = allocationCounter.count();
            locks = lockCounter.count();
        }
        EXPECT_EQ(allocations, 0);
        if (ovra::test::LockCounter::supported())
        {
            EXPECT_EQ(locks, 0);
        }
        EXPECT_TRUE(finite);
    }
}

TEST(EffectChainBuiltins, SamplesThatAreNotFiniteActAsZeroInAChainOfAnyType)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (const int type : builtInTypes())
    {
        SCOPED_TRACE(type);
        ChainWith poisoned(type, 0.7, "pad:0");
        // Two chains with equal settings run side by side. One gets the bad samples, the other
        // plain zeros in the same places, and their outputs must be equal, which also rules out
        // NaN, as it never equals itself.
        ChainWith clean(type, 0.7, "pad:0");
        std::vector<float> key(builtinsBlock, 0.3f);
        for (int block = 0; block < 6; ++block)
        {
            juce::AudioBuffer<float> a(2, builtinsBlock), b(2, builtinsBlock);
            ovra::test::fillNoise(a, static_cast<uint32_t>(block + 1), 0.5f);
            b.makeCopyOf(a);
            // Block 0 gives the effects some history first, and blocks 2 to 5 show whether a bad
            // sample left a trace in their memory. The bad values land at frames 17, 117 and 217,
            // on channels 0, 1 and 0.
            if (block == 1)
                for (int k = 0; k < 3; ++k)
                {
                    a.setSample(k % 2, 17 + 100 * k, bad[k]);
                    b.setSample(k % 2, 17 + 100 * k, 0.0f);
                }
            poisoned.process(a, key.data(), 0);
            clean.process(b, key.data(), 0);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < builtinsBlock; ++i)
                    ASSERT_EQ(a.getSample(ch, i), b.getSample(ch, i)) << block << " " << ch << " " << i;
        }
    }
}

TEST(EffectChainBuiltins, AnyEffectAloneIsFiniteAgainFromTheNextBlock)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max()};
    for (const int type : builtInTypes())
    {
        SCOPED_TRACE(type);
        auto effect = ovra::createEffect(static_cast<ovra::EffectType>(type));
        effect->prepare(builtinsRate, builtinsBlock);
        // Loudest settings: every parameter at its maximum.
        for (int i = 0; i < effect->getParamCount(); ++i)
            effect->setValue(i, effect->getParameterTable()[static_cast<size_t>(i)].maxValue);
        std::vector<float> key(builtinsBlock, 0.3f);
        juce::AudioBuffer<float> buffer(2, builtinsBlock);
        ovra::test::fillNoise(buffer, 7, 0.5f);
        for (int k = 0; k < 4; ++k)
            buffer.setSample(k % 2, 11 + 50 * k, bad[k]);
        key[5] = bad[0];
        // Here the effect runs without a chain around it, so the bad samples and the bad key value
        // reach it directly. The output of this block is not checked; what is asked for starts
        // with the next block.
        effect->process(buffer, builtinsBlock, nullptr, key.data());
        for (int block = 0; block < 4; ++block)
        {
            ovra::test::fillNoise(buffer, static_cast<uint32_t>(20 + block), 0.5f);
            // The key must be finite again, or the following blocks would bring in a new NaN and
            // could not show that the effect recovers.
            key[5] = 0.3f;
            effect->process(buffer, builtinsBlock, nullptr, key.data());
            EXPECT_FALSE(ovra::containsNonFinite(buffer.getReadPointer(0), builtinsBlock)) << block;
            EXPECT_FALSE(ovra::containsNonFinite(buffer.getReadPointer(1), builtinsBlock)) << block;
        }
    }
}

TEST(EffectChainBuiltins, TwoChannelEffectsLeaveFurtherChannelsAloneAndRunOnMonoBuffers)
{
    // Types that work on channels 0 and 1 only (the others treat every channel alike).
    for (const int type : {6, 7, 8, 9, 10, 11, 23, 24, 25, 26})
    {
        SCOPED_TRACE(type);
        auto effect = ovra::createEffect(static_cast<ovra::EffectType>(type));
        effect->prepare(builtinsRate, builtinsBlock);
        std::vector<float> key(builtinsBlock, 0.4f);

        juce::AudioBuffer<float> wide(3, builtinsBlock);
        ovra::test::fillNoise(wide, 5, 0.9f);
        juce::AudioBuffer<float> input;
        input.makeCopyOf(wide);
        for (int block = 0; block < 4; ++block)
            effect->process(wide, builtinsBlock, nullptr, key.data());
        for (int i = 0; i < builtinsBlock; ++i)
            ASSERT_EQ(wide.getSample(2, i), input.getSample(2, i)) << i;

        // The same effect goes on with one channel and no new prepare(), so the channel count may
        // shrink between calls. Touching channel 1 here would reach past the buffer.
        juce::AudioBuffer<float> mono(1, builtinsBlock);
        for (int block = 0; block < 4; ++block)
        {
            ovra::test::fillNoise(mono, static_cast<uint32_t>(block), 0.9f);
            effect->process(mono, builtinsBlock, nullptr, key.data());
            ASSERT_FALSE(ovra::containsNonFinite(mono.getReadPointer(0), builtinsBlock));
        }
    }
}

// A limiter put into a chain that is already running: the first hit meets the loaded ceiling,
// not one gliding down from the default.
TEST(EffectChainBuiltins, ALimiterAddedToARunningChainHoldsItsCeilingFromTheFirstHit)
{
    struct Case
    {
        double ceilingDb;
        float hitLevel;
    };
    const Case cases[] = {{-22.7, 0.5f}, {-22.7, 1.0f}, {-12.0, 0.25f}, {-12.0, 2.0f},
                          {-6.0, 1.0f},  {-3.0, 0.05f}, {-0.3, 1.5f},  {-24.0, 0.9f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.ceilingDb) + " dB ceiling, hit " + juce::String(c.hitLevel));
        juce::ValueTree tree{ids::effectChain};
        ovra::EffectChain chain;
        chain.setTree(tree);
        // The chain is prepared while its tree is still empty; the slot follows later, so the
        // limiter is created inside a chain that is ready to run.
        chain.prepare(builtinsBlock, builtinsRate);
        auto slot = ovra::test::makeSlot("limiter", 1, 0);
        // The ceiling has to be in the slot before rebuildFromTree() creates the effect, so that
        // the effect starts with it.
        ovra::test::setSlotParam(slot, "ceiling", c.ceilingDb);
        tree.appendChild(slot, nullptr);
        chain.rebuildFromTree();

        // A drum-like hit: full level at once, decaying over the block and the next.
        float peak = 0.0f;
        for (int block = 0; block < 3; ++block)
        {
            juce::AudioBuffer<float> buffer(2, builtinsBlock);
            for (int i = 0; i < builtinsBlock; ++i)
            {
                const int t = block * builtinsBlock + i;
                // Sample 0 is the full hit with no rise before it, and the sign alternates from
                // sample to sample. The decay has a time constant of 300 samples: after one block
                // about 18 % is left.
                const float v = c.hitLevel * std::exp(-float(t) / 300.0f) * (t % 2 == 0 ? 1.0f : -0.8f);
                buffer.setSample(0, i, v);
                buffer.setSample(1, i, v);
            }
            chain.process(buffer, builtinsBlock, 0, nullptr);
            peak = std::max(peak, buffer.getMagnitude(0, builtinsBlock));
        }
        const float ceiling = juce::Decibels::decibelsToGain(static_cast<float>(c.ceilingDb));
        EXPECT_LE(peak, ceiling * 1.0001f);
        // At -6 dB with a hit of 1.0 the peak must lie between about 0.451 and 0.501. A hit below
        // the ceiling is measured against its own level: 0.05 must come out at 0.045 or more.
        EXPECT_GE(peak, std::min(ceiling, c.hitLevel) * 0.9f) << "held at the ceiling, not silenced";
    }
}

namespace
{
// Runs `seconds` of silence and then 0.25 s of programme through the chain, in blocks; the
// left channel.
std::vector<float> silenceThenProgramme(ChainWith& c, double seconds)
{
    std::vector<float> out;
    // Both parts are cut to whole blocks: 1 s gives 93 blocks and 0.25 s gives 23.
    const int silent = static_cast<int>(seconds * builtinsRate) / builtinsBlock;
    const int loud = static_cast<int>(0.25 * builtinsRate) / builtinsBlock;
    for (int block = 0; block < silent + loud; ++block)
    {
        juce::AudioBuffer<float> buffer(2, builtinsBlock);
        // The silent part brings out whatever the effect still holds, and the programme after it
        // shows whether its state matches. The sine starts at its own frame 0 wherever the silence
        // ended, and the channels are one radian apart.
        buffer.clear();
        if (block >= silent)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < builtinsBlock; ++i)
                    buffer.setSample(ch, i, 0.3f * std::sin(0.011f * float((block - silent) * builtinsBlock + i) + ch));
        c.process(buffer);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + builtinsBlock);
    }
    return out;
}
} // namespace

// A slot switched off while its effect rings and switched on again, by its bypass or by its mix
// going to 0 and coming back, starts from silence: what the effect held never sounds, and from
// then on the chain gives, sample for sample, what a chain with a fresh effect gives.
TEST(EffectChainBuiltins, ASlotSwitchedOnAgainOrWhoseMixComesBackFromZeroStartsFromSilence)
{
    for (const auto type : ovra::builtInEffectTypes())
    {
        for (const bool byBypass : {true, false})
        {
            SCOPED_TRACE(ovra::effectIdFromType(static_cast<int>(type)) + (byBypass ? ", bypass" : ", mix 0"));
            ChainWith used(static_cast<int>(type));
            // These 18 blocks of noise fill what the effect remembers, so that there is something
            // to forget.
            for (int block = 0; block < static_cast<int>(0.2 * builtinsRate) / builtinsBlock; ++block)
            {
                juce::AudioBuffer<float> noise(2, builtinsBlock);
                ovra::test::fillNoise(noise, static_cast<uint32_t>(block + 1), 0.5f);
                used.process(noise);
            }
            // A ValueTree is a handle to shared data, so setting a property on this copy edits the
            // chain's tree. rebuildFromTree() then carries the edit over.
            auto slot = used.tree.getChild(0);
            const auto& off = byBypass ? ids::bypass : ids::wetDry;
            slot.setProperty(off, byBypass ? juce::var(true) : juce::var(0.0), nullptr);
            used.chain.rebuildFromTree();
            for (int block = 0; block < 3; ++block)
            {
                juce::AudioBuffer<float> silence(2, builtinsBlock);
                silence.clear();
                used.process(silence);
            }
            slot.setProperty(off, byBypass ? juce::var(false) : juce::var(1.0), nullptr);
            used.chain.rebuildFromTree();

            ChainWith fresh(static_cast<int>(type));
            // The fresh chain has processed nothing yet, so equal samples mean that the used
            // effect carried over no position or phase either.
            const auto heard = silenceThenProgramme(used, 1.0);
            const auto expected = silenceThenProgramme(fresh, 1.0);
            ASSERT_EQ(heard.size(), expected.size());
            for (size_t i = 0; i < heard.size(); ++i)
                ASSERT_EQ(heard[i], expected[i]) << "sample " << i;
        }
    }
}

// A latent effect's dry share stays its own when a slot before it is switched off: its dry
// delay line belongs to its slot, not to its place in the list of running effects.
TEST(EffectChainBuiltins, ALatentEffectsDryLineStaysItsOwnWhenASlotBeforeItIsSwitchedOff)
{
    for (const int latentType : {23, 25})
    {
        SCOPED_TRACE(latentType);
        // The chain under test: a neutral gain, then the latent effect at half mix; the
        // reference: the latent effect alone, fed the same.
        juce::ValueTree tree(ids::effectChain);
        tree.appendChild(ovra::test::makeGainSlot(1, 0.0), nullptr);
        auto latent = ovra::test::makeSlot(ovra::effectIdFromType(latentType), 2, 1, 0.5);
        tree.appendChild(latent, nullptr);
        ovra::EffectChain chain;
        chain.setTree(tree);
        chain.prepare(builtinsBlock, builtinsRate);
        ChainWith reference(latentType, 0.5);
        ASSERT_GT(reference.effect().getLatencySamples(), 0);

        for (int block = 0; block < 40; ++block)
        {
            // Up to block 19 the latent effect is second in the list of running effects, and from
            // block 20 on it is first. A dry line tied to that place would be swapped for another
            // here, and the samples would differ.
            if (block == 20)
            {
                tree.getChild(0).setProperty(ids::bypass, true, nullptr);
                chain.rebuildFromTree();
            }
            juce::AudioBuffer<float> a(2, builtinsBlock);
            ovra::test::fillNoise(a, static_cast<uint32_t>(block + 100), 0.5f);
            juce::AudioBuffer<float> b;
            b.makeCopyOf(a);
            chain.process(a, builtinsBlock, 0, nullptr);
            reference.process(b);
            // The comparison is exact, so it also relies on the 0 dB gain passing samples
            // unchanged.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < builtinsBlock; ++i)
                    ASSERT_EQ(a.getSample(ch, i), b.getSample(ch, i)) << "block " << block << " frame " << i;
        }
    }
}

// A chain that stops being heard drops what its effects hold (the render asks it when a tail
// ends): every built-in effect then gives what a fresh one gives.
TEST(EffectChainBuiltins, AChainThatWasEmptiedGivesWhatAFreshChainGives)
{
    for (const auto type : ovra::builtInEffectTypes())
    {
        SCOPED_TRACE(ovra::effectIdFromType(static_cast<int>(type)));
        ChainWith used(static_cast<int>(type));
        EXPECT_TRUE(used.chain.isEmptied()) << "a new chain holds nothing";
        juce::AudioBuffer<float> noise(2, builtinsBlock);
        ovra::test::fillNoise(noise, 3, 0.5f);
        // One block of noise is enough for the chain to count as not empty; emptyMemory() takes
        // that back with no call to rebuildFromTree().
        used.process(noise);
        EXPECT_FALSE(used.chain.isEmptied());
        used.chain.emptyMemory();
        EXPECT_TRUE(used.chain.isEmptied());

        ChainWith fresh(static_cast<int>(type));
        const auto heard = silenceThenProgramme(used, 0.5);
        const auto expected = silenceThenProgramme(fresh, 0.5);
        ASSERT_EQ(heard.size(), expected.size());
        for (size_t i = 0; i < heard.size(); ++i)
            ASSERT_EQ(heard[i], expected[i]) << "sample " << i;
    }
}
