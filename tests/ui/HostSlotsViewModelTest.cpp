/*
 * Tests the model behind the Macro settings page without any window: the state of its 64 rows, its
 * edits, its listeners and the targets it offers to the picker. The model works on a real
 * processor through a set of services and keeps its own rows, which it compares on a refresh,
 * telling listeners only when something differs. Its own edits refresh by themselves, while
 * changes made directly on the processor or its registry wait for refreshSlots. Many checks rest
 * on that difference and count notifications.
 */
#include "ui/settings/HostSlotsViewModel.h"

#include "controls/HostSlots.h"
#include "controls/assign/MidiAssignController.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/PanelServices.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

#include <algorithm>

using ovra::ui::HostSlotsViewModel;
using State = HostSlotsViewModel::RowState;

namespace
{
// Counts notifications and can run an action inside one, which lets a test change the listener
// list while the model is still going through it.
struct CountingListener : HostSlotsViewModel::Listener
{
    void slotsChanged() override
    {
        ++count;
        if (onChanged)
            onChanged();
    }
    int count = 0;
    std::function<void()> onChanged;
};

// A processor whose first pads' pitch targets are registered (the rest of the default map is
// not: those Macros show as missing).
struct HostSlotsViewModelTest : testing::Test
{
    HostSlotsViewModelTest()
    {
        // The processor registers every pad's targets itself: the pads from the fifth on lose
        // their pitch target here, so that their Macros show as missing.
        for (int pad = 4; pad < 32; ++pad)
            processor.getControlRegistry().unregisterControl(ovra::ControlAddress::stable(ovra::padScope(pad), "pitch"));
        for (int pad = 0; pad < 4; ++pad)
            registerPitch(pad);
        model = std::make_unique<HostSlotsViewModel>(ovra::ui::mainview::hostSlotsServices(processor));
        model->addListener(&listener);
    }

    // Makes the pitch target of one pad usable, in the fixture or later within a test. The pad
    // counts from 0 and must stay below 8, the size of values.
    void registerPitch(int pad)
    {
        processor.getControlRegistry().registerControl(
            ovra::test::testTargetOn(values[static_cast<size_t>(pad)], ovra::padScope(pad), "pitch",
                                     "Pad " + juce::String(pad + 1) + " Pitch"));
    }

    // Turns a Macro number into an index: Macro 1 is rows()[0]. Valid for 1 to 64 while the model
    // has its rows.
    const HostSlotsViewModel::Row& row(int macro) { return model->rows()[static_cast<size_t>(macro - 1)]; }

    std::array<float, 8> values{};
    ovra::PluginProcessor processor;
    std::unique_ptr<HostSlotsViewModel> model;
    CountingListener listener;
};
} // namespace

TEST_F(HostSlotsViewModelTest, RowsShowUsableMissingAndUnmappedMacros)
{
    ASSERT_EQ(model->rows().size(), 64u);
    EXPECT_EQ(row(1).slot, 1);
    EXPECT_EQ(row(1).state, State::usable);
    EXPECT_EQ(row(1).targetLabel, "Pad 1 Pitch");
    EXPECT_EQ(row(1).addressText, "pad.0/pitch");
    EXPECT_TRUE(row(1).isDefault);
    // The default mapping stays although pad.5 has no pitch target, so the address is known but
    // there is no name to show.
    EXPECT_EQ(row(6).state, State::missing);
    EXPECT_EQ(row(6).targetLabel, "");
    EXPECT_EQ(row(6).addressText, "pad.5/pitch");

    // A missing target that registers becomes usable; listeners hear once.
    registerPitch(5);
    model->refreshSlots();
    EXPECT_EQ(row(6).state, State::usable);
    EXPECT_EQ(listener.count, 1);
    model->refreshSlots();
    EXPECT_EQ(listener.count, 1) << "nothing changed";

    // No refreshSlots here: the edit brings the rows up to date itself and listeners hear it as
    // their second change.
    ASSERT_TRUE(model->clearSlot(2));
    EXPECT_EQ(row(2).state, State::unmapped);
    EXPECT_EQ(row(2).addressText, "");
    EXPECT_FALSE(row(2).isDefault);
    EXPECT_EQ(listener.count, 2);
}

