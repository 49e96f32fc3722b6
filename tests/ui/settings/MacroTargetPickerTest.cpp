/*
 * Drives a picker of macro targets with real clicks, keys and typed searches, and checks its rows,
 * layout and callbacks. The fixture supplies a small model through the picker's provider and
 * records each chosen address and each dismissal. Typing in the search box asks for a filtered
 * model, and a tap on a row opens a group or selects an entry. Rows change with every search, so
 * the tests look up a row's index again before they click it.
 */
#include "ui/settings/MacroTargetPickerComponent.h"

#include "ui/help/HelpModeViewModel.h"

#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

using ovra::ControlAddress;
using ovra::ui::MacroTargetPickerComponent;
using ovra::ui::MacroTargetPickerModel;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;
using MacroRow = MacroTargetPickerComponent::DisplayRow;

namespace
{
// Parent of the picker and owner of the help mode that Escape has to leave first. Its grey fill
// gives the snapshot something other than the card's colour around the card.
struct MacroHelpHost : juce::Component, ovra::ui::help::HelpModeHost
{
    ovra::ui::help::HelpModeViewModel helpMode;
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
    ovra::ui::help::HelpModeViewModel& getHelpModeViewModel() override { return helpMode; }
};

// Pads and mixer controls, no effects; the search keeps candidates whose label holds it.
MacroTargetPickerModel macroModel(const juce::String& search)
{
    MacroTargetPickerModel model;
    // All four sections exist whatever the search, since add reaches them by position. Effects and
    // Other are given no entries, which is what brings up their explaining rows.
    for (const auto* title : {"Pads", "Mixer", "Effects", "Other"})
        model.sections.push_back({title, {}});
    const auto query = search.trim().toLowerCase();
    const auto add = [&](int section, const char* group, const char* label, const char* scope, const char* id)
    {
        // Leaves before the group is looked up, so a group without a match is never made: "fader"
        // yields Master alone.
        if (query.isNotEmpty() && !juce::String(label).toLowerCase().contains(query))
            return;
        auto& groups = model.sections[static_cast<size_t>(section)].groups;
        auto found = std::find_if(groups.begin(), groups.end(), [group](const auto& g) { return g.title == group; });
        if (found == groups.end())
        {
            groups.push_back({group, {}, 0, false});
            // Adding a group can move the vector's storage and make the old iterator invalid, so
            // it is taken afresh.
            found = groups.end() - 1;
        }
        found->entries.push_back({label, label, {}, ControlAddress::stable(scope, id)});
    };
    add(0, "Pad 1", "Pad 1 Pitch", "pad.0", "pitch");
    add(0, "Pad 1", "Pad 1 Level", "pad.0", "level");
    add(0, "Pad 2", "Pad 2 Pitch", "pad.1", "pitch");
    add(1, "Master", "Master Fader", "master", "fader");
    return model;
}

struct MacroPicker : testing::Test
{
    MacroPicker()
    {
        host.setSize(800, 600);
        picker.setBounds(host.getLocalBounds());
        host.addChildComponent(picker);
        picker.modelProvider = [](const juce::String& text) { return macroModel(text); };
        picker.onTargetChosen = [this](const ControlAddress& address) { chosen.push_back(address); };
        picker.onDismiss = [this] { ++dismissals; };
        // Opened last, once the provider and callbacks are in place. addChildComponent does not
        // make the picker visible; that is left to this call.
        picker.open("Macro 7");
    }
    juce::StringArray texts() const
    {
        juce::StringArray out;
        // A row reads as its kind's number and its text: 0 is a section header, 1 a group, 2 an
        // entry and 3 a plain message.
        for (const auto& r : picker.getRows())
            out.add(juce::String(r.kind) + ":" + r.text);
        return out;
    }
    void type(const juce::String& text)
    {
        picker.getSearchBox().setText(text, true);
        // The text box posts its change notice as a message, so the rows follow the new text only
        // once the queue has been delivered.
        ovra::test::deliverQueuedMessages();
    }
    // Turns a point within a row into host coordinates for the driver. The index has to be that of
    // a present row: rowIndexOf gives -1 for a missing one, which the cast would turn into a huge
    // index.
    juce::Point<int> at(int index, juce::Point<int> inRow)
    {
        return host.getLocalPoint(&picker.getRowsComponent(),
                                  picker.getRows()[static_cast<size_t>(index)].bounds.getPosition() + inRow);
    }

