/*
 * Renders blocks through the engine and checks what arrives on the pad and group buses. Hits go
 * into intents.pending, render turns them into voices, and a pad's sound runs through its strip
 * and effect chain into its group, which has a strip and an output route of its own. The PadBuses
 * fixture holds one table of strip values that a test edits and hands over with setStripValues, as
 * a jump (true) or a glide (false). Further tests cover latency matching, tails, sidechain keys,
 * mix overlays and stems.
 */
#include "engine/AudioEngine.h"

#include "model/Identifiers.h"
#include "model/SongSteps.h"
#include "support/EffectSlotTrees.h"
#include "support/EngineTestRig.h"
#include "support/TestSynthInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double padRendererRate = ovra::test::EngineTestRig::defaultRate;
constexpr int padRendererBlock = 512;

// These checks read the pad and group buses themselves; the rig keeps the machine's output
// stage out of them.
struct PadBuses : ovra::test::EngineTestRig
{
    // Rows start at the neutral values, so a test that changes one entry and hands over the table
    // changes nothing else.
    PadBuses() { rows.fill(ovra::ChannelStrip::neutralValues); }

    // Pads 0 and 1 in groups 1 and 2; group 2 alone on outputs 2-3.
    void splitTwoGroups()
    {
        giveConstantSound(0, "test:a", 0.5f);
        giveConstantSound(1, "test:b", 0.25f);
        pads.padParameters(0).setMixGroup(1);
        pads.padParameters(1).setMixGroup(2);
        // A route is a first output channel and a channel count. Index 2 is group 2, which goes to
        // outputs 2 and 3; the other entries stay on 0 and 1.
        std::array<std::pair<int, int>, 33> routes;
        routes.fill({0, 2});
        routes[2] = {2, 2};
        engine.setOutputAssignments(routes);
        // If routed groups stayed in the main output, group 2 would also sound on outputs 0 and 1
        // and the two groups could not be told apart.
        engine.setRoutedChannelsStayInMain(false);
    }

    // Pad 0 through a strongly shaped strip and a chain: a short hit rings on after its
    // sound ends. Returns once the voice has ended.
    void ringingHit(juce::AudioBuffer<float>& buffer)
    {
        // The set-up runs once. A second call only plays another hit, so it does not replace the
        // chain and end a tail that way.
        if (!ringing)
        {
            // 600 samples outlast one block of 512 and end 88 samples into the next, which is why
            // two blocks are rendered before the voices are counted.
            giveConstantSound(0, "test:short", 0.5f, 600);
            rows[0][ovra::ChannelStrip::eqLowDb] = 12.0f;
            rows[0][ovra::ChannelStrip::eqHighMidDb] = -12.0f;
            engine.getRenderer().setStripValues(rows, true);
            setChain(engine.padEffectChain(0), {ovra::test::makeGainSlot(1, 0.0)});
            ringing = true;
        }
        intents.pending.push_back({0, 0, 1.0f, true, -1});
        render(buffer);
        intents.pending.clear();
        render(buffer); // the hit ends in here
        EXPECT_EQ(engine.countActiveVoices(), 0);
    }

    // A silent channel gives -1, so a missing sound cannot pass as one that starts at sample 0.
    static int firstSound(const juce::AudioBuffer<float>& buffer, int channel)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample(channel, i) != 0.0f)
                return i;
        return -1;
    }

    ovra::PadRenderer::StripRows rows{};
    bool ringing = false;
};

using ovra::test::dbToGain;

// Builds the entry that gives one pad its own effect in a mix; the target and the index together
// name the pad.
juce::ValueTree padFx(int pad, juce::ValueTree slot)
{
    juce::ValueTree entry(ovra::ids::mixFx);
    entry.setProperty(ovra::ids::fxTarget, "pad", nullptr);
    entry.setProperty(ovra::ids::index, pad, nullptr);
    entry.appendChild(slot, nullptr);
    return entry;
}

juce::ValueTree padFader(int pad, double fader)
{
    juce::ValueTree entry(ovra::ids::padMix);
    entry.setProperty(ovra::ids::index, pad, nullptr);
    entry.setProperty(ovra::ids::stripFader, fader, nullptr);
    return entry;
}

