/*
 * The mapping editor is run over a real router table, store, undo history and learn controller,
 * with only the devices scripted. A call on the editor, or a learn commit that reaches it through
 * attachLearn, changes the table and records the change in the history, and undo and redo carry
 * the table back and forth. Binding and routing steps report their slot through autoSave, while
 * loading a whole device's map does not. The tests read the table, the step names, the reported
 * slots and the map files, and check that a refused edit leaves no trace in them.
 */
#include "midi/MidiMappingEditor.h"

#include "controls/ControlRegistry.h"
#include "midi/MidiMappingFile.h"
#include "midi/MidiMappingStore.h"
#include "model/EditHistory.h"
#include "support/ScriptedMidiDevices.h"
#include "support/TempFolder.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

#include <vector>

using ovra::BindingClass;
using ovra::BindingLocation;
using ovra::CompiledBindingTable;
using ovra::ControlAddress;
using ovra::LearnEvent;
using ovra::MidiRouter;

namespace
{
// The real editor over a real router, store, registry and learn, with devices in the slots
// their names are listed in (slot 1 first); every binding or routing step tells `saved` its slot.
struct EditorRig
{
    explicit EditorRig(std::initializer_list<const char*> names = {})
    {
        auto shared = std::make_shared<ovra::test::ScriptedMidiInputBackend::Shared>();
        int n = 0;
        // Identifiers are numbered apart from the names, so the same name given twice makes two
        // devices in two slots.
        for (const char* name : names)
            shared->devices.add({name, "id" + juce::String(++n)});
        router.getDeviceManager().setBackend(std::make_unique<ovra::test::ScriptedMidiInputBackend>(shared));
        // The slots are filled here, so a test can look devices up by name as soon as the rig
        // exists.
        router.getDeviceManager().refreshDevices();
        registry.registerBuiltinControls();
        for (int i = 0; i < 4; ++i)
            registry.registerControl(
                ovra::test::testTargetOn(values[static_cast<size_t>(i)], "app", "fader" + juce::String(i)));
        editor.attachLearn(&learn);
        editor.setMappingStore(&store);
        editor.autoSave = [this](int slot) { saved.push_back(slot); };
    }
    // The body runs before any member is destroyed, so learn is detached and the devices closed
    // while editor, learn and router are all still alive.
    ~EditorRig()
    {
        editor.attachLearn(nullptr);
        router.getDeviceManager().closeAllDevices();
    }

    CompiledBindingTable::Entry entry(const BindingLocation& at) { return router.getTable().entryAt(at); }
    bool bound(const BindingLocation& at) { return CompiledBindingTable::isBound(entry(at)); }
    // Interning the same address again gives the same id, which lets tests compare it with the id
    // in a table entry.
    ovra::ControlAddressId idOf(int fader)
    {
        return registry.internAddress(ControlAddress::stable("app", "fader" + juce::String(fader)));
    }
    // Binds directly in the table (no step).
    void bind(const BindingLocation& at, int fader, ovra::BindingMode mode = ovra::BindingMode::absolute7Bit,
              uint8_t flags = 0)
    {
        MidiRouter::TableEdit edit;
        edit.bindings.push_back({at.slot, static_cast<uint8_t>(at.bindingClass), at.channel, at.number,
                                 CompiledBindingTable::packEntry(idOf(fader), mode,
                                                                 ovra::RelativeEncoding::twosComplement, flags)});
        ASSERT_TRUE(router.editTable(edit));
    }
    // JUCE counts size units here, not steps, so the number is only good for comparing with an
    // earlier reading or with zero.
    int steps() { return history.getUndoManager().getNumberOfUnitsTakenUpByStoredCommands(); }
    juce::String undoName() { return history.getUndoManager().getUndoDescription(); }
    // Newest first: the step that the next undo would take back is at index 0.
    juce::StringArray undoNames()
    {
        return history.getUndoManager().getUndoDescriptions();
    }

    // Declared first and so destroyed last, after the store that keeps its map files inside it.
    ovra::test::TempFolder temp;
    std::array<float, 4> values{};
    ovra::ControlRegistry registry;
    MidiRouter router;
    ovra::MidiMappingStore store{router, registry, temp.path().getChildFile("MidiMaps")};
    ovra::EditHistory history;
    ovra::MidiLearnController learn{router, registry};
    ovra::MidiMappingEditor editor{router, history, registry};
    std::vector<int> saved;
};

const BindingLocation cc7{0, BindingClass::controlChange, 1, 7};
} // namespace

