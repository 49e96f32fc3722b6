/*
 * Plays a scripted instrument whose output can be worked out from the MIDI it was sent.
 * processBlock walks the buffer sample by sample, passes due events to handle, which sets or
 * clears flags in mHeld, and sums the levels of the flagged notes. That sum goes through
 * mDelayLine before it reaches the channels. Held notes and the delay line carry over from one
 * block to the next. The free functions at the end build the pad's value tree and hand a host an
 * instance that matches it.
 */
#include "support/TestSynthInstance.h"

#include "hosting/PadInstrumentHost.h"
#include "model/Identifiers.h"

namespace ovra::test
{
TestSynthInstance::BusesProperties TestSynthInstance::busesFor(const Options& options)
{
    BusesProperties buses;
    if (options.audioInputs)
        buses = buses.withInput("Input", juce::AudioChannelSet::stereo(), true)
                    .withInput("Sidechain", juce::AudioChannelSet::mono(), true);
    if (options.outputChannels > 0)
        buses = buses.withOutput("Output", juce::AudioChannelSet::canonicalChannelSet(options.outputChannels),
                                 true);
    return buses;
}

TestSynthInstance::TestSynthInstance(const Options& options)
    : ProcessorStubs<juce::AudioPluginInstance>(busesFor(options))
    , mOptions(options)
{
    received.reserve(4096);
    setLatencySamples(options.latencySamples);
    // One slot per sample of latency; zero or a negative latency leaves the line empty, which
    // processBlock takes as no delay.
    mDelayLine.assign(static_cast<size_t>(std::max(0, options.latencySamples)), 0.0f);
    for (int i = 0; i < options.parameters; ++i)
        addHostedParameter(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{"p" + juce::String(i), 1}, "Param " + juce::String(i),
            juce::NormalisableRange<float>(0.0f, 1.0f), 0.25f));
}

std::vector<TestSynthInstance::Received> TestSynthInstance::withStatus(uint8_t status) const
{
    std::vector<Received> out;
    // Channel messages match on the upper four bits, so 0xB0 also finds 0xB3 (a controller on
    // channel 4). From 0xF0 up the low bits are part of the message type, so the whole byte must
    // match.
    for (const auto& r : received)
        if ((status >= 0xF0 && r.status == status) || (status < 0xF0 && (r.status & 0xF0) == status))
            out.push_back(r);
    return out;
}

int TestSynthInstance::heldCount() const noexcept
{
    int count = 0;
    for (bool held : mHeld)
        count += held ? 1 : 0;
    return count;
}

void TestSynthInstance::fillInPluginDescription(juce::PluginDescription& description) const
{
    description.name = mOptions.name;
    description.pluginFormatName = "Test";
    description.manufacturerName = "Ovra Tests";
    description.fileOrIdentifier = "test:" + mOptions.name;
    description.uniqueId = 7;
    description.isInstrument = true;
}

void TestSynthInstance::prepareToPlay(double, int)
{
    ++prepares;
}

void TestSynthInstance::releaseResources()
{
    ++releases;
}

void TestSynthInstance::reset()
{
    ++resets;
    mHeld.fill(false);
}

// JUCE counts a note-on with velocity 0 as a note-off, so it releases the note here. A note is one
// flag whatever its channel or repeats: two note-ons end with a single note-off.
void TestSynthInstance::handle(const juce::MidiMessage& message) noexcept
{
    if (message.isNoteOn())
        mHeld[static_cast<size_t>(message.getNoteNumber())] = true;
    else if (message.isNoteOff())
        mHeld[static_cast<size_t>(message.getNoteNumber())] = false;
    else if (message.isAllNotesOff() || message.isAllSoundOff())
        mHeld.fill(false);
}

void TestSynthInstance::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    ++processedBlocks;
    lastBlockChannels = buffer.getNumChannels();
    lastBlockSamples = buffer.getNumSamples();
    auto next = midi.cbegin();
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Events due at or before sample i take effect before it is computed: a note-on at 10 is
        // first heard in sample 10.
        for (; next != midi.cend() && (*next).samplePosition <= i; ++next)
        {
            const auto event = *next;
            if (received.size() < received.capacity())
                received.push_back({event.samplePosition, event.data[0],
                                    static_cast<uint8_t>(event.numBytes > 1 ? event.data[1] : 0),
                                    static_cast<uint8_t>(event.numBytes > 2 ? event.data[2] : 0)});
            handle(event.getMessage());
        }
        float value = 0.0f;
        for (int note = 0; note < 128; ++note)
            if (mHeld[static_cast<size_t>(note)])
                value += heldLevel(note);
        if (!mDelayLine.empty())
        {
            // The slot holds the value from mDelayLine.size() samples ago; the swap takes it out
            // and leaves the present one. With a latency of 3, the value of sample 0 comes out at
            // sample 3.
            std::swap(value, mDelayLine[mDelayIndex]);
            mDelayIndex = (mDelayIndex + 1) % mDelayLine.size();
        }
        // Replaced after the delay, so the bad values never enter the line and come back later.
        if (mOptions.nonFiniteOutput && i < 2)
            value = i == 0 ? std::numeric_limits<float>::quiet_NaN() : 1.0e31f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample(ch, i, value);
    }
}

void TestSynthInstance::getStateInformation(juce::MemoryBlock& destination)
{
    // 11 is the length of the text without its terminating zero.
    destination.replaceAll("synth-state", 11);
}

void TestSynthInstance::setStateInformation(const void* data, int sizeInBytes)
{
    restoredState.replaceAll(data, static_cast<size_t>(sizeInBytes));
}

bool TestSynthInstance::isBusesLayoutSupported(const BusesLayout& layout) const
{
    if (mOptions.needsInputs)
        for (const auto& input : layout.inputBuses)
            if (input.isDisabled())
                return false;
    return true;
}

juce::ValueTree makeTestInstrumentTree(int rootNote, int uid, const juce::String& name)
{
    juce::ValueTree node(ids::padInstrument);
    node.setProperty(ids::rootNote, rootNote, nullptr);
    juce::ValueTree plugin(ids::hostedPlugin);
    plugin.setProperty(ids::hostedFormatVersion, 1, nullptr);
    plugin.setProperty(ids::pluginUid, uid, nullptr);
    plugin.setProperty(ids::pluginFormat, "Test", nullptr);
    plugin.setProperty(ids::pluginName, name, nullptr);
    plugin.setProperty(ids::pluginManufacturer, "Ovra Tests", nullptr);
    plugin.setProperty(ids::pluginFileOrId, "test:" + name, nullptr);
    node.appendChild(plugin, nullptr);
    return node;
}

TestSynthInstance* installTestInstrument(PadInstrumentHost& host, int pad, int rootNote,
                                         const TestSynthInstance::Options& options)
{
    // The pad must be rebuilt first, as getInstrument is asked for the result. Uid 7 and the name
    // agree with what fillInPluginDescription reports.
    host.rebuildPad(pad, makeTestInstrumentTree(rootNote, 7, options.name));
    auto* instrument = host.getInstrument(pad);
    if (instrument == nullptr)
        return nullptr;
    auto instance = std::make_unique<TestSynthInstance>(options);
    // Taken before the move, which leaves the unique_ptr empty.
    auto* raw = instance.get();
    instrument->onInstanceCreated(std::move(instance), {});
    return raw;
}
} // namespace ovra::test