// Keeps what the renderer hands a stem export.
struct RecordingStemSink final : ovra::IStemSink
{
    // The last left sample is kept by value, since the source buffer is a reference the sink does
    // not own.
    struct Span
    {
        int index;
        int start;
        int frames;
        float lastLeft;
    };
    void beginBlock(int) override {}
    void writeGroupStem(int group, const juce::AudioBuffer<float>& source, int start, int frames) override
    {
        // source begins at the span itself, so its last sample is at frames - 1, and start only
        // says where the span lies in the block. With start 100 and 412 frames, index 411 is
        // sample 511 of the block.
        groups.push_back({group, start, frames, source.getSample(0, frames - 1)});
    }
    void writePadStem(int pad, const juce::AudioBuffer<float>& source, int start, int frames) override
    {
        pads.push_back({pad, start, frames, source.getSample(0, frames - 1)});
    }
    std::vector<Span> groups;
    std::vector<Span> pads;
};
} // namespace

TEST_F(PadBuses, PadStripGainAndFaderShowOnTheOutputAndItsMeters)
{
    giveConstantSound(0, "test:dc", 0.25f);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, padRendererBlock);
    render(out);
    // The block's last sample lies past the voice's short fade-in, so it holds the steady level
    // that the ratios below refer to.
    const float plain = out.getSample(0, padRendererBlock - 1);
    ASSERT_GT(plain, 0.0f);
    auto& renderer = engine.getRenderer();
    EXPECT_NEAR(renderer.meter(ovra::PadRenderer::padMeter(0)).leftPeak.load(), plain, 1.0e-6f);

    struct Case
    {
        float inputGainDb;
        float fader;
        float expectedRatio;
    };
    // 6 dB is a factor of about 1.995. The last case multiplies both stages: 2 * 10^(-6 / 20) is
    // about 1.002.
    const Case cases[] = {{6.0f, 1.0f, std::pow(10.0f, 6.0f / 20.0f)},
                          {0.0f, 0.5f, 0.5f},
                          {-6.0f, 2.0f, 2.0f * std::pow(10.0f, -6.0f / 20.0f)}};
    for (const auto& c : cases)
    {
        rows[0][ovra::ChannelStrip::inputGainDb] = c.inputGainDb;
        rows[0][ovra::ChannelStrip::faderGain] = c.fader;
        renderer.setStripValues(rows, true);
        // The meters hold their peak until cleared; without this a louder earlier block would hide
        // the level of a quieter case.
        renderer.meter(ovra::PadRenderer::padMeter(0)).clear();
        renderer.meter(ovra::PadRenderer::padPreFaderMeter(0)).clear();
        render(out);
        const float shaped = out.getSample(0, padRendererBlock - 1);
        EXPECT_NEAR(shaped / plain, c.expectedRatio, 1.0e-3f) << c.inputGainDb << " dB, fader " << c.fader;
        EXPECT_NEAR(renderer.meter(ovra::PadRenderer::padMeter(0)).leftPeak.load(), shaped, 1.0e-4f);
        // Dividing by the fader gives back the level in front of it, which still includes the
        // input gain.
        EXPECT_NEAR(renderer.meter(ovra::PadRenderer::padPreFaderMeter(0)).leftPeak.load(), shaped / c.fader,
                    1.0e-4f);
    }
}

TEST_F(PadBuses, EqualiserBoostChangesThePadsSound)
{
    giveConstantSound(0, "test:dc", 0.25f);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, padRendererBlock);
    render(out);
    const float plain = out.getSample(0, padRendererBlock - 1);
    rows[0][ovra::ChannelStrip::eqLowDb] = 12.0f;
    engine.getRenderer().setStripValues(rows, true);
    // The shelf needs time to settle on a constant signal, so the level is read only after a
    // second block.
    render(out);
    render(out);
    EXPECT_GT(out.getSample(0, padRendererBlock - 1), plain * 1.5f)
        << "a low shelf boost lifts a constant signal";
}

