/*
 * Checks the command that empties whole banks of pads and brings them back on undo. A loaded bank
 * B supplies samples, names, regions, instruments and effect chains, and copies of the trees show
 * what changed. Beyond the trees, the tests watch what the rest of the program is told: running
 * instruments, chain notices, cut pads and routing pushes. Those records build up while a bank is
 * loaded, so the fixture empties the chain count and the cut list before a test measures anything.
 */
#include "model/ClearBankCommand.h"

#include "hosting/PadInstrumentHost.h"
#include "support/ProjectModel.h"

#include <gtest/gtest.h>

using ovra::ClearBankCommand;
using ovra::EffectChainTarget;
namespace ids = ovra::ids;

namespace
{
juce::ValueTree makeInstrument(const juce::String& name)
{
    juce::ValueTree instrument(ids::padInstrument);
    juce::ValueTree plugin(ids::hostedPlugin);
    plugin.setProperty(ids::pluginName, name, nullptr);
    instrument.appendChild(plugin, nullptr);
    return instrument;
}

juce::ValueTree makeChain(const juce::String& type)
{
    juce::ValueTree chain(ids::effectChain);
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, type, nullptr);
    chain.appendChild(slot, nullptr);
    return chain;
}

struct ClearBank : ::testing::Test
{
    ProjectModel model;
    int chainsApplied = 0;

    // Counts chain notices in the fixture's own counter, held by reference. The counter is
    // declared earlier, so it outlives this listener.
    struct ChainCounter : ovra::EffectsController::ChainListener
    {
        int& count;
        explicit ChainCounter(int& c)
            : count(c)
        {
        }
        void chainApplied(EffectChainTarget, int) override { ++count; }
    } chainCounter{chainsApplied};

    ClearBank()
    {
        model.effects.addChainListener(&chainCounter);
    }
    // The listener is a member declared after the model and is destroyed before it, so it has to
    // be taken off while both still exist.
    ~ClearBank() override { model.effects.removeChainListener(&chainCounter); }

    // Bank B with samples on every pad, instruments on pads 9 and 12, chains on 8, 10, 15.
    void loadBankB()
    {
        for (int pad = 8; pad < 16; ++pad)
        {
            auto& parameters = model.pads.padParameters(pad);
            parameters.resetSampleInfo("sample-" + juce::String(pad));
            parameters.setPadName("Hit " + juce::String(pad));
            parameters.setVolume(0.5f);
            parameters.addRegion({0.1f, 0.4f, 2, "verse"});
        }
        model.instruments.applyInstrument(9, makeInstrument("Bass"));
        model.instruments.applyInstrument(12, makeInstrument("Keys"));
        model.effects.applyChainState(EffectChainTarget::Pad, 8, makeChain("delay"));
        model.effects.applyChainState(EffectChainTarget::Pad, 10, makeChain("reverb"));
        model.effects.applyChainState(EffectChainTarget::Pad, 15, makeChain("gain"));
        chainsApplied = 0;
        // Taking the list also empties it, so the cuts caused by loading do not show up in a later
        // check.
        model.takeCutPads();
    }

    juce::ValueTree bankTree(int bank) { return model.root.getChildWithName(ids::pads).getChild(bank); }

    // The pads of bank B whose running instrument the engine holds, with its plug-in's name.
    std::vector<std::pair<int, juce::String>> runningInstruments()
    {
        // Asks the engine and not the tree, so a test notices when the two disagree.
        std::vector<std::pair<int, juce::String>> found;
        for (int pad = 8; pad < 16; ++pad)
            if (const auto* instrument = model.engine.getInstrumentHost().getInstrument(pad))
                found.emplace_back(pad, instrument->getDescription().name);
        return found;
    }
};
} // namespace

