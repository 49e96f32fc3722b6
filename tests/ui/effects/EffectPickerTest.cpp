/*
 * Drives the effect picker with simulated mouse and keys inside a host component and checks its
 * rows, geometry, painted pixels and callbacks. The fixture's callbacks write into plain lists and
 * counters that the tests read back. The favourites list closes a loop: a star click changes it,
 * and the model provider reads it whenever the picker asks for a model. Tests look rows up again
 * after actions that change the list, and typed text takes effect once queued messages have been
 * delivered.
 */
#include "ui/effects/EffectPickerComponent.h"

#include "ui/help/HelpModeViewModel.h"
#include "ui/kit/PluginIconCache.h"

#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

#include <vector>

using ovra::ui::EffectPickerComponent;
using ovra::ui::EffectPickerModel;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;
using Row = EffectPickerComponent::DisplayRow;

namespace
{
// The owner the picker looks up for help mode.
struct HelpHost : juce::Component, ovra::ui::help::HelpModeHost
{
    ovra::ui::help::HelpModeViewModel helpMode;
    ovra::ui::help::HelpModeViewModel& getHelpModeViewModel() override { return helpMode; }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
};

EffectPickerModel::Entry builtIn(ovra::EffectType type, const char* name, const char* label)
{
    EffectPickerModel::Entry entry;
    entry.type = type;
    entry.name = name;
    entry.label = label;
    entry.favoriteKey1 = "builtin";
    entry.favoriteKey2 = name;
    return entry;
}

// Formats, identifiers and icon sources are parallel lists: position i in each describes the same
// variant, and a row's formatIndex selects it. "Spring Box" with VST3 and AudioUnit gets the
// identifiers "VST3-Spring Box" and "AudioUnit-Spring Box", so index 1 is the AudioUnit one.
EffectPickerModel::Entry plugin(const char* name, const char* vendor, juce::StringArray formats)
{
    EffectPickerModel::Entry entry;
    entry.isPlugin = true;
    entry.name = name;
    entry.vendor = vendor;
    for (const auto& format : formats)
    {
        entry.formats.add(format);
        entry.identifiers.add(format + "-" + name);
        entry.iconSources.add("/plugins/" + juce::String(name) + "." + format);
    }
    entry.favoriteKey1 = vendor;
    entry.favoriteKey2 = name;
    return entry;
}

// A model in the shape the effects rack builds: the built-ins by category with an "All"
// mirror, the plug-ins by vendor with a "Favorites" mirror, and a flat favourites section.
EffectPickerModel rackModel(const juce::String& search, const std::vector<juce::String>& favourites)
{
    EffectPickerModel model;
    const auto query = search.trim().toLowerCase();
    // Matches anywhere in the name, ignoring case, and looks at neither label nor vendor: "reverb"
    // does not find Radora although its label is Reverb. An empty query keeps everything.
    const auto keep = [&query](const EffectPickerModel::Entry& e) { return query.isEmpty() || e.name.toLowerCase().contains(query); };
    // Takes the entries by value because it marks favourites on them before filtering. Mirrors
    // start closed, other groups open. The result may have no entries, so the code below checks
    // before adding it.
    const auto group = [&](const char* name, std::vector<EffectPickerModel::Entry> entries, bool mirror = false)
    {
        EffectPickerModel::Group g;
        g.name = name;
        g.mirror = mirror;
        g.expandedByDefault = !mirror;
        for (auto& e : entries)
        {
            e.favorite = std::find(favourites.begin(), favourites.end(), e.name) != favourites.end();
            if (keep(e))
                g.entries.push_back(e);
        }
        return g;
    };
    auto dynamics = group("Dynamics", {builtIn(ovra::EffectType::limiter, "Limiter", "Lim"),
                                       builtIn(ovra::EffectType::gate, "Gate", "Gate")});
    auto reverb = group("Reverb", {builtIn(ovra::EffectType::reverb, "Radora", "Reverb")});
    auto all = group("All", {builtIn(ovra::EffectType::limiter, "Limiter", "Lim"),
                             builtIn(ovra::EffectType::gate, "Gate", "Gate"),
                             builtIn(ovra::EffectType::reverb, "Radora", "Reverb")},
                     true);
    // Empty groups are left out, so a search without a hit leaves a section with no groups at all;
    // that is the state in which an open section says "No matches".
    for (auto* g : {&all, &dynamics, &reverb})
        if (!g->entries.empty())
            model.sections[0].groups.push_back(*g);
    auto vendor = group("Spring Works", {plugin("Spring Box", "Spring Works", {"VST3", "AudioUnit"}),
                                         plugin("Tri Verb", "Spring Works", {"VST3", "AudioUnit", "LV2"})});
    auto plugins = group("Favorites", {plugin("Spring Box", "Spring Works", {"VST3", "AudioUnit"})}, true);
    // Undoes the closed start that group() gives a mirror.
    plugins.expandedByDefault = true;
    // This group and the flat one below hold one fixed entry, Spring Box. They appear as soon as
    // the list holds some favourite, whichever it is, provided the search text keeps that entry.
    if (!favourites.empty() && !plugins.entries.empty())
        model.sections[1].groups.push_back(plugins);
    if (!vendor.entries.empty())
        model.sections[1].groups.push_back(vendor);
    // Not a mirror, so it stays during a search. That is how a favourite plug-in comes to be
    // listed twice then, here and under its vendor.
    auto flat = group("Favorites", {plugin("Spring Box", "Spring Works", {"VST3", "AudioUnit"})});
    flat.flat = true;
    if (!favourites.empty() && !flat.entries.empty())
        model.sections[2].groups.push_back(flat);
    return model;
}

struct Picker : testing::Test
{
    Picker()
    {
        host.setSize(600, 900);
        picker.setBounds(host.getLocalBounds());
        host.addChildComponent(picker);
        picker.modelProvider = [this](const juce::String& text) { return rackModel(text, favourites); };
        picker.scanAvailable = [this] { return standalone; };
        picker.onBuiltInChosen = [this](ovra::EffectType type) { builtIns.push_back(static_cast<int>(type)); };
        picker.onPluginChosen = [this](const juce::String& id) { plugins.add(id); };
        picker.onDismiss = [this] { ++dismissals; };
        picker.onFavoriteToggled = [this](const juce::String&, const juce::String& name, bool on)
        {
            if (on)
                favourites.push_back(name);
            else
                favourites.erase(std::remove(favourites.begin(), favourites.end(), name), favourites.end());
        };
        // Comes after the callbacks are set: open() builds the rows, and without a provider they
        // would be only headers and hints.
        picker.open();
    }