TEST_F(PadBuses, GroupFaderAtZeroSilencesOnlyThatGroup)
{
    splitTwoGroups();
    rows[ovra::PadRenderer::groupRow(2)][ovra::ChannelStrip::faderGain] = 0.0f;
    engine.getRenderer().setStripValues(rows, true);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    juce::AudioBuffer<float> out(4, padRendererBlock);
    render(out);
    EXPECT_GT(out.getMagnitude(0, 0, padRendererBlock), 0.1f);
    EXPECT_EQ(out.getMagnitude(2, 0, padRendererBlock), 0.0f);
    EXPECT_EQ(out.getMagnitude(3, 0, padRendererBlock), 0.0f);
    auto& renderer = engine.getRenderer();
    // The meter before the fader still shows group 2's signal, which proves that the fader, and
    // not a missing hit, made the outputs silent.
    EXPECT_GT(renderer.meter(ovra::PadRenderer::groupPreFaderMeter(2)).leftPeak.load(), 0.0f);
    EXPECT_EQ(renderer.meter(ovra::PadRenderer::groupMeter(2)).leftPeak.load(), 0.0f);
    EXPECT_GT(renderer.meter(ovra::PadRenderer::groupMeter(1)).leftPeak.load(), 0.0f);
}

TEST_F(PadBuses, GlidingFaderReachesItsTargetAfterTheRamp)
{
    giveConstantSound(0, "test:dc", 0.25f);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, padRendererBlock);
    render(out);
    const float plain = out.getSample(0, padRendererBlock - 1);
    rows[0][ovra::ChannelStrip::faderGain] = 0.5f;
    // Passing false asks for a glide. It takes longer than one block of 512 samples but no more
    // than two, so the first block ends between the two levels and the second on the target.
    engine.getRenderer().setStripValues(rows, false);
    render(out);
    const float midway = out.getSample(0, padRendererBlock - 1);
    EXPECT_LT(midway, plain);
    EXPECT_GT(midway, plain * 0.5f + 1.0e-4f) << "an even update glides instead of jumping";
    render(out);
    EXPECT_NEAR(out.getSample(0, padRendererBlock - 1), plain * 0.5f, 1.0e-5f);
}

TEST_F(PadBuses, InstrumentLatencyIsMatchedByTheOtherGroup)
{
    splitTwoGroups();
    const int latency = 100;
    ovra::test::TestSynthInstance::Options slow;
    slow.latencySamples = latency;
    // The instrument takes over pad 0 and sounds 100 samples late, which delays group 1 by that
    // much; group 2 has to be held back to match.
    ASSERT_NE(ovra::test::installTestInstrument(engine.getInstrumentHost(), 0, 60, slow), nullptr);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    juce::AudioBuffer<float> out(4, padRendererBlock);
    render(out);
    const int early = firstSound(out, 0);
    const int other = firstSound(out, 2);
    EXPECT_EQ(early, latency) << "the instrument's own latency";
    // The voice's first sample is at zero gain (its fade-in), so it is heard one sample later.
    EXPECT_EQ(other, latency + 1) << "the undelayed group waits for the delayed pad";
    // A group's delay is the largest group latency less its own: 100 - 0 for group 2 and 100 - 100
    // for group 1.
    EXPECT_EQ(engine.getRenderer().getLatencyCompensator().groupDelay(2), latency);
    EXPECT_EQ(engine.getRenderer().getLatencyCompensator().groupDelay(1), 0);
}

TEST_F(PadBuses, PadsOfOneGroupAreLinedUpWithItsSlowestPad)
{
    giveConstantSound(0, "test:a", 0.5f);
    giveConstantSound(1, "test:b", 0.25f);
    pads.padParameters(0).setMixGroup(1);
    pads.padParameters(1).setMixGroup(1);
    ovra::test::TestSynthInstance::Options slow;
    slow.latencySamples = 64;
    ASSERT_NE(ovra::test::installTestInstrument(engine.getInstrumentHost(), 0, 60, slow), nullptr);
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, padRendererBlock);
    render(out);
    // Within one group the fast pad waits for the slow one: 64 - 0 for pad 1 and 64 - 64 for pad
    // 0.
    EXPECT_EQ(engine.getRenderer().getLatencyCompensator().padDelay(1), 64);
    EXPECT_EQ(engine.getRenderer().getLatencyCompensator().padDelay(0), 0);
    EXPECT_GE(firstSound(out, 0), 64);
}