TEST_F(ClearBank, ClearsEveryPadOfTheBankAndUndoBringsItAllBack)
{
    loadBankB();
    const auto before = bankTree(1).createCopy();
    const auto otherBanks = bankTree(0).createCopy();
    // An untouched model shows what a cleared pad must look like, default values included.
    ProjectModel fresh;

    ASSERT_TRUE(model.history.perform(new ClearBankCommand(model.context(), {1}), -1,
                                      ClearBankCommand::undoNameForBank(1)));
    for (int pad = 8; pad < 16; ++pad)
    {
        const auto tree = model.padTree(pad);
        EXPECT_TRUE(tree.isEquivalentTo(fresh.padTree(pad))) << pad;
        EXPECT_FALSE(tree.getChildWithName(ids::padInstrument).isValid());
        EXPECT_EQ(tree.getChildWithName(ids::effectChain).getNumChildren(), 0);
        EXPECT_TRUE(model.pads.padParameters(pad).getSampleId().isEmpty());
    }
    // The bank's own index is not pad content and has to survive the clearing.
    EXPECT_EQ(static_cast<int>(bankTree(1).getProperty(ids::bankIndex)), 1);
    EXPECT_TRUE(bankTree(0).isEquivalentTo(otherBanks));
    EXPECT_TRUE(runningInstruments().empty()) << "the engine dropped the cleared instruments";
    // Three pads had a chain (8, 10 and 15), so three notices come, not eight. Undo adds three
    // more.
    EXPECT_EQ(chainsApplied, 3);
    EXPECT_EQ(model.takeCutPads(), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
    // One push serves the whole bank, although eight pads changed.
    EXPECT_EQ(model.routingPushes, 1);
    EXPECT_EQ(model.immediateMixPushes, 1);

    ASSERT_TRUE(model.history.undo());
    EXPECT_TRUE(bankTree(1).isEquivalentTo(before));
    EXPECT_EQ(model.pads.padParameters(12).getSampleId(), "sample-12");
    // The fast copy of the volume must return along with the tree's value.
    EXPECT_EQ(model.pads.padParameters(12).mirror().getFloat(ovra::PadMirrorField::volume), 0.5f);
    EXPECT_EQ(runningInstruments(), (std::vector<std::pair<int, juce::String>>{{9, "Bass"}, {12, "Keys"}}));
    EXPECT_EQ(chainsApplied, 6);
    EXPECT_EQ(model.takeCutPads(), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(model.routingPushes, 2);

    // A second round shows that the saved bank is still complete after it has been used for one
    // undo.
    ASSERT_TRUE(model.history.redo());
    EXPECT_TRUE(model.pads.padParameters(12).getSampleId().isEmpty());
    ASSERT_TRUE(model.history.undo());
    EXPECT_TRUE(bankTree(1).isEquivalentTo(before));
}

TEST_F(ClearBank, AllBanksCutAllPadsBothWays)
{
    loadBankB();
    const auto before = model.root.getChildWithName(ids::pads).createCopy();
    model.history.perform(new ClearBankCommand(model.context(), {0, 1, 2, 3}), -1, "Clear All Banks");

    // Four banks of eight pads. Bank B alone was loaded, yet the pads of the empty banks are cut
    // as well.
    std::vector<int> all(32);
    for (int pad = 0; pad < 32; ++pad)
        all[static_cast<size_t>(pad)] = pad;
    EXPECT_EQ(model.takeCutPads(), all);
    model.history.undo();
    EXPECT_EQ(model.takeCutPads(), all);
    EXPECT_TRUE(model.root.getChildWithName(ids::pads).isEquivalentTo(before));
}

TEST_F(ClearBank, UnitsCountTheSavedBanksAndNeverFallBelow512)
{
    ClearBankCommand defaults(model.context(), {3});
    // Index 7 names no bank, so nothing is saved and the size is the lower limit of 512.
    ClearBankCommand nothing(model.context(), {7});
    EXPECT_GE(defaults.getSizeInUnits(), 512);
    EXPECT_EQ(nothing.getSizeInUnits(), 512);

    loadBankB();
    // The size is the length of the bank's XML text, and it is known before the command is
    // performed.
    const int expected = bankTree(1).createXml()->toString().length();
    ClearBankCommand loaded(model.context(), {1});
    EXPECT_EQ(loaded.getSizeInUnits(), expected);
    EXPECT_GT(expected, defaults.getSizeInUnits());
}

TEST_F(ClearBank, ABankIndexThatNamesNoBankClearsNothing)
{
    loadBankB();
    const auto before = model.root.createCopy();
    // Neither 4 nor -1 is a bank index. The command still succeeds and takes its place in the
    // history, so the undo below has a step to go back over.
    ASSERT_TRUE(model.history.perform(new ClearBankCommand(model.context(), {4, -1}), -1, "Clear Bank"));
    EXPECT_TRUE(model.root.isEquivalentTo(before));
    EXPECT_TRUE(model.takeCutPads().empty());
    ASSERT_TRUE(model.history.undo());
    EXPECT_TRUE(model.root.isEquivalentTo(before));
}

TEST_F(ClearBank, UndoNames)
{
    EXPECT_EQ(ClearBankCommand::undoNameForBank(0), "Clear Bank A");
    EXPECT_EQ(ClearBankCommand::undoNameForBank(3), "Clear Bank D");
    // Past the fourth bank there is no letter to give, so the name goes without one.
    EXPECT_EQ(ClearBankCommand::undoNameForBank(4), "Clear Bank");
}