    // A miss records a failure and falls back to row 0, because -1 cast to size_t would index far
    // outside the rows. The returned reference points into the picker's own list, so it must not
    // be kept across a rebuild.
    const Row& row(int kind, const juce::String& text) const
    {
        const int index = picker.rowIndexOf(kind, text);
        EXPECT_GE(index, 0) << text;
        return picker.getRows()[static_cast<size_t>(std::max(index, 0))];
    }
    // A point of a row in the host's coordinates.
    juce::Point<int> at(const Row& r, juce::Point<int> inRow) const
    {
        // Row bounds are relative to the rows component, which moves inside the viewport as the
        // list scrolls. Converting through the component hierarchy includes that offset, so a
        // click lands where the row is now.
        return host.getLocalPoint(&const_cast<EffectPickerComponent&>(picker).getRowsComponent(), r.bounds.getPosition() + inRow);
    }
    juce::Point<int> centreOf(const juce::Rectangle<int>& inList) const
    {
        return host.getLocalPoint(&const_cast<EffectPickerComponent&>(picker).getRowsComponent(), inList.getCentre());
    }
    // Flattens the rows to "kind:text", with the kind as its number: a header reads "0:Favorites"
    // and a hint "3:No matches".
    juce::StringArray texts() const
    {
        juce::StringArray out;
        for (const auto& r : picker.getRows())
            out.add(juce::String(r.kind) + ":" + r.text);
        return out;
    }
    // Types into the search box; the box reports the change with a message of its own.
    void type(const juce::String& text)
    {
        picker.getSearchBox().setText(text, true);
        ovra::test::deliverQueuedMessages();
    }

    ovra::test::LoadedFaceAssets assets;
    HelpHost host;
    // Declared after its host, so it is destroyed while its parent still exists.
    EffectPickerComponent picker;
    std::vector<juce::String> favourites;
    bool standalone = true;
    std::vector<int> builtIns;
    juce::StringArray plugins;
    int dismissals = 0;
};
} // namespace