TEST(MidiMappingEditor, KeysOutsideTheTableAreRefusedAndTheUnnumberedClassesMeanNumberZero)
{
    EditorRig rig;
    rig.bind(cc7, 0);
    rig.bind({3, BindingClass::programChange, 2, 0}, 1);
    const int before = rig.steps();
    struct Case
    {
        const char* what;
        BindingLocation key;
    };
    // Each key breaks one field and leaves the others valid. Two are traps for clamping: channel 0
    // raised to 1, or slot -1 raised to 0, would name cc7 itself, and the calls below would then
    // change or remove it.
    for (const auto& c : {Case{"channel 0", {0, BindingClass::controlChange, 0, 7}},
                          Case{"channel 17", {0, BindingClass::controlChange, 17, 7}},
                          Case{"slot 8", {8, BindingClass::controlChange, 1, 7}},
                          Case{"slot -1", {-1, BindingClass::controlChange, 1, 7}},
                          Case{"class 5", {0, static_cast<BindingClass>(5), 1, 7}},
                          Case{"number 128", {0, BindingClass::controlChange, 1, 128}},
                          Case{"number -1", {0, BindingClass::controlChange, 1, -1}}})
    {
        EXPECT_FALSE(ovra::MidiMappingEditor::isValidKey(c.key)) << c.what;
        EXPECT_FALSE(rig.editor.removeBinding(c.key)) << c.what;
        EXPECT_FALSE(rig.editor.editBinding(c.key, 2, 0, 0)) << c.what;
    }
    EXPECT_EQ(rig.steps(), before);
    EXPECT_TRUE(rig.bound(cc7)) << "clamping never reached the real binding";

    // A program change has one binding per channel: number 300 is that one.
    ASSERT_TRUE(rig.editor.removeBinding({3, BindingClass::programChange, 2, 300}));
    EXPECT_FALSE(rig.bound({3, BindingClass::programChange, 2, 0}));
    EXPECT_EQ(rig.undoName(), "Clear MIDI Binding");
    // Only the removal that worked reports a slot; the refused calls above report none.
    EXPECT_EQ(rig.saved, std::vector<int>{3});
}

TEST(MidiMappingEditor, AnUnboundOrUnchangedBindingMakesNoStepAndEveryEditIsItsOwnStep)
{
    EditorRig rig;
    rig.bind(cc7, 0, ovra::BindingMode::absolute7Bit, ovra::BindingFlags::isLsbHalf);
    const int before = rig.steps();
    const BindingLocation unbound{0, BindingClass::controlChange, 1, 8};
    EXPECT_FALSE(rig.editor.removeBinding(unbound));
    EXPECT_FALSE(rig.editor.editBinding(unbound, 2, 0, 0));
    // Mode 0 and encoding 0 are the absolute 7-bit mode and two's complement that the binding
    // already has, so this asks for what is there.
    EXPECT_FALSE(rig.editor.editBinding(cc7, 0, 0, ovra::BindingFlags::isLsbHalf)) << "nothing differs";
    EXPECT_EQ(rig.steps(), before);
    EXPECT_TRUE(rig.saved.empty());

    // Mode 2 is relative and encoding 2 is binary offset, as the checks below read them back. The
    // second edit changes the flags alone and must not be merged into the first.
    ASSERT_TRUE(rig.editor.editBinding(cc7, 2, 2, ovra::BindingFlags::invert | ovra::BindingFlags::isLsbHalf));
    ASSERT_TRUE(rig.editor.editBinding(cc7, 2, 2, ovra::BindingFlags::invert));
    EXPECT_EQ(rig.undoNames(), (juce::StringArray{"Edit MIDI Binding", "Edit MIDI Binding"}));
    const auto edited = rig.entry(cc7);
    EXPECT_EQ(CompiledBindingTable::entryId(edited), rig.idOf(0)) << "the target stays";
    EXPECT_EQ(CompiledBindingTable::entryMode(edited), ovra::BindingMode::relative);
    EXPECT_EQ(CompiledBindingTable::entryEncoding(edited), ovra::RelativeEncoding::binaryOffset);
    EXPECT_EQ(CompiledBindingTable::entryFlags(edited), ovra::BindingFlags::invert);

    ASSERT_TRUE(rig.history.undo());
    EXPECT_EQ(CompiledBindingTable::entryFlags(rig.entry(cc7)),
              ovra::BindingFlags::invert | ovra::BindingFlags::isLsbHalf);
    ASSERT_TRUE(rig.history.undo());
    EXPECT_EQ(CompiledBindingTable::entryMode(rig.entry(cc7)), ovra::BindingMode::absolute7Bit);
    // Two edits and two undos on slot 0 make four reports.
    EXPECT_EQ(rig.saved, (std::vector<int>{0, 0, 0, 0})) << "each perform and undo tells the slot";
}

