/*
 * Checks which outputs each mix group is sent to and which output choices are offered. Two
 * numberings meet here: buses, where the main pair is always 0 and 1, and device channels, where a
 * standalone program can place the main pair elsewhere. The tests set the device's channel count
 * and the main pair, then read back the renderer's assignments, the list of choices or the channel
 * mapping. The last test plays two pads and measures every device channel, with and without rate
 * conversion.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "processor/settings/OutputRouting.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

using ovra::PluginProcessor;
using ovra::test::ScopedWrapperType;

namespace
{
std::pair<int, int> assignmentOf(PluginProcessor& processor, int group)
{
    // The renderer packs an assignment into one word, the first bus in the high 16 bits and the
    // width in the low 16: 0x00060002 is bus 6, width 2.
    const uint32_t word = processor.getEngine().getRenderer().getOutputAssignment(group);
    return {static_cast<int>(word >> 16), static_cast<int>(word & 0xffffu)};
}
} // namespace

TEST(PluginProcessorOutputRouting, GroupsGoWhereTheirRoutingFitsTheOutputsElseToTheMainPair)
{
    struct Case
    {
        int outputs;
        int bus;
        int width;
        std::pair<int, int> expected;
    };
    // A routing is kept only if all its channels exist. With 8 outputs, bus 7 at width 2 would
    // need channel 8 and falls back to {0, 2}, while width 1 fits. Width 3 is taken as 2, and a
    // negative bus falls back too. With one output or none the main pair shrinks to width 1, never
    // 0.
    for (const auto& c : {Case{8, 6, 2, {6, 2}}, Case{8, 7, 2, {0, 2}}, Case{8, 7, 1, {7, 1}}, Case{8, 6, 3, {6, 2}},
                          Case{8, -2, 2, {0, 2}}, Case{1, 0, 2, {0, 1}}, Case{1, 0, 1, {0, 1}}, Case{0, 4, 2, {0, 1}}})
    {
        SCOPED_TRACE(juce::String(c.outputs) + " outputs, bus " + juce::String(c.bus) + " width " +
                     juce::String(c.width));
        PluginProcessor processor;
        processor.setDeviceOutputChannelCount(c.outputs);
        // Channels are indexed from 0 and groups numbered from 1, so what is set on index 2 is
        // read back as group 3.
        auto channel = processor.getOutputRouting().getOrCreateChannel(2); // group 3
        channel.setProperty(ovra::ids::outputBus, c.bus, nullptr);
        channel.setProperty(ovra::ids::outputWidth, c.width, nullptr);
        processor.pushOutputRoutingToEngine();

        EXPECT_EQ(assignmentOf(processor, 3), c.expected);
        // Groups without a routing of their own get the main pair, cut to the outputs there are.
        // Groups 1 and 32 are the two ends of the range, so a routing that spilled over to other
        // groups could show here.
        const std::pair<int, int> unrouted = c.outputs <= 0 ? std::pair{0, 1} : std::pair{0, std::min(c.outputs, 2)};
        EXPECT_EQ(assignmentOf(processor, 1), unrouted);
        EXPECT_EQ(assignmentOf(processor, 32), unrouted);
    }
}

TEST(PluginProcessorOutputRouting, TheOutputChoicesNameDeviceChannelsWithTheMainPairSwappedIn)
{
    // The wrapper type has to be set before the processor is built, because JUCE fixes it in the
    // AudioProcessor constructor.
    const ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    PluginProcessor processor;
    processor.setDeviceOutputChannelCount(8);
    processor.setMainOutputChannel(4);

    struct Expected
    {
        const char* name;
        int bus;
        int width;
    };
    // Names count device channels from 1, buses from 0. The main pair on device channels 4 and 5
    // trades places with the first pair: "Out 5" is bus 0 and "Out 1" is bus 4, while the others
    // keep their numbers. The main pair comes first, then the other pairs, then the single
    // channels, both in device order.
    const std::vector<Expected> expected{
        {"Out 5-6 (Main)", 0, 2}, {"Out 1-2", 4, 2}, {"Out 3-4", 2, 2}, {"Out 7-8", 6, 2},
        {"Out 1", 4, 1},          {"Out 2", 5, 1},   {"Out 3", 2, 1},   {"Out 4", 3, 1},
        {"Out 5", 0, 1},          {"Out 6", 1, 1},   {"Out 7", 6, 1},   {"Out 8", 7, 1}};
    const auto choices = processor.outputChannelPairNames();
    ASSERT_EQ(choices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(choices[i].name, expected[i].name) << i;
        EXPECT_EQ(choices[i].bus, expected[i].bus) << i;
        EXPECT_EQ(choices[i].width, expected[i].width) << i;
    }
}

TEST(PluginProcessorOutputRouting, AMainPairThatIsOddOrBeyondTheOutputsIsTheFirstPair)
{
    const ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    PluginProcessor processor;
    processor.setDeviceOutputChannelCount(7);
    // With 7 outputs, 3 is odd, 6 is even but its pair would need a channel 7 where the last is 6,
    // and -2 lies below the range.
    for (const int main : {3, 6, -2})
    {
        processor.setMainOutputChannel(main);
        EXPECT_EQ(processor.mainPairDeviceChannel(), 0) << main;
        EXPECT_EQ(processor.outputChannelPairNames().front().name, "Out 1-2 (Main)");
    }

    // One output makes no pair, so there is a single mono choice without the main mark. With no
    // outputs the list is empty, and a caller must check that before taking front().
    processor.setDeviceOutputChannelCount(1);
    const auto single = processor.outputChannelPairNames();
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].name, "Out 1");
    EXPECT_EQ(single[0].width, 1);
    processor.setDeviceOutputChannelCount(0);
    EXPECT_TRUE(processor.outputChannelPairNames().empty());
}

TEST(PluginProcessorOutputRouting, AHostedPluginKeepsItsMainPairFirst)
{
    const ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
    PluginProcessor processor;
    // In a host the setting has no effect. Device channel 4 stays on bus 4, where a standalone
    // program with enough outputs would map it to bus 0.
    processor.setMainOutputChannel(4);
    EXPECT_EQ(processor.mainPairDeviceChannel(), 0);
    EXPECT_EQ(processor.outputBusOfDeviceChannel(4), 4);
}

TEST(PluginProcessorOutputRouting, TheGroupListHoldsTheGroupsThatPadsPlayInto)
{
    PluginProcessor processor;
    auto& pads = processor.getPadManager();
    // Every pad is first moved to group 2, so the groups pads start in cannot appear in the list.
    for (int pad = 0; pad < ovra::numPads; ++pad)
        pads.padParameters(pad).getTree().setProperty(ovra::ids::mixGroup, 2, nullptr);
    pads.padParameters(5).getTree().setProperty(ovra::ids::mixGroup, 17, nullptr);
    pads.padParameters(6).getTree().setProperty(ovra::ids::mixGroup, 40, nullptr);
    // The list is ascending and names a group once, however many pads share it. Group 40 is held
    // to the highest, 32.
    EXPECT_EQ(processor.groupChannelList(), (std::vector<int>{2, 17, 32}));
}

// Eight device outputs with the main pair on device channels 4-5: a pad of group 1 sounds
// on the main pair only, a pad of group 3 routed to bus 6 on device channels 6-7, and the
// device channels 0-3 stay silent, at equal and at differing rates.
TEST(PluginProcessorOutputRouting, EightOutputsEndToEndWithTheMainPairOnChannelsFiveAndSix)
{
    const ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    for (const double deviceRate : {26040.0, 48000.0})
    {
        SCOPED_TRACE(deviceRate);
        PluginProcessor processor;
        processor.setDeviceOutputChannelCount(8);
        processor.setMainOutputChannel(4);
        // The silence expected on device channels 4 and 5 while pad 1 plays depends on this: a
        // routed group must leave the main pair.
        processor.getEngine().setRoutedChannelsStayInMain(false);
        processor.getPadManager().padParameters(0).getTree().setProperty(ovra::ids::mixGroup, 1, nullptr);
        processor.getPadManager().padParameters(1).getTree().setProperty(ovra::ids::mixGroup, 3, nullptr);
        processor.getOutputRouting().setChannelOutput(2, 6, 2);
        processor.prepareToPlay(deviceRate, 512);
        ovra::test::giveConstantSound(processor, 0, "sound:main", 0.5f);
        ovra::test::giveConstantSound(processor, 1, "sound:routed", 0.5f);

        juce::AudioBuffer<float> processorOutputs(8, 512);
        juce::MidiBuffer midi;
        processor.getEngine().triggerPad(1, 1.0f);
        // A single block has to be enough at both rates, so at 48000 Hz the converter's delay must
        // end well within these 512 samples.
        processor.processBlock(processorOutputs, midi);

        // Peaks are indexed by device channel but the buffer by bus, so each lookup is converted:
        // device channel 4 reads buffer channel 0 and device channel 0 reads buffer channel 4.
        std::array<float, 8> routedPeak{};
        for (int d = 0; d < 8; ++d)
            routedPeak[static_cast<size_t>(d)] =
                ovra::test::peakOf(processorOutputs, processor.outputBusOfDeviceChannel(d));
        EXPECT_GT(routedPeak[6], 0.01f);
        EXPECT_GT(routedPeak[7], 0.01f);
        for (int d : {0, 1, 2, 3, 4, 5})
            EXPECT_LT(routedPeak[static_cast<size_t>(d)], 1e-6f) << "device channel " << d;

        // The routed pad is cut before the main one starts, since its tail would otherwise still
        // sound on channels 6 and 7, which must now be silent. Peaks are read after the fourth
        // block, so the fade and the delay have 1536 samples to pass.
        processor.getEngine().cutPad(1);
        processor.getEngine().triggerPad(0, 1.0f);
        for (int block = 0; block < 4; ++block) // past the cut's fade and the converter's delay
            processor.processBlock(processorOutputs, midi);
        std::array<float, 8> mainPeak{};
        for (int d = 0; d < 8; ++d)
            mainPeak[static_cast<size_t>(d)] =
                ovra::test::peakOf(processorOutputs, processor.outputBusOfDeviceChannel(d));
        EXPECT_GT(mainPeak[4], 0.01f);
        EXPECT_GT(mainPeak[5], 0.01f);
        for (int d : {0, 1, 2, 3, 6, 7})
            EXPECT_LT(mainPeak[static_cast<size_t>(d)], 1e-6f) << "device channel " << d;
    }
}
