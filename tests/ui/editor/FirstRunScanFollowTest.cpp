// The plug-in scan the first-run question starts is followed on the machine where the user looks:
// the main view's notice says that it runs, how far it is, and then what it found.
#include "app/StartupPrompts.h"
#include "hosting/PluginSettings.h"
#include "hosting/ScanController.h"
#include "model/Identifiers.h"
#include "platform/SettingsFileAccess.h"
#include "processor/settings/SettingsStore.h"
#include "support/MessagePump.h"
#include "support/ProgramWindowRig.h"
#include "support/ScriptedShellDialogs.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MainViewToast.h"

#include <gtest/gtest.h>

namespace
{
struct FirstRunScanFollow : ::testing::Test, ovra::test::ProgramWindowRig
{
    FirstRunScanFollow()
        : ProgramWindowRig("FirstRunScan")
    {
        window->setBounds(40, 40, 1000, 760);
        auto& store = owner.processor->getSettingsStore();
        store.set(ovra::ids::legacyScanDone, true);
        store.set(ovra::ids::reopenLastProjectOnLaunch, false);
    }
};

// The notice's last words name what the scan found: the effects and instruments now known.
void expectSaysWhatWasFound(ovra::PluginSettings& plugins, const juce::String& found)
{
    int effects = 0;
    int instruments = 0;
    for (const auto& type : plugins.knownPlugins().getTypes())
        ++(type.isInstrument ? instruments : effects);
    if (effects + instruments == 0)
        EXPECT_EQ(found, "Plug-in scan finished: no plug-ins found");
    else
        EXPECT_TRUE(found.startsWith("Plug-in scan finished: " + juce::String(effects) + " effect")) << found;
}

TEST_F(FirstRunScanFollow, TheAnsweredScanSaysItRunsAndThenWhatItFound)
{
    auto& processor = *owner.processor;
    auto& scans = processor.getScanController();
    auto& plugins = processor.getPluginSettings();
    plugins.knownPlugins().clear();
    plugins.setScanOffered(false);
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);

    ovra::app::StartupPrompts::Context context;
    context.window = window.get();
    context.settings = [&processor] { return &processor.getSettingsStore(); };
    context.markReadyForDocuments = [] {};
    context.takePendingDocument = [] { return juce::String(); };
    context.scans = [&scans] { return &scans; };
    ovra::app::StartupPrompts::start(context, std::nullopt);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !dialogs->shown.empty(); }, 30.0));
    ASSERT_EQ(dialogs->last()->title, juce::String(ovra::ScanController::offerTitle));

    // What the toast said while the scan ran, and last.
    juce::StringArray said;
    const auto listen = [&]
    {
        const auto& text = view->toast().text();
        if (said.isEmpty() || said[said.size() - 1] != text)
            said.add(text);
    };
    {
        // The scan reads the settings file before it looks for plug-ins: held here, it keeps
        // the scan running until the follow has begun, however fast the scan would be.
        const juce::ScopedLock holdScan(ovra::platform::settingsFileMutex());
        dialogs->answer(0);
        ASSERT_TRUE(scans.isScanning());
        listen();
    }
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&]
        {
            listen();
            return !scans.isScanning();
        },
        180.0));
    // The notice follows at its next look (a quarter of a second).
    EXPECT_TRUE(ovra::test::pumpMessagesUntil(
        [&]
        {
            listen();
            return view->toast().text().startsWith("Plug-in scan");
        },
        20.0))
        << said.joinIntoString(" | ");
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said[0].startsWith("Scanning plug-ins")) << said.joinIntoString(" | ");
    EXPECT_TRUE(view->toast().isShowingNotice());
    expectSaysWhatWasFound(plugins, view->toast().text());
}

// A fast scan can end before the answer's follow begins: the follow still says what it found.
TEST_F(FirstRunScanFollow, AScanThatEndedBeforeTheFollowSaysWhatItFound)
{
    auto& processor = *owner.processor;
    auto& scans = processor.getScanController();
    auto& plugins = processor.getPluginSettings();
    plugins.knownPlugins().clear();
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return view->isShowing(); }, 30.0));

    // Before any scan has run the follow has nothing to say.
    view->followPluginScan();
    EXPECT_FALSE(view->toast().isShowingNotice()) << view->toast().text();

    scans.startScan(false);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !scans.isScanning(); }, 180.0));
    view->followPluginScan();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&] { return view->toast().isShowingNotice() && view->toast().isShowing(); }, 20.0))
        << view->toast().text();

    expectSaysWhatWasFound(plugins, view->toast().text());

    // Drawn: the notice's light text stands in its dark box on the view.
    auto& toast = view->toast();
    const auto shot = view->createComponentSnapshot(toast.getBounds(), false);
    int light = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            if (shot.getPixelAt(x, y).getPerceivedBrightness() > 0.8f)
                ++light;
    EXPECT_GT(light, 40) << toast.text();
}
} // namespace