// The binding engine reads mode, encoding and flags for every message: a value it has no meaning
// for is refused instead of written.
TEST(MidiMappingEditor, ModesEncodingsAndFlagsOutsideTheirRangesAreRefused)
{
    EditorRig rig;
    rig.bind(cc7, 0);
    const auto original = rig.entry(cc7);
    struct Case
    {
        uint8_t mode, relative, flags;
        bool accepted;
    };
    // The refused rows lie just past a limit or further out: the last accepted mode is 5, encoding
    // 2 and flags 7. 0x87 has valid low bits under a high one, so it would slip through if the
    // flags were masked instead of checked. The accepted row comes last because it changes the
    // entry that the others are compared with.
    for (const auto& c : {Case{9, 0, 0, false}, Case{6, 0, 0, false}, Case{0, 3, 0, false},
                          Case{0, 0, 8, false}, Case{0, 0, 0x87, false}, Case{5, 2, 7, true}})
    {
        EXPECT_EQ(rig.editor.editBinding(cc7, c.mode, c.relative, c.flags), c.accepted)
            << int(c.mode) << " " << int(c.relative) << " " << int(c.flags);
        if (!c.accepted)
        {
            EXPECT_EQ(rig.entry(cc7), original);
        }
    }
    // Five refusals and one accepted edit leave a single step.
    EXPECT_EQ(rig.undoNames().size(), 1);
}

TEST(MidiMappingEditor, RoutesAreOneStepOfTheSlotWithChannelsClampedAndNothingForNoChange)
{
    EditorRig rig;
    using RouteEdit = MidiRouter::RouteEdit;
    const auto off = static_cast<uint8_t>(ovra::RouteKind::off);
    // Slots run from 0 to 7, so 8 and -1 are refused, and an empty list of routes is no edit
    // either.
    EXPECT_FALSE(rig.editor.setRoutes(8, {RouteEdit{0, 1, off, 0xFF, 0}}));
    EXPECT_FALSE(rig.editor.setRoutes(-1, {RouteEdit{0, 1, off, 0xFF, 0}}));
    EXPECT_FALSE(rig.editor.setRoutes(2, {}));
    // This is the route slot 2 already has by default on channel 5; the leading 0 is the record's
    // own slot and is ignored.
    const auto unchanged = RouteEdit{0, 5, static_cast<uint8_t>(ovra::RouteKind::padTriggerAndControls), 0xFF, 0};
    const auto publications = rig.router.tablePublications();
    EXPECT_FALSE(rig.editor.setRoutes(2, {unchanged}));
    // An edit without a difference must not even publish a new table.
    EXPECT_EQ(rig.router.tablePublications(), publications);
    EXPECT_EQ(rig.steps(), 0);

    // Channel 0 is channel 1; the record's own slot does not count.
    ASSERT_TRUE(rig.editor.setRoutes(2, {RouteEdit{6, 0, off, 0xFF, ovra::ThruFlags::notes}}));
    EXPECT_EQ(rig.undoName(), "Edit MIDI Routing");
    EXPECT_EQ(rig.router.getTable().routeWord(2, 1), CompiledBindingTable::packRoute(ovra::RouteKind::off, 0xFF, 1));
    EXPECT_EQ(rig.router.getTable().routeWord(6, 1), CompiledBindingTable::defaultRouteWord);
    EXPECT_EQ(rig.saved, std::vector<int>{2});
    ASSERT_TRUE(rig.history.undo());
    EXPECT_EQ(rig.router.getTable().routeWord(2, 1), CompiledBindingTable::defaultRouteWord);
    EXPECT_EQ(rig.saved, (std::vector<int>{2, 2}));
    ASSERT_TRUE(rig.history.redo());
    EXPECT_EQ(CompiledBindingTable::routeKind(rig.router.getTable().routeWord(2, 1)), ovra::RouteKind::off);
}

