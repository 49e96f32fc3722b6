#pragma once

// An engine rig whose chains host real plug-ins: the fixtures built for the tests and the
// system's zam-plugins, loaded through real scanner children, with the means to set their
// parameters as a knob does.

#include "hosting/HostedEffect.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/PluginSettings.h"
#include "model/PadNumbering.h"
#include "support/EffectSlotTrees.h"
#include "support/EngineTestRig.h"
#include "support/HostedParameterSetting.h"
#include "support/PendingHostedResets.h"
#include "support/PluginFixtures.h"
#include "support/SanitizerBuild.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ovra::test
{
struct HostedChainRig : EngineTestRig
{
    HostedChainRig()
        : settings(folder.file("tails-Ovra.settings"))
    {
        trialInProgram(settings.creationTrials());
        engine.padEffectChain(0).setDocumentContext(settings.hostContext());
    }

    // A hosted slot (instance id 9) as the chain's only effect, loaded; null (with a failure)
    // when it did not load.
    HostedEffect* hostOn(EffectChain& chain, const juce::File& bundle, double wetDry)
    {
        const auto description = describeSafeFixture(bundle);
        settings.knownPlugins().addType(description);
        auto slot = makeSlot("hostedPlugin", 9, 0, wetDry);
        hosted::writeDescriptionToTree(slot, description, 1);
        chain.setDocumentContext(settings.hostContext());
        setChain(chain, {slot});
        HostedEffect* effect = nullptr;
        const bool loaded = pumpMessagesUntil(
            [&]
            {
                effect = dynamic_cast<HostedEffect*>(chain.findEffect(9));
                return effect != nullptr && !effect->isLoading();
            },
            60.0);
        EXPECT_TRUE(loaded && effect->isLoaded()) << (effect != nullptr ? effect->getErrorText() : "no effect");
        return loaded && effect->isLoaded() ? effect : nullptr;
    }

    // Sets the exposed parameter whose name is given, through the effect as a knob does, to a
    // normalised value, or to the one whose text (the plug-in's own wording) reads as a number.
    static bool setNormalised(HostedEffect& effect, const juce::String& name, float value)
    {
        return setHostedNormalised(effect, name, value);
    }
    static bool setNumber(HostedEffect& effect, const juce::String& name, double number)
    {
        return setHostedNumber(effect, name, number);
    }

    // The rig renders on the message thread, as a live render: a plug-in reset asked for there
    // (a chain that stopped) waits for the message thread's next turn, which this gives it, as
    // the running program does between blocks. False when one is still pending after the wait.
    bool letPendingResetsRun() { return letPendingHostedResetsRun(engine); }

    // `seconds` of output (left channel), after a hit on pad 0 when asked; the message thread has
    // its turns first (letPendingResetsRun) unless told otherwise.
    std::vector<float> recordLeft(double seconds, bool hit, bool messageThreadFirst = true)
    {
        if (messageThreadFirst)
        {
            EXPECT_TRUE(letPendingResetsRun());
        }
        std::vector<float> left;
        juce::AudioBuffer<float> buffer(2, blockSize);
        const auto total = static_cast<size_t>(seconds * engine.getEngineRate());
        if (hit)
            intents.pending.push_back({0, 0, 1.0f, true, -1});
        while (left.size() < total)
        {
            render(buffer);
            intents.pending.clear();
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
        }
        return left;
    }

    static float peakOf(const std::vector<float>& left)
    {
        float peak = 0.0f;
        for (const float x : left)
            peak = std::max(peak, std::abs(x));
        return peak;
    }

    // The system's zam-plugins delay, and why it cannot run here (empty when it can).
    static juce::File systemDelay() { return juce::File("/usr/lib/vst3/ZamDelay.vst3"); }
    static juce::String whySystemDelayCannotRun()
    {
        if (!systemDelay().exists())
            return "zam-plugins is not installed";
        if constexpr (addressSanitized)
            return "a system plug-in without C++ objects behind its interfaces";
        return {};
    }

    // A ZamDelay all wet in the plug-in: its time in ms and its feedback (the plug-in's own
    // wording of the value).
    static bool setSystemDelay(HostedEffect& effect, double timeMs, double feedback)
    {
        return setNumber(effect, "Time", timeMs) && setNumber(effect, "Feedback", feedback) &&
               setNormalised(effect, "Dry/Wet", 1.0f);
    }

    TempFolder folder;
    PluginSettings settings;
};
} // namespace ovra::test
