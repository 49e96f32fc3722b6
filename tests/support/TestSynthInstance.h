#pragma once

#include "support/ProcessorStubs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ovra
{
class PadInstrumentHost;
}

namespace ovra::test
{
// A small instrument plug-in for tests. Sample-accurately, while notes are held, it writes
// the sum of heldLevel(note) over the held notes to every output channel, as late as the
// latency it reports (a plug-in that looks ahead), and it records
// every MIDI message it receives (up to the capacity reserved at construction, so that the
// audio thread never allocates) and every reset.
class TestSynthInstance : public ProcessorStubs<juce::AudioPluginInstance>
{
public:
    struct Options
    {
        bool acceptsMidi = true;
        int outputChannels = 2;   // of the first output bus; 0 gives no output bus
        bool audioInputs = false; // a stereo input and a mono sidechain
        bool needsInputs = false; // refuses layouts whose inputs are off
        int latencySamples = 0;
        bool nonFiniteOutput = false; // NaN and 1e31 in the first two samples of each block
        int parameters = 0;           // "p0", "p1", ... named "Param 0", "Param 1", ...
        juce::String name = "Test Synth";
    };

    struct Received
    {
        int samplePosition = 0;
        uint8_t status = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
    };

    static float heldLevel(int note) noexcept { return static_cast<float>(note + 1) / 1000.0f; }

    explicit TestSynthInstance(const Options& options);
    TestSynthInstance()
        : TestSynthInstance(Options{})
    {
    }

    // What it received, and the messages with a given status (0xB0: all controllers, ...).
    std::vector<Received> received;
    std::vector<Received> withStatus(uint8_t status) const;
    bool isHeld(int note) const noexcept { return mHeld[static_cast<size_t>(note & 127)]; }
    int heldCount() const noexcept;

    int resets = 0;
    int prepares = 0;
    int releases = 0;
    int processedBlocks = 0;
    int lastBlockChannels = 0;
    int lastBlockSamples = 0;
    juce::MemoryBlock restoredState;

    void fillInPluginDescription(juce::PluginDescription& description) const override;
    const juce::String getName() const override { return mOptions.name; }
    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioPluginInstance::processBlock;
    void reset() override;
    bool acceptsMidi() const override { return mOptions.acceptsMidi; }
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

private:
    static BusesProperties busesFor(const Options& options);
    void handle(const juce::MidiMessage& message) noexcept;

    Options mOptions;
    std::array<bool, 128> mHeld{};
    std::vector<float> mDelayLine; // the output's latency
    size_t mDelayIndex = 0;
};

// Puts a test instrument on a pad of the host as the instrument controller and an instance
// creation would: the pad's instrument node (with its root note) goes to rebuildPad, and the
// new instance is handed over. Returns the instance, owned by the pad's instrument.
TestSynthInstance* installTestInstrument(PadInstrumentHost& host, int pad, int rootNote = 60,
                                         const TestSynthInstance::Options& options = {});

// The `padInstrument` node for a test plug-in of the given uid and name.
juce::ValueTree makeTestInstrumentTree(int rootNote, int uid = 7, const juce::String& name = "Test Synth");
} // namespace ovra::test
