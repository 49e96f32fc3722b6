/*
 * Applies an instrument tree to a pad through the project model, then clears it with an invalid
 * tree, and records which pads the controller reports for rebuilding.
 */
#include "hosting/InstrumentController.h"

#include "support/ProjectModel.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

TEST(InstrumentController, AppliesAndRemovesAPadsInstrumentTree)
{
    ProjectModel model;
    std::vector<int> rebuilt;
    model.instruments.setRebuildCallback([&rebuilt](int pad) { rebuilt.push_back(pad); });

    juce::ValueTree instrument(ids::padInstrument);
    instrument.setProperty(ids::rootNote, 48, nullptr);
    juce::ValueTree plugin(ids::hostedPlugin);
    plugin.setProperty(ids::pluginName, "Synth", nullptr);
    instrument.appendChild(plugin, nullptr);

    model.instruments.applyInstrument(5, instrument);
    const auto stored = model.padTree(5).getChildWithName(ids::padInstrument);
    ASSERT_TRUE(stored.isValid());
    // ValueTree's == compares the underlying node, not its content, so the two checks together
    // prove that an equal but separate copy was stored.
    EXPECT_TRUE(stored.isEquivalentTo(instrument));
    EXPECT_NE(stored, instrument);

    model.instruments.applyInstrument(32, instrument); // no such pad
    model.instruments.applyInstrument(5, juce::ValueTree());
    EXPECT_FALSE(model.padTree(5).getChildWithName(ids::padInstrument).isValid());
    // One report for the apply and one for the removal.
    EXPECT_EQ(rebuilt, (std::vector<int>{5, 5}));
}