// Slot steps hold whole slots: a device in two slots is one step; its undo rewrites both in one
// publication and releases the notes held through each at the next block.
TEST(MidiMappingEditor, ADeviceInTwoSlotsIsOneStepWhoseUndoRestoresAndReleasesBoth)
{
    EditorRig rig({"Pads A", "Ovra Example Keyboard", "Pads B", "Pads C", "Ovra Example Keyboard"});
    ASSERT_EQ(rig.store.slotsForDevice("Ovra Example Keyboard"), (std::vector<int32_t>{2, 5}));
    // The router must be prepared before process is called further down.
    rig.router.prepare(256, 26040.0);
    MidiRouter::TableEdit routes;
    // Both slots get a route other than the default, so the undo has to restore this state and
    // cannot pass by merely resetting the slots.
    for (const int slot : {2, 5})
        routes.routes.push_back({slot, 1, static_cast<uint8_t>(ovra::RouteKind::padTrigger), 0xFF, 0});
    ASSERT_TRUE(rig.router.editTable(routes));

    ASSERT_TRUE(rig.editor.loadMapForDevice("Ovra Example Keyboard"));
    EXPECT_EQ(rig.undoNames(), juce::StringArray{"Load MIDI Mapping"});
    // Nothing was bound before, so the pitch bend binding in both slots shows that the built-in
    // map was loaded into each.
    EXPECT_TRUE(rig.bound({2, BindingClass::pitchBend, 1, 0}) && rig.bound({5, BindingClass::pitchBend, 1, 0}));
    EXPECT_TRUE(rig.saved.empty()) << "device steps never save";

    // A note held through each slot (the map leaves channel 2 on the default route).
    for (const int slot : {2, 5})
    {
        // The two slots use different notes, 38 and 41, so the two held notes can be told apart.
        const auto on = juce::MidiMessage::noteOn(2, 36 + slot, static_cast<uint8_t>(100));
        rig.router.getDeviceManager().collector(slot).addMessage(on.getRawData(), on.getRawDataSize(), 0.0);
    }
    const auto played = rig.router.process({}, 256);
    ASSERT_EQ(played.count, 2u);

    const auto publications = rig.router.tablePublications();
    ASSERT_TRUE(rig.history.undo());
    // Two slots are rewritten but the count rises by one, so a reader never sees one slot restored
    // and the other not.
    EXPECT_EQ(rig.router.tablePublications(), publications + 1);
    for (const int slot : {2, 5})
    {
        EXPECT_FALSE(rig.bound({slot, BindingClass::pitchBend, 1, 0}));
        EXPECT_EQ(CompiledBindingTable::routeKind(rig.router.getTable().routeWord(slot, 1)),
                  ovra::RouteKind::padTrigger);
    }
    const auto released = rig.router.process({}, 256);
    ASSERT_EQ(released.count, 2u);
    EXPECT_FALSE(released.data[0].noteOn);
    EXPECT_FALSE(released.data[1].noteOn);
    // The releases are sent once; a further block has nothing left to end.
    EXPECT_EQ(rig.router.process({}, 256).count, 0u);
    EXPECT_TRUE(rig.saved.empty());

    // No slot, no map: no step, nothing run.
    const int steps = rig.steps();
    EXPECT_FALSE(rig.editor.loadMapForDevice("Nobody"));
    // Pads A does sit in a slot but has no built-in map, while Nobody has no slot at all; both end
    // before a step is made.
    EXPECT_FALSE(rig.editor.loadMapForDevice("Pads A"));
    EXPECT_FALSE(rig.editor.clearMappingForDevice("Nobody"));
    EXPECT_EQ(rig.steps(), steps);
    // A new action would make JUCE drop the steps waiting for redo, so a refused call must not
    // reach the history.
    EXPECT_TRUE(rig.history.getUndoManager().canRedo()) << "the undone load is still there to redo";
}

