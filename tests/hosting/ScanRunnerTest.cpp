// Scan runs over the fixture plug-ins with real scanner children.
#include "hosting/ScanRunner.h"
#include "hosting/CrashMarkerFile.h"
#include "hosting/PluginSettings.h"
#include "support/PluginFixtures.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
using ovra::ScanStatus;

std::vector<ovra::ScanWork> fixtureWork(std::initializer_list<juce::File> bundles)
{
    ovra::ScanWork work{"VST3", {}};
    for (const auto& bundle : bundles)
        work.items.add(bundle.getFullPathName());
    return {work};
}

// Returns each file once, even if it holds several plug-in types, and sorted. Children working
// side by side finish in no fixed order, so a comparison with the unsorted list could fail by
// chance.
juce::StringArray knownFiles(ovra::PluginSettings& settings)
{
    juce::StringArray files;
    for (const auto& type : settings.knownPlugins().getTypes())
        files.addIfNotAlreadyThere(type.fileOrIdentifier);
    files.sort(false);
    return files;
}

// A transport whose answers a test writes down: each scan request takes the next status; each
// launch the next outcome (true once the list is used up).
class ScriptedTransport : public ovra::IPluginScanTransport
{
public:
    // Once this is used up, scan requests are answered with ok and no descriptions, so a scripted
    // run never finds a plug-in.
    std::deque<ScanStatus> statuses;
    std::deque<bool> launches;
    // Holds just the items that reached a running child, in order; a refused request leaves no
    // trace here.
    juce::StringArray asked;
    bool running = false;

    ScanStatus scanOne(const juce::String&, const juce::String& item, int,
                       juce::OwnedArray<juce::PluginDescription>&) override
    {
        // Refusing before anything is recorded or taken from the script keeps the statuses lined
        // up with the items really asked for.
        if (!running)
            return ScanStatus::noHelper;
        asked.add(item);
        auto status = ScanStatus::ok;
        if (!statuses.empty())
        {
            status = statuses.front();
            statuses.pop_front();
        }
        // A dead child stays dead until a launch succeeds, so the runner has to launch again
        // before its next item gets an answer.
        if (status == ScanStatus::helperDied)
            running = false;
        return status;
    }
    void close() override { running = false; }
    bool launch() override
    {
        // The outcome is read before it is popped. With {true, false}, the first launch succeeds,
        // the second fails, and the third succeeds because the list is then empty.
        running = launches.empty() ? true : launches.front();
        if (!launches.empty())
            launches.pop_front();
        return running;
    }
    ScanStatus trialOne(const juce::String&, const juce::String&, const ovra::scanprotocol::TrialSettings&,
                        int, ovra::scanprotocol::TrialReply&) override
    {
        return ScanStatus::noHelper;
    }
};