    // Declared first, so the assets are there before the components are built and go only after
    // them. The picker likewise goes before its parent.
    ovra::test::LoadedFaceAssets assets;
    MacroHelpHost host;
    MacroTargetPickerComponent picker;
    std::vector<ControlAddress> chosen;
    int dismissals = 0;
};
} // namespace

TEST_F(MacroPicker, TheCardSitsCentredWithItsSearchAndList)
{
    // The 540 wide card is centred in 800, (800 - 540) / 2 = 130, and leaves 20 above and below in
    // 600. At 300 by 200 it shrinks to 280 wide with 10 at each side and takes the full height.
    EXPECT_EQ(picker.getCardBounds(), juce::Rectangle<int>(130, 20, 540, 560));
    EXPECT_EQ(picker.getCloseBounds(), juce::Rectangle<int>(628, 28, 28, 28));
    EXPECT_EQ(picker.getSearchBox().getBounds(), juce::Rectangle<int>(142, 64, 516, 34));
    EXPECT_EQ(picker.getViewport().getBounds(), juce::Rectangle<int>(142, 106, 516, 470));
    picker.setBounds(0, 0, 300, 200);
    EXPECT_EQ(picker.getCardBounds(), juce::Rectangle<int>(10, 0, 280, 200));
    picker.setBounds(host.getLocalBounds());
    const auto image = ComponentSnapshot::renderAndWrite(host, "macro-target-picker");
    // x = 140 lies between the card's edge at 130 and the list at 142, so bare card shows there; x
    // = 60 is outside the card.
    EXPECT_TRUE(ovra::test::closeColour(image.getPixelAt(140, 300), juce::Colour(0xFF1E1E1E)));
    EXPECT_FALSE(ovra::test::closeColour(image.getPixelAt(60, 300), juce::Colour(0xFF1E1E1E))) << "the backdrop";
}

TEST_F(MacroPicker, EmptySectionsSayWhyAndASearchShowsOnlyWhatMatches)
{
    EXPECT_EQ(texts().joinIntoString("|"),
              "0:Pads|1:Pad 1|1:Pad 2|0:Mixer|1:Master|0:Effects|3:No effects in the rack|0:Other|3:Nothing to map")
        << "groups start closed";
    type("fader");
    EXPECT_EQ(texts().joinIntoString("|"), "0:Mixer|1:Master|2:Master Fader") << "the other sections are absent";
    type("zzz");
    EXPECT_EQ(texts().joinIntoString("|"), "3:No matches");
    EXPECT_EQ(picker.getRows().front().depth, 0);
}

TEST_F(MacroPicker, GroupsOpenedBeforeASearchStayOpenAndTapsDuringItStoreTheOpposite)
{
    UiDriver driver(host);
    driver.click(at(picker.rowIndexOf(MacroRow::group, "Pad 1"), {60, 20}));
    EXPECT_GE(picker.rowIndexOf(MacroRow::entry, "Pad 1 Pitch"), 0);
    type("pitch");
    type("");
    EXPECT_GE(picker.rowIndexOf(MacroRow::entry, "Pad 1 Pitch"), 0) << "still open";
    EXPECT_EQ(picker.rowIndexOf(MacroRow::entry, "Pad 2 Pitch"), -1);

    // While searching every group shows open; a tap stores the opposite of that.
    type("pitch");
    // Pad 2 was closed before the search but shows open during it, so this tap stores closed. The
    // tap on Pads stores closed for the whole section.
    driver.click(at(picker.rowIndexOf(MacroRow::group, "Pad 2"), {60, 20}));
    driver.click(at(picker.rowIndexOf(MacroRow::header, "Pads"), {60, 20}));
    EXPECT_GE(picker.rowIndexOf(MacroRow::entry, "Pad 2 Pitch"), 0) << "nothing changes while the search lasts";
    type("");
    // Pads is followed at once by Mixer: the closed section hides both its groups, including Pad
    // 1, which had been opened earlier.
    EXPECT_EQ(texts().joinIntoString("|"), "0:Pads|0:Mixer|1:Master|0:Effects|3:No effects in the rack|0:Other|3:Nothing to map");

    // Every open starts over: sections open, groups closed.
    picker.open("Macro 8");
    EXPECT_EQ(picker.rowIndexOf(MacroRow::entry, "Pad 1 Pitch"), -1);
    EXPECT_GE(picker.rowIndexOf(MacroRow::group, "Pad 1"), 0);
}

