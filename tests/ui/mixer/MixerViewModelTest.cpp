#include "ui/mixer/MixerViewModel.h"

#include "effects/EffectsController.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using ovra::MixerStripRef;

// A model over a processor of the test's own, with no pad holding a sound.
struct ModelRig
{
    ModelRig()
        : owner(folder.path(), "MixerModel", juce::AudioProcessor::wrapperType_Standalone)
    {
        auto& p = *owner.processor;
        for (int pad = 0; pad < 32; ++pad)
            if (p.getPadManager().padParameters(pad).getSampleId().isNotEmpty())
                p.getPadManager().padParameters(pad).resetSampleInfo({});
        ovra::MixerViewModel::Sources sources;
        sources.pads = &p.getPadManager();
        sources.groups = &p.getMixerGroups();
        sources.master = &p.getMasterStrip();
        sources.sequencer = &p.getSequencerState();
        sources.chainTreeFor =
            [&effects = p.getEffectsController()](ovra::EffectChainTarget target, int index)
        { return effects.findChainTree(target, index); };
        sources.root = p.getProjectState();
        model = std::make_unique<ovra::MixerViewModel>(std::move(sources));
    }

    ovra::PluginProcessor& processor() { return *owner.processor; }
    ovra::PadParameters& pad(int index) { return processor().getPadManager().padParameters(index); }

    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner;
    std::unique_ptr<ovra::MixerViewModel> model;
};

struct CountingListener : ovra::MixerViewModel::Listener
{
    void mixerChanged() override { ++changes; }
    int changes = 0;
};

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
    rig.model->removeListener(&listener);
}
