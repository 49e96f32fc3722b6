// The scan controller's thread, progress, outcomes and first-run offer, with real scanner
// children examining the fixture plug-ins.
#include "hosting/ScanController.h"
#include "ScanChildren.h"
#include "hosting/CrashMarkerFile.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "platform/SettingsFileAccess.h"
#include "processor/settings/SettingsStore.h"
#include "support/MessagePump.h"
#include "support/PluginFixtures.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ScanController;

struct Scans : ::testing::Test
{
    Scans()
        : settings(folder.file("daw-Ovra.settings"))
    {
    }

    std::unique_ptr<ScanController> controller(bool standalone, std::vector<juce::File> bundles)
    {
        auto work = [bundles]
        {
            ovra::ScanWork share{"VST3", {}};
            for (const auto& bundle : bundles)
                share.items.add(bundle.getFullPathName());
            return std::vector<ovra::ScanWork>{share};
        };
        auto made = std::make_unique<ScanController>(
            settings, standalone,
            [](const std::atomic<bool>* cancel) -> std::unique_ptr<ovra::IPluginScanTransport>
            { return ovra::test::programTransport(cancel); },
            work);
        made->setHelperExecutable(juce::File(OVRA_PROGRAM));
        made->setCompletionCallback([this](ovra::ScanResult result) { results.push_back(result); });
        return made;
    }

    bool finish(ScanController& scans, double seconds = 60.0)
    {
        return ovra::test::pumpMessagesUntil([&] { return !scans.isScanning() && !results.empty(); }, seconds);
    }

    ovra::test::TempFolder folder;
    ovra::PluginSettings settings;
    std::vector<ovra::ScanResult> results;
};

// A scanner child that is always there and finds nothing.
class NothingFoundTransport : public ovra::IPluginScanTransport
{
public:
    ovra::ScanStatus scanOne(const juce::String&, const juce::String&, int,
                             juce::OwnedArray<juce::PluginDescription>&) override
    {
        return ovra::ScanStatus::ok;
    }
    void close() override {}
    bool launch() override { return true; }
    ovra::ScanStatus trialOne(const juce::String&, const juce::String&, const ovra::scanprotocol::TrialSettings&,
                              int, ovra::scanprotocol::TrialReply&) override
    {
        return ovra::ScanStatus::noHelper;
    }
};

TEST(ScanControllerWorkers, HalfTheProcessorsAtLeastOneAtMostFour)
{
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2},
                                         {6, 3}, {7, 3}, {8, 4}, {64, 4}};
    for (const auto& [processors, workers] : cases)
        EXPECT_EQ(ScanController::workerCountFor(processors), workers) << processors;
}

TEST(ScanControllerOffer, NamesTheOneFormatHostedHere)
{
    const juce::String message(ScanController::offerMessage);
    EXPECT_TRUE(message.startsWith("Ovra has not scanned for VST3 plugins yet.")) << message;
    EXPECT_FALSE(message.contains("Audio Unit"));
    EXPECT_FALSE(message.contains("daw-")) << "the settings folder's name is no name for the program";
}

TEST_F(Scans, OutsideTheStandaloneApplicationNothingStarts)
{
    auto scans = controller(false, {ovra::test::gainFixture()});
    scans->startScan(false);
    EXPECT_FALSE(scans->isScanning());
    EXPECT_FALSE(scans->rescanOne(ovra::test::gainFixture().getFullPathName()));
    int offers = 0;
    scans->setOfferPrompt([&](juce::Component*, std::function<void(bool)>) { ++offers; });
    scans->offerFirstRunScanIfNeeded(nullptr);
    EXPECT_EQ(offers, 0);
}

TEST_F(Scans, ARunReportsProgressAndItsResultOnTheMessageThread)
{
    auto scans =
        controller(true, {ovra::test::gainFixture(), ovra::test::synthFixture(), ovra::test::crashFixture()});
    scans->startScan(true);
    EXPECT_TRUE(scans->isScanning());
    scans->startScan(false); // ignored while running
    ASSERT_TRUE(finish(*scans));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].found, 2);
    EXPECT_EQ(results[0].failed, 1);
    const auto progress = scans->getProgress();
    EXPECT_EQ(progress.done, 3);
    EXPECT_EQ(progress.total, 3);
    EXPECT_TRUE(progress.item.isEmpty());
    EXPECT_FALSE(scans->wasCancelled());
    EXPECT_TRUE(settings.isBlacklisted(ovra::test::crashFixture().getFullPathName()));
}

