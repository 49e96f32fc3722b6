// The state a host keeps of the plug-in (Ovra.vst3 through the framework's VST3 hosting): it
// holds every value the host set, the stock kit even when taken at once after the instance was
// made, and the kit only as references to the sounds the plug-in carries.
#include "plugin/HostedOvra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ovra::test::HostedOvra;

constexpr int kitPadNote = 36; // pad 1

// Strikes pad 1 and renders until the main pair sounds or the wait runs out: the loudest peak.
float strikeUntilHeard(juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer(instance.getTotalNumOutputChannels(), HostedOvra::block);
    float loudest = 0.0f;
    ovra::test::waitUntil(
        [&]
        {
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, kitPadNote, static_cast<juce::uint8>(127)), 0);
            for (int block = 0; block < 24; ++block)
            {
                buffer.clear();
                instance.processBlock(buffer, midi);
                midi.clear();
                loudest = std::max({loudest, buffer.getMagnitude(0, 0, buffer.getNumSamples()),
                                    buffer.getMagnitude(1, 0, buffer.getNumSamples())});
            }
            return loudest > 0.01f;
        },
        60000);
    return loudest;
}

// A value away from where the parameter stands that its target keeps as it is: a step of its
// own grid, or a multiple of 4/127 below the middle, which every target of the default Macro
// map represents exactly (the pads' pitch keeps whole semitones).
float movedValue(const juce::AudioProcessorParameter& parameter, int index)
{
    const int steps = parameter.getNumSteps();
    const float now = parameter.getValue();
    if (steps > 1 && steps < 100)
    {
        const int stepNow = juce::roundToInt(now * static_cast<float>(steps - 1));
        const int step = (stepNow + 1 + index % (steps - 1)) % steps;
        return static_cast<float>(step) / static_cast<float>(steps - 1);
    }
    for (int attempt = 0;; ++attempt)
    {
        const float value = static_cast<float>(8 + 4 * ((index + attempt) % 14)) / 127.0f;
        if (std::abs(value - now) > 0.01f)
            return value;
    }
}

void restoreInto(juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    instance.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}
} // namespace

// A host that sets parameters and saves (or duplicates, or compares) the state at once: every
// value it set is in that state, for each of the 66 parameters, before a block or a timer
// round carried any of them into the machine.
TEST(OvraPluginHostState, EveryValueTheHostSetIsInTheStateItTakesAtOnce)
{
    auto first = HostedOvra::create();
    ASSERT_NE(first, nullptr);
    // Ovra's own 66 come first; the framework's wrapper adds one parameter per MIDI controller
    // and channel after them.
    constexpr int ownParameters = 66;
    auto& parameters = first->getParameters();
    ASSERT_GE(parameters.size(), ownParameters);
    ASSERT_EQ(parameters[0]->getName(64), "Master Volume");
    ASSERT_EQ(parameters[1]->getName(64), "Swing");
    ASSERT_TRUE(parameters[65]->getName(64).contains("64")) << parameters[65]->getName(64);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE("round " + juce::String(round));
        std::vector<float> set;
        for (int i = 0; i < ownParameters; ++i)
        {
            const float value = movedValue(*parameters[i], i + round * 11);
            parameters[i]->setValueNotifyingHost(value);
            set.push_back(value);
        }
        const auto state = HostedOvra::stateOf(*first);
        ASSERT_GT(state.getSize(), 0u);

        auto second = HostedOvra::create();
        ASSERT_NE(second, nullptr);
        restoreInto(*second, state);
        const auto& restored = second->getParameters();
        ASSERT_GE(restored.size(), ownParameters);
        const auto allBack = [&]
        {
            for (int i = 0; i < ownParameters; ++i)
                if (std::abs(restored[i]->getValue() - set[static_cast<size_t>(i)]) > 1.0e-4f)
                    return false;
            return true;
        };
        EXPECT_TRUE(ovra::test::waitUntil(allBack, 20000));
        for (int i = 0; i < ownParameters; ++i)
            EXPECT_NEAR(restored[i]->getValue(), set[static_cast<size_t>(i)], 1.0e-4f)
                << parameters[i]->getName(64) << " (" << i << ")";
    }
}

// A host may save the session before the kit has reached the pads (it arrives after the first
// prepare): that state still opens with the kit on the pads, as a new instance would.
TEST(OvraPluginHostState, AStateTakenAtOnceAfterTheInstanceWasMadeOpensWithTheStockKit)
{
    juce::MemoryBlock early;
    {
        auto first = HostedOvra::create();
        ASSERT_NE(first, nullptr);
        early = HostedOvra::stateOf(*first);
    }
    ASSERT_GT(early.getSize(), 0u);

    auto reopened = HostedOvra::create();
    ASSERT_NE(reopened, nullptr);
    restoreInto(*reopened, early);
    reopened->prepareToPlay(HostedOvra::rate, HostedOvra::block);
    EXPECT_GT(strikeUntilHeard(*reopened), 0.01f) << "the kit's first sound on pad 1";

    // Once it is there, the state the host takes holds it, and opens with it again.
    const auto withKit = HostedOvra::stateOf(*reopened);
    reopened->releaseResources();
    auto third = HostedOvra::create();
    ASSERT_NE(third, nullptr);
    restoreInto(*third, withKit);
    third->prepareToPlay(HostedOvra::rate, HostedOvra::block);
    EXPECT_GT(strikeUntilHeard(*third), 0.01f);
    third->releaseResources();
}

// The kit ships inside the plug-in: a session holds references to its sounds, a few kilobytes
// instead of megabytes of audio, and opens with the same sounds on the same pads.
TEST(OvraPluginHostState, TheStockKitIsKeptByReferenceAndComesBackFromThePlugIn)
{
    auto first = HostedOvra::create();
    ASSERT_NE(first, nullptr);
    first->prepareToPlay(HostedOvra::rate, HostedOvra::block);
    ASSERT_GT(strikeUntilHeard(*first), 0.01f);
    // Every pad of the kit has its sound once the state names all 32 of them.
    juce::MemoryBlock state;
    const auto kitNamed = [&]
    {
        state = HostedOvra::stateOf(*first);
        return HostedOvra::stockPads(state) == 32;
    };
    ASSERT_TRUE(ovra::test::waitUntil(kitNamed, 60000));

    const auto entries = HostedOvra::containerEntries(state);
    for (const auto& [name, bytes] : entries)
        EXPECT_FALSE(name.endsWithIgnoreCase(".wav")) << name << " (" << bytes.getSize() << " bytes)";
    EXPECT_LT(HostedOvra::componentChunk(state).getSize(), 64u * 1024u);

    first->releaseResources();
    auto second = HostedOvra::create();
    ASSERT_NE(second, nullptr);
    restoreInto(*second, state);
    second->prepareToPlay(HostedOvra::rate, HostedOvra::block);
    EXPECT_GT(strikeUntilHeard(*second), 0.01f);
    EXPECT_EQ(HostedOvra::stockPads(HostedOvra::stateOf(*second)), 32);
    EXPECT_EQ(HostedOvra::stateOf(*second), state) << "the same session again, byte for byte";
    second->releaseResources();
}