TEST(EffectPickerLayout, ThePanelTakesItsOwnersSizeLessMargins)
{
    EffectPickerComponent picker;
    picker.setBounds(0, 0, 300, 300);
    EXPECT_EQ(picker.getPanelBounds().getWidth(), 280);
    EXPECT_EQ(picker.getPanelBounds().getHeight(), 240);
    picker.setBounds(0, 0, 1200, 900);
    // The width stops at 540 and is centred: (1200 - 540) / 2 = 330. The height is 900 less 40
    // above and below.
    EXPECT_EQ(picker.getPanelBounds(), juce::Rectangle<int>(330, 40, 540, 820));
    EXPECT_EQ(picker.getCloseBounds(), juce::Rectangle<int>(828, 48, 28, 28));
    EXPECT_EQ(picker.getSearchBox().getBounds(), juce::Rectangle<int>(342, 84, 516, 34));
    // Starts 8 below the search box, 84 + 34 + 8 = 126, and ends at 856, 4 above the panel's
    // bottom at 860.
    EXPECT_EQ(picker.getViewport().getBounds(), juce::Rectangle<int>(342, 126, 516, 730));
}

TEST(EffectPickerEmpty, WithoutPluginsTheScanHintShowsOnlyWhereAScanCanRun)
{
    // Without a modelProvider each section is empty, so the rows are just hints and headers with a
    // count of 0. The star hint does not depend on scanning; the plug-in hint does.
    for (const bool scan : {true, false})
    {
        EffectPickerComponent picker;
        picker.setBounds(0, 0, 600, 600);
        picker.scanAvailable = [scan] { return scan; };
        picker.open();
        juce::StringArray rows;
        for (const auto& r : picker.getRows())
            rows.add(juce::String(r.kind) + ":" + r.text + (r.kind == Row::header ? " (" + juce::String(r.count) + ")" : ""));
        const juce::String expected = scan ? "0:Favorites (0)|3:Tap a star to add a favorite|0:Built-in FX (0)|0:Plugin FX (0)|"
                                             "3:No plugins - scan in Settings > Plugins"
                                           : "0:Favorites (0)|3:Tap a star to add a favorite|0:Built-in FX (0)|0:Plugin FX (0)";
        EXPECT_EQ(rows.joinIntoString("|"), expected);
    }
}

TEST_F(Picker, ASearchHidesMirrorsOpensEveryGroupAndSaysWhenNothingMatches)
{
    // Close the vendor group, then search: it opens while the search lasts.
    UiDriver driver(host);
    driver.click(at(row(Row::group, "Spring Works"), {60, 10}));
    EXPECT_FALSE(row(Row::group, "Spring Works").expanded);
    // The search opens the group for display and leaves its stored closed state alone, which
    // clearing the text below shows.
    type("spring");
    EXPECT_EQ(picker.rowIndexOf(Row::group, "All"), -1) << "mirrors go while searching";
    EXPECT_TRUE(row(Row::group, "Spring Works").expanded);
    EXPECT_GE(picker.rowIndexOf(Row::entry, "Spring Box"), 0);
    type("");
    EXPECT_FALSE(row(Row::group, "Spring Works").expanded) << "the stored state returns";
    EXPECT_GE(picker.rowIndexOf(Row::group, "All"), 0);

    // Nothing matches: every open section without groups says so; a closed one shows its header.
    driver.click(at(row(Row::header, "Favorites"), {60, 10}));
    // The Favorites section was just closed by its header, so it gets no "No matches" line, while
    // the two open sections each get one.
    type("zzz");
    EXPECT_EQ(texts().joinIntoString("|"), "0:Favorites|0:Built-in FX|3:No matches|0:Plugin FX|3:No matches");
}

