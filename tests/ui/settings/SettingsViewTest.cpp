// The settings screen's frame under the test display: its tabs, header, close corner, keys,
// help targets, badge and timer, driven with real mouse and key events.
#include "engine/AudioEngine.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "processor/ProjectOutputStageOverride.h"
#include "ui/UiWaits.h"
#include "ui/help/HelpLookup.h"
#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/PluginUiStyle.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/midi/MidiSettingsPanel.h"
#include "ui/plugins/PluginsSettingsPanel.h"
#include "ui/plugins/ScanProgressStrip.h"
#include "ui/settings/HostSlotsPanel.h"
#include "ui/settings/SettingsRig.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using ovra::ui::SettingsView;
using ovra::test::ComponentSnapshot;
using ovra::test::SettingsRig;
using ovra::test::UiDriver;
using Tab = SettingsView::Tab;

// The order of the entries is kept, so comparing the result with a literal list checks the
// sidebar's order as well. The tests below lean on that order whenever they index tabAreas().
juce::StringArray labelsOf(const std::vector<SettingsView::TabEntry>& entries)
{
    juce::StringArray labels;
    for (const auto& entry : entries)
        labels.add(entry.label);
    return labels;
}

TEST(SettingsViewFrame, TheSidebarListsMacrosOnlyInsideAHost)
{
    // True asks for the standalone program's list and false for a plug-in's. Macros takes index 9
    // in the latter, where Help stands in the former, so an index from that point on cannot be
    // carried from one list to the other.
    EXPECT_EQ(labelsOf(SettingsView::tabEntries(true)),
              juce::StringArray({"Audio", "Engine", "Metronome", "MIDI", "Appearance", "Turntable", "Library", "Files",
                                 "Plugins", "Help"}));
    const auto plugin = labelsOf(SettingsView::tabEntries(false));
    EXPECT_EQ(plugin.size(), 11);
    EXPECT_EQ(plugin[9], "Macros");
}

TEST(SettingsViewFrame, ATabClickedWithTheMouseBuildsItsPageAndTheSameTabAgainKeepsIt)
{
    SettingsRig rig;
    auto& driver = rig.open(Tab::engine);
    EXPECT_EQ(rig.view->currentTab(), Tab::engine);
    EXPECT_TRUE(rig.view->isVisible());

    // Metronome is the third entry.
    driver.click(rig.view->tabAreas()[2].getCentre());
    EXPECT_EQ(rig.view->currentTab(), Tab::metronome);
    EXPECT_EQ(rig.view->rowCount(), 5) << "Mode, Rate, Gain, Count-In Bars, Sound";
    // The address stands for the built page. Building the metronome page anew would make new row
    // controls, so an unchanged pointer after the second click shows that the click was ignored.
    auto* first = rig.view->rowControl(0);

    driver.click(rig.view->tabAreas()[2].getCentre());
    EXPECT_EQ(rig.view->rowControl(0), first) << "the current tab again is not rebuilt";
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-metronome");
}

TEST(SettingsViewFrame, ATabOutsideTheSidebarSelectsAudio)
{
    SettingsRig rig;
    rig.open(Tab::engine);
    // The rig runs as the standalone program unless told otherwise, and that sidebar has no such
    // entry. Starting from Engine makes the fallback visible: the view moves to Audio instead of
    // staying where it was.
    rig.view->selectTab(Tab::macros);
    EXPECT_EQ(rig.view->currentTab(), Tab::audio) << "no Macros tab in the standalone program";
}

