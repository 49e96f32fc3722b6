// A plug-in whose bundle is removed and put back while the program runs: scans drop it while it is
// gone and find it again once it is back, a slot that names it loads it again (as when the project
// is opened again), the project's missing plug-ins are named while it is gone, and a bundle whose
// library is not a library counts as failed in the scan. With real scanner children.
#include "hosting/CreationTrials.h"
#include "hosting/HostedEffect.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/MissingPlugins.h"
#include "hosting/PluginSettings.h"
#include "hosting/ScanRunner.h"
#include "model/Identifiers.h"
#include "support/PluginFixtures.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

namespace
{
// Compares the whole path text with each known type's file, so the bundle has to be spelled as the
// scan stored it. A bundle may hold several types, and the first match is enough.
bool knowsFile(ovra::PluginSettings& settings, const juce::File& bundle)
{
    for (const auto& type : settings.knownPlugins().getTypes())
        if (type.fileOrIdentifier == bundle.getFullPathName())
            return true;
    return false;
}

// Builds a new tree at each call. The slot carries the plug-in's description itself, so it can
// still be opened or named after the bundle is gone.
juce::ValueTree slotFor(const juce::PluginDescription& description)
{
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, "hostedPlugin", nullptr);
    slot.setProperty(ids::effectInstanceId, 7, nullptr);
    ovra::hosted::writeDescriptionToTree(slot, description, 1);
    return slot;
}

// A plug-in folder of its own under a HOME of its own, with a copy of the gain fixture.
struct ComesBack : ::testing::Test
{
    // putBack() is called here as a function of its own because ASSERT_TRUE returns without a
    // value, which a constructor does not allow.
    ComesBack()
        : useHome("HOME", home.path().getFullPathName().toRawUTF8())
        , settings(folder.file("back-Ovra.settings"))
    {
        ovra::test::trialInProgram(settings.creationTrials());
        bundle = home.path().getChildFile(".vst3/OvraTestGain.vst3");
        bundle.getParentDirectory().createDirectory();
        putBack();
    }

    // A failed ASSERT_TRUE in this helper or the next leaves only the helper: the failure is
    // recorded, but the calling test runs on.
    void putBack() { ASSERT_TRUE(ovra::test::gainFixture().copyDirectoryTo(bundle)); }
    void removeBundle() { ASSERT_TRUE(bundle.deleteRecursively()); }

    // A new effect from the slot, as opening the project makes one; once its load has ended.
    std::unique_ptr<ovra::HostedEffect> open(const juce::ValueTree& slot)
    {
        auto effect = std::make_unique<ovra::HostedEffect>();
        effect->setDocumentContext(settings.hostContext());
        effect->prepare(48000.0, 512);
        effect->loadState(slot);
        // The load ends through the message loop, so messages are pumped here for up to 60
        // seconds. A timeout is recorded as a failure and the effect is still returned; callers
        // check isLoaded() themselves.
        EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return !effect->isLoading(); }, 60.0));
        return effect;
    }

    // Members are initialised in this order: home must exist before useHome takes its path, and
    // folder before settings opens a file in it. They are destroyed in reverse, so settings goes
    // while both folders are still there.
    ovra::test::TempFolder home;
    ovra::test::ScopedEnvironment useHome;
    ovra::test::TempFolder folder;
    ovra::PluginSettings settings;
    juce::File bundle;
};
} // namespace

TEST_F(ComesBack, ScansDropThePlugInWhileItIsGoneAndFindItWhenItIsBack)
{
    ovra::ScanRunner runner(settings);
    ovra::test::ProgramTransports transports(2);
    auto first = runner.scanAll(true, false, transports.pointers, {});
    ASSERT_TRUE(knowsFile(settings, bundle));
    // The settings start from a new file, so there is no earlier entry to remove.
    EXPECT_EQ(first.removed, 0);

    removeBundle();
    // The order decides the counts: the rescan of changed items comes first and removes the one
    // entry, so the full rescan after it has nothing left to remove and reports 0.
    for (const bool onlyChanged : {true, false})
    {
        SCOPED_TRACE(onlyChanged ? "rescan changed" : "full rescan");
        const auto gone = runner.scanAll(true, onlyChanged, transports.pointers, {});
        EXPECT_FALSE(knowsFile(settings, bundle));
        EXPECT_EQ(gone.removed, onlyChanged ? 1 : 0) << "dropped by the first rescan";
    }
    // Stored so: a new store over the same file does not list it either.
    EXPECT_FALSE(knowsFile(*std::make_unique<ovra::PluginSettings>(folder.file("back-Ovra.settings")), bundle));

    putBack();
    // A scan of changed items only has to find the bundle again, although it is a copy of the same
    // fixture as before.
    const auto back = runner.scanAll(true, true, transports.pointers, {});
    EXPECT_TRUE(knowsFile(settings, bundle));
    EXPECT_GE(back.found, 1);
    EXPECT_EQ(back.failed, 0);
}

