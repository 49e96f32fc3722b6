/*
 * These tests check a mixer view model against a real plugin processor: which strips it lists,
 * their labels and values, mute and solo, bank filtering, change notices and group colours. Each
 * test builds its own ModelRig, which clears the pads' samples and points the model at the
 * processor's pads, groups, master strip and sequencer. A test then edits those objects directly
 * and asks the model again, so the edits reach the model through shared state. Pads count from 0
 * and groups from 1, and a pad starts in the group one above its own number. Tests that register a
 * listener remove it before it goes out of scope.
 */
#include "ui/mixer/MixerViewModel.h"

#include "effectcontrol/EffectsController.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessor.h"
#include "support/MessagePump.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using ovra::ui::MixerStripRef;

// A model over a processor of the test's own, with no pad holding a sound.
struct ModelRig
{
    // The processor may start with samples on its pads, so the constructor clears them before the
    // model exists. Tests can then count strips from a known empty desk.
    ModelRig()
        : owner(folder.path(), "MixerModel", juce::AudioProcessor::wrapperType_Standalone)
    {
        auto& p = *owner.processor;
        for (int pad = 0; pad < 32; ++pad)
            if (p.getPadManager().padParameters(pad).getSampleId().isNotEmpty())
                p.getPadManager().padParameters(pad).resetSampleInfo({});
        ovra::ui::MixerViewModel::Sources sources;
        sources.pads = &p.getPadManager();
        sources.groups = &p.getMixerGroups();
        sources.master = &p.getMasterStrip();
        sources.sequencer = &p.getSequencerState();
        // The lambda keeps a reference to the processor's effects controller, so the model holding
        // it must not outlive the processor.
        sources.chainTreeFor =
            [&effects = p.getEffectsController()](ovra::EffectChainTarget target, int index)
        { return effects.findChainTree(target, index); };
        sources.root = p.getProjectState();
        model = std::make_unique<ovra::ui::MixerViewModel>(std::move(sources));
    }

    ovra::PluginProcessor& processor() { return *owner.processor; }
    ovra::PadParameters& pad(int index) { return processor().getPadManager().padParameters(index); }

    // Member order matters. The owner is built from the folder's path, and the model holds
    // pointers into the owner's processor. Members are destroyed in reverse, so the model goes
    // first and the folder last.
    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner;
    std::unique_ptr<ovra::ui::MixerViewModel> model;
};

// Counts change notices. Tests read the count straight after an edit without pumping messages, so
// it covers notices sent during the call itself.
struct CountingListener : ovra::ui::MixerViewModel::Listener
{
    void mixerChanged() override { ++changes; }
    int changes = 0;
};

// Builds the list afresh on each call, so it reflects edits made since the last one.
std::vector<MixerStripRef> listOf(ModelRig& rig)
{
    return rig.model->buildStripList().strips;
}
} // namespace

