// A pad's chain rings on after the pad's sample has ended while anything in it still sounds: a
// 0.4 s hit through an echo that comes 534 or 961 ms later is heard again at that time and level,
// with the in-tree echo plug-in (reporting its tail, or not), the built-in delay and the
// system's zam-plugins delay. Rendered offline through the engine at the machine's rate.
#include "hosting/HostedEffect.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "support/EffectSlotTrees.h"
#include "support/EngineTestRig.h"
#include "support/PluginFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace ids = ovra::ids;

namespace
{
constexpr double hitSeconds = 0.4;
constexpr float hitLevel = 0.5f;

struct PadEchoes : ovra::test::EngineTestRig
{
    PadEchoes()
        : settings(folder.file("tails-Ovra.settings"))
    {
        ovra::test::trialInProgram(settings.creationTrials());
        engine.padEffectChain(0).setDocumentContext(settings.hostContext());
        giveConstantSound(0, "test:hit", hitLevel, static_cast<int>(hitSeconds * engine.getEngineRate()));
    }

    // A hosted slot on pad 0's chain, loaded; null (with a failure) when it did not load.
    ovra::HostedEffect* hostOnPad(const juce::File& bundle, double wetDry)
    {
        const auto description = ovra::test::describeSafeFixture(bundle);
        settings.knownPlugins().addType(description);
        auto slot = ovra::test::makeSlot("hostedPlugin", 9, 0, wetDry);
        ovra::hosted::writeDescriptionToTree(slot, description, 1);
        setChain(engine.padEffectChain(0), {slot});
        ovra::HostedEffect* effect = nullptr;
        const bool loaded = ovra::test::pumpMessagesUntil(
            [&]
            {
                effect = dynamic_cast<ovra::HostedEffect*>(engine.padEffectChain(0).findEffect(9));
                return effect != nullptr && !effect->isLoading();
            },
            60.0);
        EXPECT_TRUE(loaded && effect->isLoaded()) << (effect != nullptr ? effect->getErrorText() : "no effect");
        return loaded && effect->isLoaded() ? effect : nullptr;
    }

    // Sets the exposed parameter whose name is given, through the effect as a knob does, to a
    // normalised value, or to the one whose text (the plug-in's own wording) reads as a number.
    static bool setNormalised(ovra::HostedEffect& effect, const juce::String& name, float value)
    {
        const auto& table = effect.getParameterTable();
        for (int i = 0; i < effect.getExposedCount(); ++i)
        {
            if (table[static_cast<size_t>(i)].name != name)
                continue;
            effect.setValue(i, value);
            effect.setParameter(i, value);
            return true;
        }
        return false;
    }
    static bool setNumber(ovra::HostedEffect& effect, const juce::String& name, double number)
    {
        const auto& table = effect.getParameterTable();
        for (int i = 0; i < effect.getExposedCount(); ++i)
        {
            if (table[static_cast<size_t>(i)].name != name)
                continue;
            auto* parameter = effect.getInstanceIfLoaded()->getParameters()[effect.getExposedIndex(i)];
            double low = 0.0, high = 1.0;
            for (int step = 0; step < 40; ++step)
            {
                const double middle = (low + high) * 0.5;
                (parameter->getText(static_cast<float>(middle), 32).getDoubleValue() < number ? low : high) = middle;
            }
            return setNormalised(effect, name, static_cast<float>(high));
        }
        return false;
    }

    // One hit on pad 0, then `seconds` of output (left channel).
    std::vector<float> hitAndRecord(double seconds)
    {
        std::vector<float> left;
        juce::AudioBuffer<float> buffer(2, blockSize);
        const auto total = static_cast<size_t>(seconds * engine.getEngineRate());
        intents.pending.push_back({0, 0, 1.0f, true, -1});
        while (left.size() < total)
        {
            render(buffer);
            intents.pending.clear();
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
        }
        return left;
    }

    // Root mean square over [from, from + seconds) seconds after the first sound.
    double levelAt(const std::vector<float>& left, double from, double seconds) const
    {
        const double rate = engine.getEngineRate();
        const auto start = firstSound(left) + static_cast<size_t>(from * rate);
        const auto end = std::min(left.size(), start + static_cast<size_t>(seconds * rate));
        double sum = 0.0;
        for (auto i = start; i < end; ++i)
            sum += double(left[i]) * left[i];
        return end > start ? std::sqrt(sum / double(end - start)) : 0.0;
    }