TEST_F(MacroPicker, ASixPixelTapSelectsASevenPixelOneDoesNothingAndTheSecondTapMaps)
{
    UiDriver driver(host);
    driver.click(at(picker.rowIndexOf(MacroRow::group, "Pad 2"), {60, 20}));
    const int entry = picker.rowIndexOf(MacroRow::entry, "Pad 2 Pitch");
    const auto p = at(entry, {100, 22});
    // The seven pixel drag comes first and must leave nothing selected; had it selected the entry,
    // the six pixel tap after it would be the second one and would map.
    driver.press(p);
    driver.dragTo(p + juce::Point<int>(0, 7));
    driver.release(p + juce::Point<int>(0, 7));
    EXPECT_TRUE(picker.getSelectedKey().isEmpty());
    driver.press(p);
    driver.dragTo(p + juce::Point<int>(6, 0));
    driver.release(p + juce::Point<int>(6, 0));
    EXPECT_EQ(picker.getSelectedKey(), "pad.1/pitch");
    EXPECT_TRUE(chosen.empty());
    const auto& row = picker.getRows()[static_cast<size_t>(entry)];
    // The selected row has two help targets: its map button, and the rest of the row.
    EXPECT_EQ(picker.getRowsComponent().helpTargetAt(picker.mapButtonOf(row).getCentre()).id, "macros.picker-map");
    EXPECT_EQ(picker.getRowsComponent().helpTargetAt(row.bounds.getPosition() + juce::Point<int>(20, 20)).id,
              "macros.picker-target");
    ComponentSnapshot::renderAndWrite(host, "macro-target-picker-selected");

    // Typing drops the selection: the next tap selects again instead of mapping.
    type("p");
    type("");
    // The search has rebuilt the rows, so the entry's index is looked up anew.
    const int again = picker.rowIndexOf(MacroRow::entry, "Pad 2 Pitch");
    driver.click(at(again, {100, 22}));
    EXPECT_TRUE(chosen.empty());
    // The click before this one only selected the entry again; this one, on its map button,
    // reports the address, once.
    driver.click(host.getLocalPoint(&picker.getRowsComponent(),
                                    picker.mapButtonOf(picker.getRows()[static_cast<size_t>(again)]).getCentre()));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], ControlAddress::stable("pad.1", "pitch"));
}

TEST_F(MacroPicker, EscapeLeavesHelpModeFirstAndTheBackdropDismisses)
{
    UiDriver driver(host);
    host.helpMode.setHelpMode(true);
    picker.getSearchBox().grabKeyboardFocus();
    // Sent while the search box has the focus, so Escape has to work from there too. The calls to
    // keyPressed further down check the picker's own handler in the same order: help mode first,
    // then dismissal.
    EXPECT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(host.helpMode.isHelpMode());
    EXPECT_EQ(dismissals, 0);
    driver.key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(dismissals, 1);
    host.helpMode.setHelpMode(true);
    EXPECT_TRUE(picker.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(picker.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(dismissals, 2);

    // x = 20 is left of the card, which begins at 130. The later click at (400, 40) is on the card
    // above the search box, so the count stays at 4.
    driver.click({20, 300});
    EXPECT_EQ(dismissals, 3);
    driver.click(picker.getCloseBounds().getCentre());
    EXPECT_EQ(dismissals, 4);
    driver.click({400, 40});
    EXPECT_EQ(dismissals, 4) << "the card itself";
    EXPECT_EQ(picker.helpTargetAt(picker.getCloseBounds().getCentre()).id, "view.close");
}
