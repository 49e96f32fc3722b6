#pragma once

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "support/RecordingMidiOutputPort.h"
#include "support/ScriptedMidiIntents.h"
#include "support/TestSynthInstance.h"

#include <gtest/gtest.h>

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

    const int blockSize;
    juce::ValueTree root{ids::projectState};
    PadManager pads{root};
    AudioEngine engine{pads};
    ScriptedMidiIntents intents;
    RecordingMidiOutputPort port;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> out{2, 512};
};
} // namespace ovra::test