TEST_F(PadBuses, SidechainKeysCarryASubscribedPadsMonoSumOneBlockLater)
{
    giveConstantSound(3, "test:dc", 0.25f);
    giveConstantSound(4, "test:dc", 0.25f);
    pads.padParameters(3).setMixGroup(1);
    pads.padParameters(4).setMixGroup(2);
    auto& keys = engine.getSidechainKeyBus();
    // Keys 0 to 31 belong to the pads and group n has key 31 + n, so group 1 is key 32. Both kinds
    // together make up the 64 channels checked below.
    keys.subscribe(3);
    keys.subscribe(31 + 1);
    intents.pending.push_back({0, 3, 1.0f, true, -1});
    intents.pending.push_back({0, 4, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, padRendererBlock);
    render(out);
    const auto& written = keys.getWritten();
    ASSERT_EQ(written.getNumChannels(), 64);
    EXPECT_GT(written.getSample(3, padRendererBlock - 1), 0.0f);
    EXPECT_EQ(written.getMagnitude(4, 0, padRendererBlock), 0.0f) << "pad 4 sounds, but nobody reads its key";
    EXPECT_EQ(written.getMagnitude(31 + 2, 0, padRendererBlock), 0.0f) << "nor group 2's";
    EXPECT_GT(written.getSample(31 + 1, padRendererBlock - 1), 0.0f) << "group 1's key";
    // Copied before the next render, since written is a reference into the bus, whose contents
    // change with each block.
    const float key = written.getSample(3, padRendererBlock - 1);
    EXPECT_EQ(keys.getReadable().getMagnitude(3, 0, padRendererBlock), 0.0f)
        << "not readable in its own block";

    // The next block's chains read what this one wrote.
    intents.pending.clear();
    render(out);
    const float* heard = keys.readKey(3, 0, padRendererBlock);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard[padRendererBlock - 1], key);
    keys.unsubscribe(3);
    keys.unsubscribe(31 + 1);
}

TEST_F(PadBuses, APadsChainShapesOnlyThatPad)
{
    splitTwoGroups();
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    juce::AudioBuffer<float> out(4, padRendererBlock);
    render(out);
    const float plainPad0 = out.getSample(0, padRendererBlock - 1);
    const float plainPad1 = out.getSample(2, padRendererBlock - 1);

    setChain(engine.padEffectChain(0), {ovra::test::makeGainSlot(1, -6.0)});
    render(out); // the new gain ramps in over its first block
    render(out);
    EXPECT_NEAR(out.getSample(0, padRendererBlock - 1), plainPad0 * dbToGain(-6.0f), 1.0e-5f);
    // Compared exactly: pad 1 has no chain, so its samples may not change by even a rounding step.
    EXPECT_EQ(out.getSample(2, padRendererBlock - 1), plainPad1);
}

