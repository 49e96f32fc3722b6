#pragma once

#include "effects/builtin/FilterEffect.h"
#include "effects/builtin/ReverbEffect.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "support/EffectSlotTrees.h"

#include <cmath>
#include <memory>

namespace ovra::test
{
// The engine's worst-case scene, shared by the render test that proves it neither allocates
// nor locks and by the benchmark that measures it: a long stereo sound on all 32 pads, read
// in the clean mode at +48 semitones with every voice filter and the 12-bit path on and a
// loop, real effects in all 65 chains (pads: a filter whose cutoff moves every block, a
// Manual compressor, a Tape delay and a chorus; groups: a gate keyed by a pad, a graphic EQ,
// a stutter and a sub-octave generator; master: the 560 EQ at half mix, the
// over-compensator, a limiter, the "Wide Echo Hall" reverb, the video-cassette effect and tape
// wobble), and note repeat on the first 8 pads. soundRate is the rate the sound was recorded at (at the
// 26040 Hz machine rate every voice steps by exactly 16 samples; at 44100 Hz the step is
// fractional). The engine must be prepared.
struct WorstCaseScene
{
    static constexpr int sourceSamples = 26040 * 4;

    // Re-hits pads 8..31 (the ones note repeat does not keep playing).
    static void retrigger(AudioEngine& engine)
    {
        for (int pad = 8; pad < numPads; ++pad)
            engine.getPadCommands().triggerPad(pad, 1.0f);
    }

    static void build(AudioEngine& engine, PadManager& pads, double soundRate)
    {
        auto sound = std::make_unique<juce::AudioBuffer<float>>(2, sourceSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < sourceSamples; ++i)
                sound->setSample(ch, i, static_cast<float>(0.5 * std::sin(i * 0.013 * (ch + 1))));
        engine.getSampleCache().insertProcessed("worst-case:long", sound, soundRate);

        for (int pad = 0; pad < numPads; ++pad)
        {
            auto& p = pads.padParameters(pad);
            p.resetSampleInfo("worst-case:long");
            p.setPitch(48.0f);
            p.setPitchMode(1);
            p.getTree().setProperty(ids::ssm2044Bypass, false, nullptr);
            p.getTree().setProperty(ids::chebyshevBypass, false, nullptr);
            p.getTree().setProperty(ids::multiFilterBypass, false, nullptr);
            p.setChebyshevPreset(2);
            p.setFilterCutoff(3000.0f);
            p.setLoopPoint(0.25f);
        }
        engine.getRenderer().setTwelveBitPathSwitches(true, true);
        for (int pad = 0; pad < numPads; ++pad)
            givePadChain(engine.padEffectChain(pad), padChainId(pad));
        for (int group = 1; group <= 32; ++group)
            giveGroupChain(engine.groupEffectChain(group), 200 + 10 * group, group - 1);
        giveMasterChain(engine.masterEffectChain(), masterChainId);
        for (int pad = 0; pad < 8; ++pad)
            engine.getPadCommands().startNoteRepeat(pad, 240, 0.8f);
    }

    // What the screen and automation change while the scene plays, called before each block:
    // every pad's filter cutoff moves; now and then the master reverb changes room and the
    // chains are cleared.
    static void beforeBlock(AudioEngine& engine, int block)
    {
        for (int pad = 0; pad < numPads; ++pad)
            if (auto* filter = engine.padEffectChain(pad).findEffect(padChainId(pad)))
                filter->setValue(FilterEffect::cutoffParam,
                                 static_cast<float>(1000.0 + 800.0 * std::sin(0.1 * block + pad)));
        if (block % 400 == 200)
            if (auto* reverb = engine.masterEffectChain().findEffect(masterChainId + 3))
                reverb->setValue(ReverbEffect::irParam, block % 800 == 200 ? 3.0f : 8.0f);
        if (block % 400 == 300)
            engine.resetEffectChains(false);
    }

    static constexpr int64_t masterChainId = 5000;
    static constexpr int64_t padChainId(int pad) { return 100 + 10 * pad; }

    static void givePadChain(EffectChain& chain, int64_t firstId)
    {
        auto compressor = makeSlot("qorx160Compressor", firstId + 1);
        setSlotParam(compressor, "mode", 1.0); // Manual
        auto delay = makeSlot("delay", firstId + 2, -1, 0.5);
        setSlotParam(delay, "mode", 1.0); // Tape
        setChain(chain, {makeSlot("filter", firstId), compressor, delay, makeSlot("chorus", firstId + 3, -1, 0.5)});
    }

    static void giveGroupChain(EffectChain& chain, int64_t firstId, int keyPad)
    {
        auto gate = makeSlot("gate", firstId);
        gate.setProperty(ids::sidechainSource, "pad:" + juce::String(keyPad), nullptr);
        auto eq = makeSlot("graphicEq", firstId + 1);
        setSlotParam(eq, "band2", 3.0);
        setSlotParam(eq, "band7", -3.0);
        setChain(chain, {gate, eq, makeSlot("stutter", firstId + 2, -1, 0.5), makeSlot("zavoz", firstId + 3)});
    }

    static void giveMasterChain(EffectChain& chain, int64_t firstId)
    {
        auto reverb = makeSlot("reverb", firstId + 3);
        setSlotParam(reverb, "ir", 8.0); // "Wide Echo Hall"
        setChain(chain, {makeSlot("qor560Eq", firstId, -1, 0.5), makeSlot("overCompensator", firstId + 1),
                         makeSlot("limiter", firstId + 2), reverb, makeSlot("zavidevedo", firstId + 4),
                         makeSlot("tapeWobble", firstId + 5)});
    }

    // A chain of a stereo width and a half-wet gain, as the effects controller would store it.
    static void giveChainEffects(EffectChain& chain, int64_t firstInstanceId)
    {
        setChain(chain, {makeSlot("stereoWidth", firstInstanceId), makeSlot("gain", firstInstanceId + 1, -1, 0.5)});
    }

private:
    static void setChain(EffectChain& chain, std::initializer_list<juce::ValueTree> slots)
    {
        juce::ValueTree tree("chain");
        for (const auto& slot : slots)
            tree.appendChild(slot, nullptr);
        chain.setTree(tree);
        chain.rebuildFromTree();
    }
};
} // namespace ovra::test