TEST(ScanRunner, FourChildrenScanTheFixturesAndBlacklistTheCrasherAndTheSlowOne)
{
    ovra::test::TempFolder folder;
    ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
    ovra::ScanRunner runner(settings);

    // Four transports for five bundles: at least one has to serve a second item, so reuse is
    // covered as well as parallel work.
    ovra::test::ProgramTransports transports(4);
    // Starting at -1 shows that progress was reported at all.
    int lastDone = -1, lastTotal = -1;
    ovra::ScanCallbacks callbacks;
    callbacks.onProgress = [&](int done, int total, const juce::String&)
    {
        lastDone = done;
        lastTotal = total;
    };

    const auto result = runner.runWork(
        fixtureWork({ovra::test::gainFixture(), ovra::test::synthFixture(), ovra::test::crashFixture(),
                     ovra::test::faultyFixture(), ovra::test::slowFixture()}),
        transports.pointers, 2000, 5, callbacks);
    // Gain, synth and faulty are found; the crasher and the slow one fail. Together they make the
    // 5 that progress ends on, so failed items count as done too.
    EXPECT_EQ(result.found, 3);
    EXPECT_EQ(result.failed, 2);
    EXPECT_FALSE(result.helperUnavailable);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(lastDone, 5);
    EXPECT_EQ(lastTotal, 5);

    juce::StringArray expectedKnown{ovra::test::faultyFixture().getFullPathName(),
                                    ovra::test::gainFixture().getFullPathName(),
                                    ovra::test::synthFixture().getFullPathName()};
    expectedKnown.sort(false);
    EXPECT_EQ(knownFiles(settings), expectedKnown);
    auto blacklist = settings.blacklistCopy();
    blacklist.sort(false);
    juce::StringArray expectedBlacklist{ovra::test::crashFixture().getFullPathName(),
                                        ovra::test::slowFixture().getFullPathName()};
    expectedBlacklist.sort(false);
    EXPECT_EQ(blacklist, expectedBlacklist);
    // A marker left behind here would blacklist the items it names at the next scan.
    EXPECT_FALSE(runner.crashMarkerFile().exists());

    // Stored: a new store over the same file knows the same.
    ovra::PluginSettings reread(folder.file("daw-Ovra.settings"));
    EXPECT_EQ(knownFiles(reread), expectedKnown);
    EXPECT_EQ(reread.blacklist().size(), 2);
}

// A child that cannot be started again never saw the items that follow: they are not the
// plug-ins' fault and stay off the blacklist.
TEST(ScanRunner, ItemsThatNeverReachedAChildAreNotBlacklisted)
{
    ovra::test::TempFolder folder;
    ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
    ovra::ScanRunner runner(settings);
    ScriptedTransport transport;
    // The first launch succeeds and A is asked, which kills the child. The next five launches
    // fail, so B and C are never asked. A seventh launch would succeed again, as an empty list
    // means true, so the runner must give up before that.
    transport.statuses = {ScanStatus::helperDied};
    transport.launches = {true, false, false, false, false, false};

    const auto result =
        runner.runWork({{"VST3", {"/x/A.vst3", "/x/B.vst3", "/x/C.vst3"}}}, {&transport}, 2000, 5, {});
    EXPECT_TRUE(result.helperUnavailable);
    // Only A counts as failed; B and C appear in no count, and the unavailable helper is reported
    // separately.
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(settings.blacklistCopy(), juce::StringArray({"/x/A.vst3"}));
    EXPECT_EQ(transport.asked, juce::StringArray({"/x/A.vst3"}));
    EXPECT_FALSE(runner.crashMarkerFile().exists());
}

TEST(ScanRunner, WithoutAHelperNothingIsScannedOrStored)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("daw-Ovra.settings");
    ovra::PluginSettings settings(file);
    ovra::ScanRunner runner(settings);
    std::vector<std::unique_ptr<ScriptedTransport>> owned;
    std::vector<ovra::IPluginScanTransport*> transports;
    // The runner gets bare pointers, so the owning vector has to live until the run is over.
    for (int i = 0; i < 4; ++i)
    {
        owned.push_back(std::make_unique<ScriptedTransport>());
        transports.push_back(owned.back().get());
    }
    // Only the first transport refuses; the other three would launch. One refused launch at the
    // start is thus expected to end the whole run before any of the ten items is examined.
    owned.front()->launches = {false};
    bool progressed = false;
    ovra::ScanCallbacks callbacks;
    callbacks.onProgress = [&](int, int, const juce::String&) { progressed = true; };

    ovra::ScanWork work{"VST3", {}};
    for (int i = 0; i < 10; ++i)
        work.items.add("/x/" + juce::String(i) + ".vst3");
    const auto result = runner.runWork({work}, transports, 2000, 5, callbacks);
    EXPECT_TRUE(result.helperUnavailable);
    EXPECT_EQ(result.found, 0);
    EXPECT_EQ(result.failed, 0);
    EXPECT_FALSE(progressed);
    // Neither building the settings nor the fruitless run may create the file.
    EXPECT_FALSE(file.existsAsFile());
}

