// The plug-ins settings page drawn and driven under the test display.
#include "hosting/PluginCatalog.h"
#include "hosting/PluginSettings.h"
#include "hosting/ScanController.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/FakePluginFormat.h"
#include "support/PluginFixtures.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/SyntheticMouse.h"
#include "support/TempFolder.h"
#include "support/OddFileNames.h"
#include "platform/StoredPath.h"
#include "ui/kit/PluginUiStyle.h"
#include "ui/plugins/PluginsSettingsPanel.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::PluginsSettingsPanel;

// The page is drawn on a backdrop and driven through the same kind of private processor and
// settings as a running program would give it. Most tests put plug-ins or blacklist entries in the
// settings before open(), so that the page finds them when it is built; those that change things
// later call updateScanStatus() or act through the page.
struct SettingsPage : ::testing::Test
{
    // `folder` is declared before `rig`, so its path exists when the rig is built from it, and
    // `processor` is a reference to the rig's own pointer.
    explicit SettingsPage(
        juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Standalone)
        : rig(folder.path(), "settings-page", wrapper)
        , processor(rig.processor)
    {
    }

    // The page on the settings screen's background (the page itself paints nothing).
    PluginsSettingsPanel& open()
    {
        panel = std::make_unique<PluginsSettingsPanel>(processor->getPluginSettings(), processor->getScanController(),
                                                       processor->isStandalone());
        backdrop.setSize(640, 720);
        // Adding the page as a child does not hand over ownership: `panel` keeps it. As `panel` is
        // declared after `backdrop`, the page is destroyed first and leaves its parent cleanly.
        backdrop.addAndMakeVisible(*panel);
        // The page fills the backdrop from its top left corner, so a position in the page is the
        // same position in a snapshot of the backdrop.
        panel->setBounds(backdrop.getLocalBounds());
        return *panel;
    }

    struct Backdrop : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(ovra::ui::pluginui::background); }
    } backdrop;

    ovra::PluginSettings& settings() { return processor->getPluginSettings(); }

    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings rig;
    std::unique_ptr<ovra::PluginProcessor>& processor;
    std::unique_ptr<PluginsSettingsPanel> panel;
};

// The same page with the processor running as a VST3 in a host, where scanning is not offered.
struct PluginBuildSettingsPage : SettingsPage
{
    PluginBuildSettingsPage()
        : SettingsPage(juce::AudioProcessor::wrapperType_VST3)
    {
    }
};

// The format is always VST3 and isInstrument keeps its default. The id comes from the name alone,
// so two plug-ins in one test need different names.
juce::PluginDescription described(const juce::String& name, const juce::String& maker,
                                  const juce::String& file)
{
    juce::PluginDescription d;
    d.name = name;
    d.manufacturerName = maker;
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = file;
    d.uniqueId = name.hashCode();
    return d;
}

TEST_F(SettingsPage, TheStatusCountsKnownPluginsNotRows)
{
    auto& page = open();
    EXPECT_EQ(page.statusLabel().getText(), "0 plugins available.");
    settings().knownPlugins().addType(described("Gain", "Ovra Test", "/x/Gain.vst3"));
    // The type was added behind the open page's back, so the test asks for the refresh itself
    // before it reads the count.
    page.updateScanStatus();
    EXPECT_EQ(page.statusLabel().getText(), "1 plugin available.");
    // Passing true makes the editor report the change, as it does for typed text, so that the
    // filter takes effect. It empties the rows, while the status must go on counting the one known
    // plug-in.
    page.filterEditor().setText("nothing matches", true);
    EXPECT_TRUE(page.pluginRows().rows().empty());
    page.updateScanStatus();
    EXPECT_EQ(page.statusLabel().getText(), "1 plugin available.");
    EXPECT_FALSE(page.standaloneNotice().isVisible());
    EXPECT_FALSE(page.progressBar().isVisible());
    // With no scan running there is something to start and nothing to cancel.
    EXPECT_TRUE(page.rescanButton().isEnabled());
    EXPECT_FALSE(page.cancelButton().isEnabled());
    ovra::test::snapshotOf(backdrop, "plugins-settings-one");
}

