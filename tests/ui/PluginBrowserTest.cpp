// The plug-in browser drawn and driven under the test display: rows, status, stars, format
// badges, collapse and expand, scans and drags onto a pad.
#include "hosting/PluginSettings.h"
#include "hosting/ScanController.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/FakePluginFormat.h"
#include "support/PluginFixtures.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/SyntheticMouse.h"
#include "support/TempFolder.h"
#include "ui/kit/PluginUiStyle.h"
#include "ui/padservices/PadPluginTarget.h"
#include "ui/plugins/PluginBrowserComponent.h"
#include "ui/plugins/PluginPadDrop.h"

#include "effectcontrol/EffectsController.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using ovra::ui::PluginBrowserComponent;
using Model = ovra::ui::PluginBrowserViewModel;

// Character 0x1F joins maker and name in the favourites the settings hand back, so Gain by Ovra
// Test is "ovra test", this character, then "gain". The settings file holds a tab in its place.
const juce::String separator = juce::String::charToString((juce::juce_wchar)0x1F);

// The id is hashed from name and format together, so that Gain as VST3 and Gain as AudioUnit are
// two descriptions that can stand side by side in the known list. The file is just a string here,
// and paths such as "/x/Gain.vst3" need not exist.
juce::PluginDescription plugin(const juce::String& name, const juce::String& maker,
                               const juce::String& format, bool instrument, const juce::String& file)
{
    juce::PluginDescription d;
    d.name = name;
    d.manufacturerName = maker;
    d.pluginFormatName = format;
    d.isInstrument = instrument;
    d.fileOrIdentifier = file;
    d.uniqueId = (name + format).hashCode();
    return d;
}

// A test gets a processor with settings of its own in a temporary folder, but no view yet. Most
// tests first fill the known plug-ins and then call open(), which makes the first row list from
// what is known at that moment. The helpers below read through `browser`, so they need open() to
// have run.
struct Browser : ::testing::Test
{
    // The wrapper type decides whether the processor counts as standalone, which open() passes on
    // to the view. `options` and `processor` are references into `rig`, so they name its members
    // and copy nothing.
    explicit Browser(juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Standalone)
        : rig(folder.path(), "browser", wrapper)
        , options(rig.options)
        , processor(rig.processor)
    {
    }

    // onShown() comes last, once the view has its size. A second call would destroy the first
    // view, and a reference kept from it would dangle.
    PluginBrowserComponent& open(int width = 320, int height = 600)
    {
        browser = std::make_unique<PluginBrowserComponent>(processor->getPluginSettings(), processor->getScanController(),
                                                           processor->isStandalone());
        browser->setSize(width, height);
        browser->onShown();
        return *browser;
    }

    // Texts come in display order, headers and messages included, so tests can use fixed places:
    // in an empty browser 0 is the Favorites header, 1 its hint and 3 the message under Effects.
    // Rows inside a closed vendor are absent.
    std::vector<juce::String> rowTexts() const
    {
        std::vector<juce::String> texts;
        for (const auto& row : browser->model().rows())
            texts.push_back(row.text);
        return texts;
    }

    // The list position of a row's point, for the list's own mouse handling.
    const Model::DisplayRow* findRow(int kind, const juce::String& text) const
    {
        // The first row of that kind with exactly this text wins, in display order. The pointer
        // leads into the model's own rows, so tests look a row up again after a click that may
        // change the list.
        for (const auto& row : browser->model().rows())
            if (row.kind == kind && row.text == text)
                return &row;
        return nullptr;
    }

    // The order of these members matters. `rig` is built from folder.path(), so the folder comes
    // first, and `browser` comes last so that it is destroyed before the processor whose settings
    // and scan controller it was given.
    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings rig;
    juce::PropertiesFile::Options& options;
    std::unique_ptr<ovra::PluginProcessor>& processor;
    std::unique_ptr<PluginBrowserComponent> browser;
};

// The same fixture with the processor told that it runs as a VST3 inside a host, which is the case
// where the browser offers no scan of its own.
struct PluginBuildBrowser : Browser
{
    PluginBuildBrowser()
        : Browser(juce::AudioProcessor::wrapperType_VST3)
    {
    }
};

