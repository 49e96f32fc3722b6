/*
 * Edits the instruments of pads through the controller and checks each edit in up to three places:
 * the padInstrument child in the pad's tree, the undo history, and the instrument the engine's
 * host runs. The tree is the source and the host follows it, also through undo and redo. Writes
 * made straight to a tree with a null undo manager add no step of their own, so they can set up a
 * state without disturbing the history under test. Each test builds its own model, so nothing
 * carries over between them.
 */
#include "effectcontrol/InstrumentController.h"

#include "hosting/PadInstrumentHost.h"
#include "model/PadParameters.h"
#include "support/ProjectModel.h"
#include "support/TestSynthInstance.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

namespace
{
// Filled in by hand, so no plug-in has to be scanned or installed. Descriptions differ only in
// name and path, and a test changes single fields afterwards to get one that is refused.
juce::PluginDescription instrumentNamed(const juce::String& name)
{
    juce::PluginDescription description;
    description.name = name;
    description.pluginFormatName = "VST3";
    description.fileOrIdentifier = "/plugins/" + name + ".vst3";
    description.isInstrument = true;
    description.uniqueId = 77;
    return description;
}

struct Instruments : ProjectModel
{
    // Counts the steps that can still be undone, so 0 means that nothing so far has entered the
    // history.
    int steps() const { return history.getUndoManager().getUndoDescriptions().size(); }
    juce::String lastStep() const { return history.getUndoManager().getUndoDescription(); }
    // The returned tree shares its node with the model, so a property set on it changes the stored
    // pad. It is invalid when the pad has no instrument. Fetch it again after a replacement or an
    // undo, as an older handle may name a node no longer in the pad.
    juce::ValueTree instrumentOf(int pad) { return padTree(pad).getChildWithName(ids::padInstrument); }
    // The mode is set as a number but stored as a word: setTriggerMode(0) reads back here as
    // "oneShot".
    juce::String triggerModeOf(int pad) { return padTree(pad).getProperty(ids::triggerMode).toString(); }
};
} // namespace

TEST(InstrumentController, AppliesAndRemovesAPadsInstrumentTree)
{
    ProjectModel model;
    auto& host = model.engine.getInstrumentHost();

    juce::ValueTree instrument(ids::padInstrument);
    instrument.setProperty(ids::rootNote, 48, nullptr);
    juce::ValueTree plugin(ids::hostedPlugin);
    plugin.setProperty(ids::pluginName, "Synth", nullptr);
    instrument.appendChild(plugin, nullptr);

    model.instruments.applyInstrument(5, instrument);
    const auto stored = model.padTree(5).getChildWithName(ids::padInstrument);
    ASSERT_TRUE(stored.isValid());
    EXPECT_TRUE(stored.isEquivalentTo(instrument));
    // Equal in content yet not the same node: the controller stores a copy, so the caller's tree
    // stays free for further use.
    EXPECT_NE(stored, instrument);
    EXPECT_NE(host.getInstrument(5), nullptr) << "the running instrument follows the tree";
    EXPECT_EQ(host.rootNote(5), 48);

    model.instruments.applyInstrument(32, instrument); // no such pad
    // An invalid tree asks for removal, and the host must drop its running instrument along with
    // the stored child.
    model.instruments.applyInstrument(5, juce::ValueTree());
    EXPECT_FALSE(model.padTree(5).getChildWithName(ids::padInstrument).isValid());
    EXPECT_EQ(host.getInstrument(5), nullptr);
}

TEST(InstrumentController, RefusesWhatIsNoInstrumentAPadThatIsNotThereAndAPadWithASample)
{
    Instruments model;
    auto effect = instrumentNamed("Delay");
    effect.isInstrument = false;
    auto generator = instrumentNamed("Gen");
    generator.isInstrument = false;
    // Like the refused effect, this one has isInstrument false. Besides the name, only the
    // identifier differs, so acceptance rests on that string and not on the flag.
    generator.fileOrIdentifier = "AudioUnit:Generators/aumu,gen1,mkr1";

    EXPECT_FALSE(model.instruments.setInstrument(32, instrumentNamed("Synth")));
    EXPECT_FALSE(model.instruments.setInstrument(-1, instrumentNamed("Synth")));
    EXPECT_FALSE(model.instruments.setInstrument(0, effect));
    // The sample has to be on the pad before the call, since it is what makes the pad refuse.
    // Setting it adds no undo step, or the count of 0 below would not hold.
    model.pads.padParameters(1).resetSampleInfo("stock:kick");
    EXPECT_FALSE(model.instruments.setInstrument(1, instrumentNamed("Synth")));
    EXPECT_EQ(model.steps(), 0);
    EXPECT_FALSE(model.instrumentOf(1).isValid());

    EXPECT_TRUE(model.instruments.setInstrument(2, generator)) << "an Audio Unit generator is an instrument";
    EXPECT_TRUE(model.instrumentOf(2).isValid());
}