TEST_F(Picker, TheFirstTapSelectsTheSecondPicksAndADragIsNoTap)
{
    UiDriver driver(host);
    // Listed once here: the "All" mirror that also holds it starts closed.
    const auto& limiter = row(Row::entry, "Limiter");
    const auto p = at(limiter, {100, 20});

    // 7 pixels apart: nothing.
    driver.press(p);
    // The limit lies between 6 and 7 pixels of movement; beyond it the press counts as a drag and
    // selects nothing.
    driver.dragTo(p + juce::Point<int>(7, 0));
    driver.release(p + juce::Point<int>(7, 0));
    EXPECT_TRUE(picker.getSelectedKey().isEmpty());
    // 6 pixels apart: a tap that selects and shows the Add button.
    driver.press(p);
    driver.dragTo(p + juce::Point<int>(6, 0));
    driver.release(p + juce::Point<int>(6, 0));
    EXPECT_EQ(picker.getSelectedKey(), limiter.key);
    const auto add = picker.entryParts(row(Row::entry, "Limiter")).add;
    ASSERT_FALSE(add.isEmpty());
    const auto image = ComponentSnapshot::renderAndWrite(host, "effect-picker-selected");
    // Sampled 2 pixels in from the button's left edge at mid-height, to read the fill and not what
    // is drawn at the centre.
    EXPECT_TRUE(ovra::test::closeColour(image.getPixelAt(centreOf(add).x - add.getWidth() / 2 + 2, centreOf(add).y),
                                        juce::Colour(0xFF2796DD)));
    EXPECT_TRUE(builtIns.empty());

    // A press on one row and a release on another does nothing; a second tap picks.
    driver.press(p);
    // The selection survives this: the click on the Limiter's Add button below still counts as the
    // second tap and picks it.
    driver.dragTo(at(row(Row::entry, "Gate"), {100, 20}));
    driver.release(at(row(Row::entry, "Gate"), {100, 20}));
    EXPECT_TRUE(builtIns.empty());
    driver.click(centreOf(add));
    EXPECT_EQ(builtIns, std::vector<int>{static_cast<int>(ovra::EffectType::limiter)});

    // Typing drops the selection.
    type("l");
    EXPECT_TRUE(picker.getSelectedKey().isEmpty());
}

// Return in the search box adds the search's only effect (listed once, or again under
// Favorites), or the selected one; with several and none selected it adds nothing.
TEST_F(Picker, ReturnAddsTheOnlyResultOfASearch)
{
    // JUCE gives the keyboard focus only to a component that is showing, and a component starts
    // out hidden.
    host.setVisible(true);
    UiDriver driver(host);
    picker.getSearchBox().grabKeyboardFocus();
    const auto pressReturn = [&] { driver.key(juce::KeyPress(juce::KeyPress::returnKey)); };

    // Matches Gate and Radora, so Return has no single result to add.
    type("a");
    pressReturn();
    EXPECT_TRUE(builtIns.empty()) << "several results, none selected";
    EXPECT_TRUE(plugins.isEmpty());

    type("gat");
    pressReturn();
    EXPECT_EQ(builtIns, std::vector<int>{static_cast<int>(ovra::EffectType::gate)});

    // Changed without telling the picker, so it shows once the next search asks for a model.
    // Spring Box is then in the flat Favorites and under its vendor, and Return must report one
    // pick, with the first format's identifier.
    favourites.push_back("Spring Box");
    type("spring b");
    ASSERT_GE(picker.rowIndexOf(Row::entry, "Spring Box"), 0);
    pressReturn();
    EXPECT_EQ(plugins, juce::StringArray("VST3-Spring Box")) << "one plug-in, though listed twice";

    // Several, one selected by a tap: that one.
    type("e");
    // The text leaves Limiter, Gate and Tri Verb, so the selection has to decide. Gate was picked
    // earlier, hence back() below.
    driver.click(at(row(Row::entry, "Limiter"), {100, 20}));
    ASSERT_FALSE(picker.getSelectedKey().isEmpty());
    pressReturn();
    EXPECT_EQ(builtIns.back(), static_cast<int>(ovra::EffectType::limiter));
}

