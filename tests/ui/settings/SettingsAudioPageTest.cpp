// The audio page over a scripted sound card of eight outputs and two inputs: the rows it lists,
// what choosing writes and does to the device, and the group routing.
#include "engine/AudioEngine.h"
#include "engine/PadRenderer.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/settings/OutputRouting.h"
#include "support/ScriptedInputDeviceType.h"
#include "ui/UiWaits.h"
#include "ui/settings/SettingsRig.h"
#include "ui/settings/StandaloneAudioDevices.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::SettingsView;
using ovra::test::ComponentSnapshot;
using ovra::test::SettingsRig;
using ovra::test::UiDriver;
using Tab = SettingsView::Tab;
namespace ids = ovra::ids;

// Runs the settings screen's audio tab against a juce::AudioDeviceManager filled with scripted
// devices. The sound card opens "Interface Out" and publishes its manager through a global
// accessor, so it has to exist before a view is opened and has to withdraw the accessor before it
// dies. The tests pick items through the rig as a user would, then compare the manager's setup,
// the settings file as a fresh store reads it, and the rows shown. A choice can rebuild the page,
// so rows are looked up again after one. The tests at the end switch between the standalone page
// and the plug-in's.
struct ScriptedSoundCard
{
    ScriptedSoundCard()
    {
        // Channels named "Left" and "Right" appear in brackets in the input list, while "Input 3"
        // adds nothing to its number and is listed as plain "In 3".
        std::vector<ovra::test::ScriptedInputDeviceSpec> inputs(2);
        inputs[0].name = "Interface In";
        inputs[0].numInputs = 3;
        inputs[0].channelNames = {"Left", "Right", "Input 3"};
        inputs[1].name = "USB Mic";
        inputs[1].numInputs = 1;
        inputs[1].channelNames = {"Mic"};
        std::vector<ovra::test::TestOutputDeviceSpec> outputs{{"Interface Out", 8}, {"Headphones", 2}, {"Broken", 2}};
        for (auto& output : outputs)
        {
            output.sampleRate = 44100.0;
            output.blockSize = 256;
            output.sampleRates = {44100.0, 48000.0};
            output.bufferSizes = {256, 512};
        }
        // The third output is listed like the others but refuses to open, which is what the
        // failure test needs.
        outputs[2].openError = "the device is gone";
        auto scripted = std::make_unique<ovra::test::ScriptedInputDeviceType>("Scripted", inputs, outputs, 0);
        // The pointer is taken before the move because the manager owns the type afterwards. It
        // stays usable for as long as the manager lives.
        type = scripted.get();
        manager.addAudioDeviceType(std::move(scripted));
        // Asks for no inputs and up to eight outputs, with no saved state and no fallback to
        // another device on failure. The named device is therefore the one that plays at the start
        // of each test.
        manager.initialise(0, 8, nullptr, false, "Interface Out", nullptr);
        manager.addAudioCallback(&callback);
        // The lambda captures this object, so the card must stay at one address and the accessor
        // must be cleared before the card goes.
        ovra::ui::setStandaloneDeviceManagerAccessor([this] { return &manager; });
    }
    ~ScriptedSoundCard()
    {
        // The accessor goes first so that nobody can reach a manager that is shutting down. The
        // callback is then removed before the device is closed.
        ovra::ui::setStandaloneDeviceManagerAccessor({});
        manager.removeAudioCallback(&callback);
        manager.closeAudioDevice();
    }

    // Output buffers can arrive with old contents, so every channel is cleared. The callback is
    // declared ahead of the manager and so is destroyed after it, never while the manager could
    // still call it.
    struct Silence : juce::AudioIODeviceCallback
    {
        void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                              int numSamples, const juce::AudioIODeviceCallbackContext&) override
        {
            for (int c = 0; c < numOutputs; ++c)
                juce::FloatVectorOperations::clear(outputs[c], numSamples);
        }
        void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
        void audioDeviceStopped() override {}
    } callback;

    juce::AudioDeviceManager manager;
    ovra::test::ScriptedInputDeviceType* type = nullptr;
};