TEST(SettingsViewFrame, TheCloseCornerAndEscapeHideTheViewButShiftEscapeDoesNot)
{
    SettingsRig rig;
    auto& driver = rig.open(Tab::engine);
    driver.click(rig.view->closeArea().getCentre());
    EXPECT_FALSE(rig.view->isVisible());

    // The corner click has hidden the view, so it must be opened again before the keys mean
    // anything. The driver reference from the first open goes on being used.
    rig.open(Tab::engine);
    // The key's return value tells whether something consumed it. With Shift held, Escape must be
    // passed on and leave the view open; plain Escape is consumed and closes it.
    EXPECT_FALSE(driver.key(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(rig.view->isVisible());
    EXPECT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(rig.view->isVisible());
    EXPECT_EQ(rig.view->currentTab(), Tab::engine) << "the tab survives the close";
}

TEST(SettingsViewFrame, EscapeInHelpModeLeavesHelpModeFirst)
{
    SettingsRig rig;
    auto& driver = rig.open(Tab::engine);
    // Help mode belongs to the stage, not to the view. While it is on, the first Escape is
    // consumed by leaving it, and a second press is needed to hide the view.
    rig.stage.helpMode.setHelpMode(true);
    EXPECT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(rig.stage.helpMode.isHelpMode());
    EXPECT_TRUE(rig.view->isVisible());
    EXPECT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(rig.view->isVisible());
}

TEST(SettingsViewFrame, TheCloseCornerInsetMovesTheCornerTheHelpButtonAndTheBadge)
{
    SettingsRig rig;
    rig.stage.getProperties().set("ovraCloseCornerInset", 40);
    // Setting a component property triggers no layout, so resized() is called by hand to make the
    // view read the new inset.
    rig.view->resized();
    const int w = rig.view->getWidth();
    // With an inset of 40 the corner's right edge lies at w - 52, which is the inset plus a 12 px
    // margin; its 28 px width puts the left edge at w - 80. The help button ends 12 px left of
    // that, at w - 92, and so starts at w - 120. The badge ends another 12 px further left, at w -
    // 132.
    EXPECT_EQ(rig.view->closeArea(), juce::Rectangle<int>(w - 80, 8, 28, 28));
    EXPECT_EQ(rig.view->helpButton().getBounds(), juce::Rectangle<int>(w - 120, 8, 28, 28));
    EXPECT_EQ(rig.view->badgeArea().getRight(), w - 120 - 12);
}

TEST(SettingsViewFrame, TheBadgeFollowsTheProjectsOwnSettingsWithinATick)
{
    SettingsRig rig;
    rig.open(Tab::engine);
    EXPECT_FALSE(rig.view->isBadgeShown());

    // The override takes a project's settings tree, in which the engine values sit in a child
    // node. One property there, the bit depth, is enough to turn the badge on.
    juce::ValueTree project("settings");
    juce::ValueTree engine(ovra::ids::engine);
    engine.setProperty(ovra::ids::engineBitDepth, 16, nullptr);
    project.appendChild(engine, nullptr);
    rig.processor().getOutputStageOverride().apply(project, rig.processor().getEngine());
    // Applying the override does not touch the view directly. The view finds out on its own timer,
    // so the test has to wait with the message loop running instead of checking at once.
    EXPECT_TRUE(ovra::test::waitUntil([&] { return rig.view->isBadgeShown(); }, ovra::test::uiWaitLimitMs));
    const auto badge = rig.view->badgeArea();
    EXPECT_EQ(rig.view->helpTargetAt(badge.getCentre()).id, "settings.from-project");
    const auto image = ComponentSnapshot::renderAndWrite(rig.stage, "settings-badge");
    EXPECT_EQ(ComponentSnapshot::colourAt(image, badge.getTopLeft() + juce::Point<int>(6, 10)),
              juce::Colour(0xff2796dd));

    // Beside the badge, in words, what it stands for, drawn in the header (at this width and
    // at the upright one, where a shorter wording fits).
    for (const int width : {rig.view->getWidth(), 700})
    {
        SCOPED_TRACE(width);
        // The loop's list reads the starting width before any resize, so the passes cover that
        // width and then 700. setSize lays the view out at once, which is why the areas are
        // fetched again inside the loop and the badge rectangle from above is not reused.
        rig.view->setSize(width, rig.view->getHeight());
        // The caption gets the space between the title's end and the badge, so the title's end is
        // passed in. An empty rectangle would mean that no wording fitted.
        const auto caption = rig.view->badgeCaptionArea(rig.view->titleEnd());
        ASSERT_FALSE(caption.isEmpty());
        EXPECT_TRUE(rig.view->badgeCaption(rig.view->titleEnd()).containsIgnoreCase("project"));
        EXPECT_LE(caption.getRight(), rig.view->badgeArea().getX());
        EXPECT_GT(caption.getX(), juce::roundToInt(rig.view->titleEnd()));
        EXPECT_EQ(rig.view->helpTargetAt(caption.getCentre()).id, "settings.from-project");
        const auto shot = ComponentSnapshot::renderAndWrite(rig.stage, "settings-badge-caption-" + juce::String(width));
        // A point 6 px above the caption gives the header's own colour at this width. More than 40
        // pixels of the caption must then stand out from it, which an area that is reserved but
        // left undrawn would fail.
        const auto bar = ComponentSnapshot::colourAt(shot, caption.getTopLeft() + juce::Point<int>(0, -6));
        EXPECT_GT(ComponentSnapshot::countDiffering(shot, caption, bar, 60), 40) << "the words are drawn";
    }

    // Restoring the program's own settings is noticed on the timer too, so the badge goes out
    // after a wait, just as it came on.
    rig.processor().getOutputStageOverride().restore();
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !rig.view->isBadgeShown(); }, ovra::test::uiWaitLimitMs));
}

