// Blocks at rest: a block with the transport stopped, nothing sounding and nothing waiting
// leaves out the steps that would find nothing to do. Through the whole processor (the engine
// at the machine rate, the converter to the device rate), a scripted session gives the very
// samples and meter readings with the resting path as without it, and the blocks at rest did
// take it.
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/BlockRecord.h"
#include "support/EffectSlotTrees.h"
#include "support/EngineTestRig.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using ovra::PluginProcessor;

namespace
{
constexpr double deviceRate = 48000.0;
constexpr int restingDeviceBlock = 512;

struct Session
{
    Session()
    {
        processor.prepareToPlay(deviceRate, restingDeviceBlock);
        auto& engine = processor.getEngine();
        // Pads 0 and 1 play decaying tones of their own (a shift of a sample shows).
        for (int pad = 0; pad < 2; ++pad)
        {
            const int length = 3000;
            auto sound = std::make_unique<juce::AudioBuffer<float>>(1, length);
            for (int i = 0; i < length; ++i)
                sound->setSample(0, i,
                                 0.6f * std::exp(-i / 700.0f) *
                                     static_cast<float>(std::sin(0.07 * (pad + 1) * i + 0.3)));
            const juce::String id = "test:tone" + juce::String(pad);
            EXPECT_TRUE(engine.getSampleCache().insertProcessed(id, sound, engine.getEngineRate()).ok);
            processor.getPadManager().padParameters(pad).resetSampleInfo(id);
        }
    }

    ovra::AudioEngine& engine() { return processor.getEngine(); }

    void preview(int length)
    {
        auto sound = std::make_unique<juce::AudioBuffer<float>>(2, length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                sound->setSample(ch, i, 0.4f * static_cast<float>(std::sin(0.11 * i + ch)));
        auto& player = engine().getPreviewPlayer();
        player.beginRequest();
        player.publish(true, std::move(sound), engine().getEngineRate());
    }

    void metronome(int mode)
    {
        juce::ValueTree recorder{ovra::ids::recorder};
        recorder.setProperty(ovra::ids::metronomeMode, mode, nullptr);
        recorder.setProperty(ovra::ids::metronomeGain, 0.8, nullptr);
        engine().applyMetronomeSettings(recorder);
    }

    // One device block; its samples and then every meter's readings (taken, as the mixer
    // desk takes them) go to the record.
    void block(juce::MidiBuffer& midi, std::vector<float>& record)
    {
        juce::AudioBuffer<float> audio(2, restingDeviceBlock);
        audio.clear();
        processor.processBlock(audio, midi);
        ovra::test::recordBlock(engine(), audio, record);
    }

    PluginProcessor processor;
};

// What the session does before the block numbered b.
void script(Session& s, int b, juce::MidiBuffer& midi)
{
    auto& engine = s.engine();
    auto& transport = engine.getInternalTransport();
    switch (b)
    {
        case 10: engine.triggerPad(0, 0.9f); break;
        case 13: engine.setPadMuted(0, true); break; // the ramp glides while the tone sounds
        case 16: engine.setPadMuted(0, false); break;
        case 40: engine.triggerPad(1, 0.7f); break;
        case 42: engine.setPadMuted(1, true); break;
        case 60: engine.setPadMuted(1, false); break; // a mute ramp that moves in silence
        case 61: engine.triggerPad(1, 0.7f); break;
        case 80: s.metronome(2); break;
        case 82:
            transport.bpm.store(131.0);
            transport.playing.store(true);
            break;
        case 90: engine.triggerPad(0, 1.0f); break;
        case 110: transport.playing.store(false); break;
        case 130: s.preview(2500); break;
        case 160:
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(120)), 77);
            break;
        case 190: engine.previewMetronomeSound(); break;
        case 300:
        {
            auto slot = ovra::test::makeSlot("reverb", 7);
            ovra::test::EngineTestRig::setChain(engine.getRenderer().padChain(0), {slot});
            engine.triggerPad(0, 0.8f);
            break;
        }
        case 560: engine.triggerPad(0, 0.9f); break;
        case 600: engine.triggerPad(1, 0.9f); break;
        default: break;
    }
}

constexpr int sessionBlocks = 640;

std::vector<float> renderSession(bool skipsRest, int64_t& restingBlocks)
{
    Session s;
    s.engine().setSkipsRestingBlocks(skipsRest);
    std::vector<float> record;
    for (int b = 0; b < sessionBlocks; ++b)
    {
        juce::MidiBuffer midi;
        script(s, b, midi);
        s.block(midi, record);
    }
    restingBlocks = s.engine().restingBlocks();
    return record;
}