TEST_F(PadBuses, TailsRingThroughTheChainAfterTheVoiceAndStopBelowTheThreshold)
{
    // A short hit through a strongly shaped strip: the equaliser rings on after the sound
    // ends, and only a pad whose chain holds an effect keeps rendering it.
    giveConstantSound(0, "test:short", 0.5f, 600);
    giveConstantSound(1, "test:short2", 0.5f, 600);
    pads.padParameters(1).setMixGroup(2);
    std::array<std::pair<int, int>, 33> routes;
    routes.fill({0, 2});
    routes[2] = {2, 2};
    engine.setOutputAssignments(routes);
    engine.setRoutedChannelsStayInMain(false);
    // Both pads get the same strip, so the chain on pad 0 is what accounts for the difference
    // between their tails.
    for (int pad : {0, 1})
    {
        rows[static_cast<size_t>(pad)][ovra::ChannelStrip::eqLowDb] = 12.0f;
        rows[static_cast<size_t>(pad)][ovra::ChannelStrip::eqHighMidDb] = -12.0f;
    }
    engine.getRenderer().setStripValues(rows, true);
    // A gain of 0 dB leaves the sound alone; the effect counts only by being there, which lets the
    // pad render on after its voice.
    setChain(engine.padEffectChain(0), {ovra::test::makeGainSlot(1, 0.0)});

    intents.pending.push_back({0, 0, 1.0f, true, -1});
    intents.pending.push_back({0, 1, 1.0f, true, -1});
    juce::AudioBuffer<float> out(4, padRendererBlock);
    render(out);
    intents.pending.clear();
    render(out); // the hits end in here
    ASSERT_EQ(engine.countActiveVoices(), 0);
    const auto& renderer = engine.getRenderer();

    render(out);
    EXPECT_GT(out.getMagnitude(0, 0, padRendererBlock), 0.0f) << "pad 0 rings on through its chain";
    EXPECT_EQ(out.getMagnitude(2, 0, padRendererBlock), 0.0f) << "pad 1 has no effect: no tail";

    int blocks = 0;
    // The bound of 300 blocks keeps a tail that does not fade from hanging the test.
    while (out.getMagnitude(0, 0, padRendererBlock) > 0.0f && blocks < 300)
    {
        render(out);
        ++blocks;
    }
    EXPECT_EQ(out.getMagnitude(0, 0, padRendererBlock), 0.0f);
    EXPECT_LT(blocks * padRendererBlock, renderer.getTailLength()) << "it fell silent before the 4 s budget";
    for (int block = 0; block < 3; ++block)
    {
        render(out);
        EXPECT_EQ(out.getMagnitude(0, 0, padRendererBlock), 0.0f) << "the tail stopped for good";
    }
    EXPECT_EQ(renderer.getTailLength(), static_cast<int>(4 * padRendererRate));
    EXPECT_EQ(renderer.getFadeLength(), static_cast<int>(0.005 * padRendererRate));
}

TEST_F(PadBuses, RebuildingEveryChainEndsTheTailsWithTheNextBlock)
{
    juce::AudioBuffer<float> out(2, padRendererBlock);
    ringingHit(out);
    // This first hit is the comparison case: without a rebuild the tail sounds in the following
    // block, so the silence further down is the rebuild's doing.
    render(out);
    ASSERT_GT(out.getMagnitude(0, 0, padRendererBlock), 0.0f) << "the tail rings on";

    ringingHit(out);
    engine.rebuildAllEffectChains();
    render(out);
    EXPECT_EQ(out.getMagnitude(0, 0, padRendererBlock), 0.0f) << "the next block ended the tail";
    render(out);
    EXPECT_EQ(out.getMagnitude(0, 0, padRendererBlock), 0.0f);
}

TEST_F(PadBuses, AMixBlockRendersWithTheMixsChainsAndStrips)
{
    giveConstantSound(0, "test:dc", 0.5f);
    juce::AudioBuffer<float> out(2, padRendererBlock);
    const float plain = steadyLevel(out);
    ASSERT_GT(plain, 0.0f);

    // The live chain has -20 dB and the mix's has -6 dB, factors of 0.1 and about 0.5, so the
    // level shows which of them was used.
    setChain(engine.padEffectChain(0), {ovra::test::makeGainSlot(1, -20.0)});
    const auto* withChain =
        buildOverlay(3, [](juce::ValueTree& mix)
                     { mix.appendChild(padFx(0, ovra::test::makeGainSlot(7, -6.0)), nullptr); });
    ASSERT_NE(withChain, nullptr);
    ASSERT_NE(withChain->findPadChain(0), nullptr);
    // The first block may still carry the gain's ramp, so the second one is read; the way back to
    // the live chain below also takes two.
    renderSpans(out, true, withChain);
    renderSpans(out, true, withChain);
    EXPECT_NEAR(out.getSample(0, padRendererBlock - 1), plain * dbToGain(-6.0f), 1.0e-5f)
        << "the mix's own chain replaces the pad's";

    // A null overlay with the mix flag set is not the live case: the pad's own -20 dB chain stays
    // out and the plain level returns.
    renderSpans(out, true, nullptr);
    EXPECT_NEAR(out.getSample(0, padRendererBlock - 1), plain, 1.0e-6f)
        << "a mix block without a record: no chain";

    renderSpans(out, false, nullptr);
    renderSpans(out, false, nullptr);
    EXPECT_NEAR(out.getSample(0, padRendererBlock - 1), plain * dbToGain(-20.0f), 1.0e-5f);
}