TEST_F(Picker, TheFormatBadgeSwitchesTheVariantPerGroup)
{
    favourites = {"Spring Box"};
    picker.refresh();
    UiDriver driver(host);
    // row() could return the Spring Box listed under Favorites, so this also matches the group. It
    // returns a copy, which stays valid when the badge click changes the rows; a miss gives a
    // default Row.
    const auto vendorRow = [this]
    {
        for (const auto& r : picker.getRows())
            if (r.kind == Row::entry && r.text == "Spring Box" && r.groupName == "Spring Works")
                return r;
        return Row{};
    };
    auto image = ComponentSnapshot::renderAndWrite(host, "effect-picker-badges");
    auto badge = picker.entryParts(vendorRow()).badge;
    EXPECT_EQ(picker.entryParts(vendorRow()).badgeLabel, "VST3");
    EXPECT_TRUE(ovra::test::closeColour(image.getPixelAt(centreOf(badge).x - badge.getWidth() / 2 + 4, centreOf(badge).y),
                                        juce::Colour(0xFF27AE60)));

    // With two variants a click goes straight to the other one: formatIndex turns from 0 to 1, and
    // the badge shortens AudioUnit to AU.
    driver.click(centreOf(badge));
    EXPECT_EQ(vendorRow().formatIndex, 1);
    EXPECT_EQ(picker.entryParts(vendorRow()).badgeLabel, "AU");
    image = ComponentSnapshot::render(host);
    badge = picker.entryParts(vendorRow()).badge;
    EXPECT_TRUE(ovra::test::closeColour(image.getPixelAt(centreOf(badge).x - badge.getWidth() / 2 + 4, centreOf(badge).y),
                                        juce::Colour(0xFF8E44AD)));
    for (const auto& r : picker.getRows())
    {
        if (r.text == "Spring Box" && r.groupName == "Favorites")
        {
            EXPECT_EQ(r.formatIndex, 0) << "the same plug-in in another group keeps its own choice";
        }
    }

    // The pick hands over the chosen variant's identifier.
    const auto p = at(vendorRow(), {120, 22});
    // The first click selects the row and the second picks it. With formatIndex at 1 the pick
    // reports identifiers[1].
    driver.click(p);
    driver.click(p);
    EXPECT_EQ(plugins, juce::StringArray("AudioUnit-Spring Box"));

    // Three variants open a menu instead of toggling.
    const auto& triple = row(Row::entry, "Tri Verb");
    picker.cycleFormat(triple);
    EXPECT_GT(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu answers asynchronously, so checking the index before that answer would prove
    // nothing.
    ASSERT_TRUE(ovra::test::waitForMenusClosed()) << "the menu's answer is in";
    EXPECT_EQ(row(Row::entry, "Tri Verb").formatIndex, 0) << "a menu dismissed changes nothing";
}

TEST_F(Picker, AStarTogglesTheFavouriteAndKeepsTheScrollPosition)
{
    picker.setBounds(0, 0, 600, 420);
    UiDriver driver(host);
    picker.getViewport().setViewPosition(0, 60);
    const auto& gate = row(Row::entry, "Gate");
    const auto star = picker.entryParts(gate).star;
    ASSERT_FALSE(star.isEmpty());
    // The click reaches the favourites list through onFavoriteToggled, and the model built from it
    // has added Favorites groups. The offset must stay 60 even though the rows changed.
    driver.click(centreOf(star));
    EXPECT_EQ(favourites, std::vector<juce::String>{"Gate"});
    EXPECT_TRUE(row(Row::entry, "Gate").favorite);
    EXPECT_EQ(picker.getViewport().getViewPositionY(), 60);
}

TEST_F(Picker, OpeningAGroupNearTheBottomScrollsJustFarEnough)
{
    picker.setBounds(0, 0, 600, 420);
    UiDriver driver(host);
    picker.getViewport().setViewPosition(0, 1000);
    // The vendor group is the last one, so its entries end the list when it is open.
    const auto& vendor = row(Row::group, "Spring Works");
    driver.click(at(vendor, {60, 10})); // close it
    driver.click(at(row(Row::group, "Spring Works"), {60, 10})); // and open it again
    const auto& reopened = row(Row::group, "Spring Works");
    const int lastBottom = picker.getRows().back().bounds.getBottom();
    const int top = picker.getViewport().getViewPositionY();
    const int visible = picker.getViewport().getViewHeight();
    // The view moves until the last row's bottom meets the view's bottom, but stops at the group
    // row. With a last bottom of 700 and 300 visible, a group row at 450 gives min(400, 450) =
    // 400, and one at 380 gives 380.
    EXPECT_EQ(top, std::min(lastBottom - visible, reopened.bounds.getY()));
    EXPECT_LE(top, reopened.bounds.getY()) << "never past the group row";
}

TEST_F(Picker, EscapeLeavesHelpModeFirstThenDismisses)
{
    UiDriver driver(host);
    host.helpMode.setHelpMode(true);
    EXPECT_TRUE(picker.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(host.helpMode.isHelpMode());
    EXPECT_EQ(dismissals, 0);
    EXPECT_TRUE(picker.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(dismissals, 1);
    // Every other key is the picker's too (a letter types into its search): none dismisses it.
    EXPECT_TRUE(picker.keyPressed(juce::KeyPress('a', {}, 'a')));
    EXPECT_EQ(dismissals, 1);

    // The backdrop and the close button dismiss; the panel itself does not.
    driver.click({5, 5});
    // onDismiss here only counts and hides nothing, so the picker is still there for the next
    // click.
    EXPECT_EQ(dismissals, 2);
    driver.click(picker.getCloseBounds().getCentre());
    EXPECT_EQ(dismissals, 3);
    driver.click(picker.getPanelBounds().getPosition() + juce::Point<int>(200, 20));
    EXPECT_EQ(dismissals, 3);
}

TEST_F(Picker, ANoticeSitsUnderTheSearchBoxUntilTheNextSearch)
{
    picker.noticeText = "That slot is no longer available.";
    // The text is a plain field, so the layout is run by hand before the bounds are read.
    picker.resized();
    EXPECT_EQ(picker.getNoticeBounds().getY(), picker.getSearchBox().getBottom() + 8);
    EXPECT_EQ(picker.getNoticeBounds().getHeight(), 24);
    const auto image = ComponentSnapshot::renderAndWrite(host, "effect-picker-notice");
    EXPECT_FALSE(ovra::test::closeColour(image.getPixelAt(picker.getNoticeBounds().getX() + 3,
                                                          picker.getNoticeBounds().getCentreY()),
                                         juce::Colour(0xFF1E1E1E)));
    type("g");
    EXPECT_TRUE(picker.noticeText.isEmpty());
    EXPECT_TRUE(picker.getNoticeBounds().isEmpty());
}

TEST_F(Picker, InstrumentModeListsThePlugInsOnlyWithoutStars)
{
    picker.effectMode = false;
    picker.onFavoriteToggled = nullptr;
    picker.refresh();
    // Plugin FX as the first row also rules out the Favorites section.
    EXPECT_EQ(picker.getRows().front().text, "Plugin FX");
    EXPECT_EQ(picker.rowIndexOf(Row::header, "Built-in FX"), -1);
    const auto& box = row(Row::entry, "Spring Box");
    EXPECT_TRUE(picker.entryParts(box).star.isEmpty());
    EXPECT_EQ(picker.getRowsComponent().helpTargetAt(box.bounds.getPosition() + juce::Point<int>(70, 22)).id,
              "picker.instrument");
    picker.effectMode = true;
    picker.refresh();
    EXPECT_EQ(picker.getRowsComponent()
                  .helpTargetAt(row(Row::entry, "Limiter").bounds.getPosition() + juce::Point<int>(120, 22))
                  .id,
              "effect.limiter");
    EXPECT_EQ(picker.helpTargetAt(picker.getCloseBounds().getCentre()).id, "view.close");
}

// While the picker shows, a focus taken elsewhere in its window comes back to the search box (a
// menu's window hands the focus back to the control that had it before); hidden, it lets go.
TEST_F(Picker, WhileItShowsTheFocusComesBackToTheSearchBox)
{
    juce::TextEditor elsewhere;
    elsewhere.setBounds(0, 0, 40, 20);
    host.addAndMakeVisible(elsewhere);
    UiDriver driver(host);
    picker.open();
    ASSERT_TRUE(ovra::test::waitUntil([this] { return picker.getSearchBox().hasKeyboardFocus(false); }, 30000));

    elsewhere.grabKeyboardFocus();
    EXPECT_TRUE(ovra::test::waitUntil([this] { return picker.getSearchBox().hasKeyboardFocus(false); }, 30000));

    picker.setVisible(false);
    elsewhere.grabKeyboardFocus();
    // Gives a queued return of the focus its chance to happen; without this the check could pass
    // too early.
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(elsewhere.hasKeyboardFocus(false)) << "a hidden picker leaves the focus alone";
}