TEST(SettingsViewFrame, HelpTargetsNameTheCloseCornerAndTheTabs)
{
    SettingsRig rig;
    rig.open(Tab::engine);
    EXPECT_EQ(rig.view->helpTargetAt(rig.view->closeArea().getCentre()).id, "view.close");
    // Indices 4 and 9 are Appearance and Help in the standalone list. In a plug-in's list index 9
    // would be Macros.
    EXPECT_EQ(rig.view->helpTargetAt(rig.view->tabAreas()[4].getCentre()).id, "settings.tab.appearance");
    EXPECT_EQ(rig.view->helpTargetAt(rig.view->tabAreas()[9].getCentre()).id, "settings.tab.help");
    // A point over the page, away from the header and the sidebar, must give an empty id and not
    // the nearest target.
    EXPECT_TRUE(rig.view->helpTargetAt({400, 300}).id.isEmpty());
}

TEST(SettingsViewFrame, AValueSetElsewhereShowsWithinATickOnlyWhileTheViewShows)
{
    SettingsRig rig;
    rig.open(Tab::metronome);
    // The same combo box is read throughout the test. That works because a tick updates the
    // control in place, and because closing the view hides the page without destroying its
    // controls.
    auto* mode = dynamic_cast<juce::ComboBox*>(rig.view->rowControl(0));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getText(), "Record Only");
    rig.settings().set(ovra::ids::metronomeMode, 2);
    EXPECT_TRUE(ovra::test::waitUntil([&] { return mode->getText() == "Record + Playback"; }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(mode->getText(), "Record + Playback");

    rig.view->close();
    // Mode 0 differs from the text now shown, so a tick that still ran after the close would
    // change the combo box and be caught below.
    rig.settings().set(ovra::ids::metronomeMode, 0);
    // The view's tick, had it gone on, would have run before a timer of its interval started now.
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(SettingsView::timerIntervalMs, 3));
    EXPECT_EQ(mode->getText(), "Record + Playback") << "no timer while hidden";
}