TEST_F(PadBuses, EnteringLeavingOrSwitchingMixesJumpsTheStrips)
{
    giveConstantSound(0, "test:dc", 0.5f);
    juce::AudioBuffer<float> out(2, padRendererBlock);
    const float plain = steadyLevel(out);

    // The live table glides towards 0.25, but the mix takes over at once.
    rows[0][ovra::ChannelStrip::faderGain] = 0.25f;
    // After a glide request the live fader would still be near 1.0 at the next block's first
    // sample, so finding 0.5 there means the strip jumped to the mix's value.
    engine.getRenderer().setStripValues(rows, false);
    const auto* half =
        buildOverlay(1, [](juce::ValueTree& mix) { mix.appendChild(padFader(0, 0.5), nullptr); });
    ASSERT_NE(half, nullptr);
    renderSpans(out, true, half);
    EXPECT_NEAR(out.getSample(0, 0), plain * 0.5f, 1.0e-5f);

    const auto* quiet =
        buildOverlay(2, [](juce::ValueTree& mix) { mix.appendChild(padFader(0, 0.1), nullptr); });
    ASSERT_NE(quiet, nullptr);
    // Looked up again after the second overlay was built, so that the comparison does not rest on
    // a pointer obtained before it.
    half = engine.getChainRegistry().findOverlay(1);
    ASSERT_NE(half->getSerial(), quiet->getSerial());
    renderSpans(out, true, quiet);
    EXPECT_NEAR(out.getSample(0, 0), plain * 0.1f, 1.0e-5f) << "another mix: jump";

    // The live fader arrives at its target of 0.25 at once, although no live block has been
    // rendered since its glide was requested.
    renderSpans(out, false, nullptr);
    EXPECT_NEAR(out.getSample(0, 0), plain * 0.25f, 1.0e-5f) << "back to the live values at once";
}

TEST_F(PadBuses, ATailEndsWhenThePadRendersThroughAnotherChain)
{
    giveConstantSound(0, "test:short", 0.5f, 300);
    // Built before the hit, so that between the two renders only the chain the pad goes through
    // changes.
    const auto* overlay =
        buildOverlay(4, [](juce::ValueTree& mix)
                     { mix.appendChild(padFx(0, ovra::test::makeGainSlot(7, 0.0)), nullptr); });
    ASSERT_NE(overlay, nullptr);
    setChain(engine.padEffectChain(0), {ovra::test::makeGainSlot(1, 0.0)});
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, padRendererBlock);
    render(out);
    const auto& renderer = engine.getRenderer();
    // The sound's 300 samples end inside this block, so the tail is already running, tied to the
    // id of the chain it rings through.
    ASSERT_GT(renderer.getPadTail(0), 0);
    ASSERT_EQ(renderer.getTailChainId(0), engine.padEffectChain(0).getChainId());

    renderSpans(out, true, overlay);
    EXPECT_EQ(renderer.getPadTail(0), 0) << "the mix's chain is another object";
}

