// The rack's picker, preset menus and choice menus on the main view: an empty slot's click
// offers the picker and the choice lands at that slot; the slot's and the header's preset chips
// open their menus; a faceplate's sidechain chip opens the source menu.
#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/effects/EffectFaceplateComponent.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/effects/rack/RackLcdChip.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mixer/OpenMenu.h"

#include <gtest/gtest.h>

using ovra::EffectChainTarget;
using ovra::EffectType;
using ovra::test::OpenMenu;
using ovra::test::UiDriver;
using PickerRow = ovra::ui::EffectPickerComponent::DisplayRow;

namespace
{
// Each test gets its own fixture with the rack already open on pad 0, so a test starts from the
// rack and never opens it itself.
struct RackOnAPad : testing::Test
{
    RackOnAPad()
    {
        view.setVisible(true);
        view.openEffectsRack(EffectChainTarget::Pad, 0, -1);
    }
    void SetUp() override
    {
        // A fatal assertion needs a function returning void, so this check can't sit in the
        // constructor. When it fails here, the test body is skipped and rack() never dereferences
        // a null rack.
        ASSERT_TRUE(
            rig.waitFor([this] { return view.effectsRack() != nullptr && view.effectsRack()->isShowing(); }));
    }
    // The rack rebuilds from a posted message once the chain changed: until the slot's row
    // shows its effect.
    bool rowShowsItsEffect(int position)
    {
        return rig.waitFor(
            [this, position] {
                return rack().row(position).faceplate != nullptr &&
                       rack().row(position).faceplate->isShowing();
            });
    }
    // Runs after a failed assertion too, and before the members are destroyed, so a menu left open
    // is dismissed while the view still exists.
    ~RackOnAPad() override { OpenMenu::dismiss(); }

    ovra::ui::EffectsRackComponent& rack() { return *view.effectsRack(); }
    ovra::EffectsController& effects() { return rig.rig.processor().getEffectsController(); }
    // The driver is built on the view, so a point in a child's coordinates has to pass through
    // here before it is clicked.
    juce::Point<int> inView(juce::Component& c, juce::Point<int> p) { return view.getLocalPoint(&c, p); }
    // Clicks the entry twice, opening its group first if needed. at() looks the row up afresh for
    // each click, because a click can change the rows.
    void pickTwice(const juce::String& group, const juce::String& entry)
    {
        auto& picker = *rack().picker();
        auto at = [&](int kind, const juce::String& text)
        {
            const int i = picker.rowIndexOf(kind, text);
            EXPECT_GE(i, 0) << text;
            // EXPECT_GE records a failure but doesn't stop, so a missing row's -1 is raised to 0
            // here. Cast directly to size_t, it would become a huge index.
            const auto& row = picker.getRows()[static_cast<size_t>(std::max(i, 0))];
            return inView(picker.getRowsComponent(), row.bounds.getPosition() + juce::Point<int>(100, 20));
        };
        // An entry that is already listed skips the group click. Otherwise that click has to bring
        // the entry into the rows, or at() fails on it below.
        if (picker.rowIndexOf(PickerRow::entry, entry) < 0)
            driver.click(at(PickerRow::group, group));
        driver.click(at(PickerRow::entry, entry));
        driver.click(at(PickerRow::entry, entry));
    }

    // The order matters: view refers into rig and driver is built from view, and members are
    // initialised in the order they are declared.
    ovra::test::MainViewRig rig;
    ovra::ui::mainview::MachineView& view = *rig.view;
    UiDriver driver{view};
};
} // namespace