// Finds a row by component id, and only if it is a combo box. A miss records a failure and returns
// an empty static box, so the caller's own checks still run. The reference is good only until the
// page is rebuilt, so callers fetch it again after a change.
juce::ComboBox& rowById(SettingsRig& rig, const juce::String& id)
{
    for (int i = 0; i < rig.view->rowCount(); ++i)
        if (rig.view->rowControl(i)->getComponentID() == id)
            if (auto* combo = dynamic_cast<juce::ComboBox*>(rig.view->rowControl(i)))
                return *combo;
    ADD_FAILURE() << "no row " << id;
    static juce::ComboBox none;
    return none;
}

// The routing row of a group (every pad starts in a group of its own).
int routingRowOf(SettingsRig& rig, int group)
{
    for (int i = 0; i < rig.view->audioPanel().routing().rowCount(); ++i)
        if (rig.view->audioPanel().routing().label(i)->getText() == "Group " + juce::String(group))
            return i;
    // Callers check for this with ASSERT_GE before they use the row as an index.
    return -1;
}

juce::StringArray itemsOf(juce::ComboBox& combo)
{
    juce::StringArray items;
    for (int i = 0; i < combo.getNumItems(); ++i)
        items.add(combo.getItemText(i));
    return items;
}

// The card is declared before the rig, so it is playing when the view is made and is destroyed
// after the view has gone.
struct AudioPage : ::testing::Test
{
    AudioPage()
    {
        // The processor is told the channel count by hand, to match the eight outputs of
        // "Interface Out".
        rig.processor().setDeviceOutputChannelCount(8);
        rig.processor().getPadManager().padParameters(3).getTree().setProperty(ids::mixGroup, 2, nullptr);
    }
    ScriptedSoundCard card;
    SettingsRig rig;
};

// Eight outputs become four stereo pairs. A three-channel input gives one entry for its first pair
// and then one for each single channel, and a mono device gives a single entry.
TEST_F(AudioPage, TheRowsListTheDevicesTheirChannelsRatesAndSizes)
{
    rig.open(Tab::audio);
    EXPECT_EQ(rig.view->audioPanel().listenedDeviceManager(), &card.manager);
    EXPECT_EQ(itemsOf(rowById(rig, "setting.selectedOutputDevice")),
              juce::StringArray({"System Default", "Interface Out", "Headphones", "Broken"}));
    EXPECT_EQ(itemsOf(rowById(rig, "setting.mainOutputChannel")),
              juce::StringArray({"Out 1-2", "Out 3-4", "Out 5-6", "Out 7-8"}));
    EXPECT_EQ(itemsOf(rowById(rig, "setting.selectedInputDevice")),
              juce::StringArray({"System Default", "Interface In - In 1-2 (Left / Right)", "Interface In - In 1 (Left)",
                                 "Interface In - In 2 (Right)", "Interface In - In 3", "USB Mic - In 1 (Mic)"}));
    EXPECT_EQ(itemsOf(rowById(rig, "settings.audio.sample-rate")), juce::StringArray({"44100 Hz", "48000 Hz"}));
    auto& buffer = rowById(rig, "settings.audio.buffer-size");
    // 256 samples at 44100 Hz last 256 / 44100 = 0.0058 s, shown as 5.8 ms.
    EXPECT_EQ(itemsOf(buffer)[0], "256 samples (5.8 ms)");
    // The card was started on "Interface Out" by name, but nothing was chosen in this rig's
    // settings, and the row shows the setting.
    EXPECT_EQ(rowById(rig, "setting.selectedOutputDevice").getText(), "System Default");
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-audio");
}

