// Cost of storing a mix: the 32 pads' values from their mirrors, the groups and master,
// and deep copies of every effect chain (here every pad, 32 groups and the master hold a
// four-slot chain).
#include "effectcontrol/EffectsController.h"
#include "model/EditHistory.h"
#include "engine/AudioEngine.h"
#include "realtime/Retirer.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds a new tree on each call, because a juce::ValueTree node can have only one parent and so
// one chain could not hang under several owners. The caller picks the root type: pads, groups and
// the master each pass a different one.
juce::ValueTree fourSlotChain(const juce::Identifier& type)
{
    juce::ValueTree chain(type);
    for (int k = 0; k < 4; ++k)
    {
        juce::ValueTree slot(ovra::ids::effectSlot);
        slot.setProperty(ovra::ids::slotIndex, k, nullptr);
        slot.setProperty(ovra::ids::effectType, "delay", nullptr);
        juce::ValueTree params(ovra::ids::effectParams);
        // Gives p0 to p7 rising values, so p3 holds about 0.3.
        for (int p = 0; p < 8; ++p)
            params.setProperty("p" + juce::String(p), 0.1 * p, nullptr);
        slot.appendChild(params, nullptr);
        chain.appendChild(slot, nullptr);
    }
    return chain;
}
} // namespace

static void mixCaptureWithChains(benchmark::State& state)
{
    // Declared before the pad manager that takes its address, so it is destroyed after it.
    ovra::RetireList retireList(nullptr, 0);
    juce::ValueTree root(ovra::ids::projectState);
    ovra::PadManager pads(root, &retireList);
    ovra::SequencerState sequencer(root);
    sequencer.ensure();
    ovra::MixerGroups groups(root);
    groups.ensure();
    ovra::MasterStrip master(root);
    master.ensure();
    ovra::AudioEngine engine(pads);
    master.setEngine(&engine);
    engine.setMasterOutputGain(0.8f);
    ovra::EditHistory history;
    ovra::EffectsController effects(root, pads, engine, history);

    // Setup stays outside the timed loop. With the groups and master below it applies 65 chains:
    // 260 slots holding 2,080 parameter values.
    for (int pad = 0; pad < 32; ++pad)
        effects.applyChainState(ovra::EffectChainTarget::Pad, pad, fourSlotChain(ovra::ids::effectChain));
    // Groups count from 1 to 32 inclusive, while pads count from 0 to 31.
    for (int group = 1; group <= 32; ++group)
    {
        groups.setStripParam(group, ovra::StripField::eqLow, 1.5f);
        effects.applyChainState(ovra::EffectChainTarget::Group, group,
                                fourSlotChain(ovra::ids::channelChain));
    }
    effects.applyChainState(ovra::EffectChainTarget::Master, 0, fourSlotChain(ovra::ids::masterEffects));

    for (auto _ : state)
    {
        // A new tree for each pass means every capture starts empty instead of adding to the last
        // one. Its release at the end of the pass is timed too.
        juce::ValueTree mix(ovra::ids::mix);
        ovra::MixPool::captureMix(mix, pads, sequencer, effects.getChannelEffectsTree(),
                                  effects.getMasterEffectsTree(), &groups, &master);
        benchmark::DoNotOptimize(mix.getNumChildren());
    }
}
BENCHMARK(mixCaptureWithChains)->Unit(benchmark::kMicrosecond);