TEST(MidiMappingEditor, AResetDeletesTheSavedFileAndItsUndoBringsBackTheLiveMappingOnly)
{
    EditorRig rig({"Ovra Example Keyboard", "Pads A"});
    const auto file = rig.store.fileForDevice("Ovra Example Keyboard");
    rig.bind({1, BindingClass::controlChange, 3, 20}, 2);
    // The file holds the user's binding on channel 3, which the reset has to remove from the live
    // table as well.
    ASSERT_TRUE(rig.store.saveUserMap("Ovra Example Keyboard"));
    ASSERT_TRUE(file.existsAsFile());

    // Without a built-in map there is nothing to reset to: the file stays.
    const auto other = rig.store.fileForDevice("Pads A");
    ASSERT_TRUE(rig.store.saveUserMap("Pads A"));
    // The reset is refused before anything is deleted, so the saved file of a device without a
    // built-in map survives.
    EXPECT_FALSE(rig.editor.resetToFactoryForDevice("Pads A"));
    EXPECT_TRUE(other.existsAsFile());
    EXPECT_FALSE(rig.editor.resetToFactoryForDevice("ovra example keyboard")) << "names match exactly";

    ASSERT_TRUE(rig.editor.resetToFactoryForDevice("Ovra Example Keyboard"));
    EXPECT_EQ(rig.undoName(), "Reset MIDI Mapping");
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(rig.bound({1, BindingClass::controlChange, 3, 20}));
    EXPECT_TRUE(rig.bound({1, BindingClass::pitchBend, 1, 0})) << "the built-in map is live";
    // The step holds the table's contents and not the file, so the binding returns while the file
    // stays deleted.
    ASSERT_TRUE(rig.history.undo());
    EXPECT_TRUE(rig.bound({1, BindingClass::controlChange, 3, 20}));
    EXPECT_FALSE(file.exists()) << "undo cannot bring the file back";
}

// Exclusive learn: the learned binding is one step and each other binding of the target its own
// "Clear MIDI Binding" after it, each undone on its own.
TEST(MidiMappingEditor, AnExclusiveLearnRecordsTheLearnThenOneClearPerDisplacedBinding)
{
    EditorRig rig({"Pads A"});
    const BindingLocation first{1, BindingClass::controlChange, 1, 10};
    const BindingLocation second{0, BindingClass::note, 4, 40};
    const BindingLocation learned{1, BindingClass::controlChange, 2, 20};
    rig.bind(first, 0);
    rig.bind(second, 0);
    std::vector<bool> told;
    const int listener = rig.editor.addCommitListener(
        [&told](const ovra::MidiLearnController::LearnCommit&, bool applied) { told.push_back(applied); });
    EXPECT_EQ(listener, 1);

    // Option 1 asks for the exclusive learn, which clears the target's other bindings; the tests
    // that pass 0 replace only the learned location.
    ASSERT_TRUE(rig.learn.arm(ControlAddress::stable("app", "fader0"), 1));
    // The value 100 settles the mode with one message, so the commit happens inside this call.
    rig.learn.offer({1, BindingClass::controlChange, 2, 20, false, 100});
    // Read from the end, the list gives the order in which things happened: the learn, then the
    // two clears.
    EXPECT_EQ(rig.undoNames(), (juce::StringArray{"Clear MIDI Binding", "Clear MIDI Binding", "Learn MIDI Mapping"}));
    EXPECT_TRUE(rig.bound(learned));
    EXPECT_FALSE(rig.bound(first) || rig.bound(second));
    // Listeners hear of the learn once and are not called again for the clears that follow it.
    EXPECT_EQ(told, std::vector<bool>{true});
    // The learned binding is in slot 1. The table is walked from slot 0, so the note binding there
    // is cleared before the controller binding in slot 1.
    EXPECT_EQ(rig.saved, (std::vector<int>{1, 0, 1})) << "the learn, then the clears in table order";

    ASSERT_TRUE(rig.history.undo());
    // The first undo takes back only the latest clear, the one of slot 1; the note binding in slot
    // 0 is still gone.
    EXPECT_TRUE(rig.bound(first) && !rig.bound(second) && rig.bound(learned));
    ASSERT_TRUE(rig.history.undo());
    EXPECT_TRUE(rig.bound(second));
    ASSERT_TRUE(rig.history.undo());
    EXPECT_FALSE(rig.bound(learned));
    rig.editor.removeCommitListener(listener);
}

