/*
 * Runs PadMidiCommand through an EditHistory and directly, and checks the pad's tree after perform
 * and after undo. A table of cases covers note, channel and velocity, including values that are
 * clamped and values that remove the property. The second test shows that a command without a
 * valid target still reports success and writes no note.
 */
#include "model/PadMidiCommand.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"

#include "support/ProjectModel.h"

#include <gtest/gtest.h>

using Kind = ovra::PadMidiCommand::Kind;
namespace ids = ovra::ids;

TEST(PadMidiCommand, EachFieldIsWrittenByPerformAndPutBackByUndo)
{
    ProjectModel model;
    struct Case
    {
        const char* what;
        Kind kind;
        int oldValue;
        int newValue;
        juce::Identifier property;
        // A new value of -1 for note or velocity removes the property, while channels are held to
        // 1 to 16, so 0 is stored as 1 and 20 as 16.
        juce::var written; // void: the property is removed
    };
    for (const auto& c : {Case{"note", Kind::note, -1, 40, ids::padMidiNote, 40},
                          Case{"note back to derived", Kind::note, 40, -1, ids::padMidiNote, {}},
                          Case{"channel 0 is 1", Kind::channel, 1, 0, ids::padMidiChannel, 1},
                          Case{"channel 20 is 16", Kind::channel, 1, 20, ids::padMidiChannel, 16},
                          Case{"velocity", Kind::velocity, -1, 100, ids::padMidiVelocityFixed, 100},
                          Case{"velocity to played", Kind::velocity, 100, -1, ids::padMidiVelocityFixed, {}}})
    {
        ovra::EditHistory history;
        auto tree = model.padTree(10);
        auto& pad = model.pads.padParameters(10);
        if (c.kind == Kind::note)
            pad.setMidiNote(c.oldValue);
        else if (c.kind == Kind::channel)
            pad.setMidiChannel(c.oldValue);
        else
            pad.setMidiVelocityFixed(c.oldValue);
        // Read after the setter, so undo is measured against what the pad really stored, which may
        // be no property at all.
        const auto before = tree[c.property];
        ASSERT_TRUE(history.perform(new ovra::PadMidiCommand(&model.pads, 10, c.kind, c.oldValue, c.newValue),
                                    10, "MIDI Note"))
            << c.what;
        EXPECT_EQ(tree[c.property], c.written) << c.what;
        // Checked separately, because reading a missing property and reading a stored void value
        // both give void.
        EXPECT_EQ(tree.hasProperty(c.property), !c.written.isVoid()) << c.what;
        ASSERT_TRUE(history.undo());
        EXPECT_EQ(tree[c.property], before) << c.what;
    }
    EXPECT_EQ(model.pads.padParameters(10).mirror().getInt(ovra::PadMirrorField::padMidiChannel), 1)
        << "the audio thread's copy follows";
}

TEST(PadMidiCommand, APadOutsideTheBanksOrNoPadManagerChangesNothing)
{
    ProjectModel model;
    for (auto* manager :
         {static_cast<ovra::IPadManager*>(&model.pads), static_cast<ovra::IPadManager*>(nullptr)})
        for (const int pad : {32, -1, 31})
        {
            // Pad 31 exists in the real manager and would be written; it is there to try a valid
            // number with no manager.
            if (manager != nullptr && pad == 31)
                continue;
            ovra::PadMidiCommand command(manager, pad, Kind::note, -1, 50);
            EXPECT_TRUE(command.perform());
            EXPECT_TRUE(command.undo());
        }
    for (int pad = 0; pad < 32; ++pad)
        EXPECT_FALSE(model.padTree(pad).hasProperty(ids::padMidiNote)) << pad;
    EXPECT_EQ(ovra::PadMidiCommand(&model.pads, 0, Kind::note, 1, 2).getSizeInUnits(), 32);
}
