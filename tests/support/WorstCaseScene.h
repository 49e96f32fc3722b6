#pragma once

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"

#include <cmath>
#include <memory>

namespace ovra::test
{
// The engine's worst-case scene, shared by the render test that proves it neither allocates
// nor locks and by the benchmark that measures it: a long stereo sound on all 32 pads, read
// in the clean mode at +48 semitones with every voice filter and the 12-bit path on and a
// loop, the 64 pad and group chains each running a stereo width and a half-wet gain, and
// note repeat on the first 8 pads. soundRate is the rate the sound was recorded at (at the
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
            giveChainEffects(engine.padEffectChain(pad), 100 + 2 * pad);
        for (int group = 1; group <= 32; ++group)
            giveChainEffects(engine.groupEffectChain(group), 200 + 2 * group);
        for (int pad = 0; pad < 8; ++pad)
            engine.getPadCommands().startNoteRepeat(pad, 240, 0.8f);
    }

    // A chain of a stereo width and a half-wet gain, as the effects controller would store it.
    static void giveChainEffects(EffectChain& chain, int64_t firstInstanceId)
    {
        juce::ValueTree tree("chain");
        juce::ValueTree width(ids::effectSlot);
        width.setProperty(ids::effectType, "stereoWidth", nullptr);
        width.setProperty(ids::effectInstanceId, static_cast<juce::int64>(firstInstanceId), nullptr);
        tree.appendChild(width, nullptr);
        juce::ValueTree gain(ids::effectSlot);
        gain.setProperty(ids::effectType, "gain", nullptr);
        gain.setProperty(ids::effectInstanceId, static_cast<juce::int64>(firstInstanceId + 1), nullptr);
        gain.setProperty(ids::wetDry, 0.5, nullptr);
        tree.appendChild(gain, nullptr);
        chain.setTree(tree);
        chain.rebuildFromTree();
    }
};
} // namespace ovra::test
