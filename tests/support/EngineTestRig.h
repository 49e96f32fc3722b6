#pragma once

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/SongSteps.h"
#include "support/RecordingMidiOutputPort.h"
#include "support/ScriptedMidiIntents.h"
#include "support/TestSynthInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

namespace ovra::test
{
// A prepared engine on a real pad manager, with a scripted MIDI intent source and a
// recording MIDI output port attached, for tests of the block render and what it calls.
// The output stage stays out of the way (16 bits), so samples are the pad path's own.
struct EngineTestRig : ::testing::Test
{
    static constexpr double defaultRate = 26040.0;

    explicit EngineTestRig(double rate = defaultRate, int blockSize = 512)
        : blockSize(blockSize)
    {
        engine.prepareToPlay(rate, blockSize);
        engine.applyEngineSetting(ids::engineBitDepth, 16);
        engine.setMidiIntentSource(&intents);
        engine.setMidiOutputPort(&port);
    }

    // Stores a constant sound and gives it to the pad.
    void giveConstantSound(int pad, const juce::String& id, float value = 0.5f, int samples = 26040)
    {
        auto sound = std::make_unique<juce::AudioBuffer<float>>(1, samples);
        juce::FloatVectorOperations::fill(sound->getWritePointer(0), value, samples);
        ASSERT_TRUE(engine.getSampleCache().insertProcessed(id, sound, engine.getEngineRate()).ok);
        pads.padParameters(pad).resetSampleInfo(id);
    }

    // Pads 0..count-1 each get their own constant sound, named prefix + pad.
    void giveConstantSounds(int count, float value = 0.5f, int samples = 26040,
                            const juce::String& prefix = "test:")
    {
        for (int pad = 0; pad < count; ++pad)
            giveConstantSound(pad, prefix + juce::String(pad), value, samples);
    }

    TestSynthInstance* installInstrument(int pad, int rootNote = 60,
                                         const TestSynthInstance::Options& options = {})
    {
        return installTestInstrument(engine.getInstrumentHost(), pad, rootNote, options);
    }

    // Renders one block (of the prepared size unless given) into the rig's output.
    void render(int samples = -1)
    {
        out.setSize(2, samples < 0 ? blockSize : samples, false, false, true);
        engine.renderBlock(out, midi);
    }

    // Renders one block into a buffer of the test's own (any channel count).
    void render(juce::AudioBuffer<float>& buffer) { engine.renderBlock(buffer, midi); }

    // Presses the pad through the MIDI intents and renders two blocks, so that the attack
    // fade is over; returns the last sample of the left channel (the pad's steady level).
    float steadyLevel(juce::AudioBuffer<float>& buffer, int pad = 0)
    {
        intents.pending.push_back({0, pad, 1.0f, true, -1});
        render(buffer);
        intents.pending.clear();
        render(buffer);
        return buffer.getSample(0, buffer.getNumSamples() - 1);
    }

    // Housekeeping long after every hold time: only renders that may still run and in-use
    // tests keep anything. Returns how many retired objects it freed.
    int housekeepLater() { return engine.runHousekeeping(Retirer::nowMs() + 3'600'000); }

    // The internal transport, playing or not, at a position and tempo.
    void transport(bool playing, double position = 0.0, double bpm = 120.0)
    {
        auto& t = engine.getInternalTransport();
        t.playing.store(playing);
        t.position.store(position);
        t.bpm.store(bpm);
    }

    std::vector<AudioEngine::RecorderPadEvent> drainRecorded()
    {
        std::vector<AudioEngine::RecorderPadEvent> events(AudioEngine::recorderRingCapacity);
        events.resize(
            static_cast<size_t>(engine.drainRecorderEvents(events.data(), static_cast<int>(events.size()))));
        return events;
    }

    // The pad events of the MIDI output that started (on) or ended (off) a note.
    std::vector<PadNoteEvent> padEvents(bool noteOn) const
    {
        std::vector<PadNoteEvent> found;
        for (const auto& e : port.padEvents)
            if (e.noteOn == noteOn)
                found.push_back(e);
        return found;
    }

    // How many note-ons (or note-offs) of the pad the MIDI output carried.
    int padNotes(int pad, bool noteOn) const
    {
        int count = 0;
        for (const auto& e : port.padEvents)
            count += (e.pad == pad && e.noteOn == noteOn) ? 1 : 0;
        return count;
    }

    // The slot of an active voice of the pad, or -1.
    int activeSlotOfPad(int pad) const
    {
        for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
            if (engine.getRenderer().voice(slot).isActive() && engine.getRenderer().voice(slot).getPad() == pad)
                return slot;
        return -1;
    }

    // How many voices of the pad are active.
    int activeVoicesOf(int pad) const
    {
        int count = 0;
        for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
            if (engine.getRenderer().voice(slot).isActive() && engine.getRenderer().voice(slot).getPad() == pad)
                ++count;
        return count;
    }

    // Gives a running chain one slot per tree (the way the effects controller does).
    static void setChain(EffectChain& chain, std::initializer_list<juce::ValueTree> slots)
    {
        juce::ValueTree tree(ids::effectChain);
        for (const auto& slot : slots)
            tree.appendChild(slot, nullptr);
        chain.setTree(tree);
        chain.rebuildFromTree();
    }

    // A stored mix named by a song step, built by the engine's chain registry; fill adds
    // the mix's entries. Mixes added earlier stay.
    const MixOverlay* buildOverlay(int mixId, const std::function<void(juce::ValueTree&)>& fill)
    {
        juce::ValueTree mix(ids::mix);
        mix.setProperty(ids::mixId, mixId, nullptr);
        fill(mix);
        mixes.appendChild(mix, nullptr);
        StepRecord record;
        record.mixRef = mixId;
        juce::ValueTree step(ids::step);
        SongSteps::writeStep(step, record);
        steps.appendChild(step, nullptr);
        engine.getChainRegistry().rebuild(steps, mixes, blockSize, engine.getEngineRate());
        return engine.getChainRegistry().findOverlay(mixId);
    }

    // One block rendered straight through the renderer, as a mix block or not, in spans
    // that start at the given offsets (one span over the block unless given).
    void renderSpans(juce::AudioBuffer<float>& buffer, bool mixBlock, const MixOverlay* mix,
                     std::initializer_list<int> splits = {})
    {
        buffer.clear();
        auto& renderer = engine.getRenderer();
        renderer.beginBlock({});
        int start = 0;
        const auto span = [&](int end)
        {
            renderer.renderSpan(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, end - start,
                                mixBlock, mix);
            start = end;
        };
        for (int split : splits)
            span(split);
        span(buffer.getNumSamples());
    }

    // True when every sample of the buffer is finite.
    static bool isFinite(const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite(buffer.getSample(ch, i)))
                    return false;
        return true;
    }

    const int blockSize;
    juce::ValueTree root{ids::projectState};
    PadManager pads{root};
    AudioEngine engine{pads};
    ScriptedMidiIntents intents;
    RecordingMidiOutputPort port;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> out{2, 512};
    // The stored mixes and song steps buildOverlay adds to.
    juce::ValueTree steps{ids::steps};
    juce::ValueTree mixes{ids::mixes};
};

// Gain of a level in decibels.
inline float dbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace ovra::test