TEST_F(Scans, RescanningABlacklistedPluginTakesItOffTheListFirst)
{
    const auto item = ovra::test::gainFixture().getFullPathName();
    settings.blacklistPlugin(item);
    auto scans = controller(true, {});
    ASSERT_TRUE(scans->rescanOne(item));
    EXPECT_FALSE(settings.isBlacklisted(item));
    ASSERT_TRUE(finish(*scans));
    EXPECT_EQ(settings.knownPlugins().getNumTypes(), 1);
    EXPECT_FALSE(scans->rescanOne("/x/not-a-plugin.txt"));

    // A crasher fails again and goes back on the list.
    results.clear();
    const auto crasher = ovra::test::crashFixture().getFullPathName();
    settings.blacklistPlugin(crasher);
    ASSERT_TRUE(scans->rescanOne(crasher));
    ASSERT_TRUE(finish(*scans));
    EXPECT_TRUE(settings.isBlacklisted(crasher));
}

TEST_F(Scans, CancellingEndsTheRunAfterTheItemsInProgress)
{
    auto scans =
        controller(true, {ovra::test::slowFixture(), ovra::test::gainFixture(), ovra::test::synthFixture()});
    scans->startScan(false);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return scans->getProgress().item.isNotEmpty(); }, 60.0));
    scans->requestCancel();
    ASSERT_TRUE(finish(*scans));
    EXPECT_TRUE(results[0].cancelled);
    EXPECT_TRUE(scans->wasCancelled());
    EXPECT_EQ(settings.knownPlugins().getNumTypes(), 0);
    EXPECT_TRUE(settings.blacklistCopy().isEmpty());
}

// With the real time-out of 30 s, a plug-in that takes 45 s to load is blacklisted.
TEST_F(Scans, APluginThatHangsWhileScannedIsBlacklistedWithinTheRealTimeOut)
{
    auto scans = controller(true, {ovra::test::slowFixture()});
    scans->startScan(false);
    ASSERT_TRUE(finish(*scans)); // the plug-in would answer at 45 s: blacklisted before that
    EXPECT_EQ(results[0].failed, 1);
    EXPECT_TRUE(settings.isBlacklisted(ovra::test::slowFixture().getFullPathName()));
}

// Destroyed while its child is inside the 45 s plug-in, the controller cancels the run: the
// plug-in is neither blacklisted (as the 30 s time-out would have it) nor left in the crash
// marker (as a thread stopped by force would leave it).
TEST_F(Scans, DestroyingTheControllerEndsARunByCancellingIt)
{
    const auto slow = ovra::test::slowFixture().getFullPathName();
    const auto earlierChildren = ovra::test::childProcesses();
    auto scans = controller(true, {ovra::test::slowFixture()});
    scans->startScan(false);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return scans->getProgress().item.isNotEmpty(); }, 60.0));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&] { return ovra::test::someChildHasMapped("OvraTestSlowLoad", earlierChildren); }, 60.0))
        << "the scanner child never loaded the plug-in";
    scans.reset();
    EXPECT_FALSE(settings.isBlacklisted(slow));
    EXPECT_FALSE(ovra::hosted::crashmarker::readEntries(settings.crashMarkerFile()).contains(slow));
}

// A quit while a full scan applies a crash marker of many lines: the scan thread ends by itself,
// and the settings file keeps what the window wrote meanwhile, what was stored before, and
// every item of the marker (blacklisted, or still in the marker for the next scan).
TEST_F(Scans, AQuitWhileACrashMarkerIsAppliedEndsTheRunByItselfAndLosesNoSetting)
{
    ovra::test::TempFolder home;
    ovra::test::ScopedEnvironment useHome("HOME", home.path().getFullPathName().toRawUTF8());
    juce::StringArray items;
    juce::MemoryOutputStream text;
    for (int i = 0; i < 3000; ++i)
    {
        items.add("/x/Crashed" + juce::String(i) + ".vst3");
        text << items[i] << "\r\n";
    }
    ASSERT_TRUE(settings.crashMarkerFile().replaceWithText(text.toString()));
    settings.setFavourite("Maker", "Name", true);

    auto scans = std::make_unique<ScanController>(
        settings, true, [](const std::atomic<bool>*) -> std::unique_ptr<ovra::IPluginScanTransport>
        { return std::make_unique<NothingFoundTransport>(); });
    scans->setCompletionCallback([this](ovra::ScanResult result) { results.push_back(result); });
    scans->startScan(false);
    {
        // The window's settings, written as the program quits.
        ovra::SettingsStore store(settings.file());
        store.set(ovra::ids::theme, "light");
        store.flush();
    }
    // What the controller's destruction asks of the thread, without its wait.
    scans->requestCancel();
    scans->signalThreadShouldExit();
    ASSERT_TRUE(ovra::test::waitUntil([&] { return !scans->isThreadRunning(); }));
    // Ended by itself: its result was posted.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !results.empty(); }, 60.0));
    scans.reset();

    ovra::PluginSettings reread(settings.file());
    EXPECT_TRUE(reread.isFavourite("Maker", "Name"));
    auto accounted = reread.blacklistCopy();
    accounted.addArray(ovra::hosted::crashmarker::readEntries(settings.crashMarkerFile()));
    EXPECT_EQ(accounted, items);
    juce::PropertiesFile file(settings.file(), ovra::platform::settingsFileOptions());
    file.setNeedsToBeSaved(false);
    const auto machine = juce::parseXML(file.getValue(ovra::SettingsStore::machineSettingsKey));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->getStringAttribute(ovra::ids::theme.toString()), "light");
}