TEST_F(SettingsPage, AStarTogglesOnlyItsMakerAndName)
{
    settings().knownPlugins().addType(described("Gain", "Ovra Test", "/x/Gain.vst3"));
    settings().knownPlugins().addType(described("Synth", "Ovra Test", "/x/Synth.vst3"));
    auto& page = open();
    auto& rows = page.pluginRows();
    ASSERT_EQ(rows.rows().size(), 2u);
    EXPECT_EQ(rows.rows()[0].name, "Gain");

    ovra::test::SyntheticMouse mouse(rows);
    const auto star = rows.starBox(0).getCentre();
    // The release 7 pixels lower is past the 6 allowed, so the press is dropped and nothing is
    // starred. The click after it stays in place and counts.
    mouse.press(star);
    mouse.release(star + juce::Point<int>(0, 7)); // moved more than 6 px
    EXPECT_TRUE(settings().favourites().isEmpty());
    mouse.click(star);
    // Both plug-ins share a maker, so this pair of checks shows that the name is part of what is
    // starred.
    EXPECT_TRUE(settings().isFavourite("Ovra Test", "Gain"));
    EXPECT_FALSE(settings().isFavourite("Ovra Test", "Synth"));

    const auto image = ovra::test::snapshotOf(backdrop, "plugins-settings-star");
    // The star's place is in the rows' coordinates, and the list viewport's position moves it into
    // the snapshot.
    const auto origin = page.listViewport().getPosition();
    EXPECT_EQ(image.getPixelAt(origin.x + star.x, origin.y + star.y).withAlpha(1.0f),
              ovra::ui::pluginui::favourite);
}

// A plug-in without a maker is starred under the group the browser and the pickers show it in
// ("Unknown"), so the star shows there too.
TEST_F(SettingsPage, AStarOfAPluginWithoutAMakerIsTheOneTheCatalogueShows)
{
    // A maker made only of blanks counts as no maker.
    settings().knownPlugins().addType(described("Loose", "  ", "/x/Loose.vst3"));
    auto& page = open();
    auto& rows = page.pluginRows();
    ASSERT_EQ(rows.rows().size(), 1u);
    ovra::test::SyntheticMouse mouse(rows);
    mouse.click(rows.starBox(0).getCentre());
    EXPECT_EQ(settings().favourites(), juce::StringArray(ovra::PluginSettings::favouriteKey("Unknown", "Loose")));
    // The tree is built from the same stored favourites, so finding Loose in it proves that the
    // page's key and the catalogue's key agree.
    const auto tree = ovra::buildPluginCatalogTree(settings().knownPlugins(), {}, {}, settings().favourites());
    ASSERT_EQ(tree.favourites.size(), 1u);
    EXPECT_EQ(tree.favourites[0].name, "Loose");
    // The second click must work out the same key again, or the favourite could not be removed.
    mouse.click(rows.starBox(0).getCentre());
    EXPECT_TRUE(settings().favourites().isEmpty());
}

TEST_F(SettingsPage, BlacklistRowsRemoveAndRemoveAll)
{
    settings().blacklistPlugin("/x/Bad.vst3");
    settings().blacklistPlugin("/x/Worse.vst3");
    auto& page = open();
    EXPECT_EQ(page.blacklistRows().rows(), juce::StringArray({"/x/Bad.vst3", "/x/Worse.vst3"}));
    ASSERT_EQ(page.blacklistRemoveButtons().size(), 2);
    EXPECT_TRUE(page.removeAllButton().isVisible());
    const auto width = page.blacklistRows().getWidth();
    // The second row's buttons start at 42 and are 36 high, which fits rows of 40 with 2 pixels
    // free above and below. Remove ends 8 pixels from the right edge. Rescan ends at width - 104,
    // 10 pixels before Remove begins.
    EXPECT_EQ(page.blacklistRemoveButtons()[1]->getBounds(), juce::Rectangle<int>(width - 94, 42, 86, 36));
    EXPECT_EQ(page.blacklistRescanButtons()[1]->getBounds(), juce::Rectangle<int>(width - 190, 42, 86, 36));
    ovra::test::snapshotOf(backdrop, "plugins-settings-blacklist");

    // triggerClick() only posts the click, so the queue has to be delivered before its result can
    // be checked. The same holds for the other triggered buttons in these tests.
    page.blacklistRemoveButtons()[0]->triggerClick();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(settings().blacklistCopy(), juce::StringArray("/x/Worse.vst3"));
    page.removeAllButton().triggerClick();
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(settings().blacklistCopy().isEmpty());
    // An empty blacklist leaves nothing to remove, so the button goes away with the last entry.
    EXPECT_FALSE(page.removeAllButton().isVisible());
}

