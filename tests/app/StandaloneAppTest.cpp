// The application object started and ended inside the test program: no sound card is needed
// (the device manager finds none, or the test's JACK server when one is named).
#include "app/StandaloneApp.h"

#include "model/Identifiers.h"
#include "platform/SettingsFolder.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/MessagePump.h"
#include "support/ProcessorStubs.h"
#include "support/TestOutputDeviceType.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
std::unique_ptr<juce::PropertiesFile> reopenSettings()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return std::make_unique<juce::PropertiesFile>(ovra::platform::settingsFile(), options);
}

TEST(StandaloneApp, StartsAsTheMainApplicationWithTheShellInPlace)
{
    auto app = std::make_unique<ovra::app::StandaloneApp>();
    app->initialise({});
    EXPECT_FALSE(app->isScannerChild());
    ASSERT_NE(app->holder(), nullptr);
    ASSERT_NE(app->mainWindow(), nullptr);
    ASSERT_NE(app->multiOutPlayer(), nullptr);
    EXPECT_EQ(app->holder()->player.getCurrentProcessor(), nullptr); // the holder's own is off the device
    EXPECT_TRUE(app->mainWindow()->isOnDesktop());
    app->shutdown();
    EXPECT_EQ(app->mainWindow(), nullptr);
    EXPECT_EQ(app->holder(), nullptr);
    app.reset();
    ovra::test::deliverQueuedMessages();
}

// A start-up that ends early (an exception out of initialise) leaves shutdown() unrun: the
// application's destructor takes the shell down in order, and the holder still finds the
// settings file alive to write the audio state into.
TEST(StandaloneApp, DestroyedWithoutShutdownStillEndsInOrderAndKeepsTheAudioState)
{
    ovra::platform::settingsFile().deleteFile();
    {
        auto app = std::make_unique<ovra::app::StandaloneApp>();
        app->initialise({});
        ASSERT_NE(app->holder(), nullptr);
    }
    ovra::test::deliverQueuedMessages();
    auto settings = reopenSettings();
    EXPECT_TRUE(settings->containsKey("shouldMuteInput"));
    EXPECT_FALSE(settings->containsKey("filterState"));
}

TEST(StandaloneApp, ASecondLaunchOpensItsDocumentOnlyOnceReady)
{
    auto app = std::make_unique<ovra::app::StandaloneApp>();
    app->initialise({});
    const auto folder = juce::File::createTempFile("launch");
    folder.createDirectory();
    const auto document = folder.getChildFile("Song.ovra");
    document.replaceWithText("x");

    if (!app->isReadyForDocuments())
    {
        app->anotherInstanceStarted("\"" + document.getFullPathName() + "\"");
        EXPECT_EQ(app->pendingDocument(), document.getFullPathName());
    }
    app->anotherInstanceStarted("--no-document relative.ovra");
    app->shutdown();
    app.reset();
    ovra::test::deliverQueuedMessages();
    folder.deleteRecursively();
}
} // namespace

namespace
{
// The machine settings store and the application's copy of the settings file write the same
// file: closing the copy at shut-down must not put back what the file held at start-up.
TEST(StandaloneApp, ShutDownKeepsMachineSettingsChangedWhileRunning)
{
    ovra::platform::settingsFile().deleteFile(); // the holder's keys are new: its copy must save
    auto app = std::make_unique<ovra::app::StandaloneApp>();
    app->initialise({});
    auto* processor = dynamic_cast<ovra::PluginProcessor*>(app->holder()->processor.get());
    ASSERT_NE(processor, nullptr);
    processor->getSettingsStore().set(ovra::ids::updateDismissedVersion, "9.9.9");
    app->shutdown();
    app.reset();
    ovra::test::deliverQueuedMessages();

    ovra::SettingsStore reread(ovra::platform::settingsFile());
    reread.load();
    EXPECT_EQ(reread.get(ovra::ids::updateDismissedVersion).toString(), "9.9.9");
    EXPECT_TRUE(reopenSettings()->containsKey("shouldMuteInput"));
}

// Counts the blocks a player gives it.
struct BlockCountingProcessor : ovra::test::ProcessorStubs<>
{
    BlockCountingProcessor()
        : ProcessorStubs(BusesProperties().withOutput("Out", juce::AudioChannelSet::stereo(), true))
    {
    }
    const juce::String getName() const override { return "Block counter"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        buffer.clear();
        blocks.fetch_add(1);
    }
    std::atomic<int> blocks{0};
};

// The device's blocks run the program's player alone: the holder's own player, which the
// framework registers with the device manager, is not called in them (given a processor here,
// it would count every block the device plays).
TEST(StandaloneApp, TheDeviceRunsOnlyTheProgramsPlayer)
{
    auto app = std::make_unique<ovra::app::StandaloneApp>();
    app->initialise({});
    ASSERT_NE(app->holder(), nullptr);
    ASSERT_NE(app->multiOutPlayer(), nullptr);
    auto& manager = app->holder()->deviceManager;
    BlockCountingProcessor holdersProcessor;
    app->holder()->player.setProcessor(&holdersProcessor);

    auto* type = new ovra::test::TestOutputDeviceType("Test", {{"Device", 2}});
    const auto record = type->record();
    manager.addAudioDeviceType(std::unique_ptr<juce::AudioIODeviceType>(type));
    manager.setCurrentAudioDeviceType("Test", true);
    ASSERT_NE(manager.getCurrentAudioDevice(), nullptr);
    const int start = record->blocks.load();
    EXPECT_TRUE(ovra::test::waitUntil([&] { return record->blocks.load() - start >= 20; }));

    manager.closeAudioDevice();
    EXPECT_EQ(holdersProcessor.blocks.load(), 0);
    app->holder()->player.setProcessor(nullptr);
    app->shutdown();
    app.reset();
    ovra::test::deliverQueuedMessages();
}
} // namespace