TEST(MidiMappingEditor, UndoingALearnGivesTheDisplacedControlItsBindingBack)
{
    EditorRig rig;
    rig.bind(cc7, 1);
    // A learn of a bound message over another control is a conflict the assign side takes over.
    rig.learn.onConflict = [&rig](const ovra::MidiLearnController::LearnConflict&)
    { rig.learn.commitPendingConflict(); };
    ASSERT_TRUE(rig.learn.arm(ControlAddress::stable("app", "fader0"), 0));
    rig.learn.offer({0, BindingClass::controlChange, 1, 7, false, 100});
    EXPECT_EQ(CompiledBindingTable::entryId(rig.entry(cc7)), rig.idOf(0));
    EXPECT_EQ(rig.undoName(), "Learn MIDI Mapping");
    ASSERT_TRUE(rig.history.undo());
    // The step remembers the entry it overwrote, so one undo removes fader0 and gives the location
    // back to fader1.
    EXPECT_EQ(CompiledBindingTable::entryId(rig.entry(cc7)), rig.idOf(1));
    EXPECT_TRUE(rig.bound(cc7));

    // Learning what is already there is still a step.
    ASSERT_TRUE(rig.learn.arm(ControlAddress::stable("app", "fader1"), 0));
    rig.learn.offer({0, BindingClass::controlChange, 1, 7, false, 100});
    EXPECT_EQ(rig.undoName(), "Learn MIDI Mapping");
    EXPECT_TRUE(rig.history.getUndoManager().canUndo());
}

TEST(MidiMappingEditor, ACommitForATargetTheRegistryDoesNotKnowRecordsNothing)
{
    EditorRig rig;
    std::vector<bool> told;
    rig.editor.addCommitListener([&told](const auto&, bool applied) { told.push_back(applied); });
    // The commit is built by hand and given straight to the editor, because it needs a target that
    // was never registered.
    ovra::MidiLearnController::LearnCommit commit;
    commit.event = {0, BindingClass::controlChange, 1, 7, false, 100};
    commit.target = ControlAddress::stable("app", "nowhere");
    // Interning gives an id even to an address without a control, so the entry itself looks valid
    // and the refusal has to come from looking up the target.
    commit.binding = CompiledBindingTable::packEntry(rig.registry.internAddress(commit.target),
                                                     ovra::BindingMode::absolute7Bit,
                                                     ovra::RelativeEncoding::twosComplement, 0);
    EXPECT_FALSE(rig.editor.applyLearnCommit(commit));
    EXPECT_FALSE(rig.bound(cc7));
    EXPECT_EQ(rig.steps(), 0);
    // Listeners are told about a refused commit too, with applied set to false.
    EXPECT_EQ(told, std::vector<bool>{false});
}

TEST(MidiMappingEditor, AListenerRemovedDuringANotificationIsNotCalledAndTheOthersAre)
{
    EditorRig rig;
    std::vector<int> calls;
    // The ids are declared ahead of the listeners because the lambdas capture them by reference
    // and read them only when called, after they have been filled in.
    int second = 0;
    int third = 0;
    const int first = rig.editor.addCommitListener(
        [&](const auto&, bool)
        {
            calls.push_back(1);
            rig.editor.removeCommitListener(second);
            third = rig.editor.addCommitListener([&](const auto&, bool) { calls.push_back(4); });
        });
    second = rig.editor.addCommitListener([&](const auto&, bool) { calls.push_back(2); });
    rig.editor.addCommitListener(
        [&](const auto&, bool)
        {
            calls.push_back(3);
            rig.editor.removeCommitListener(first);
        });
    // Only the target is filled in: this test looks at who is called, not at whether the commit
    // was applied.
    ovra::MidiLearnController::LearnCommit commit;
    commit.target = ControlAddress::stable("app", "fader0");
    rig.editor.applyLearnCommit(commit);
    // Listener 1 removes listener 2 before its turn and adds a fourth, which has to wait. Listener
    // 3 still runs although the list changed under way.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    rig.editor.applyLearnCommit(commit);
    // Listeners 1 and 2 are gone by now, so the second commit adds 3 and 4. Listener 3 removes the
    // first id once more, which must do no harm.
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 3, 4})) << "the one added is called from the next commit on";
    EXPECT_GT(third, 0);
}

