#pragma once

#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/PadSampleServices.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectDocument.h"
#include "support/MessagePump.h"
#include "support/ProcessorPadEditServices.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace ovra::test
{
// A whole processor with pads loaded from real WAV files through its loader, and the pad-edit
// services wired the way the machine face and main view wire them.
struct PadEditRig
{

    // A 24-bit WAV file of the given channels and length at the rate, written by fill.
    juce::File writeWav(const juce::String& name, int channels, int samples, double rate,
                        const std::function<float(int channel, int index)>& fill)
    {
        juce::AudioBuffer<float> audio(channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                audio.setSample(ch, i, fill(ch, i));
        const auto file = folder.file(name);
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
            new juce::FileOutputStream(file), rate, static_cast<unsigned>(channels), 24, {}, 0));
        EXPECT_NE(writer, nullptr);
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer(audio, 0, samples);
        return file;
    }

    // A loud decaying tone, peak near amplitude.
    juce::File writeTone(const juce::String& name, float amplitude = 0.5f, int samples = 26040,
                         int channels = 2, double rate = 26040.0)
    {
        return writeWav(name, channels, samples, rate,
                        [amplitude, samples](int ch, int i)
                        {
                            const double t = static_cast<double>(i) / samples;
                            return amplitude * static_cast<float>((1.0 - 0.5 * t) *
                                                                  std::sin(0.05 * i * (ch + 1) + 0.3 * ch));
                        });
    }

    void load(int pad, const juce::File& file)
    {
        const auto result = processor.getSampleLoader().loadSampleFile(pad, file);
        ASSERT_TRUE(result.ok) << result.error;
    }

    PadParameters& pad(int index) { return processor.getPadManager().padParameters(index); }
    juce::String idOf(int index) { return pad(index).sampleIdSnapshot(); }
    SampleCache& cache() { return processor.getEngine().getSampleCache(); }
    EditHistory& history() { return processor.getEditHistory(); }

    // Everything a pad edit may change: every pad's tree and the bytes of every sound a pad
    // names.
    struct World
    {
        std::vector<juce::ValueTree> trees;
        std::map<juce::String, juce::MemoryBlock> sounds;
    };

    World capture()
    {
        World world;
        for (int p = 0; p < 32; ++p)
        {
            world.trees.push_back(pad(p).getTree().createCopy());
            const auto id = idOf(p);
            if (const auto* sound = cache().getBuffer(id))
                world.sounds[id] = bytesOf(*sound);
        }
        return world;
    }

    static juce::MemoryBlock bytesOf(const juce::AudioBuffer<float>& sound)
    {
        juce::MemoryBlock block;
        for (int ch = 0; ch < sound.getNumChannels(); ++ch)
            block.append(sound.getReadPointer(ch),
                         sizeof(float) * static_cast<size_t>(sound.getNumSamples()));
        return block;
    }

    // Every pad tree equivalent and every named sound byte-identical (memcmp).
    void expectWorld(const World& expected, const juce::String& when)
    {
        for (int p = 0; p < 32; ++p)
            EXPECT_TRUE(pad(p).getTree().isEquivalentTo(expected.trees[static_cast<size_t>(p)]))
                << when << ": pad " << p << "\nnow:  " << pad(p).getTree().toXmlString()
                << "\nwant: " << expected.trees[static_cast<size_t>(p)].toXmlString();
        for (const auto& [id, bytes] : expected.sounds)
        {
            const auto* sound = cache().getBuffer(id);
            ASSERT_NE(sound, nullptr) << when << ": " << id;
            const auto now = bytesOf(*sound);
            ASSERT_EQ(now.getSize(), bytes.getSize()) << when << ": " << id;
            EXPECT_EQ(std::memcmp(now.getData(), bytes.getData(), bytes.getSize()), 0) << when << ": " << id;
        }
    }

    // Delivers messages until the predicate holds (at most ten seconds).
    static bool pumpUntil(const std::function<bool()>& done)
    {
        if (!pumpMessagesUntil(done))
            return false;
        deliverQueuedMessages();
        return true;
    }

    TempFolder folder;
    PluginProcessor processor;
    PadSampleServices services = processorPadEditServices(processor);
};
} // namespace ovra::test
