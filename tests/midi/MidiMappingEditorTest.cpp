#include "midi/MidiMappingEditor.h"
#include "controls/ControlRegistry.h"
#include "model/EditHistory.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

using ovra::BindingClass;
using ovra::CompiledBindingTable;
using ovra::ControlAddress;
using ovra::LearnEvent;

TEST(MidiMappingEditor, ALearnedBindingIsOneUndoableStepThatSavesItsSlot)
{
    float fader0 = 0.0f;
    ovra::ControlRegistry registry;
    registry.registerControl(ovra::test::testTargetOn(fader0, "app", "fader0"));
    ovra::MidiRouter router;
    ovra::EditHistory history;
    ovra::MidiLearnController learn(router, registry);
    ovra::MidiMappingEditor editor(router, history);
    editor.attachLearn(&learn);
    std::vector<int> saved;
    editor.autoSaveHook = [&saved](int slot) { saved.push_back(slot); };

    const auto target = ControlAddress::stable("app", "fader0");
    ASSERT_TRUE(learn.arm(target, 1));
    learn.offer({2, BindingClass::controlChange, 1, 13, false, 64});
    const auto first = ovra::BindingLocation{2, BindingClass::controlChange, 1, 13};
    EXPECT_TRUE(CompiledBindingTable::isBound(router.getTable().entryAt(first)));
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Learn MIDI Mapping");
    EXPECT_EQ(saved, std::vector<int>{2});

    // Option 1: learning the same target elsewhere drops its other binding in the same step.
    learn.arm(target, 1);
    learn.offer({4, BindingClass::controlChange, 1, 20, false, 64});
    EXPECT_FALSE(CompiledBindingTable::isBound(router.getTable().entryAt(first)));
    EXPECT_EQ(learn.bindingsForTarget(target).size(), 1u);

    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(CompiledBindingTable::isBound(router.getTable().entryAt(first)));
    EXPECT_FALSE(
        CompiledBindingTable::isBound(router.getTable().entryAt(4, BindingClass::controlChange, 1, 20)));

    EXPECT_TRUE(editor.removeBinding(first));
    EXPECT_FALSE(CompiledBindingTable::isBound(router.getTable().entryAt(first)));
    EXPECT_FALSE(editor.removeBinding(first));
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Remove MIDI Mapping");
}