// Three sections with nothing in them give a header and one message row apiece, hence six rows.
TEST_F(Browser, TheEmptyBrowserShowsSixRowsAndAsksForAScan)
{
    auto& view = open();
    EXPECT_EQ(rowTexts(),
              (std::vector<juce::String>{"Favorites", "Click a star to add a favorite", "Effects",
                                         "No plugins - click Scan", "Instruments", "No plugins - click Scan"}));
    EXPECT_EQ(view.statusLabel().getText(), "No plugins - click Scan");
    EXPECT_TRUE(view.scanButton()->isVisible());
    EXPECT_TRUE(view.scanNewButton()->isVisible());

    // The pixel checks below force alpha to 1 before comparing, so they judge the red, green and
    // blue values alone.
    const auto image = ovra::test::snapshotOf(view, "plugin-browser-empty");
    // Header band, then the first section header's fill inside the list.
    EXPECT_EQ(image.getPixelAt(200, 10).withAlpha(1.0f), ovra::ui::pluginui::headerFill);
    // The list draws in its own coordinates and the image covers the whole view, so the viewport's
    // position has to be added to reach a point in the list.
    const auto listOrigin = view.viewport().getPosition();
    EXPECT_EQ(image.getPixelAt(listOrigin.x + 200, listOrigin.y + 3).withAlpha(1.0f),
              ovra::ui::pluginui::headerFill);
    // The Scan button's face, and the arrows at the right end of the tool row.
    const auto scan = view.scanButton()->getBounds();
    EXPECT_EQ(scan, juce::Rectangle<int>(8, 48, 60, 26));
    // The right edge is at 8 + 320 - 30 = 298, which leaves 22 pixels to the edge of a panel 320
    // wide.
    EXPECT_EQ(view.expandAllButton()->getRight(), 8 + 320 - 30);
    EXPECT_EQ(view.collapseAllButton()->getRight(), view.expandAllButton()->getX() - 4);
}

TEST_F(PluginBuildBrowser, APluginBuildPointsToTheSettingsAndHidesTheScanButtons)
{
    auto& view = open();
    EXPECT_EQ(view.statusLabel().getText(), "or scan in Settings > Plugins");
    EXPECT_EQ(rowTexts()[3], "or scan in Settings > Plugins");
    EXPECT_FALSE(view.scanButton()->isVisible());
    // The arrows keep their right edge at 298 although the scan buttons beside them are gone.
    EXPECT_EQ(view.expandAllButton()->getRight(), 8 + 320 - 30);
    // With the button hidden, the request is made directly: the view itself must refuse it, so
    // that the controller stays idle.
    view.requestScan(false);
    EXPECT_FALSE(processor->getScanController().isScanning());
    ovra::test::snapshotOf(view, "plugin-browser-plugin-build");
}

