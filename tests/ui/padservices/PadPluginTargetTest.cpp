// The drop target over the processor's pads and its plug-in placement: pads outside 0..31 and
// descriptions that name no plug-in change nothing; an effect is appended to the pad's own chain
// and an instrument put on the pad, each as one undo step.
#include "ui/padservices/PadPluginTarget.h"
#include "ui/padservices/PluginDropAppliers.h"

#include "effectcontrol/EffectsController.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::PluginDescription namedPlugin(const juce::String& name, bool instrument)
{
    juce::PluginDescription description;
    description.name = name;
    description.pluginFormatName = "VST3";
    description.fileOrIdentifier = "/plugins/" + name + ".vst3";
    description.uniqueId = 0x1234;
    description.isInstrument = instrument;
    return description;
}
} // namespace

TEST(PadPluginTarget, PlacesOnRealPadsOnlyAndEachPlacementIsOneStep)
{
    ovra::PluginProcessor processor;
    ovra::ui::ProcessorPadPluginTarget target(processor.getPadManager(), processor);
    auto& undo = processor.getEditHistory().getUndoManager();
    EXPECT_EQ(&target.padManager(), static_cast<ovra::IPadManager*>(&processor.getPadManager()));

    const auto effect = namedPlugin("PadTargetFx", false);
    EXPECT_EQ(target.addHostedEffect(-1, effect), 0);
    EXPECT_EQ(target.addHostedEffect(32, effect), 0);
    EXPECT_EQ(target.addHostedEffect(3, juce::PluginDescription()), 0) << "a description of nothing";
    EXPECT_EQ(undo.getUndoDescriptions().size(), 0);

    const auto id = target.addHostedEffect(3, effect);
    EXPECT_NE(id, 0);
    EXPECT_EQ(undo.getUndoDescription(), "Add PadTargetFx");
    const auto chain = processor.getEffectsController().findChainTree(ovra::EffectChainTarget::Pad, 3);
    EXPECT_TRUE(ovra::EffectsController::findSlotById(chain, id).isValid());

    const auto instrument = namedPlugin("PadTargetSynth", true);
    EXPECT_FALSE(target.setInstrument(32, instrument));
    EXPECT_FALSE(target.setInstrument(5, effect)) << "an effect is no instrument";
    EXPECT_EQ(undo.getUndoDescriptions().size(), 1);
    EXPECT_TRUE(target.setInstrument(5, instrument));
    EXPECT_EQ(undo.getUndoDescription(), "Set Instrument PadTargetSynth");
    const auto pad = processor.getPadManager().padParameters(5).getTree();
    EXPECT_TRUE(pad.getChildWithName(ovra::ids::padInstrument).isValid());
}

// Nine drops of one plug-in on a pad: eight places in the chain, each drop one step; the ninth
// is refused with the reason the user sees, and records nothing.
TEST(PadPluginTarget, ADropOnAPadWhoseEightPlacesAreTakenIsRefusedWithItsReason)
{
    ovra::PluginProcessor processor;
    ovra::ui::ProcessorPadPluginTarget target(processor.getPadManager(), processor);
    auto& undo = processor.getEditHistory().getUndoManager();
    juce::KnownPluginList known;
    const auto gate = namedPlugin("ZamGate", false);
    known.addType(gate);
    const auto id = gate.createIdentifierString();

    for (int drop = 0; drop < 8; ++drop)
    {
        const auto result = ovra::ui::applyHostedEffectDrop(target, known, 6, id);
        EXPECT_TRUE(result.added) << drop;
        EXPECT_EQ(result.slotIndex, drop);
        EXPECT_TRUE(result.refusal.isEmpty());
    }
    EXPECT_EQ(undo.getUndoDescriptions().size(), 8);

    const auto ninth = ovra::ui::applyHostedEffectDrop(target, known, 6, id);
    EXPECT_FALSE(ninth.added);
    EXPECT_EQ(ninth.refusal, "A7 chain full (8 effects) - ZamGate not added");
    EXPECT_EQ(undo.getUndoDescriptions().size(), 8);
    const auto chain = processor.getEffectsController().findChainTree(ovra::EffectChainTarget::Pad, 6);
    EXPECT_EQ(chain.getNumChildren(), 8);

    // A drop of a plug-in the list does not know is no refusal of the chain.
    EXPECT_TRUE(ovra::ui::applyHostedEffectDrop(target, known, 6, "VST3-Gone-0-0").refusal.isEmpty());
    // Another pad still takes it.
    EXPECT_TRUE(ovra::ui::applyHostedEffectDrop(target, known, 7, id).added);
}