// The loudest sample of the blocks [first, last) of a record.
float loudestIn(const std::vector<float>& record, int first, int last)
{
    const size_t perBlock = 2 * restingDeviceBlock + ovra::test::recordedMeterTaps * 2 * 4 + 1;
    float loudest = 0.0f;
    for (int b = first; b < last; ++b)
        for (size_t i = 0; i < 2 * restingDeviceBlock; ++i)
            loudest = std::max(loudest, std::abs(record[static_cast<size_t>(b) * perBlock + i]));
    return loudest;
}
} // namespace

TEST(RestingBlock, AScriptedSessionGivesTheWholePathsSamplesAndMeterReadings)
{
    int64_t wholeRests = 0;
    int64_t fastRests = 0;
    const auto whole = renderSession(false, wholeRests);
    const auto fast = renderSession(true, fastRests);
    EXPECT_EQ(wholeRests, 0);
    EXPECT_GT(fastRests, sessionBlocks / 2) << "most of the session rests";
    ASSERT_EQ(fast.size(), whole.size());
    size_t firstDifference = fast.size();
    for (size_t i = 0; i < fast.size() && firstDifference == fast.size(); ++i)
        if (std::memcmp(&fast[i], &whole[i], sizeof(float)) != 0)
            firstDifference = i;
    EXPECT_EQ(firstDifference, fast.size()) << "the same bytes, samples and meters alike";

    // What the comparison covers sounds: the hits, the metronome, the preview, the note, the
    // click preview and the reverb's tail, and the hits after the long rests.
    for (const auto& [first, last] : {std::pair{10, 14}, {61, 64}, {83, 110}, {130, 134}, {160, 164},
                                      {190, 200}, {300, 304}, {560, 564}, {600, 604}})
        EXPECT_GT(loudestIn(whole, first, last), 0.01f) << "blocks " << first << " to " << last;
}

// Each case makes something happen in a processor at rest: the block it happens in (or the
// next) does not rest, and once everything has died away the blocks rest again.
TEST(RestingBlock, WhatSoundsOrWaitsEndsTheRestUntilItHasDiedAway)
{
    struct Case
    {
        const char* name;
        std::function<void(Session&, juce::MidiBuffer&)> happen;
        // The block after it has something to do too (a sound, a glide); a mute of a silent
        // pad is in force at once and leaves nothing for it.
        bool nextBlockToo = true;
    };
    const Case cases[] = {
        {"a pad hit", [](Session& s, juce::MidiBuffer&) { s.engine().triggerPad(0, 0.9f); }},
        {"a note from the host",
         [](Session&, juce::MidiBuffer& midi)
         { midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(100)), 5); }},
        {"a preview", [](Session& s, juce::MidiBuffer&) { s.preview(1000); }},
        {"a click preview", [](Session& s, juce::MidiBuffer&) { s.engine().previewMetronomeSound(); }},
        {"the transport starting",
         [](Session& s, juce::MidiBuffer&) { s.engine().getInternalTransport().playing.store(true); }},
        {"a mute", [](Session& s, juce::MidiBuffer&) { s.engine().setPadMuted(3, true); }, false},
        {"a master reverb's tail",
         [](Session& s, juce::MidiBuffer&)
         {
             auto slot = ovra::test::makeSlot("reverb", 9);
             ovra::test::EngineTestRig::setChain(s.engine().masterEffectChain(), {slot});
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Session s;
        std::vector<float> record;
        juce::MidiBuffer none;
        for (int b = 0; b < 4; ++b)
            s.block(none, record);
        const int64_t atRest = s.engine().restingBlocks();
        EXPECT_EQ(atRest, 4) << "a prepared processor with nothing to play rests from its first block";

        juce::MidiBuffer midi;
        c.happen(s, midi);
        s.block(midi, record);
        EXPECT_EQ(s.engine().restingBlocks(), atRest) << "the block takes the whole path";
        s.block(none, record);
        if (c.nextBlockToo)
        {
            EXPECT_EQ(s.engine().restingBlocks(), atRest) << "and so does the next";
        }

        s.engine().getInternalTransport().playing.store(false);
        s.engine().setPadMuted(3, false);
        s.engine().masterEffectChain().setTree(juce::ValueTree(ovra::ids::effectChain));
        s.engine().masterEffectChain().rebuildFromTree();
        const int64_t before = s.engine().restingBlocks();
        s.block(none, record);
        int blocks = 0;
        while (s.engine().restingBlocks() == before && blocks < 2000)
        {
            s.block(none, record);
            ++blocks;
        }
        EXPECT_LT(blocks, 2000) << "the processor comes to rest again";
        const int64_t again = s.engine().restingBlocks();
        for (int b = 0; b < 5; ++b)
            s.block(none, record);
        EXPECT_EQ(s.engine().restingBlocks(), again + 5) << "and stays at rest";
    }
}