TEST(MixerViewModel, TheDeskListsTheMasterTheGroupsInUseAndThePadsThatSound)
{
    ModelRig rig;
    const MixerStripRef master{MixerStripRef::Master, -1};
    EXPECT_EQ(listOf(rig), std::vector<MixerStripRef>{master}) << "an empty project has only the master";

    // A group of one pad shows only once somebody customised it.
    rig.processor().getMixerGroups().setStripParam(3, ovra::StripField::fader, 0.9f);
    // A group of two pads always shows; pad 11 holds a sound, pad 20 an instrument.
    rig.pad(6).setMixGroup(5);
    // This pad gets no name of its own, so its display name below comes from the file name without
    // folder or extension: "snare".
    rig.pad(11).resetSampleInfo("file:///samples/snare.wav");
    rig.pad(20).getTree().appendChild(juce::ValueTree(ovra::ids::padInstrument), nullptr);
    const std::vector<MixerStripRef> expected{master,
                                              {MixerStripRef::Group, 3},
                                              {MixerStripRef::Group, 5},
                                              {MixerStripRef::Pad, 11},
                                              {MixerStripRef::Pad, 20}};
    EXPECT_EQ(listOf(rig), expected);

    struct Label
    {
        MixerStripRef strip;
        const char* shortLabel;
        const char* displayName;
    };
    // Short pad labels are the bank letter and the place in a bank of eight: pad 11 is 1 * 8 + 3,
    // so B4, and pad 20 is 2 * 8 + 4, so C5. Pad 32 and group 33 lie just past the last valid
    // index and give empty text.
    const Label labels[] = {{master, "", "Master"},
                            {{MixerStripRef::Group, 7}, "G7", "Group 7"},
                            {{MixerStripRef::Pad, 11}, "B4", "snare"},
                            {{MixerStripRef::Pad, 20}, "C5", "Instrument"},
                            {{MixerStripRef::Pad, 0}, "A1", "A1"},
                            {{MixerStripRef::Pad, 32}, "", ""},
                            {{MixerStripRef::Group, 33}, "", ""}};
    for (const auto& l : labels)
    {
        EXPECT_EQ(rig.model->stripShortLabel(l.strip), l.shortLabel) << l.strip.kind << " " << l.strip.index;
        EXPECT_EQ(rig.model->stripDisplayName(l.strip), l.displayName)
            << l.strip.kind << " " << l.strip.index;
    }
    // A pad's own name takes precedence over the one derived from its sample.
    rig.pad(11).getTree().setProperty(ovra::ids::padName, "Crack", nullptr);
    EXPECT_EQ(rig.model->stripDisplayName({MixerStripRef::Pad, 11}), "Crack");
}

TEST(MixerViewModel, AGroupIsMutedWhenAllItsPadsAreAndSoloedWhenAnyIs)
{
    ModelRig rig;
    auto& sequencer = rig.processor().getSequencerState();
    // Group 9 holds pads 1 and 2 instead of pad 8.
    rig.pad(1).setMixGroup(9);
    rig.pad(2).setMixGroup(9);
    // Pad 8 starts in group 9 and is never muted here. Left there, it would keep the group from
    // counting as muted once pads 1 and 2 are.
    rig.pad(8).setMixGroup(12);
    const MixerStripRef group9{MixerStripRef::Group, 9};
    sequencer.setPadMuted(1, true);
    EXPECT_FALSE(rig.model->isStripMuted(group9));
    sequencer.setPadMuted(2, true);
    EXPECT_TRUE(rig.model->isStripMuted(group9));
    EXPECT_FALSE(rig.model->isStripSoloed(group9));
    sequencer.setPadSoloed(2, true);
    EXPECT_TRUE(rig.model->isStripSoloed(group9));
    EXPECT_TRUE(rig.model->buildStripList().anyPadSoloed);
    EXPECT_FALSE(rig.model->isStripMuted({MixerStripRef::Master, -1}));
    // Pad 1 was group 2's one pad and has moved to group 9. "All pads muted" would hold trivially
    // for an empty group, so this pins the answer to false.
    EXPECT_FALSE(rig.model->isStripMuted({MixerStripRef::Group, 2})) << "group 2 has no pad left";
}

TEST(MixerViewModel, MixerEditsNotifyAndPatternEditsDoNot)
{
    ModelRig rig;
    CountingListener listener;
    rig.model->addListener(&listener);
    rig.model->addListener(&listener);
    rig.pad(4).getTree().setProperty(ovra::ids::padName, "Hat", nullptr);
    EXPECT_EQ(listener.changes, 1) << "a listener added twice is told once";

    listener.changes = 0;
    auto events = rig.processor().getSequencerState().segment(0).getEventsTree();
    events.appendChild(juce::ValueTree(ovra::ids::event), nullptr);
    EXPECT_EQ(listener.changes, 0);
    // One removal is enough despite the two adds. The listener is declared after the rig and so
    // destroyed before it, which is why it must be unregistered here.
    rig.model->removeListener(&listener);
}