TEST(ScanRunner, CancellingLeavesTheItemsNotStartedUnscannedAndUnlisted)
{
    ovra::test::TempFolder folder;
    ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
    ovra::ScanRunner runner(settings);
    ScriptedTransport transport;
    int asked = 0;
    ovra::ScanCallbacks callbacks;
    // False until A and B have been asked, true from then on. Both are answered with ok, so the
    // run stops with C and D untouched.
    callbacks.shouldCancel = [&] { return transport.asked.size() >= 2 && ++asked > 0; };
    const auto result = runner.runWork({{"VST3", {"/x/A.vst3", "/x/B.vst3", "/x/C.vst3", "/x/D.vst3"}}},
                                       {&transport}, 2000, 5, callbacks);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(transport.asked.size(), 2);
    EXPECT_TRUE(settings.blacklistCopy().isEmpty());
}

// A crash of the whole program during a scan leaves the marker naming the item; the next scan
// blacklists it before it collects its work, so it is not examined again.
TEST(ScanRunner, TheCrashMarkerBlacklistsItsItemsBeforeTheWorkIsCollected)
{
    ovra::test::TempFolder home;
    // Points the per-user VST3 folder, ~/.vst3, into the temporary home. Declared after that
    // folder, this is destroyed before the folder is.
    ovra::test::ScopedEnvironment useHome("HOME", home.path().getFullPathName().toRawUTF8());
    const auto userFolder = home.path().getChildFile(".vst3");
    ASSERT_TRUE(userFolder.createDirectory());
    const auto copy = userFolder.getChildFile("OvraTestGain.vst3");
    ASSERT_TRUE(ovra::test::gainFixture().copyDirectoryTo(copy));

    ovra::test::TempFolder folder;
    ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
    ovra::ScanRunner runner(settings);
    auto contains = [](const std::vector<ovra::ScanWork>& work, const juce::String& item)
    {
        for (const auto& share : work)
            if (share.items.contains(item))
                return true;
        return false;
    };
    // Without this check first, the item's absence further down could merely mean that the folder
    // was never searched.
    EXPECT_TRUE(contains(runner.collectWork(false), copy.getFullPathName()));

    ovra::hosted::crashmarker::appendEntry(runner.crashMarkerFile(), copy.getFullPathName());
    runner.applyCrashMarker();
    EXPECT_TRUE(settings.isBlacklisted(copy.getFullPathName()));
    EXPECT_FALSE(runner.crashMarkerFile().exists());
    EXPECT_FALSE(contains(runner.collectWork(false), copy.getFullPathName()));

    // Taken off the list, it is collected again (and no stale line puts it back).
    settings.unblacklistPlugin(copy.getFullPathName());
    // The marker no longer exists at this point, so applying it has to change nothing.
    runner.applyCrashMarker();
    EXPECT_TRUE(contains(runner.collectWork(false), copy.getFullPathName()));
}

// A marker of many lines (a damaged one, or many crashes in a row) blacklists every item it
// names, in its order, and goes.
TEST(ScanRunner, ACrashMarkerOfManyLinesBlacklistsEveryItemItNames)
{
    ovra::test::TempFolder folder;
    ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
    ovra::ScanRunner runner(settings);
    juce::StringArray items;
    juce::MemoryOutputStream text;
    for (int i = 0; i < 3000; ++i)
    {
        items.add("/x/Crashed" + juce::String(i) + ".vst3");
        // Every hundredth item is written twice and followed by a blank line: i = 0 gives Crashed0
        // two times, then an empty line. The 30 repeats and 30 blanks must vanish, leaving 3000
        // entries in order of first appearance.
        text << items[i] << "\r\n" << (i % 100 == 0 ? items[i] + "\r\n\r\n" : juce::String());
    }
    ASSERT_TRUE(runner.crashMarkerFile().replaceWithText(text.toString()));
    runner.applyCrashMarker();
    EXPECT_EQ(settings.blacklistCopy(), items);
    EXPECT_FALSE(runner.crashMarkerFile().exists());
    // Read through new settings over the same file, so the list must have reached the disk and not
    // just memory.
    EXPECT_EQ(ovra::PluginSettings(folder.file("daw-Ovra.settings")).blacklistCopy(), items);
}