TEST_F(SettingsPage, FormatTogglesStoreTheEnabledFormats)
{
    // A second format is needed to have something to switch off. The manager owns the added
    // object, and its toggle comes at index 1, after VST3.
    settings().formatManager().addFormat(new ovra::test::FakePluginFormat("AudioUnit"));
    auto& page = open();
    ASSERT_EQ(page.formatToggles().size(), 2);
    EXPECT_EQ(page.formatLabels()[1]->getText(), "AudioUnit");
    EXPECT_TRUE(page.formatToggles()[0]->getToggleState());
    EXPECT_TRUE(page.formatToggles()[1]->getToggleState());

    page.formatToggles()[1]->triggerClick();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(settings().enabledFormats(), juce::StringArray("VST3"));
    page.formatToggles()[1]->triggerClick();
    ovra::test::deliverQueuedMessages();
    // An empty list stands for all formats. Here the stored value goes from empty to "VST3" when
    // AudioUnit is unticked, and back to empty when it is ticked again.
    EXPECT_TRUE(settings().enabledFormats().isEmpty());

    // Unticking the last ticked format ticks all again.
    page.formatToggles()[0]->triggerClick();
    ovra::test::deliverQueuedMessages();
    page.formatToggles()[1]->triggerClick();
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(page.formatToggles()[0]->getToggleState());
    EXPECT_TRUE(page.formatToggles()[1]->getToggleState());
    EXPECT_TRUE(settings().enabledFormats().isEmpty());
    ovra::test::snapshotOf(backdrop, "plugins-settings-formats");
}

TEST_F(SettingsPage, FoldersAreAddedOnceAndRemovedWhole)
{
    auto& page = open();
    ovra::test::TempFolder extra;
    // The same folder is given twice and then one that does not exist. Just one entry may come of
    // the three calls.
    page.folderChosen(extra.path());
    page.folderChosen(extra.path());
    page.folderChosen(extra.file("not-there"));
    EXPECT_EQ(settings().searchPaths(), juce::StringArray(extra.path().getFullPathName()));
    ASSERT_EQ(page.folderRemoveButtons().size(), 1);
    EXPECT_EQ(page.folderRows().rows(), juce::StringArray(extra.path().getFullPathName()));
    page.folderRemoveButtons()[0]->triggerClick();
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(settings().searchPaths().isEmpty());
}

// A scan folder whose name is not text: kept as the system's path, shown with U+FFFD for the byte
// that is no text, and found again through its folder link.
TEST_F(SettingsPage, AFolderOfAnyNameIsKeptAsTheSystemsPath)
{
    auto& page = open();
    ovra::test::TempFolder extra;
    // The byte E9 at the end of the name does not form valid UTF-8 on its own, so the name cannot
    // be held as text without loss.
    ASSERT_TRUE(ovra::test::makeOddFolder(extra.path(), "Synths \xe9"));
    const auto real = ovra::test::oddPathIn(extra.path(), "Synths \xe9");
    // The bytes are turned into a file that JUCE can open, and this is what the page is given, as
    // if it had been picked in the folder chooser.
    const auto folder = ovra::platform::usablePathOfBytes(real).file;
    ASSERT_TRUE(folder.isDirectory());
    page.folderChosen(folder);
    ASSERT_EQ(settings().searchPaths().size(), 1);
    EXPECT_TRUE(settings().searchPaths()[0].startsWith(ovra::platform::storedPathPrefix));
    // Reading the stored entry back must return exactly the bytes of the real path, which a copy
    // with a replacement character in it could not do.
    EXPECT_EQ(ovra::platform::pathBytesOfStored(settings().searchPaths()[0]), real);
    EXPECT_EQ(ovra::platform::fileOfStoredPath(settings().searchPaths()[0]).file, folder);
    EXPECT_EQ(page.folderRows().rows(),
              juce::StringArray(extra.path().getFullPathName() + juce::String::fromUTF8("/Synths \xef\xbf\xbd")));
}

TEST_F(PluginBuildSettingsPage, OutsideTheStandaloneAppTheScanControlsAreOff)
{
    // The entry is made before open() so that the page has a row with Remove and Rescan buttons to
    // look at.
    settings().blacklistPlugin("/x/Bad.vst3");
    auto& page = open();
    EXPECT_TRUE(page.standaloneNotice().isVisible());
    EXPECT_EQ(page.standaloneNotice().getText(), "Plugin scanning is available in the Standalone app only.");
    EXPECT_FALSE(page.rescanButton().isEnabled());
    EXPECT_FALSE(page.rescanChangedButton().isEnabled());
    EXPECT_FALSE(page.cancelButton().isEnabled());
    EXPECT_FALSE(page.addFolderButton().isEnabled());
    EXPECT_FALSE(page.removeAllButton().isEnabled());
    EXPECT_FALSE(page.blacklistRemoveButtons()[0]->isEnabled());
    EXPECT_FALSE(page.blacklistRescanButtons()[0]->isEnabled());
    // Filtering only changes what the list shows, so it stays available without the scan controls.
    EXPECT_TRUE(page.filterEditor().isEnabled());
    ovra::test::snapshotOf(backdrop, "plugins-settings-plugin-build");
}

