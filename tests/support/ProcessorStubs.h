#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ovra::test
{
// The parts of a framework processor that test processors leave at their plainest: no tail,
// no MIDI, no editor, one nameless program, no state. A test processor derives from this and writes only
// what it is about.
template <typename Base = juce::AudioProcessor>
struct ProcessorStubs : Base
{
    using Base::Base;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};
} // namespace ovra::test