TEST_F(AudioPage, TheMainPairIsStoredAndTheRoutingListsItFirst)
{
    rig.open(Tab::audio);
    ASSERT_TRUE(rig.chooseItem(rowById(rig, "setting.mainOutputChannel"), "Out 3-4"));
    // The stored value is the zero-based first channel of the pair, so "Out 3-4" is 2.
    EXPECT_EQ(static_cast<int>(rig.fileValue(ids::mainOutputChannel)), 2);
    ovra::test::deliverQueuedMessages(); // the page is rebuilt by a posted call
    // The row is looked up after the queued messages have run, since the rebuild may have replaced
    // the routing rows.
    const int row = routingRowOf(rig, 2);
    ASSERT_GE(row, 0);
    EXPECT_EQ(rig.view->audioPanel().routing().choice(row)->getItemText(0), "Out 3-4 (Main)");
    EXPECT_EQ(rowById(rig, "setting.mainOutputChannel").getText(), "Out 3-4");
}

TEST_F(AudioPage, AGroupRoutedToOneOutputIsWrittenAndReachesTheEngineAtOnce)
{
    rig.open(Tab::audio);
    const int row = routingRowOf(rig, 2);
    ASSERT_GE(row, 0);
    auto* choice = rig.view->audioPanel().routing().choice(row);
    EXPECT_EQ(choice->getText(), "Out 1-2 (Main)");
    ASSERT_TRUE(rig.chooseItem(*choice, "Out 5"));
    // Routing channels count from zero, so group 2 is channel 1. "Out 5" becomes bus 4 with a
    // width of 1, a single output rather than a pair.
    const auto channel = rig.processor().getOutputRouting().findChannel(1);
    ASSERT_TRUE(channel.isValid());
    EXPECT_EQ(static_cast<int>(channel[ids::channelIndex]), 1);
    EXPECT_EQ(static_cast<int>(channel[ids::outputBus]), 4);
    EXPECT_EQ(static_cast<int>(channel[ids::outputWidth]), 1);
    // The engine packs the assignment into one word, the first output in the upper 16 bits and the
    // width in the lower 16. Output 4 with width 1 is 4 * 65536 + 1 = 262145. The renderer is
    // asked with the group number itself, 2, not the zero-based 1 used above.
    const auto word = rig.processor().getEngine().getRenderer().getOutputAssignment(2);
    EXPECT_EQ(static_cast<int>(word >> 16), 4);
    EXPECT_EQ(static_cast<int>(word & 0xffffu), 1);
    EXPECT_EQ(rig.view->audioPanel().routing().choice(row), choice) << "the page is not rebuilt";
}

TEST_F(AudioPage, AnOutputChosenIsOpenedAndRemembered)
{
    rig.open(Tab::audio);
    ASSERT_TRUE(rig.chooseItem(rowById(rig, "setting.selectedOutputDevice"), "Headphones"));
    EXPECT_EQ(card.manager.getAudioDeviceSetup().outputDeviceName, "Headphones");
    EXPECT_EQ(rig.fileValue(ids::selectedOutputDevice).toString(), "Headphones");
    // Each poll fetches the row anew, because the box that was clicked may be deleted when the
    // page is rebuilt.
    EXPECT_TRUE(ovra::test::waitUntil([&] { return rowById(rig, "setting.selectedOutputDevice").getText() == "Headphones"; },
                                      ovra::test::uiWaitLimitMs))
        << "rebuilt from the device";
}

