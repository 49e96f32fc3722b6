#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "midi/MidiClockSender.h"
#include "midi/MidiClockTransportSource.h"
#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using ovra::PluginProcessor;

// Ten minutes of 120 bpm through an engine at 26040 Hz and a device at 48 kHz, in blocks of
// 64 to 1000 samples: every clock leaves within 1.5 output samples of its place on the
// quarter grid (one every 1000 samples, after the converter's delay), none missing, none twice.
TEST(PluginProcessorMidiClock, TenMinutesOfClockStayOnTheGridThroughTheRateConverter)
{
    constexpr double deviceRate = 48000.0;
    constexpr int64_t total = static_cast<int64_t>(deviceRate) * 600;
    PluginProcessor processor;
    processor.prepareToPlay(deviceRate, 1000);
    const int latency = processor.getLatencySamples();
    processor.getMidiClockSender().setEnabled(true);
    auto& transport = processor.getEngine().getInternalTransport();
    transport.bpm.store(120.0);
    transport.playing.store(true);

    juce::Random random(41);
    juce::AudioBuffer<float> audio(2, 1000);
    juce::MidiBuffer midi;
    midi.ensureSize(8192);
    int64_t start = 0;
    int64_t next = 0; // the index of the next expected clock
    double worst = 0.0;
    int wrong = 0;
    while (start < total)
    {
        const int length = 64 + random.nextInt(937);
        juce::AudioBuffer<float> view(audio.getArrayOfWritePointers(), 2, length);
        midi.clear();
        processor.processBlock(view, midi);
        for (const int position : ovra::test::positionsOf(midi, 0xF8))
        {
            const double deviation =
                static_cast<double>(start + position - latency) - static_cast<double>(next) * 1000.0;
            worst = std::max(worst, std::abs(deviation));
            wrong += std::abs(deviation) > 1.5 ? 1 : 0;
            ++next;
        }
        start += length;
    }
    EXPECT_EQ(wrong, 0) << "worst deviation " << worst << " samples";
    // Every clock due before the last block's end (after the delay) has left.
    EXPECT_NEAR(static_cast<double>(next), static_cast<double>(start - latency) / 1000.0, 1.0);
}

// The standalone program following another device's clock: with the sync source set to
// external, Start and clocks every 1000 samples of a 48 kHz device reach the engine (26040 Hz)
// as a playing transport at 120 bpm that moves a quarter every 24 clocks.
TEST(PluginProcessorMidiClock, IncomingClockDrivesTheEnginesTransportWhenFollowing)
{
    const ovra::test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    constexpr double deviceRate = 48000.0;
    constexpr int block = 480;
    PluginProcessor processor;
    processor.prepareToPlay(deviceRate, block);
    processor.getSettingsStore().set(ovra::ids::midiClockSyncSource, "external");
    auto* clock = processor.getMidiClockTransport();
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(clock->isEnabled());

    juce::AudioBuffer<float> audio(2, block);
    juce::MidiBuffer midi;
    int64_t start = 0;
    int64_t nextClock = 1000;
    double quartersAtLock = -1.0;
    int clocksAtLock = 0;
    int clocksSent = 0;
    for (int b = 0; b < 200; ++b) // two seconds
    {
        midi.clear();
        if (b == 0)
            midi.addEvent(juce::MidiMessage::midiStart(), 0);
        for (; nextClock < start + block; nextClock += 1000, ++clocksSent)
            midi.addEvent(juce::MidiMessage::midiClock(), static_cast<int>(nextClock - start));
        processor.processBlock(audio, midi);
        start += block;
        if (quartersAtLock < 0.0 && clock->isLocked())
        {
            quartersAtLock = clock->getPosition().ppqPosition;
            clocksAtLock = clocksSent;
        }
    }
    EXPECT_TRUE(processor.getEngine().isTransportExternal());
    const auto position = clock->getPosition();
    EXPECT_TRUE(position.isPlaying);
    EXPECT_NEAR(position.bpm, 120.0, 0.05);
    ASSERT_GE(quartersAtLock, 0.0);
    // Within two clocks: the position runs on between clocks, from block ends.
    EXPECT_NEAR(position.ppqPosition - quartersAtLock, (clocksSent - clocksAtLock) / 24.0, 2.0 / 24.0);

    processor.getSettingsStore().set(ovra::ids::midiClockSyncSource, "internal");
    processor.processBlock(audio, midi);
    EXPECT_FALSE(processor.getEngine().isTransportExternal());
    EXPECT_FALSE(clock->getPosition().isPlaying) << "switching following off resets the source";
}
