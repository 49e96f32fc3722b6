// Floppy image encode and decode, and the export dry run the main view runs for a full kit.
#include "disk/DiskImageBuilders.h"
#include "disk/HfeCodec.h"
#include "disk/Sp12ExportPlan.h"
#include "disk/Sp12Image.h"
#include "model/Identifiers.h"
#include "project/ProjectBundle.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using namespace ovra;

// The seed is fixed, so each run works on the same bytes and timings can be compared.
juce::MemoryBlock randomPayload()
{
    juce::MemoryBlock payload(disk::sp12PayloadSize, true);
    juce::Random random(42);
    auto* bytes = static_cast<uint8_t*>(payload.getData());
    for (size_t i = 0; i < payload.getSize(); ++i)
        bytes[i] = static_cast<uint8_t>(random.nextInt(256));
    return payload;
}

void hfeEncode(benchmark::State& state)
{
    const auto payload = randomPayload();
    // Lives outside the loop, so every pass encodes into the same block.
    juce::MemoryBlock image;
    for (auto _ : state)
    {
        disk::encodeHfe(payload, image);
        benchmark::DoNotOptimize(image.getData());
    }
}
BENCHMARK(hfeEncode)->Unit(benchmark::kMillisecond);

void hfeDecode(benchmark::State& state)
{
    juce::MemoryBlock image;
    // Encoding happens once, before the timed loop, so the time covers decoding alone.
    disk::encodeHfe(randomPayload(), image);
    juce::MemoryBlock payload;
    for (auto _ : state)
    {
        disk::decodeHfe(image, payload, nullptr);
        benchmark::DoNotOptimize(payload.getData());
    }
}
BENCHMARK(hfeDecode)->Unit(benchmark::kMillisecond);

// A project with a 1.5 s sound at 44.1 kHz on each of its 32 pads, two segments and a song.
project::ProjectBundle fullProject()
{
    // The bundle describes each pad twice, as a node in the state tree and as an audio entry in
    // bundle.pads. Both use bank 0 to 3 and pad 0 to 7, so the two must stay in step.
    project::ProjectBundle bundle;
    juce::ValueTree state(ids::projectState);
    juce::ValueTree pads(ids::pads);
    for (int b = 0; b < 4; ++b)
    {
        juce::ValueTree bank(ids::bank);
        bank.setProperty(ids::bankIndex, b, nullptr);
        for (int p = 0; p < 8; ++p)
        {
            juce::ValueTree pad(ids::pad);
            pad.setProperty(ids::index, p, nullptr);
            pad.setProperty(ids::sampleId, "take.wav", nullptr);
            bank.appendChild(pad, nullptr);

            project::PadAudioEntry entry;
            entry.bank = b;
            entry.pad = p;
            entry.engineRate = 44'100.0;
            entry.sourceRate = 44'100.0;
            // Each pad has its own buffer of 6,000 stereo frames, about 0.136 s at the 44.1 kHz
            // set on the entry.
            auto audio = std::make_shared<project::AudioBufferF>(2, 6'000);
            for (int i = 0; i < audio->getNumSamples(); ++i)
            {
                // The pad's number across all banks sets the pitch: bank 0 pad 0 advances 0.01
                // radians per sample and bank 3 pad 7 advances 0.32, so no two pads hold the same
                // sound.
                const float v = 0.4f * std::sin(0.01f * static_cast<float>(i * (b * 8 + p + 1)));
                audio->setSample(0, i, v);
                // The right channel is the left one inverted at half level, so the channels
                // differ, yet adding them does not cancel the signal.
                audio->setSample(1, i, -0.5f * v);
            }
            entry.ownedAudio = audio;
            bundle.pads.push_back(std::move(entry));
        }
        pads.appendChild(bank, nullptr);
    }
    state.appendChild(pads, nullptr);
    juce::ValueTree sequencer(ids::sequencer);
    juce::ValueTree segments(ids::segments);
    for (int s = 0; s < 2; ++s)
    {
        juce::ValueTree segment(ids::segment);
        segment.setProperty(ids::index, s, nullptr);
        segment.setProperty(ids::lengthBars, 4, nullptr);
        juce::ValueTree events(ids::events);
        for (int e = 0; e < 256; ++e)
        {
            juce::ValueTree event(ids::event);
            // Here the pad is counted across all banks, 0 to 31, so 256 events give each pad eight
            // hits per segment. The ticks run from 0 to 255 * 60 = 15,300.
            event.setProperty(ids::eventPad, e % 32, nullptr);
            event.setProperty(ids::tick, e * 60, nullptr);
            events.appendChild(event, nullptr);
        }
        segment.appendChild(events, nullptr);
        segments.appendChild(segment, nullptr);
    }
    sequencer.appendChild(segments, nullptr);
    state.appendChild(sequencer, nullptr);
    // A ValueTree is a handle to shared nodes, so this assignment does not duplicate the tree.
    bundle.state = state;
    return bundle;
}

void plannerDryRun32Pads(benchmark::State& state)
{
    // Built once and only read by the loop, so making the tree and the audio stays out of the
    // time.
    const auto bundle = fullProject();
    for (auto _ : state)
    {
        auto report = disk::osBandReport(bundle);
        benchmark::DoNotOptimize(report.noteCount);
    }
}
BENCHMARK(plannerDryRun32Pads)->Unit(benchmark::kMillisecond);
} // namespace