TEST(InstrumentController, AFirstInstrumentMakesThePadGatedAndUndoGivesItsOneShotBack)
{
    Instruments model;
    // Starts from one-shot, so the "gate" seen later can only come from setInstrument.
    model.pads.padParameters(4).setTriggerMode(0);
    ASSERT_EQ(model.triggerModeOf(4), "oneShot");

    ASSERT_TRUE(model.instruments.setInstrument(4, instrumentNamed("Synth")));
    EXPECT_EQ(model.lastStep(), "Set Instrument Synth");
    EXPECT_EQ(model.triggerModeOf(4), "gate");
    EXPECT_EQ(static_cast<int>(model.instrumentOf(4).getProperty(ids::rootNote)), 60);
    const auto plugin = model.instrumentOf(4).getChildWithName(ids::hostedPlugin);
    EXPECT_EQ(plugin.getProperty(ids::pluginName).toString(), "Synth");
    EXPECT_EQ(static_cast<int>(plugin.getProperty(ids::hostedFormatVersion)), 1);
    EXPECT_NE(model.engine.getInstrumentHost().getInstrument(4), nullptr);

    // A single undo takes back both the instrument and the trigger mode, so the two changes must
    // stay in one step.
    ASSERT_TRUE(model.history.undo());
    EXPECT_FALSE(model.instrumentOf(4).isValid());
    EXPECT_EQ(model.triggerModeOf(4), "oneShot");
    EXPECT_EQ(model.engine.getInstrumentHost().getInstrument(4), nullptr);
    ASSERT_TRUE(model.history.redo());
    EXPECT_EQ(model.triggerModeOf(4), "gate");
    EXPECT_TRUE(model.instrumentOf(4).isValid());
}

TEST(InstrumentController, AReplacementKeepsTheNoteButNotTheStateAndLeavesTheTriggerMode)
{
    Instruments model;
    ASSERT_TRUE(model.instruments.setInstrument(6, instrumentNamed("Synth")));
    auto node = model.instrumentOf(6);
    node.setProperty(ids::rootNote, 48, nullptr);
    node.setProperty(ids::opaqueState, "3.abc", nullptr);
    // Back to one-shot after the first instrument made the pad gated; a replacement that set the
    // mode again would show as "gate".
    model.pads.padParameters(6).setTriggerMode(0);

    // With an empty name the step's label falls back to "Plugin".
    ASSERT_TRUE(model.instruments.setInstrument(6, instrumentNamed("")));
    EXPECT_EQ(model.lastStep(), "Set Instrument Plugin");
    // 48 and not the default 60: the note belongs to the pad's setup and is carried over, while
    // the saved state goes with the plug-in that wrote it.
    EXPECT_EQ(static_cast<int>(model.instrumentOf(6).getProperty(ids::rootNote)), 48);
    EXPECT_FALSE(model.instrumentOf(6).hasProperty(ids::opaqueState));
    EXPECT_EQ(model.triggerModeOf(6), "oneShot");
    ASSERT_TRUE(model.history.undo());
    // The state was written outside the history, yet undo returns it, because the old node comes
    // back as it stood when it was replaced.
    EXPECT_EQ(model.instrumentOf(6).getProperty(ids::opaqueState).toString(), "3.abc");
}

TEST(InstrumentController, ClearingTakesTheInstrumentOffAndUndoBringsItBackWithItsState)
{
    Instruments model;
    // Pad 3 is still empty and pad 40 does not exist; both give false.
    EXPECT_FALSE(model.instruments.clearInstrument(3));
    EXPECT_FALSE(model.instruments.clearInstrument(40));
    ASSERT_TRUE(model.instruments.setInstrument(3, instrumentNamed("Synth")));
    model.instrumentOf(3).setProperty(ids::opaqueState, "5.hello", nullptr);
    // A deep copy, since a plain handle would follow later changes to the node and prove nothing.
    const auto before = model.instrumentOf(3).createCopy();

    ASSERT_TRUE(model.instruments.clearInstrument(3));
    EXPECT_EQ(model.lastStep(), "Clear Instrument");
    EXPECT_FALSE(model.instrumentOf(3).isValid());
    EXPECT_EQ(model.triggerModeOf(3), "gate") << "a clear leaves the trigger mode";
    ASSERT_TRUE(model.history.undo());
    EXPECT_TRUE(model.instrumentOf(3).isEquivalentTo(before));
}

TEST(InstrumentController, CaptureWritesTheStatesOfRunningInstrumentsOnly)
{
    Instruments model;
    ASSERT_TRUE(model.instruments.setInstrument(0, instrumentNamed("Synth")));
    ASSERT_TRUE(model.instruments.setInstrument(1, instrumentNamed("Idle")));
    auto& host = model.engine.getInstrumentHost();
    host.prepare(64, 48000.0);
    auto* running = host.getInstrument(0);
    ASSERT_NE(running, nullptr);
    // Hands an instance straight to the instrument on pad 0, so no plug-in is loaded. Pad 1 gets
    // none and stays without a state to capture.
    running->onInstanceCreated(std::make_unique<ovra::test::TestSynthInstance>(), {});
    ASSERT_TRUE(running->hasInstance());
    const auto expected = running->getStateBlob();
    ASSERT_FALSE(expected.isEmpty());

    model.instruments.captureInstrumentState();
    // The blob is kept as text in MemoryBlock's own encoding, which an ordinary base64 decoder
    // does not read.
    EXPECT_EQ(model.instrumentOf(0).getProperty(ids::opaqueState).toString(), expected.toBase64Encoding());
    EXPECT_FALSE(model.instrumentOf(1).hasProperty(ids::opaqueState));
    host.release(false);
}