TEST_F(Browser, VendorsOpenAndCloseAndAStarStoresTheFavourite)
{
    auto& known = processor->getPluginSettings().knownPlugins();
    known.addType(plugin("Gain", "Ovra Test", "VST3", false, "/x/Gain.vst3"));
    known.addType(plugin("Synth", "Ovra Test", "VST3", true, "/x/Synth.vst3"));
    auto& view = open();
    // Once a plug-in is known and no scan is followed, the status line has nothing to say and is
    // empty.
    EXPECT_EQ(view.statusLabel().getText(), "");
    // A vendor seen for the first time is closed.
    ASSERT_NE(findRow(Model::vendorHeader, "Ovra Test"), nullptr);
    EXPECT_EQ(findRow(Model::plugin, "Gain"), nullptr);

    // The vendor has to be opened through the arrow first, because a closed vendor's plug-ins have
    // no rows to find.
    ovra::test::SyntheticMouse expand(*view.expandAllButton());
    expand.click({5, 5});
    const auto* gain = findRow(Model::plugin, "Gain");
    ASSERT_NE(gain, nullptr);
    // The test does not rely on the order in which the known list keeps its types, so it picks
    // whichever of the first two is named Gain.
    EXPECT_EQ(gain->pluginId,
              known.getTypes()[known.getTypes()[0].name == "Gain" ? 0 : 1].createIdentifierString());

    // This mouse acts on the list itself, so it takes row bounds as they are, without the
    // viewport's offset.
    ovra::test::SyntheticMouse list(view.list());
    const auto star = gain->starBounds().getCentre();
    // Pressed on the star, released outside it: nothing.
    list.press(star);
    list.release(star + juce::Point<int>(60, 0));
    EXPECT_TRUE(processor->getPluginSettings().favourites().isEmpty());
    // Press and release both land on the star this time, and the favourite is stored in lower
    // case.
    list.press(star);
    list.release(star);
    EXPECT_EQ(processor->getPluginSettings().favourites(),
              juce::StringArray("ovra test" + separator + "gain"));
    // A fresh PropertiesFile reads what is on disk, so this proves that the star was saved and not
    // merely held in the processor's memory.
    juce::PropertiesFile stored(options.getDefaultFile(), ovra::settingsFileOptions());
    // Kept with a tab between maker and name (a control character would stay a reference).
    EXPECT_EQ(stored.getValue("pluginFavorites"), "ovra test\tgain");
    // The favourite is listed under Favorites too, starred.
    EXPECT_EQ(rowTexts()[1], "Gain");
    EXPECT_TRUE(browser->model().rows()[1].isFavourite);

    const auto image = ovra::test::snapshotOf(view, "plugin-browser-favourite");
    const auto origin = view.viewport().getPosition();
    // Row 1 is the copy under Favorites, directly below that header. Adding the viewport's origin
    // is enough to place it in the image because the list is not scrolled.
    const auto* favouriteRow = &browser->model().rows()[1];
    const auto starCentre = favouriteRow->starBounds().getCentre() + origin;
    EXPECT_EQ(image.getPixelAt(starCentre.x, starCentre.y).withAlpha(1.0f), ovra::ui::pluginui::favourite);
    // The sample is taken 6 pixels in and 3 down from the badge's corner, to meet its fill and not
    // its lettering.
    const auto badge = favouriteRow->formatBadgeBounds();
    EXPECT_EQ(image.getPixelAt(origin.x + badge.getX() + 6, origin.y + badge.getY() + 3).withAlpha(1.0f),
              juce::Colour(0xFF27AE60));

    // Clicking the Effects header closes the section.
    const auto* effects = findRow(Model::categoryHeader, "Effects");
    list.click(effects->bounds.getCentre());
    EXPECT_FALSE(findRow(Model::categoryHeader, "Effects")->expanded);
    // Both sections have a vendor called Ovra Test, and findRow returns the first one shown. With
    // Effects closed its vendor row is gone, so the first match is now the one under Instruments.
    EXPECT_EQ(findRow(Model::vendorHeader, "Ovra Test")->category, Model::instrumentsCategory);
}