// A pad that plays straight on its group's bus: a fader that takes a tiny negative sample to
// -0.0 leaves +0.0 on the group bus, as a group bus that started cleared would hold.
TEST_F(PadBuses, APadPlayingOnItsGroupBusLeavesNoNegativeZeroThere)
{
    // denorm_min is the smallest float above zero; a quarter of it rounds to zero and keeps its
    // sign, which gives -0.0. Since -0.0 == 0.0 holds, the checks below need signbit to tell the
    // two apart.
    giveConstantSound(0, "test:tiny", -std::numeric_limits<float>::denorm_min());
    rows[0][ovra::ChannelStrip::faderGain] = 0.25f;
    engine.getRenderer().setStripValues(rows, true);
    RecordingStemSink sink;
    engine.setStemSink(&sink);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    juce::AudioBuffer<float> out(2, padRendererBlock);
    render(out);
    intents.pending.clear();
    render(out);
    engine.setStemSink(nullptr);

    ASSERT_FALSE(sink.pads.empty());
    ASSERT_EQ(sink.pads.back().lastLeft, 0.0f);
    // The pad's own stem has to hold -0.0 first, or the check on the group would prove nothing.
    ASSERT_TRUE(std::signbit(sink.pads.back().lastLeft)) << "the fader takes the pad's sample to -0.0";
    ASSERT_FALSE(sink.groups.empty());
    EXPECT_EQ(sink.groups.back().lastLeft, 0.0f);
    EXPECT_FALSE(std::signbit(sink.groups.back().lastLeft));
}

TEST_F(PadBuses, TheStemSinkReceivesEverySoundingPadAndGroupPerSpan)
{
    splitTwoGroups();
    RecordingStemSink sink;
    engine.setStemSink(&sink);
    // Both hits start at offset 100, which splits the block into two spans; the silent first 100
    // samples bring no call to the sink.
    intents.pending.push_back({100, 0, 1.0f, true, -1});
    intents.pending.push_back({100, 1, 1.0f, true, -1});
    juce::AudioBuffer<float> out(4, padRendererBlock);
    render(out);
    engine.setStemSink(nullptr);

    ASSERT_EQ(sink.pads.size(), 2u) << "nothing sounded before sample 100";
    EXPECT_EQ(sink.pads[0].index, 0);
    EXPECT_EQ(sink.pads[1].index, 1);
    EXPECT_EQ(sink.pads[0].start, 100);
    EXPECT_EQ(sink.pads[0].frames, padRendererBlock - 100);
    ASSERT_EQ(sink.groups.size(), 2u);
    EXPECT_EQ(sink.groups[0].index, 1);
    EXPECT_EQ(sink.groups[1].index, 2);
    EXPECT_EQ(sink.groups[1].start, 100);
    // Each group has its outputs to itself, so the stem's last sample and the output's must be the
    // same float.
    EXPECT_EQ(sink.groups[0].lastLeft, out.getSample(0, padRendererBlock - 1));
    EXPECT_EQ(sink.groups[1].lastLeft, out.getSample(2, padRendererBlock - 1));

    render(out);
    EXPECT_EQ(sink.pads.size(), 2u) << "cleared: nothing more";
}

namespace
{
// A strip value set while its pad is silent, and the first hit after it.
struct SilentChange
{
    const char* name;
    bool group;              // the value of the pad's group strip, else the pad's own
    int value;               // ChannelStrip::ValueIndex
    float setting;
};

// Renders a hit of pad 0 (a steady sound in group 2) after `setValues` was called while the
// pad was silent, jump or glide, and some silent blocks; returns the hit's first block.
std::vector<float> hitAfterSilentChange(const SilentChange& change, bool jump, int silentBlocks)
{
    // GoogleTest fixtures are abstract until TestBody is defined. An empty one lets the rig be
    // created by hand, so each call gets a fresh engine and two runs can differ in the jump flag
    // alone.
    struct Rig : PadBuses
    {
        void TestBody() override {}
    } rig;
    rig.giveConstantSound(0, "test:steady", 0.25f, 26040);
    rig.pads.padParameters(0).setMixGroup(2);
    juce::AudioBuffer<float> out(2, padRendererBlock);
    // The pad has sounded and fallen silent before: its strips were in use.
    rig.intents.pending.push_back({0, 0, 1.0f, true, -1});
    rig.render(out);
    rig.intents.pending.clear();
    rig.engine.stopAllVoices();
    // The stopped voice needs time to die away before the value changes, because a strip that is
    // still sounding would glide.
    for (int b = 0; b < 4; ++b)
        rig.render(out);
    // Pad rows and group rows share one table: pad 0 is row 0, and groupRow gives the row of group
    // 2's strip.
    const int row = change.group ? ovra::PadRenderer::groupRow(2) : 0;
    rig.rows[static_cast<size_t>(row)][static_cast<size_t>(change.value)] = change.setting;
    rig.engine.getRenderer().setStripValues(rig.rows, jump);
    for (int b = 0; b < silentBlocks; ++b)
        rig.render(out);
    rig.intents.pending.push_back({0, 0, 1.0f, true, -1});
    rig.render(out);
    // Returns the left channel as a copy, because the buffer and the rig end with this function.
    return {out.getReadPointer(0), out.getReadPointer(0) + padRendererBlock};
}
} // namespace