// A device that does not open once left no device open, the error dropped and the setting
// naming it: the one that played before comes back and keeps calling back.
TEST_F(AudioPage, ADeviceThatFailsToOpenLeavesTheOldOnePlaying)
{
    rig.open(Tab::audio);
    ASSERT_TRUE(rig.chooseItem(rowById(rig, "setting.selectedOutputDevice"), "Broken"));
    ASSERT_NE(card.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(card.manager.getCurrentAudioDevice()->getName(), "Interface Out");
    EXPECT_EQ(rig.fileValue(ids::selectedOutputDevice).toString(), "") << "the setting names the old device again";
    // An open device is not proof that sound runs, so the block counter is read and then has to
    // rise.
    const int before = card.type->outputRecord()->blocks.load();
    EXPECT_TRUE(ovra::test::waitUntil([&] { return card.type->outputRecord()->blocks.load() > before; },
                                      ovra::test::uiWaitLimitMs))
        << "the old device calls back again";
}

// An input choice is split over two keys. Going back to the default has to reset both, or channels
// picked for one device would remain without it.
TEST_F(AudioPage, AnInputChoiceStoresTheDeviceAndItsChannels)
{
    rig.open(Tab::audio);
    ASSERT_TRUE(rig.chooseItem(rowById(rig, "setting.selectedInputDevice"), "Interface In - In 2 (Right)"));
    EXPECT_EQ(rig.fileValue(ids::selectedInputDevice).toString(), "Interface In");
    EXPECT_EQ(rig.fileValue(ids::selectedInputChannels).toString(), "1,1");
    ASSERT_TRUE(rig.chooseItem(rowById(rig, "setting.selectedInputDevice"), "System Default"));
    EXPECT_EQ(rig.fileValue(ids::selectedInputDevice).toString(), "");
    EXPECT_EQ(rig.fileValue(ids::selectedInputChannels).toString(), "");
}

TEST_F(AudioPage, ARateIsAppliedToTheDevice)
{
    rig.open(Tab::audio);
    ASSERT_TRUE(rig.chooseItem(rowById(rig, "settings.audio.sample-rate"), "48000 Hz"));
    EXPECT_EQ(card.manager.getAudioDeviceSetup().sampleRate, 48000.0);
    // The duration in the text follows the new rate: 512 / 48000 is 10.7 ms, where 44100 Hz would
    // give 11.6 ms. The item can be found only once the page shows the applied rate, so the box is
    // looked up after the first choice.
    ASSERT_TRUE(rig.chooseItem(rowById(rig, "settings.audio.buffer-size"), "512 samples (10.7 ms)"));
    EXPECT_EQ(card.manager.getAudioDeviceSetup().bufferSize, 512);
}

// Leaving the tab must detach the view from the manager, or a device change would still call into
// a view whose audio page is not showing.
TEST_F(AudioPage, AfterAnotherTabDeviceChangesNoLongerReachTheView)
{
    rig.open(Tab::audio);
    rig.view->selectTab(Tab::engine);
    EXPECT_EQ(rig.view->audioPanel().listenedDeviceManager(), nullptr);
}

// The view asks its services which program it is in, not the processor's wrapper: over the same
// standalone processor and sound card, a view told it is a plug-in shows the plug-in's page.
TEST(AudioPageInAHost, TheServicesSayWhichProgramThePageIsFor)
{
    ScriptedSoundCard card;
    SettingsRig rig;
    for (const bool standalone : {true, false})
    {
        // Both passes take their services from the same standalone processor and override one
        // flag. The card's accessor stays set throughout, so any difference between the pages
        // comes from that flag.
        auto services = ovra::ui::mainview::settingsViewServices(rig.processor());
        services.standalone = standalone;
        rig.makeView(services);
        rig.open(Tab::audio);
        EXPECT_EQ(rig.view->audioPanel().hostAudioLabel() != nullptr, !standalone) << standalone;
        EXPECT_EQ(rig.view->rowCount() > 0, standalone) << standalone;
        EXPECT_EQ(rig.view->audioPanel().listenedDeviceManager() == &card.manager, standalone) << standalone;
        // The group routing is the part that both programs show.
        EXPECT_NE(rig.view->audioPanel().routing().header(), nullptr) << standalone;
    }
}

TEST(AudioPageInAHost, OnlyTheNoteAndTheRouting)
{
    // Here the wrapper type itself is a plug-in's and no sound card is created, so the services
    // are used as the processor gives them.
    SettingsRig rig(juce::AudioProcessor::wrapperType_VST3);
    rig.open(Tab::audio);
    ASSERT_NE(rig.view->audioPanel().hostAudioLabel(), nullptr);
    EXPECT_EQ(rig.view->rowCount(), 0);
    EXPECT_EQ(rig.view->audioPanel().listenedDeviceManager(), nullptr);
    EXPECT_NE(rig.view->audioPanel().routing().header(), nullptr);
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-audio-host");
}
} // namespace