// A quit that comes as a full scan starts (here while its transports are made, on the scan
// thread) stops it before the first line of the crash marker: nothing is applied, and every
// line stays for the next scan.
TEST_F(Scans, AQuitAsAScanStartsLeavesTheWholeCrashMarkerForTheNextScan)
{
    ovra::test::TempFolder home;
    ovra::test::ScopedEnvironment useHome("HOME", home.path().getFullPathName().toRawUTF8());
    juce::StringArray items;
    juce::MemoryOutputStream text;
    for (int i = 0; i < 3000; ++i)
    {
        items.add("/x/Crashed" + juce::String(i) + ".vst3");
        text << items[i] << "\r\n";
    }
    ASSERT_TRUE(settings.crashMarkerFile().replaceWithText(text.toString()));
    std::atomic<bool> making{false};
    auto scans = std::make_unique<ScanController>(
        settings, true,
        [&making](const std::atomic<bool>* cancel) -> std::unique_ptr<ovra::IPluginScanTransport>
        {
            making.store(true);
            EXPECT_TRUE(ovra::test::waitUntil([cancel] { return cancel->load(); }));
            return std::make_unique<NothingFoundTransport>();
        });
    scans->setCompletionCallback([this](ovra::ScanResult result) { results.push_back(result); });
    scans->startScan(false);
    ASSERT_TRUE(ovra::test::waitUntil([&] { return making.load(); }));
    scans->requestCancel();
    scans->signalThreadShouldExit();
    ASSERT_TRUE(ovra::test::waitUntil([&] { return !scans->isThreadRunning(); }));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !results.empty(); }, 60.0));
    EXPECT_TRUE(results[0].cancelled);
    EXPECT_TRUE(settings.blacklistCopy().isEmpty());
    EXPECT_EQ(ovra::hosted::crashmarker::readEntries(settings.crashMarkerFile()), items);
}

TEST_F(Scans, TheFirstRunOfferIsMadeOnceAndRemembered)
{
    auto scans = controller(true, {ovra::test::gainFixture()});
    int offers = 0;
    std::function<void(bool)> answer;
    scans->setOfferPrompt(
        [&](juce::Component*, std::function<void(bool)> reply)
        {
            ++offers;
            answer = reply;
        });
    scans->offerFirstRunScanIfNeeded(nullptr);
    scans->offerFirstRunScanIfNeeded(nullptr);
    EXPECT_EQ(offers, 1);
    ASSERT_TRUE(answer);
    answer(true);
    EXPECT_TRUE(settings.scanOffered());
    EXPECT_TRUE(scans->isScanning());
    ASSERT_TRUE(finish(*scans));

    // Answered once: never again, also in a new process.
    auto later = controller(true, {});
    later->setOfferPrompt([&](juce::Component*, std::function<void(bool)>) { ++offers; });
    settings.knownPlugins().clear();
    later->offerFirstRunScanIfNeeded(nullptr);
    EXPECT_EQ(offers, 1);
}

TEST_F(Scans, NoOfferWhilePluginsAreKnown)
{
    settings.knownPlugins().addType(ovra::test::describeSafeFixture(ovra::test::gainFixture()));
    auto scans = controller(true, {});
    int offers = 0;
    scans->setOfferPrompt([&](juce::Component*, std::function<void(bool)>) { ++offers; });
    scans->offerFirstRunScanIfNeeded(nullptr);
    EXPECT_EQ(offers, 0);
}
} // namespace