TEST(SettingsViewFrame, PanelPagesLiveUntilAnotherTabIsBuilt)
{
    SettingsRig rig;
    rig.open(Tab::plugins);
    auto* plugins = rig.view->pluginsPanel();
    ASSERT_NE(plugins, nullptr);
    // Showing the view builds the current tab's page again. The panel must survive that, or
    // whatever state it holds would be lost whenever the settings are reopened.
    rig.view->showView();
    EXPECT_EQ(rig.view->pluginsPanel(), plugins) << "building the same page again keeps its panel";
    // Building another tab's page drops the old panel, so the pointer saved above must not be used
    // from here on.
    rig.view->selectTab(Tab::midi);
    EXPECT_EQ(rig.view->pluginsPanel(), nullptr);
    ASSERT_NE(rig.view->midiPanel(), nullptr);
    EXPECT_EQ(rig.view->rowCount(), 4) << "Pad Mapping, MIDI Out Pad Mapping, Send MIDI Clock, Clock Sync Source";
    EXPECT_EQ(rig.view->rowLabel(2)->getComponentID(), "setting.midiClockSendEnabled");
    EXPECT_EQ(dynamic_cast<juce::Label*>(rig.view->rowLabel(2))->getText(), "Send MIDI Clock");
    // The panel takes what the rows leave, 12 px below the last of them, and scrolls inside itself.
    auto* midi = rig.view->midiPanel();
    auto& content = rig.view->pageContent();
    EXPECT_EQ(midi->getParentComponent(), &content);
    EXPECT_TRUE(midi->isVisible());
    EXPECT_EQ(midi->getY(), rig.view->rowLabel(3)->getBottom() + 12);
    EXPECT_EQ(midi->getBottom(), content.getHeight());
    // Equal heights leave the outer page nothing to scroll, so long content has to scroll within
    // the panel.
    EXPECT_EQ(content.getHeight(), rig.view->viewport().getHeight());
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-midi");
}

TEST(SettingsViewFrame, EveryTabPaintsWithItsLabelHighlighted)
{
    SettingsRig rig;
    rig.open(Tab::engine);
    // The list must be the one the rig's sidebar shows, here the standalone one, because
    // entries[i] and tabAreas()[i] are paired by index below.
    const auto entries = SettingsView::tabEntries(true);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        rig.view->selectTab(entries[i].id);
        // Selecting a tab may leave messages waiting; they are delivered first so that the
        // snapshot shows the settled page.
        ovra::test::deliverQueuedMessages();
        const auto image = ComponentSnapshot::renderAndWrite(rig.stage, "settings-tab-" + entries[i].label.toLowerCase());
        const auto area = rig.view->tabAreas()[i];
        // The tab's lowest pixel row is left out, so whatever is drawn there cannot pass for the
        // label. Of the rest, more than 10 pixels must stand out from the dark ground.
        EXPECT_GT(ComponentSnapshot::countDiffering(image, area.withTrimmedBottom(1), juce::Colour(0xff1e1e1e), 40), 10)
            << entries[i].label;
        // The header bar and its accent line.
        EXPECT_EQ(ComponentSnapshot::colourAt(image, {300, 20}), juce::Colour(0xff343434));
        EXPECT_EQ(ComponentSnapshot::colourAt(image, {300, 43}), juce::Colour(0xff2796dd));
    }
}

TEST(SettingsViewFrame, TheStorageTabHasNoEntryInThisProgram)
{
    SettingsRig rig;
    rig.open(Tab::engine);
    // The tab exists in the enum but has no sidebar entry here, so it is handled like Macros in
    // the standalone program: Audio is selected and no storage panel is made.
    rig.view->selectTab(Tab::storage);
    EXPECT_EQ(rig.view->currentTab(), Tab::audio);
    EXPECT_EQ(rig.view->storagePanel(), nullptr);
}

TEST(SettingsViewFrame, APageTallerThanTheViewportScrollsAndNarrows)
{
    // The window is only 420 px high, so the engine page does not fit and its content gives up the
    // scroll bar's width. The turntable page fits and keeps the full width, which shows that the
    // width is worked out anew for each of these pages.
    SettingsRig rig(juce::AudioProcessor::wrapperType_Standalone, 894, 420);
    rig.open(Tab::engine);
    auto& viewport = rig.view->viewport();
    EXPECT_EQ(rig.view->pageContent().getWidth(), viewport.getWidth() - viewport.getScrollBarThickness());
    rig.view->selectTab(Tab::turntable);
    EXPECT_EQ(rig.view->pageContent().getWidth(), viewport.getWidth()) << "one row fits";
}