    // Seconds from the first sound to the first sound after the hit has ended and gone quiet.
    double echoStart(const std::vector<float>& left) const
    {
        const double rate = engine.getEngineRate();
        const auto first = firstSound(left);
        for (auto i = first + static_cast<size_t>((hitSeconds + 0.05) * rate); i < left.size(); ++i)
            if (std::abs(left[i]) > 0.01f)
                return double(i - first) / rate;
        return -1.0;
    }

    static size_t firstSound(const std::vector<float>& left)
    {
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i] != 0.0f)
                return i;
        return left.size();
    }

    // The echo of one hit: it starts at its time, at `share` of the level the hit sounds at,
    // after a gap and followed by quiet.
    void expectEcho(double echoSeconds, double share)
    {
        const auto left = hitAndRecord(echoSeconds + hitSeconds + 1.0);
        const double hit = levelAt(left, 0.1, 0.2);
        ASSERT_GT(hit, 0.05) << "the hit sounds";
        EXPECT_NEAR(echoStart(left), echoSeconds, 0.01) << "the echo comes at its time";
        EXPECT_NEAR(levelAt(left, echoSeconds + 0.1, 0.2) / hit, share, 0.1 * share) << "at its level";
        EXPECT_LT(levelAt(left, echoSeconds + hitSeconds + 0.1, 0.3), 0.01 * hit) << "and ends with the echo";
    }

    ovra::test::TempFolder folder;
    ovra::PluginSettings settings;
};

// The hit at full level, the echo through a half-wet slot: both at half the pad's level.
TEST_F(PadEchoes, AHostedEchoAfterTheSampleEndedIsHeardAtItsTimeAndLevel)
{
    struct Case
    {
        double echoSeconds;
        bool reportsTail;
    };
    for (const Case c : {Case{0.534, true}, Case{0.961, true}, Case{0.534, false}, Case{0.961, false}})
    {
        SCOPED_TRACE(juce::String(c.echoSeconds) + (c.reportsTail ? " s, tail reported" : " s, no tail reported"));
        auto* effect = hostOnPad(ovra::test::echoFixture(), 0.5);
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(setNumber(*effect, "Time", c.echoSeconds * 1000.0));
        if (!c.reportsTail)
        {
            ASSERT_TRUE(setNormalised(*effect, "Reports tail", 0.0f));
        }
        EXPECT_NEAR(effect->getTailSamples(),
                    (c.reportsTail ? c.echoSeconds : ovra::HostedEffect::unreportedTailSeconds) * engine.getEngineRate(),
                    2.0);
        expectEcho(c.echoSeconds, 1.0);
        engine.padEffectChain(0).setTree({});
        engine.padEffectChain(0).rebuildFromTree();
    }
}

TEST_F(PadEchoes, TheBuiltInDelaysEchoAfterTheSampleEndedIsHeard)
{
    for (const double echoSeconds : {0.534, 0.961, 1.9})
    {
        SCOPED_TRACE(echoSeconds);
        auto slot = ovra::test::makeSlot("delay", 4, 0, 0.5);
        ovra::test::setSlotParam(slot, "mode", 0.0);
        ovra::test::setSlotParam(slot, "time", echoSeconds * 1000.0);
        ovra::test::setSlotParam(slot, "feedback", 0.0);
        setChain(engine.padEffectChain(0), {slot});
        // The delay adds its echo to its input: half of it comes through the half-wet slot.
        expectEcho(echoSeconds, 0.5);
    }
}

TEST_F(PadEchoes, TheSystemsDelayPluginsEchoAfterTheSampleEndedIsHeard)
{
    const juce::File bundle("/usr/lib/vst3/ZamDelay.vst3");
    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a system plug-in without C++ objects behind its interfaces";
#endif
    for (const double echoSeconds : {0.534, 0.961})
    {
        SCOPED_TRACE(echoSeconds);
        auto* effect = hostOnPad(bundle, 0.5);
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(setNumber(*effect, "Time", echoSeconds * 1000.0));
        ASSERT_TRUE(setNormalised(*effect, "Feedback", 0.0f));
        ASSERT_TRUE(setNormalised(*effect, "Dry/Wet", 1.0f));
        // Half-wet in the slot, all wet in the plug-in: the echo at the hit's level.
        expectEcho(echoSeconds, 1.0);
        engine.padEffectChain(0).setTree({});
        engine.padEffectChain(0).rebuildFromTree();
    }
}
} // namespace