// A step the history does not take (here: asked for while it undoes) must not stay live without
// a step: the slots go back as they were.
TEST(MidiMappingEditor, ASlotStepTheHistoryRefusesLeavesTheTableAsItWas)
{
    // Its undo calls back into the test, which is how an edit can be asked for while the history
    // is busy undoing.
    struct ReentrantAction final : juce::UndoableAction
    {
        std::function<void()> onUndo;
        bool perform() override { return true; }
        bool undo() override
        {
            onUndo();
            return true;
        }
    };
    EditorRig rig({"Ovra Example Keyboard"});
    // Both start as true, so finding them false later proves that the callback ran and that both
    // edits were refused.
    bool loaded = true;
    bool routed = true;
    auto* action = new ReentrantAction;
    action->onUndo = [&]
    {
        loaded = rig.editor.loadMapForDevice("Ovra Example Keyboard");
        routed = rig.editor.setRoutes(1, {{0, 3, static_cast<uint8_t>(ovra::RouteKind::off), 0xFF, 0}});
    };
    ASSERT_TRUE(rig.history.perform(action, -1, "Other"));
    // Slot 1 is captured whole, bindings and routes alike, so a leftover from either refused edit
    // would show in the comparison.
    const auto before = ovra::MidiDeviceMappingCommand::captureSlots(rig.router, {1});
    // The outer undo still succeeds; only the edits nested inside it are turned away.
    ASSERT_TRUE(rig.history.undo());
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(routed);
    EXPECT_EQ(ovra::MidiDeviceMappingCommand::captureSlots(rig.router, {1}), before);
    EXPECT_TRUE(rig.saved.empty());
}

// The processor saves the map of the device in the slot a binding step touched, at once, after
// the step and after its undo; slot 0 (the processor's own input) has no map.
TEST(MidiMappingEditor, BindingStepsSaveTheMapOfTheirDeviceAndSlotZeroSavesNothing)
{
    EditorRig rig({"Pads A", "Pads B", "Pads C"});
    // This replaces the rig's recording callback with one that finds the device in the reported
    // slot and saves its map by name.
    rig.editor.autoSave = [&rig](int slot)
    {
        for (const auto& record : rig.router.getDeviceManager().getDevices())
            if (slot != 0 && record.slot == slot && record.name.isNotEmpty())
                rig.store.saveUserMap(record.name);
    };
    const BindingLocation onSlot3{3, BindingClass::controlChange, 1, 30};
    rig.bind(onSlot3, 0);
    rig.bind(cc7, 0);
    const auto file = rig.store.fileForDevice("Pads C");
    // Mode 3 is toggle, as the file read back below shows.
    ASSERT_TRUE(rig.editor.editBinding(onSlot3, 3, 0, 0));
    ASSERT_TRUE(file.existsAsFile());
    // The file is read anew at each call, so the check after the undo sees what was saved then and
    // not an earlier copy.
    const auto map = [&] { return ovra::readMappingJson(file.loadFileAsString()); };
    // The binding on slot 0 was made before the save, yet the map holds only the one belonging to
    // slot 3.
    ASSERT_EQ(map()->profile.bindings.size(), 1u);
    EXPECT_EQ(map()->profile.bindings[0].mode, ovra::BindingMode::toggle);
    ASSERT_TRUE(rig.history.undo());
    EXPECT_EQ(map()->profile.bindings[0].mode, ovra::BindingMode::absolute7Bit) << "undo saved it again";

    ASSERT_TRUE(rig.editor.editBinding(cc7, 3, 0, 0));
    // The file for Pads C is known to exist, so the loop has at least one entry to look at, and a
    // file saved for slot 0 would fail the comparison.
    for (const auto& entry : juce::RangedDirectoryIterator(rig.temp.path().getChildFile("MidiMaps"), false))
        EXPECT_EQ(entry.getFile(), file) << "no file for slot 0";
}