TEST(SettingsViewFrame, TheMacrosPageOfAPluginClosesTheViewWhenALearnStarts)
{
    // As a VST3 the sidebar has the Macros entry, so selecting that tab really builds the panel.
    SettingsRig rig(juce::AudioProcessor::wrapperType_VST3);
    rig.open(Tab::macros);
    auto* macros = rig.view->macrosPanel();
    ASSERT_NE(macros, nullptr);
    ASSERT_TRUE(macros->onLearnStarted);
    // The view has set this callback on the panel. Calling it directly stands in for a learn
    // started by the user, and the view must answer by hiding itself while keeping the panel.
    macros->onLearnStarted();
    EXPECT_FALSE(rig.view->isVisible());
    rig.view->showView();
    EXPECT_EQ(rig.view->macrosPanel(), macros) << "the same panel while the macros tab is current";
}

// Walks the component tree depth first and gathers the ids of the settings controls without
// duplicates. Both prefixes are needed: "settings.tab.help" does not start with "setting.",
// because an "s" stands where the dot would be.
void collectIds(juce::Component& component, juce::StringArray& ids)
{
    if (component.getComponentID().startsWith("setting.") || component.getComponentID().startsWith("settings."))
        ids.addIfNotAlreadyThere(component.getComponentID());
    for (auto* child : component.getChildren())
        collectIds(*child, ids);
}

// Help mode names every control of every page.
TEST(SettingsViewFrame, EveryControlOfEveryPageHasAHelpText)
{
    SettingsRig rig;
    const auto textures = ovra::ui::appearance::makeTexturesCatalogue(rig.face.folder.path().getChildFile("Textures"));
    auto backgrounds = ovra::ui::appearance::makeBackgroundsCatalogue(rig.face.folder.path().getChildFile("Backgrounds"));
    // The view takes both catalogues by pointer, so these locals must stay alive while the pages
    // are built. They are set before the first page is opened.
    rig.view->setBackgroundCatalogue(&backgrounds);
    rig.view->setTextureCatalogue(textures.get());
    rig.open(Tab::engine);
    juce::StringArray ids;
    for (const auto& entry : SettingsView::tabEntries(true))
    {
        // Ids are gathered after each selection because building the next page replaces the
        // controls of this one.
        rig.view->selectTab(entry.id);
        collectIds(*rig.view, ids);
        const auto tab = rig.view->helpTargetAt(rig.view->tabAreas()[0].getCentre()).id;
        ids.addIfNotAlreadyThere(tab);
    }
    // Without a lower bound, a walk that found no ids would let the loop below pass with nothing
    // checked.
    EXPECT_GT(ids.size(), 80);
    for (const auto& id : ids)
        EXPECT_TRUE(ovra::ui::help::hasHelpForTarget(id)) << id;
}

TEST(SettingsHeadings, ATitleEndsWhereItsLastWordEndsAndAShortHeaderStillUnderlines)
{
    ovra::test::LoadedFaceAssets assets;
    ovra::ui::SettingsSectionHeader header("Group Routing");
    header.setSize(300, 32);
    // At scale 1.0 image pixels and component coordinates agree, so textEnd() can be used directly
    // as a pixel column.
    const auto image = header.createComponentSnapshot(header.getLocalBounds(), true, 1.0f);
    EXPECT_NEAR(header.textEnd(), ovra::ui::settingsHeadingWidth("Group Routing", 19.0f), 0.01f);
    const int end = juce::roundToInt(header.textEnd());
    // Row 31 is the last of the 32 px header. Just before the end of the words it holds the
    // underline, and 3 px past the end it is still transparent, so the line follows the text and
    // not the header's width.
    EXPECT_EQ(image.getPixelAt(end - 2, 31), juce::Colour(0xff2796dd));
    EXPECT_EQ(image.getPixelAt(end + 3, 31).getAlpha(), 0);

    ovra::ui::SettingsSectionHeader empty("");
    // An empty title in a header only 5 px high is the smallest case: the underline still appears
    // in the last row, 4, and is gone by column 2.
    empty.setSize(100, 5);
    const auto small = empty.createComponentSnapshot(empty.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(small.getPixelAt(0, 4), juce::Colour(0xff2796dd)) << "an underline of 1 px";
    EXPECT_EQ(small.getPixelAt(2, 4).getAlpha(), 0);
}
} // namespace