TEST_F(Browser, APluginInTwoFormatsTogglesItsBadge)
{
    // The added format lets AudioUnit count as a known format on a system without it. The format
    // manager takes ownership of the object, so the test does not delete it.
    processor->getPluginSettings().formatManager().addFormat(new ovra::test::FakePluginFormat("AudioUnit"));
    auto& known = processor->getPluginSettings().knownPlugins();
    // Same maker and name in two formats must give one row. AudioUnit is added first, yet VST3 is
    // expected at index 0, so the order of the formats does not follow the order of adding.
    known.addType(plugin("Gain", "Ovra Test", "AudioUnit", false, "AudioUnit:Effects/aufx,gain,ovra"));
    known.addType(plugin("Gain", "Ovra Test", "VST3", false, "/x/Gain.vst3"));
    known.addType(plugin("Solo", "Ovra Test", "VST3", false, "/x/Solo.vst3"));
    auto& view = open();
    view.setAllExpanded(true);
    const auto* gain = findRow(Model::plugin, "Gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->formats, juce::StringArray({"VST3", "AudioUnit"}));
    EXPECT_EQ(gain->formatIndex, 0);

    ovra::test::SyntheticMouse list(view.list());
    list.click(gain->formatBadgeBounds().getCentre());
    // The row is looked up again because the click changed its format and the old pointer may no
    // longer be good.
    gain = findRow(Model::plugin, "Gain");
    EXPECT_EQ(gain->formatIndex, 1);
    // The identifier begins with the format's name and has to change with the badge, since it is
    // what a drag of this row carries.
    EXPECT_TRUE(gain->pluginId.startsWith("AudioUnit"));
    const auto image = ovra::test::snapshotOf(view, "plugin-browser-au-badge");
    const auto origin = view.viewport().getPosition();
    const auto badge = gain->formatBadgeBounds();
    EXPECT_EQ(image.getPixelAt(origin.x + badge.getX() + 6, origin.y + badge.getY() + 3).withAlpha(1.0f),
              juce::Colour(0xFF8E44AD));

    // A press on the badge that turns into a drag starts no drag and changes nothing more.
    list.press(gain->formatBadgeBounds().getCentre());
    // Thirty pixels is far past the 5 that start a drag elsewhere on a row, so only the press
    // having begun on the badge can hold it back. No release follows, which is why formatPressed
    // is still true.
    list.drag(gain->formatBadgeBounds().getCentre() + juce::Point<int>(0, 30));
    EXPECT_TRUE(view.model().formatPressed);
    EXPECT_FALSE(view.model().dragStarted);

    // One format: clicking the badge does nothing.
    const auto* solo = findRow(Model::plugin, "Solo");
    list.click(solo->formatBadgeBounds().getCentre());
    EXPECT_EQ(findRow(Model::plugin, "Solo")->formatIndex, 0);
}

// A drag leaves the list only after more than 5 pixels, carries the plug-in's identifier, and
// a pad that takes it puts the effect on its chain. Real mouse input through the window.
TEST_F(Browser, ARowDroppedOnAPadAddsTheEffect)
{
    // The drop below ends in an effect on a chain, so this test uses the description of a fixture
    // plug-in instead of one made up by plugin().
    const auto description = ovra::test::describeSafeFixture(ovra::test::gainFixture());
    processor->getPluginSettings().knownPlugins().addType(description);

    // A pad that takes plug-in drops the way the machine's pads do.
    struct Pad : juce::Component, juce::DragAndDropTarget
    {
        explicit Pad(ovra::PluginProcessor& p)
            : processor(p)
        {
        }
        // The prefix test lets hosted plug-ins through and turns away other drags, such as a
        // "librarySample:" one.
        bool isInterestedInDragSource(const SourceDetails& details) override
        {
            return details.description.toString().startsWith("hosted");
        }
        // The text is kept for the test to read and then handed to the program's own drop
        // function, with 0 as the pad.
        void itemDropped(const SourceDetails& details) override
        {
            dropped = details.description.toString();
            ovra::ui::ProcessorPadPluginTarget target(processor.getPadManager(), processor);
            accepted = ovra::ui::applyPluginDropOnPad(target, processor.getPluginSettings().knownPlugins(), 0,
                                                      dropped);
        }
        ovra::PluginProcessor& processor;
        juce::String dropped;
        bool accepted = false;
    };
    // JUCE looks for the drag container among the parents of the component being dragged from, so
    // the browser and the pad both have to sit inside this window.
    struct Window : juce::Component, juce::DragAndDropContainer
    {
    } window;
    // Declared after the window, the pad is destroyed before it.
    Pad pad(*processor);
    auto& view = open(320, 500);
    window.addAndMakeVisible(view);
    window.addAndMakeVisible(pad);
    // The pad covers x 420 to 540 and y 100 to 220, clear of the browser, which ends at x 320. Its
    // centre is (480, 160).
    pad.setBounds(420, 100, 120, 120);
    window.setBounds(50, 50, 600, 500);
    // Being on the desktop gives the window its peer, and the mouse events below go in through
    // that peer.
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    view.setAllExpanded(true);
    const auto* row = findRow(Model::plugin, "OvraTestGain");
    ASSERT_NE(row, nullptr);

    // Positions are relative to the window. Calls with `down` true after a press act as a drag,
    // and calls with it false are a plain move or the release. Queued messages are delivered after
    // each event, so its effects are in place before the next one.
    auto mouse = [peer](juce::Point<int> inWindow, bool down)
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inWindow.toFloat(),
                               down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                                    : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        ovra::test::deliverQueuedMessages();
    };
    const auto start = window.getLocalPoint(&view.list(), row->bounds.getCentre());
    // A move without a button puts the pointer on the row before the press.
    mouse(start, false);
    mouse(start, true);
    mouse(start + juce::Point<int>(5, 0), true);
    EXPECT_FALSE(window.isDragAndDropActive());
    mouse(start + juce::Point<int>(6, 0), true);
    ASSERT_TRUE(window.isDragAndDropActive());
    EXPECT_EQ(window.getCurrentDragDescription().toString(),
              "hostedEffectPlugin:" + description.createIdentifierString());
    // The pointer reaches the pad at (470, 160) and moves on to its centre at (480, 160) before
    // the button is let go.
    mouse(pad.getBounds().getCentre() - juce::Point<int>(10, 0), true);
    mouse(pad.getBounds().getCentre(), true);
    mouse(pad.getBounds().getCentre(), false);
    // The drop may arrive after the release, so messages are pumped until the pad has its text. If
    // it never comes, the checks below fail.
    ovra::test::pumpMessagesUntil([&] { return pad.dropped.isNotEmpty(); }, 30.0);

    EXPECT_EQ(pad.dropped, "hostedEffectPlugin:" + description.createIdentifierString());
    EXPECT_TRUE(pad.accepted);
    // Pad 0 is the one itemDropped() named, so the new slot must be on that pad's chain, with the
    // plug-in's name in a child of the slot.
    const auto chain = processor->getEffectsController().findChainTree(ovra::EffectChainTarget::Pad, 0);
    ASSERT_TRUE(chain.isValid());
    const auto slot = chain.getChildWithName(ovra::ids::effectSlot);
    ASSERT_TRUE(slot.isValid());
    EXPECT_EQ(slot.getProperty(ovra::ids::effectType).toString(), "hostedPlugin");
    EXPECT_EQ(slot.getChildWithName(ovra::ids::hostedPlugin).getProperty(ovra::ids::pluginName).toString(),
              "OvraTestGain");
    // The same drop function must refuse text that names a library sample and report false.
    ovra::ui::ProcessorPadPluginTarget target(processor->getPadManager(), *processor);
    EXPECT_FALSE(ovra::ui::applyPluginDropOnPad(target, processor->getPluginSettings().knownPlugins(), 0,
                                            "librarySample:12"));
    window.removeFromDesktop();
}