TEST(MixerViewModel, TheDeskFollowsTheMachinesBankOnlyWhileItShowsOne)
{
    ModelRig rig;
    struct BankListener : ovra::ui::MixerViewModel::Listener
    {
        void mixerChanged() override {}
        void padBankSelected(int bank) override { banks.push_back(bank); }
        std::vector<int> banks;
    } listener;
    rig.model->addListener(&listener);
    auto& pads = rig.processor().getPadManager();

    // The filter still shows all pads at this point, so the machine's change of bank must not
    // narrow the list.
    pads.setActiveBank(1);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(rig.model->bankFilter(), ovra::ui::MixerViewModel::allPads);
    rig.model->setBankFilter(0);
    // Messages caused by choosing bank 0 are delivered before the machine moves to bank 3, so a
    // late one cannot blur the result of the next step.
    ovra::test::deliverQueuedMessages();
    pads.setActiveBank(3);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(rig.model->bankFilter(), 3);
    EXPECT_EQ(listener.banks.back(), 3);
    rig.model->removeListener(&listener);
}

TEST(MixerViewModel, StripValuesGroupLabelsAndGroupColours)
{
    ModelRig rig;
    auto& groups = rig.processor().getMixerGroups();
    groups.setName(3, "Drums");
    EXPECT_EQ(rig.model->groupMenuLabel(3), "3 - Drums");
    EXPECT_EQ(rig.model->groupMenuLabel(4), "4");

    // Group 3 was named above, so this also shows that a name alone does not put a group in use. A
    // changed strip value does, as the next step proves.
    EXPECT_FALSE(rig.model->anyGroupInUse()) << "every group holds its own pad only";
    groups.setStripParam(6, ovra::StripField::eqLow, -4.0f);
    EXPECT_TRUE(rig.model->anyGroupInUse());
    EXPECT_EQ(rig.model->stripValues({MixerStripRef::Group, 6})[ovra::StripField::eqLow], -4.0f);

    rig.pad(5).setStripEqHi(5.0f);
    rig.pad(5).setStripFader(0.5f);
    // The volume differs from both the fader and zero, so a mix-up with either strip value would
    // show in the checks below.
    rig.pad(5).setVolume(0.3f);
    const auto pad = rig.model->stripValues({MixerStripRef::Pad, 5});
    EXPECT_EQ(pad[ovra::StripField::eqHigh], 5.0f);
    EXPECT_EQ(pad[ovra::StripField::fader], 0.5f);
    EXPECT_EQ(pad[ovra::StripField::gain], 0.0f) << "a pad's level is its volume, not a strip gain";
    rig.processor().getMasterStrip().setParam(ovra::StripField::compressor, 0.25f);
    rig.processor().getMasterStrip().setParam(ovra::StripField::fader, 0.7f);
    const auto master = rig.model->stripValues({MixerStripRef::Master, -1});
    EXPECT_EQ(master[ovra::StripField::compressor], 0.25f);
    EXPECT_FLOAT_EQ(master[ovra::StripField::fader], 0.7f) << "the master fader is the engine's gain";
    // Indices outside pads 0 to 31 or groups 1 to 32 yield default values.
    EXPECT_EQ(rig.model->stripValues({MixerStripRef::Pad, 32}), ovra::StripValues());
    EXPECT_EQ(rig.model->stripValues({MixerStripRef::Group, 0}), ovra::StripValues());

    EXPECT_EQ(ovra::ui::mixerGroupColour(1), 0xFFD82A2Au);
    EXPECT_EQ(ovra::ui::mixerGroupColour(6), 0xFF8A45C8u);
    // Group numbers out of range are clamped to the nearest end, so 33 takes the colour of 32 and
    // 0 that of 1.
    EXPECT_EQ(ovra::ui::mixerGroupColour(33), ovra::ui::mixerGroupColour(32));
    EXPECT_EQ(ovra::ui::mixerGroupColour(0), ovra::ui::mixerGroupColour(1));
    // Group 7 is the red of group 1 a little further round the hue circle and brighter, group 13
    // the same red darker.
    const juce::Colour red(ovra::ui::mixerGroupColour(1));
    const juce::Colour seven(ovra::ui::mixerGroupColour(7));
    const juce::Colour thirteen(ovra::ui::mixerGroupColour(13));
    // Hue runs from 0 to 1, so 0.028 is about 10 degrees and the 0.056 below about 20. Group 1's
    // red has equal green and blue, which puts its hue at 0, so the plain subtraction does not
    // wrap.
    EXPECT_NEAR(seven.getHue() - red.getHue(), 0.028f, 0.01f);
    EXPECT_GT(seven.getBrightness(), red.getBrightness());
    EXPECT_LT(thirteen.getBrightness(), red.getBrightness());
    EXPECT_NEAR(thirteen.getHue() - red.getHue(), 0.056f, 0.01f);
    // The top byte is alpha, so every group colour must be fully opaque.
    for (int group = 1; group <= 32; ++group)
        EXPECT_EQ(ovra::ui::mixerGroupColour(group) >> 24, 0xFFu) << group;
}