// Asked to stop between lines, the marker keeps the lines it did not reach for the next scan.
TEST(ScanRunner, AStopBetweenCrashMarkerLinesLeavesTheRestInTheMarker)
{
    ovra::test::TempFolder folder;
    ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
    ovra::ScanRunner runner(settings);
    for (auto* item : {"/x/A.vst3", "/x/B.vst3", "/x/C.vst3", "/x/D.vst3"})
        ovra::hosted::crashmarker::appendEntry(runner.crashMarkerFile(), item);
    int asked = 0;
    // Counts on being asked once before each line: calls 1 to 3 return false and let A, B and C
    // through, call 4 returns true and stops before D.
    runner.applyCrashMarker([&] { return ++asked > 3; });
    EXPECT_EQ(settings.blacklistCopy(), juce::StringArray({"/x/A.vst3", "/x/B.vst3", "/x/C.vst3"}));
    // Lines already applied are gone from the marker, so no item is both blacklisted and still
    // waiting.
    EXPECT_EQ(ovra::hosted::crashmarker::readEntries(runner.crashMarkerFile()), juce::StringArray({"/x/D.vst3"}));

    runner.applyCrashMarker();
    EXPECT_EQ(settings.blacklistCopy(), juce::StringArray({"/x/A.vst3", "/x/B.vst3", "/x/C.vst3", "/x/D.vst3"}));
    EXPECT_FALSE(runner.crashMarkerFile().exists());
}

TEST(ScanRunner, OnlyChangedSkipsWhatIsKnownAndUnchanged)
{
    ovra::test::TempFolder home;
    ovra::test::ScopedEnvironment useHome("HOME", home.path().getFullPathName().toRawUTF8());
    const auto copy = home.path().getChildFile(".vst3/OvraTestGain.vst3");
    ASSERT_TRUE(copy.getParentDirectory().createDirectory());
    ASSERT_TRUE(ovra::test::gainFixture().copyDirectoryTo(copy));

    ovra::test::TempFolder folder;
    ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
    auto description = ovra::test::describeSafeFixture(copy);
    // An item counts as unchanged when the stored time matches the bundle's, so the known entry is
    // given the time of the copy itself.
    description.lastFileModTime = copy.getLastModificationTime();
    settings.knownPlugins().addType(description);
    ovra::ScanRunner runner(settings);
    auto items = [](const std::vector<ovra::ScanWork>& work)
    {
        juce::StringArray all;
        for (const auto& share : work)
            all.addArray(share.items);
        return all;
    };
    // The same known bundle is collected by a full scan and skipped when only changed ones are
    // wanted; the first check proves that it can be found at all.
    EXPECT_TRUE(items(runner.collectWork(false)).contains(copy.getFullPathName()));
    EXPECT_FALSE(items(runner.collectWork(true)).contains(copy.getFullPathName()));
}

TEST(ScanRunner, WorkForAFileNamesItsFormat)
{
    ovra::test::TempFolder folder;
    ovra::PluginSettings settings(folder.file("daw-Ovra.settings"));
    ovra::ScanRunner runner(settings);
    const auto work = runner.workForFile(ovra::test::gainFixture().getFullPathName());
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work[0].formatName, "VST3");
    // An empty path or a file of no hosted format gives no work at all, not a share without items.
    EXPECT_TRUE(runner.workForFile({}).empty());
    EXPECT_TRUE(runner.workForFile("/x/not-a-plugin.txt").empty());
}
} // namespace