TEST_F(Browser, AScanIsFollowedUntilItEnds)
{
    auto& view = open();
    ovra::test::SyntheticMouse scan(*view.scanButton());
    scan.click({5, 5});
    // With little to scan, the run can be over before this line. There would be nothing left to
    // follow, so the test is skipped and does not fail.
    if (!processor->getScanController().isScanning())
        GTEST_SKIP() << "the scan ended at once";
    EXPECT_TRUE(view.statusLabel().getText().startsWith("Scanning"));
    // Pressing Scan again neither restarts it nor changes the text.
    scan.click({5, 5});
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !processor->getScanController().isScanning(); }, 120.0));
    // The controller stops first and the view learns of it afterwards, so the end of following
    // needs a wait of its own.
    ovra::test::pumpMessagesUntil([&] { return !view.model().followingScan; }, 30.0);
    EXPECT_FALSE(view.model().followingScan);
    EXPECT_FALSE(view.statusLabel().getText().startsWith("Scanning"));
}

TEST_F(Browser, TheCloseCellFollowsThePointer)
{
    auto& view = open();
    bool closed = false;
    view.onCloseRequested = [&] { closed = true; };
    ovra::test::SyntheticMouse mouse(view);
    const auto close = view.closeBounds().getCentre();
    mouse.move(close);
    EXPECT_TRUE(view.isCloseHovered());
    mouse.exit(close);
    EXPECT_FALSE(view.isCloseHovered());
    // The close request goes out on the press, with no release needed.
    mouse.press(close);
    EXPECT_TRUE(closed);
    EXPECT_EQ(view.helpTargetAt(close).id, "view.close");
}
// A scan says where it was asked, right below its button and readable, that it runs and what it
// found; a section it found nothing for says so instead of asking for a scan again.
TEST_F(Browser, AScanSaysBelowItsButtonWhatItFound)
{
    auto& view = open(320, 900);
    const auto scanBounds = view.scanButton()->getBounds();
    const auto statusBounds = view.statusLabel().getBounds();
    EXPECT_GE(statusBounds.getY(), scanBounds.getBottom());
    EXPECT_LE(statusBounds.getY() - scanBounds.getBottom(), 12) << "the status sits right below Scan";
    EXPECT_GE(statusBounds.getHeight(), 20);
    EXPECT_GE(view.statusLabel().getFont().getHeight(), 14.0f);

    ovra::test::SyntheticMouse scan(*view.scanButton());
    scan.click({5, 5});
    // Following must have begun even if the scan itself is already over, which is why the
    // "Scanning" text is checked only while the controller still runs.
    ASSERT_TRUE(view.model().followingScan);
    if (processor->getScanController().isScanning())
    {
        EXPECT_TRUE(view.statusLabel().getText().startsWith("Scanning")) << view.statusLabel().getText();
    }
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !processor->getScanController().isScanning(); }, 120.0));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !view.model().followingScan; }, 30.0));

    // What a scan finds depends on the machine, so the expected words are worked out from the
    // known list and not fixed.
    int effects = 0;
    int instruments = 0;
    for (const auto& type : processor->getPluginSettings().knownPlugins().getTypes())
        ++(type.isInstrument ? instruments : effects);
    const auto status = view.statusLabel().getText();
    if (effects + instruments == 0)
    {
        EXPECT_EQ(status, "Scan finished: no plugins found.");
    }
    else
    {
        // The text compared stops at "effect", so it fits both "1 effect" and "2 effects".
        EXPECT_TRUE(status.startsWith("Scan finished: " + juce::String(effects) + " effect")) << status;
    }
    const auto texts = rowTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), juce::String("No plugins - click Scan")), 0);
    if (instruments == 0)
    {
        EXPECT_NE(std::find(texts.begin(), texts.end(), juce::String("The scan found no instruments")), texts.end());
    }
    if (effects == 0)
    {
        EXPECT_NE(std::find(texts.begin(), texts.end(), juce::String("The scan found no effects")), texts.end());
    }

    // The line is drawn whole and reads: its ink against the panel at least 4.5:1.
    const auto image = ovra::test::snapshotOf(view, "plugin-browser-scanned");
    const auto font = view.statusLabel().getFont();
    // The text's width on a single line must fit in the label, so it needs no wrapping at this
    // panel width.
    EXPECT_LE(font.getStringWidthFloat(status), static_cast<float>(statusBounds.getWidth()));
    // Relative luminance runs from 0 for black to 1 for white, the three weights adding up to 1.
    // Each channel is first turned from its sRGB value into linear light.
    const auto luminance = [](juce::Colour c)
    {
        const auto linear = [](juce::uint8 v)
        {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) + 0.0722 * linear(c.getBlue());
    };
    std::vector<double> lum;
    for (int y = statusBounds.getY(); y < statusBounds.getBottom(); ++y)
        for (int x = statusBounds.getX(); x < statusBounds.getRight(); ++x)
            lum.push_back(luminance(image.getPixelAt(x, y)));
    // The median is taken as the background because the thin strokes of the text cover less than
    // half of the label. nth_element reorders what it works on, hence the copy.
    auto sorted = lum;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double background = sorted[sorted.size() / 2];
    double contrast = 1.0;
    // The pixel furthest from the background counts as the ink, whether lighter or darker. With a
    // background of 0.05 and ink of 0.5 the ratio is 0.55 / 0.10 = 5.5, which passes; black on
    // white gives 1.05 / 0.05 = 21.
    for (const double l : lum)
        contrast = std::max(contrast, (std::max(l, background) + 0.05) / (std::min(l, background) + 0.05));
    EXPECT_GE(contrast, 4.5);
}

// Plug-ins of one kind known (a scan ran, the first-run one say): the other section says the scan
// found none of its kind rather than asking for a scan.
TEST_F(Browser, AnEmptySectionBesideKnownPluginsSaysTheScanFoundNone)
{
    // No scan runs in this test. One known effect is enough for the browser to treat the empty
    // Instruments section as already scanned.
    processor->getPluginSettings().knownPlugins().addType(
        plugin("Squash", "Maker", "VST3", false, "/plugins/Squash.vst3"));
    auto& view = open();
    const auto texts = rowTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), juce::String("The scan found no instruments")), texts.end());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), juce::String("No plugins - click Scan")), 0);
    EXPECT_EQ(view.statusLabel().getText(), "");
}

} // namespace