TEST(MixerViewModel, TheBankFilterKeepsOneBankAndCountsWhatItHides)
{
    ModelRig rig;
    // Pads 3 (bank A), 17 and 20 (bank C) and 30 (bank D) sound; group 9 holds pads 8 and 17,
    // group 12 pads 1, 2 and 11 (banks A and B).
    for (const int pad : {3, 17, 20, 30})
        rig.pad(pad).resetSampleInfo("file:///samples/p" + juce::String(pad) + ".wav");
    rig.pad(17).setMixGroup(9);
    rig.pad(1).setMixGroup(12);
    rig.pad(2).setMixGroup(12);
    const auto all = rig.model->buildStripList();
    // The seven are the master, groups 9 and 12, and pads 3, 17, 20 and 30. The hidden counts
    // below are measured against this total, so the test stops here if it is wrong.
    ASSERT_EQ(all.strips.size(), 7u);
    ASSERT_EQ(all.hiddenCount, 0) << "no filter hides nothing";

    CountingListener listener;
    rig.model->addListener(&listener);
    rig.model->setBankFilter(2);
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(rig.processor().getPadManager().getActiveBank(), 2) << "the filter selects its bank";
    // Bank C is pads 16 to 23. Group 9 stays because one of its pads, 17, is in that bank, even
    // though pad 8 is not.
    const auto bankC = rig.model->buildStripList();
    const std::vector<MixerStripRef> expected{{MixerStripRef::Master, -1},
                                              {MixerStripRef::Group, 9},
                                              {MixerStripRef::Pad, 17},
                                              {MixerStripRef::Pad, 20}};
    EXPECT_EQ(bankC.strips, expected);
    EXPECT_EQ(bankC.hiddenCount, 3) << "group 12 and pads 3 and 30";

    struct Case
    {
        int given;
        int stored;
        int notices;
    };
    // 7 is bank D; asking again for the same filter tells nobody.
    const Case cases[] = {{7, 3, 1}, {3, 3, 0}, {-9, 0, 1}, {-2, -2, 1}, {-2, -2, 0}, {-1, -1, 1}};
    for (const auto& c : cases)
    {
        listener.changes = 0;
        rig.model->setBankFilter(c.given);
        EXPECT_EQ(rig.model->bankFilter(), c.stored) << c.given;
        EXPECT_EQ(listener.changes, c.notices) << c.given;
    }
    // Bank 0 was selected by the -9 row, and the -2 and -1 rows after it did not move it.
    EXPECT_EQ(rig.processor().getPadManager().getActiveBank(), 0) << "the two lists leave the bank alone";

    rig.model->setBankFilter(ovra::ui::MixerViewModel::groupsOnly);
    const auto groups = rig.model->buildStripList();
    const std::vector<MixerStripRef> groupList{
        {MixerStripRef::Master, -1}, {MixerStripRef::Group, 9}, {MixerStripRef::Group, 12}};
    EXPECT_EQ(groups.strips, groupList);
    // Three of the seven strips remain, so the four sounding pads are the hidden ones.
    EXPECT_EQ(groups.hiddenCount, 4);
    rig.model->removeListener(&listener);
}
