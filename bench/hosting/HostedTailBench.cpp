// What it costs that a chain with a hosted plug-in that tells no tail rings for as long as a
// chain may ring (30 s after its pad's last sound, silent stretches included): one block of
// 512 frames at 48 kHz while 0, 1 or 32 pads' chains ring out through the system's delay plug-in
// (zam-plugins' delay, 3040 ms, feedback 0.57) on silence, against the same engine at rest.
// "period_us" is the block's time on a device; the pads are hit again (untimed) before their
// tails could end.
#ifdef OVRA_FIXTURE_PLUGINS
#include "engine/AudioEngine.h"
#include "hosting/HostedEffect.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/EffectSlotTrees.h"
#include "support/HostedParameterSetting.h"
#include "support/PluginFixtures.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr double tailBenchRate = 48000.0;
constexpr int tailBenchBlock = 512;

void BM_BlockWhileHostedDelayChainsRingOut(benchmark::State& state)
{
    const juce::File delay("/usr/lib/vst3/ZamDelay.vst3");
    if (!delay.exists())
    {
        state.SkipWithError("zam-plugins is not installed");
        return;
    }
    const int ringing = static_cast<int>(state.range(0));
    ovra::test::TempFolder folder;
    ovra::PluginSettings settings(folder.file("tails-Ovra.settings"));
    ovra::test::trialInProgram(settings.creationTrials());
    const auto description = ovra::test::describeSafeFixture(delay);
    settings.knownPlugins().addType(description);

    juce::ValueTree root(ovra::ids::projectState);
    ovra::PadManager pads(root);
    ovra::AudioEngine engine(pads);
    engine.prepareToPlay(tailBenchRate, tailBenchBlock);
    auto sound = std::make_unique<juce::AudioBuffer<float>>(1, 4800);
    juce::FloatVectorOperations::fill(sound->getWritePointer(0), 0.5f, 4800);
    if (!engine.getSampleCache().insertProcessed("bench:hit", sound, tailBenchRate).ok)
        return state.SkipWithError("no sound");

    std::vector<ovra::HostedEffect*> effects;
    for (int pad = 0; pad < ringing; ++pad)
    {
        pads.padParameters(pad).resetSampleInfo("bench:hit");
        auto slot = ovra::test::makeSlot("hostedPlugin", 9, 0, 1.0);
        ovra::hosted::writeDescriptionToTree(slot, description, 1);
        juce::ValueTree tree(ovra::ids::effectChain);
        tree.appendChild(slot, nullptr);
        auto& chain = engine.padEffectChain(pad);
        chain.setDocumentContext(settings.hostContext());
        chain.setTree(tree);
        chain.rebuildFromTree();
        ovra::HostedEffect* effect = nullptr;
        ovra::test::pumpMessagesUntil(
            [&]
            {
                effect = dynamic_cast<ovra::HostedEffect*>(chain.findEffect(9));
                return effect != nullptr && !effect->isLoading();
            },
            60.0);
        if (effect == nullptr || !effect->isLoaded() || !ovra::test::setHostedNumber(*effect, "Time", 3040.0) ||
            !ovra::test::setHostedNumber(*effect, "Feedback", 0.57))
            return state.SkipWithError("the delay did not load");
        effects.push_back(effect);
    }

    juce::AudioBuffer<float> buffer(2, tailBenchBlock);
    juce::MidiBuffer midi;
    const auto hitAll = [&]
    {
        for (int pad = 0; pad < ringing; ++pad)
            engine.triggerPad(pad, 1.0f);
        // Past the hits (0.1 s): from here on the chains ring out on silence.
        for (int b = 0; b < 20; ++b)
            engine.renderBlock(buffer, midi);
    };
    hitAll();
    // Well inside the 30 s a tail may ring: 2000 blocks are 21 s.
    int blocksSinceHit = 0;
    for (auto _ : state)
    {
        if (++blocksSinceHit == 2000)
        {
            state.PauseTiming();
            hitAll();
            blocksSinceHit = 0;
            state.ResumeTiming();
        }
        engine.renderBlock(buffer, midi);
        benchmark::ClobberMemory();
    }
    state.counters["period_us"] = 1.0e6 * tailBenchBlock / tailBenchRate;
    state.counters["tails"] = engine.getRenderer().anyTailRings() ? ringing : 0;
}
BENCHMARK(BM_BlockWhileHostedDelayChainsRingOut)->Arg(0)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);
} // namespace
#endif