TEST_F(SettingsPage, ARescanOfABlacklistedPluginScansItAgain)
{
    // A plug-in that can be loaded is needed here, because the rescan is expected to end with it
    // in the known list.
    const auto item = ovra::test::gainFixture().getFullPathName();
    settings().blacklistPlugin(item);
    auto& page = open();
    ASSERT_EQ(page.blacklistRescanButtons().size(), 1);
    page.blacklistRescanButtons()[0]->triggerClick();
    ovra::test::deliverQueuedMessages();
    // The entry must leave the blacklist as soon as the click is handled, before the scan has
    // ended.
    EXPECT_FALSE(settings().isBlacklisted(item));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&]
        {
            page.updateScanStatus();
            return !processor->getScanController().isScanning();
        },
        30.0));
    // The last refresh inside the wait came before the check that found the scan over, so it may
    // still have seen it running. One more brings the status and rows up to date.
    page.updateScanStatus();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(settings().knownPlugins().getNumTypes(), 1);
    EXPECT_EQ(page.statusLabel().getText(), "1 plugin available.");
    EXPECT_EQ(page.pluginRows().rows().size(), 1u);
}

// No page is opened here: the text is made by a static function from the count, the failed paths
// and the number of names left out.
TEST(SettingsPageStatus, AfterARunTheStatusSaysHowManyItemsFailedAndNamesTheFirst)
{
    struct Case
    {
        int available;
        juce::StringArray failed;
        const char* text;
        // Most cases leave this at 0, and then the sentence about names must not appear at all.
        int namesNotText = 0;
    };
    // The parts come in a fixed order: available plug-ins, names left out, failures. Failures are
    // shown by file name without the folder, at most two of them, so four failed give two names
    // and "+2 more".
    const Case cases[] = {
        {20, {}, "20 plugins available."},
        {20, {}, "20 plugins available. 3 names in the plugin folders left out (not UTF-8 text).", 3},
        {2, {"/a/One.vst3"}, "2 plugins available. 1 name in the plugin folders left out (not UTF-8 text). 1 failed: One.vst3.", 1},
        {1, {"/home/u/.vst3/Broken.vst3"}, "1 plugin available. 1 failed: Broken.vst3."},
        {0, {"/a/One.vst3", "/b/Two.vst3"}, "0 plugins available. 2 failed: One.vst3, Two.vst3."},
        {5, {"/a/One.vst3", "/b/Two.vst3", "/c/Three.vst3", "/d/Four.vst3"},
         "5 plugins available. 4 failed: One.vst3, Two.vst3 +2 more."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginsSettingsPanel::idleStatusText(c.available, c.failed, c.namesNotText), juce::String(c.text));
}

TEST_F(SettingsPage, ARescanOfABundleWhoseLibraryIsNotALibrarySaysItFailed)
{
    ovra::test::TempFolder plugins;
    // The fixture is copied into a temporary folder first, so that damaging the copy leaves the
    // one shared with other tests alone.
    const auto bundle = plugins.path().getChildFile("OvraTestGain.vst3");
    ASSERT_TRUE(ovra::test::gainFixture().copyDirectoryTo(bundle));
    // The bundle keeps its folders and only the library inside becomes plain text, so the scan
    // still has an item to try and fails when it comes to load it.
    ASSERT_TRUE(bundle.getChildFile("Contents/x86_64-linux/OvraTestGain.so").replaceWithText("not a library\n"));
    // Blacklisting the bundle gives the page a row for it, and that row's Rescan button is what
    // starts the scan.
    settings().blacklistPlugin(bundle.getFullPathName());
    auto& page = open();
    ASSERT_EQ(page.blacklistRescanButtons().size(), 1);
    page.blacklistRescanButtons()[0]->triggerClick();
    ovra::test::deliverQueuedMessages();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&]
        {
            page.updateScanStatus();
            return !processor->getScanController().isScanning();
        },
        30.0));
    // As in the rescan test above, one refresh after the end lets the status show the finished
    // run.
    page.updateScanStatus();
    EXPECT_EQ(page.statusLabel().getText(), "0 plugins available. 1 failed: OvraTestGain.vst3.");
    EXPECT_FALSE(settings().isBlacklisted(bundle.getFullPathName())) << "a mended bundle is found by the next scan";
}
} // namespace