TEST_F(HostSlotsViewModelTest, EditsAreUndoStepsAndRefusalsChangeNothing)
{
    auto& undo = processor.getEditHistory().getUndoManager();
    // Macro 3 has pad.2/pitch by default and a target serves one Macro only, so this one step
    // changes two rows.
    ASSERT_TRUE(model->mapSlot(7, "pad.2", "pitch"));
    EXPECT_EQ(undo.getUndoDescription(), "Map Macro");
    EXPECT_EQ(row(7).addressText, "pad.2/pitch");
    EXPECT_EQ(row(3).state, State::unmapped) << "the target moved from Macro 3";

    ASSERT_TRUE(model->resetSlotToDefault(7));
    EXPECT_EQ(undo.getUndoDescription(), "Default Macro");
    EXPECT_TRUE(row(7).isDefault);
    // Resetting Macro 7 alone did not give Macro 3 its target back; resetting the whole table
    // does.
    ASSERT_TRUE(model->resetAllToDefault());
    EXPECT_EQ(undo.getUndoDescription(), "Reset Macros");
    EXPECT_EQ(row(3).addressText, "pad.2/pitch");

    // A slot whose target is its default but whose value differs is still the default.
    processor.getHostSlots()->applyMapping(1, "pad.0", "pitch", 0.9f);
    // The mapping went straight to the processor's slot table, so the model has to be told to
    // look.
    model->refreshSlots();
    EXPECT_TRUE(row(1).isDefault);

    // Early refusals neither reach the processor nor refresh.
    registerPitch(6);
    // Registering pad.6's target has made Macro 7 usable, but the model has not looked yet. That
    // pending change is a detector: any refresh from here on would raise the count, so an
    // unchanged count proves that a refused call returned early.
    const int heard = listener.count;
    EXPECT_FALSE(model->mapSlot(0, "pad.1", "pitch"));
    EXPECT_FALSE(model->mapSlot(65, "pad.1", "pitch"));
    EXPECT_FALSE(model->mapSlot(4, "", "pitch"));
    EXPECT_FALSE(model->resetSlotToDefault(65));
    EXPECT_EQ(listener.count, heard);
    // Slot 70 is out of range too, yet clearSlot leaves the refusal to the processor and refreshes
    // afterwards, so it returns false and still uncovers the pending change.
    EXPECT_FALSE(model->clearSlot(70)) << "refused by the processor, then refreshed";
    EXPECT_EQ(listener.count, heard + 1) << "the pending change of Macro 7 shows now";

    // Learning hands the Macro to the processor's assign controller; a slot out of range
    // starts nothing.
    bool learnStarted = false;
    model->onLearnStarted = [&] { learnStarted = true; };
    model->learnSlot(65);
    EXPECT_FALSE(learnStarted);
    model->learnSlot(5);
    EXPECT_TRUE(learnStarted);
    EXPECT_EQ(processor.getMidiAssignController().pendingMacro(), 5);
    // Ends the assignment that learnSlot began, so the controller is not left waiting for Macro 5.
    processor.getMidiAssignController().endMacroAssign();
}

TEST_F(HostSlotsViewModelTest, AListenerRemovedByAnotherIsSkipped)
{
    CountingListener second;
    // The fixture added listener before second, so it is told first and removes second in the
    // middle of the round.
    listener.onChanged = [&] { model->removeListener(&second); };
    model->addListener(&second);
    // Added twice on purpose: the single removal must be enough to keep second from being called
    // at all.
    model->addListener(&second);
    // Makes Macro 5 usable, which gives the refresh a change to report.
    registerPitch(4);
    model->refreshSlots();
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(second.count, 0);
}

TEST_F(HostSlotsViewModelTest, CandidatesAreTheMappableStableTargets)
{
    auto& registry = processor.getControlRegistry();
    float run = 0.0f, swing = 0.0f;
    registry.registerControl(ovra::test::testTargetOn(run, "app", "runStop", "Run/Stop"));
    registry.registerControl(ovra::test::testTargetOn(swing, "app", "swing", "Swing"));
    // Has a getter but an empty setter, so it can be read and not driven, and must not be offered.
    registry.registerControl(ovra::test::testTarget("pad.0", "name", "Name", [] { return 0.0f; }, {}));
    const auto candidates = model->pickerCandidates();
    std::vector<juce::String> addresses;
    for (const auto& c : candidates)
        addresses.push_back(c.scope + "/" + c.id);
    const auto has = [&](const juce::String& address)
    { return std::find(addresses.begin(), addresses.end(), address) != addresses.end(); };
    EXPECT_TRUE(has("app/swing"));
    EXPECT_TRUE(has("pad.0/pitch"));
    EXPECT_TRUE(std::any_of(addresses.begin(), addresses.end(),
                            [](const juce::String& a) { return a.startsWith("pad.31/"); }))
        << "the processor registers every pad's targets";
    EXPECT_FALSE(has("app/runStop")) << "no machine actions";
    EXPECT_FALSE(has("pad.0/name")) << "nothing without a setter";
    for (const auto& c : candidates)
        EXPECT_TRUE(c.scope.isNotEmpty() && c.id.isNotEmpty()) << "no positional placeholders";

    // Candidates keep the registry's order.
    std::vector<juce::String> registered;
    for (const auto& d : registry.snapshot())
        registered.push_back(d.address.scope + "/" + d.address.id);
    // Checks for a subsequence: each search starts at the previous match, and registered controls
    // that are no candidates may lie between. With a, b, c, d registered, the candidates b, d
    // pass, while d, b fail because b is not found from d onwards.
    auto from = registered.begin();
    for (const auto& address : addresses)
    {
        from = std::find(from, registered.end(), address);
        ASSERT_NE(from, registered.end()) << address << " is out of the registry's order";
    }

    // Most pads lost their pitch target in the fixture, but their other targets still give each of
    // the 32 pads a group.
    const auto picker = model->buildPickerModel(candidates, "");
    EXPECT_EQ(picker.sections[ovra::ui::MacroTargetPickerModel::pads].groups.size(), 32u)
        << "one group per pad";
}

// Where the program keeps no host slot table, the page has no rows and offers no target; its
// edits still go to the Macro mapping it was given.
TEST_F(HostSlotsViewModelTest, WithoutASlotTableThereAreNoRowsAndNoTargets)
{
    // Only this copy of the services loses the table; the processor keeps its own, through which
    // the mapping is read back below.
    auto services = ovra::ui::mainview::hostSlotsServices(processor);
    services.slots = nullptr;
    HostSlotsViewModel bare(services);
    EXPECT_TRUE(bare.rows().empty());
    EXPECT_TRUE(bare.pickerCandidates().empty());
    // The range check does not depend on the table: 65 is refused although there are no rows.
    EXPECT_FALSE(bare.mapSlot(65, "pad.1", "pitch"));
    EXPECT_TRUE(bare.mapSlot(7, "pad.2", "pitch")) << "the processor's mapping took it";
    EXPECT_EQ(processor.getEditHistory().getUndoManager().getUndoDescription(), "Map Macro");
    EXPECT_EQ(processor.getHostSlots()->addressText(7), "pad.2/pitch");
    EXPECT_TRUE(bare.rows().empty());
}