namespace
{
// Pixels of the area far from both colours (in any channel).
int inkApartFrom(const juce::Image& image, juce::Rectangle<int> area, juce::Colour a, juce::Colour b)
{
    // A difference of more than 40 in one channel is enough. Against a channel value of 30, 71 is
    // far and 70 is not. Only pixels far from both colours are counted, so a blend midway between
    // two widely separated colours would count as ink.
    const auto far = [](juce::Colour p, juce::Colour c)
    {
        return std::abs(p.getRed() - c.getRed()) > 40 || std::abs(p.getGreen() - c.getGreen()) > 40 ||
               std::abs(p.getBlue() - c.getBlue()) > 40;
    };
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += far(image.getPixelAt(x, y), a) && far(image.getPixelAt(x, y), b) ? 1 : 0;
    return count;
}
} // namespace

// At the default window size the plug-ins page gives the known plug-ins a list of several rows
// (the empty blacklist and the one folder line take what their rows need), and the scan's bar
// draws no percentage of its own beside the status line's count.
TEST(SettingsViewFrame, ThePluginsPageListsSeveralPluginsAndItsBarCountsNothingTwice)
{
    SettingsRig rig;
    // The plug-ins are added before the page opens, so the list already has its 17 rows when it is
    // laid out.
    auto& known = rig.processor().getPluginSettings().knownPlugins();
    for (int i = 0; i < 17; ++i)
    {
        juce::PluginDescription d;
        d.name = "Effect " + juce::String(i);
        d.manufacturerName = "Maker";
        d.pluginFormatName = "VST3";
        // File and unique id differ for each entry; the known list treats a matching pair as the
        // same plug-in and would replace it instead of adding a row.
        d.fileOrIdentifier = "/plugins/Effect" + juce::String(i) + ".vst3";
        d.uniqueId = i + 1;
        known.addType(d);
    }
    rig.open(Tab::plugins);
    auto* plugins = dynamic_cast<ovra::ui::PluginsSettingsPanel*>(rig.view->pluginsPanel());
    ASSERT_NE(plugins, nullptr);
    ASSERT_TRUE(plugins->isShowing());
    EXPECT_GE(plugins->listViewport().getHeight(), 4 * 40) << "the list shows at least four plug-ins";

    // The strip has no accessor used here, so it is looked up by type among the panel's direct
    // children.
    ovra::ui::ScanProgressStrip* bar = nullptr;
    for (auto* child : plugins->getChildren())
        if (auto* found = dynamic_cast<ovra::ui::ScanProgressStrip*>(child))
            bar = found;
    ASSERT_NE(bar, nullptr);
    // No scan is running in this test, so the strip is made visible by hand before it is drawn.
    bar->setVisible(true);
    ovra::test::deliverQueuedMessages();
    const auto image = ComponentSnapshot::renderAndWrite(*bar, "settings-plugins-progress-bar");
    // The bar's middle, where a percentage would stand, holds only the bar's own two colours.
    const auto middle = juce::Rectangle<int>(bar->getWidth() / 3, 2, bar->getWidth() / 3, bar->getHeight() - 4);
    // The area checked is the middle third of the width, less 2 px at the top and bottom: for a
    // bar 300 px wide, columns 100 to 199.
    EXPECT_EQ(inkApartFrom(image, middle, ovra::ui::pluginui::background, ovra::ui::pluginui::accent), 0);
}
