// The header's memory readout read without a window, over a real processor whose SP-1200 mode
// is switched through its settings as the view's verbs switch it.
#include "ui/mainview/MainViewMemoryReadoutModel.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/MessagePump.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Runs the message loop until the engine runs in the mode; false (a failure) after a minute.
bool engineReachesMode(ovra::PluginProcessor& processor, int mode)
{
    return ovra::test::pumpMessagesUntil([&] { return processor.getEngine().getMachineMode() == mode; }, 60.0);
}

// Each mode shows what an empty kit leaves of its memory in green, with a bar of 128 steps, and
// tells the processor how many notes the sequence may still take; without a mode nothing shows.
TEST(MemoryReadoutModel, EachModeShowsWhatItsMemoryLeavesAndNoModeShowsNothing)
{
    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner(folder.path(), "MemoryReadoutModel",
                                               juce::AudioProcessor::wrapperType_Standalone);
    auto& processor = *owner.processor;
    ovra::ui::mainview::MemoryReadoutModel readout({processor.getEngine(), processor.getPadManager(),
                                                    processor.getProjectState(),
                                                    [&processor](int notes) { processor.setRemainingNoteCapacity(notes); }});
    ASSERT_EQ(processor.getEngine().getMachineMode(), 0);
    EXPECT_FALSE(readout.update().shown);

    juce::String texts[3];
    for (const int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        processor.getSettingsStore().set(ovra::ids::sp1200Mode, mode);
        ASSERT_TRUE(engineReachesMode(processor, mode));
        const auto reading = readout.update();
        ASSERT_TRUE(reading.shown);
        EXPECT_TRUE(reading.text.startsWith("Memory ")) << reading.text;
        EXPECT_EQ(reading.colour, juce::Colour(0xFF43A047));
        EXPECT_GE(reading.fraction, 0.0f);
        EXPECT_LE(reading.fraction, 1.0f);
        EXPECT_FLOAT_EQ(reading.fraction * 128.0f, std::round(reading.fraction * 128.0f)) << "128 steps";
        EXPECT_GE(processor.getRemainingNoteCapacity(), 0) << "the sequence's room is told";
        texts[mode] = reading.text;
    }
    EXPECT_NE(texts[1], texts[2]) << "the two machines hold different memories";

    processor.getSettingsStore().set(ovra::ids::sp1200Mode, 0);
    ASSERT_TRUE(engineReachesMode(processor, 0));
    EXPECT_FALSE(readout.update().shown);
}
} // namespace