// Every value of a pad's strip and of its group's, moved while nothing sounds on it (a fader on
// the desk), is in force from the next hit's first sample: the hit sounds as if the value had
// jumped, whether the next hit comes at once or seconds later.
TEST(SilentStripChange, AValueSetWhileThePadIsSilentIsInForceFromTheNextHitsFirstSample)
{
    using S = ovra::ChannelStrip;
    const SilentChange changes[] = {
        {"pad fader", false, S::faderGain, 0.125f},    {"pad gain", false, S::inputGainDb, -9.0f},
        {"pad high", false, S::eqHighDb, -12.0f},       {"pad high mid", false, S::eqHighMidDb, 12.0f},
        {"pad low mid", false, S::eqLowMidDb, -12.0f},  {"pad low", false, S::eqLowDb, 12.0f},
        {"pad compressor", false, S::compAmount, 1.0f}, {"group fader", true, S::faderGain, 0.125f},
        {"group gain", true, S::inputGainDb, -9.0f},    {"group low", true, S::eqLowDb, 12.0f},
        {"group compressor", true, S::compAmount, 1.0f},
    };
    for (const auto& change : changes)
        for (const int silentBlocks : {0, 1, 150})
        {
            SCOPED_TRACE(testing::Message() << change.name << ", " << silentBlocks << " silent blocks");
            // The jumped run is the reference. With 0 silent blocks the new value first meets a
            // render in the hit's own block, while 150 blocks leave a glide plenty of time to
            // finish; both must sound the same.
            const auto jumped = hitAfterSilentChange(change, true, silentBlocks);
            const auto glided = hitAfterSilentChange(change, false, silentBlocks);
            float largest = 0.0f;
            // The largest difference over the whole block is taken, since a leftover glide would
            // show most at its start and fade out later.
            for (size_t i = 0; i < jumped.size(); ++i)
                largest = std::max(largest, std::abs(jumped[i] - glided[i]));
            EXPECT_LE(largest, 1.0e-6f) << "first samples " << glided[8] << " against " << jumped[8];
        }
}

// A pad un-muted while silent plays its next hit at full level from the first sample, muted
// while silent it does not sound at all; a pad that sounds glides.
TEST_F(PadBuses, AMuteChangedWhileThePadIsSilentIsInForceFromTheNextHit)
{
    giveConstantSound(0, "test:steady", 0.25f, 26040);
    juce::AudioBuffer<float> out(2, padRendererBlock);
    const float open = steadyLevel(out);
    engine.stopAllVoices();
    render(out);

    engine.setPadMuted(0, true);
    render(out);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    render(out);
    intents.pending.clear();
    EXPECT_EQ(out.getMagnitude(0, 0, padRendererBlock), 0.0f) << "muted while silent: no sound at all";
    engine.stopAllVoices();
    render(out);

    engine.setPadMuted(0, false);
    // No block is rendered between un-muting and this hit, so the change first takes effect in the
    // block that starts the sound.
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    render(out);
    intents.pending.clear();
    // The voice's own 1.5 ms fade-in aside, the hit sounds at its full level.
    EXPECT_NEAR(out.getSample(0, 100), open, 1.0e-6f) << "un-muted while silent: full level at once";

    engine.setPadMuted(0, true);
    // The voice is sounding this time, so the mute may not cut it off at once; sample 100 lies
    // inside the ramp, below the open level and above zero.
    render(out);
    EXPECT_GT(out.getSample(0, 100), 0.0f) << "muted while it sounds: it glides down";
    EXPECT_LT(out.getSample(0, 100), open);
}