TEST_F(ComesBack, ASlotWhosePlugInCameBackLoadsItWhenOpenedAgain)
{
    const auto description = ovra::test::describeSafeFixture(bundle);
    ASSERT_FALSE(description.name.isEmpty());
    // Added by hand, as no scan runs in this test.
    settings.knownPlugins().addType(description);
    const auto slot = slotFor(description);

    EXPECT_TRUE(open(slot)->isLoaded());
    removeBundle();
    {
        // This effect is destroyed at the end of the block, before the bundle returns, so the last
        // load is made by a new effect and is no retry of this one.
        auto gone = open(slot);
        EXPECT_FALSE(gone->isLoaded());
        EXPECT_FALSE(gone->getErrorText().isEmpty());
    }
    putBack();
    auto back = open(slot);
    EXPECT_TRUE(back->isLoaded()) << back->getErrorText();
}

TEST_F(ComesBack, TheTrialOfAPlugInIsMadeAgainOnceItsFilesChanged)
{
    const auto description = ovra::test::describeSafeFixture(bundle);
    ASSERT_FALSE(description.name.isEmpty());
    auto& trials = settings.creationTrials();
    auto alive = std::make_shared<std::atomic<bool>>(true);
    // Turns the trial's callback into a return value by pumping messages until it has answered. A
    // timeout also gives false, but is recorded as a failure of its own.
    const auto outcome = [&]
    {
        int answered = 0;
        bool passed = false;
        trials.runBeforeCreation(description, false, {}, 48000.0, 512, alive,
                                 [&](bool ok, const juce::String&)
                                 {
                                     passed = ok;
                                     ++answered;
                                 });
        EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return answered > 0; }, 60.0));
        return passed;
    };
    const auto stampPresent = ovra::hosted::CreationTrials::fileStamp(bundle.getFullPathName());
    removeBundle();
    EXPECT_EQ(ovra::hosted::CreationTrials::fileStamp(bundle.getFullPathName()), "missing");
    EXPECT_FALSE(outcome());
    // Counted after the first failure, so only the later calls are measured: the repeated question
    // adds no child trial, and the one after the files return adds exactly one.
    const int triedWhileGone = trials.childTrialCount();
    EXPECT_FALSE(outcome()) << "remembered while nothing changed";
    EXPECT_EQ(trials.childTrialCount(), triedWhileGone);
    putBack();
    EXPECT_NE(ovra::hosted::CreationTrials::fileStamp(bundle.getFullPathName()), "missing");
    EXPECT_TRUE(outcome());
    EXPECT_EQ(trials.childTrialCount(), triedWhileGone + 1);
    EXPECT_FALSE(stampPresent.isEmpty());
}

TEST_F(ComesBack, TheProjectsMissingPlugInsAreNamed)
{
    const auto description = ovra::test::describeSafeFixture(bundle);
    // The plug-in stays in the known list after its bundle is removed below, yet must then be
    // named: being listed does not make up for missing files.
    settings.knownPlugins().addType(description);
    juce::PluginDescription unknown;
    unknown.name = "Nowhere Verb";
    unknown.pluginFormatName = "VST3";
    unknown.fileOrIdentifier = "/nowhere/Nowhere Verb.vst3";
    unknown.uniqueId = 4242;
    juce::ValueTree project("project");
    juce::ValueTree chain("chain");
    project.appendChild(chain, nullptr);
    chain.appendChild(slotFor(description), nullptr);
    chain.appendChild(slotFor(unknown), nullptr);
    // A second slot of the same plug-in, which must be named only once. It needs a tree of its
    // own, since a ValueTree can have only one parent.
    chain.appendChild(slotFor(description), nullptr);

    EXPECT_EQ(ovra::hosted::missingPluginNames(project, settings.hostContext()), juce::StringArray("Nowhere Verb"));
    removeBundle();
    // The fixture comes first because its first slot stands before the unknown plug-in's.
    EXPECT_EQ(ovra::hosted::missingPluginNames(project, settings.hostContext()),
              juce::StringArray(description.name, juce::String("Nowhere Verb")));
}

TEST_F(ComesBack, ABundleWhoseLibraryIsNotALibraryCountsAsFailedAndStaysOffTheBlacklist)
{
    const auto library = bundle.getChildFile("Contents/x86_64-linux/OvraTestGain.so");
    ASSERT_TRUE(library.existsAsFile());
    // Only the copy under home is spoiled, not the shared fixture. The bundle's folders stay
    // whole, so the failure comes from the library's content.
    ASSERT_TRUE(library.replaceWithText("not a library\n"));
    ovra::ScanRunner runner(settings);
    ovra::test::ProgramTransports transports(1);
    // The bundle is handed over directly, without collecting work from the scan folders. 30000 is
    // the time limit for an item in milliseconds and 5 the relaunch limit.
    const auto result =
        runner.runWork({{"VST3", {bundle.getFullPathName()}}}, transports.pointers, 30000, 5, {});
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.failedItems, juce::StringArray(bundle.getFullPathName()));
    EXPECT_FALSE(knowsFile(settings, bundle));
    EXPECT_FALSE(settings.isBlacklisted(bundle.getFullPathName())) << "a mended bundle is found by the next scan";
}