TEST_F(RackOnAPad, AClickOnAnEmptySlotOpensThePickerAndTheChoiceLandsThere)
{
    // Slots count from 0, so this is the third one; the same 2 comes back from insertSlot() and
    // findSlotAt() below.
    const auto slot2 = rack().slotBounds()[2];
    driver.click(inView(rack().slotStrip(), slot2.getCentre()));
    ASSERT_TRUE(rig.waitFor([this] { return rack().picker() != nullptr && rack().picker()->isVisible(); }));
    EXPECT_EQ(rack().insertSlot(), 2);
    ovra::test::ComponentSnapshot::renderAndWrite(view, "rack-wired-picker");

    pickTwice("Reverb", ovra::effectMenuName(19));
    const auto slot = effects().findSlotAt(EffectChainTarget::Pad, 0, 2);
    ASSERT_TRUE(slot.isValid());
    EXPECT_EQ(slot.getProperty(ovra::ids::effectType).toString(), "reverb");
    EXPECT_EQ(rig.rig.processor().getEditHistory().getUndoManager().getUndoDescription(), "Add reverb");
    EXPECT_FALSE(rack().picker()->isVisible());
    // The pending slot goes from 2 back to -1 once the choice has landed, while the selection
    // moves to the filled slot.
    EXPECT_EQ(rack().insertSlot(), -1);
    EXPECT_EQ(rack().mSelectedSlot, 2);
}

TEST_F(RackOnAPad, TheSlotsAndTheHeadersPresetChipsOpenTheirMenus)
{
    ASSERT_NE(effects().addEffect(EffectChainTarget::Pad, 0, EffectType::vinyl, 0), 0);
    ASSERT_TRUE(rowShowsItsEffect(0));
    const auto& row = rack().row(0);
    // Takes the chip when it exists and shows, else the button. The cast gives both branches one
    // pointer type.
    juce::Component* chip = row.presetChip != nullptr && row.presetChip->isShowing()
                                ? static_cast<juce::Component*>(row.presetChip.get())
                                : row.presetButton.get();
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(chip->isShowing());
    driver.click(inView(*chip, chip->getLocalBounds().getCentre()));
    // The menu window may appear only after the click has returned, so messages are pumped until
    // it exists.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([] { return OpenMenu::window() != nullptr; }, 60.0));
    EXPECT_TRUE(OpenMenu::texts().contains("Worn LP")) << OpenMenu::texts().joinIntoString("|");
    ASSERT_TRUE(OpenMenu::choose("Worn LP"));
    EXPECT_EQ(rig.rig.processor().getEditHistory().getUndoManager().getUndoDescription(), "Apply preset");

    driver.click(inView(rack(), rack().chainPresetChipBounds().getCentre()));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([] { return OpenMenu::window() != nullptr; }, 60.0));
    ASSERT_TRUE(OpenMenu::choose("Master Glue"));
    // The test itself filled only position 0, so a limiter at position 1 shows that the chain
    // preset was applied.
    EXPECT_EQ(effects().findSlotAt(EffectChainTarget::Pad, 0, 1).getProperty(ovra::ids::effectType).toString(), "limiter");
}

TEST_F(RackOnAPad, AFaceplatesSidechainChipOpensTheSourceMenu)
{
    const auto gate = effects().addEffect(EffectChainTarget::Pad, 0, EffectType::gate, 0);
    ASSERT_NE(gate, 0);
    // With a source already set, choosing "None" has something to clear and leaves the undo step
    // checked at the end.
    effects().setSidechainSource(EffectChainTarget::Pad, 0, gate, "pad:3");
    ASSERT_TRUE(rowShowsItsEffect(0));
    auto& plate = *rack().row(0).faceplate;
    ASSERT_TRUE(plate.isShowing());
    ASSERT_NE(plate.getOwner(), nullptr);
    // Calls the owner's handler directly instead of clicking the chip, passing a 40 by 20 screen
    // area centred on the faceplate.
    plate.getOwner()->sidechainClicked(plate.getScreenBounds().withSizeKeepingCentre(40, 20));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([] { return OpenMenu::window() != nullptr; }, 60.0));
    EXPECT_EQ(OpenMenu::texts(), juce::StringArray({"None", "Pad", "Group"}));
    ASSERT_TRUE(OpenMenu::choose("None"));
    EXPECT_EQ(rig.rig.processor().getEditHistory().getUndoManager().getUndoDescription(), "Clear sidechain");
}
