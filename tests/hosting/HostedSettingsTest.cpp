// A hosted effect's settings in its slot, with the system's zam-plugins (built on a framework
// whose state only takes a value once the plug-in has processed a block): the value of every
// parameter it offers is kept beside its state and wins over a state that lags behind it (a file
// saved so comes back as its values, echoes at their time); a rebuild of the chain from an
// unchanged tree leaves the plug-in's own changes alone, while another state in the slot is given
// to the running plug-in; and what the plug-in changes itself is told once a gesture, what the
// host sets never.
#include "hosting/HostedEffect.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "support/EffectSlotTrees.h"
#include "support/EngineTestRig.h"
#include "support/PluginFixtures.h"
#include "support/SanitizerBuild.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ids = ovra::ids;

namespace
{
constexpr int64_t settingsSlotId = 5;

struct SlotSettings : ovra::test::EngineTestRig
{
    SlotSettings()
        : settings(folder.file("settings-Ovra.settings"))
    {
        ovra::test::trialInProgram(settings.creationTrials());
        engine.padEffectChain(0).setDocumentContext(settings.hostContext());
    }

    static juce::File zam(const char* name)
    {
        return juce::File("/usr/lib/vst3/" + juce::String(name) + ".vst3");
    }

    // A slot of the plug-in, with whatever `fill` adds, as pad 0's chain; the effect once it runs.
    ovra::HostedEffect* host(const juce::File& bundle, const std::function<void(juce::ValueTree&)>& fill = {})
    {
        const auto description = ovra::test::describeSafeFixture(bundle);
        settings.knownPlugins().addType(description);
        auto slot = ovra::test::makeSlot("hostedPlugin", settingsSlotId, 0);
        ovra::hosted::writeDescriptionToTree(slot, description, 1);
        if (fill)
            fill(slot);
        // A new instance: whatever ran in the slot before goes first.
        setChain(engine.padEffectChain(0), {});
        setChain(engine.padEffectChain(0), {slot});
        return waitForEffect();
    }
    ovra::HostedEffect* waitForEffect()
    {
        ovra::HostedEffect* effect = nullptr;
        const bool loaded = ovra::test::pumpMessagesUntil(
            [&]
            {
                effect =
                    dynamic_cast<ovra::HostedEffect*>(engine.padEffectChain(0).findEffect(settingsSlotId));
                return effect != nullptr && !effect->isLoading();
            },
            60.0);
        EXPECT_TRUE(loaded && effect->isLoaded())
            << (effect != nullptr ? effect->getErrorText() : "no effect");
        return loaded && effect->isLoaded() ? effect : nullptr;
    }
    juce::ValueTree slot() { return engine.padEffectChain(0).getTree().getChild(0); }

    ovra::test::TempFolder folder;
    ovra::PluginSettings settings;
};

juce::AudioProcessorParameter* parameterNamed(ovra::HostedEffect& effect, const juce::String& name)
{
    for (auto* parameter : effect.getInstanceIfLoaded()->getParameters())
        if (parameter->getName(64) == name)
            return parameter;
    return nullptr;
}

juce::String idOf(ovra::HostedEffect& effect, const juce::String& name)
{
    for (const auto& descriptor : effect.getPluginParameterTable())
        if (descriptor.name == name)
            return descriptor.id;
    return {};
}

// The normalised value whose text reads as the number (the text rises with the value).
float valueReading(juce::AudioProcessorParameter& parameter, double number)
{
    double low = 0.0, high = 1.0;
    for (int step = 0; step < 40; ++step)
    {
        const double middle = (low + high) * 0.5;
        (parameter.getText(static_cast<float>(middle), 32).getDoubleValue() < number ? low : high) = middle;
    }
    return static_cast<float>(high);
}

double reading(juce::AudioProcessorParameter& parameter)
{
    return parameter.getText(parameter.getValue(), 32).getDoubleValue();
}

// The plug-in's own editor moving a parameter: a gesture through several values.
void dragInEditor(juce::AudioProcessorParameter& parameter, float to)
{
    const float from = parameter.getValue();
    parameter.beginChangeGesture();
    for (int step = 1; step <= 5; ++step)
        parameter.setValueNotifyingHost(from + (to - from) * static_cast<float>(step) / 5.0f);
    parameter.endChangeGesture();
}

// Also in the address sanitizer's build, whose checks the system plug-ins (no C++ objects behind
// their interfaces) do not pass.
bool skipWithoutZam()
{
    return ovra::test::addressSanitized || !SlotSettings::zam("ZamDelay").exists() ||
           !SlotSettings::zam("ZamGEQ31").exists();
}
} // namespace

// A file whose slot holds a state taken when Time was 160 ms and, beside it, the value the knob
// then set (53.3 ms): the echo of a short hit comes 53 ms later, not 160.
TEST_F(SlotSettings, AStateThatLagsBehindItsValuesComesBackAsTheValues)
{
    if (skipWithoutZam())
        GTEST_SKIP() << "zam-plugins is not installed or cannot run in this build";
    auto* fresh = host(zam("ZamDelay"));
    ASSERT_NE(fresh, nullptr);
    const auto staleState = fresh->getStateBlob().toBase64Encoding();
    auto* time = parameterNamed(*fresh, "Time");
    ASSERT_NE(time, nullptr);
    ASSERT_NEAR(reading(*time), 160.0, 0.5);
    const auto keys =
        std::vector<std::pair<juce::String, float>>{{idOf(*fresh, "Time"), valueReading(*time, 53.3)},
                                                    {idOf(*fresh, "Dry/Wet"), 1.0f},
                                                    {idOf(*fresh, "Feedback"), 0.0f}};

    auto* effect = host(zam("ZamDelay"),
                        [&](juce::ValueTree& slot)
                        {
                            slot.setProperty(ids::opaqueState, staleState, nullptr);
                            for (const auto& [key, value] : keys)
                                ovra::test::setSlotParam(slot, key, value);
                        });
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(reading(*parameterNamed(*effect, "Time")), 53.3, 0.5);

    const int hit = static_cast<int>(0.01 * engine.getEngineRate());
    giveConstantSound(0, "test:click", 0.5f, hit);
    std::vector<float> left;
    juce::AudioBuffer<float> buffer(2, blockSize);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    while (left.size() < static_cast<size_t>(0.5 * engine.getEngineRate()))
    {
        render(buffer);
        intents.pending.clear();
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
    }
    size_t first = 0;
    while (first < left.size() && left[first] == 0.0f)
        ++first;
    size_t echo = first + static_cast<size_t>(hit) + static_cast<size_t>(0.005 * engine.getEngineRate());
    while (echo < left.size() && std::abs(left[echo]) < 0.01f)
        ++echo;
    EXPECT_NEAR(static_cast<double>(echo - first) / engine.getEngineRate(), 0.0533, 0.003)
        << "the echo comes at the value's time";
}

// The chain is rebuilt from its tree whenever it changes elsewhere; the tree still says 160 ms.
TEST_F(SlotSettings, ARebuildFromAnUnchangedTreeLeavesThePlugInsOwnChangesAlone)
{
    if (skipWithoutZam())
        GTEST_SKIP() << "zam-plugins is not installed or cannot run in this build";
    auto* probe = host(zam("ZamDelay"));
    ASSERT_NE(probe, nullptr);
    const auto timeId = idOf(*probe, "Time");
    const float defaultTime = parameterNamed(*probe, "Time")->getValue();
    auto* effect = host(zam("ZamDelay"),
                        [&](juce::ValueTree& slot) { ovra::test::setSlotParam(slot, timeId, defaultTime); });
    ASSERT_NE(effect, nullptr);
    auto* time = parameterNamed(*effect, "Time");
    const float edited = valueReading(*time, 700.0);
    dragInEditor(*time, edited);

    engine.padEffectChain(0).rebuildFromTree();
    EXPECT_EQ(engine.padEffectChain(0).findEffect(settingsSlotId), effect);
    EXPECT_FLOAT_EQ(time->getValue(), edited) << "the plug-in keeps what its editor set";
}

// An undo, a stored mix or a preset puts another state into the slot: the running plug-in takes
// it (and the values beside it), without being made anew.
TEST_F(SlotSettings, AnotherStateInTheSlotIsGivenToTheRunningPlugIn)
{
    if (skipWithoutZam())
        GTEST_SKIP() << "zam-plugins is not installed or cannot run in this build";
    auto* effect = host(zam("ZamDelay"));
    ASSERT_NE(effect, nullptr);
    const auto serial = effect->getInstanceSerial();
    auto* time = parameterNamed(*effect, "Time");
    const float kept = valueReading(*time, 420.0);
    dragInEditor(*time, kept);
    auto other = slot().createCopy();
    ASSERT_TRUE(effect->writeSettings(other));
    EXPECT_TRUE(
        other.getChildWithName(ids::effectParams).hasProperty(juce::Identifier(idOf(*effect, "Time"))));

    dragInEditor(*time, valueReading(*time, 900.0));
    auto held = slot();
    ASSERT_TRUE(effect->captureSettings(held));
    held.copyPropertiesAndChildrenFrom(other, nullptr);
    engine.padEffectChain(0).rebuildFromTree();
    EXPECT_EQ(effect->getInstanceSerial(), serial) << "the same instance";
    EXPECT_NEAR(reading(*time), 420.0, 1.0);
}

// An equaliser of 31 bands offers more parameters than the plate exposes: a band beyond them,
// moved in its editor, is written beside the state and comes back, though the plug-in has not
// processed a block since.
TEST_F(SlotSettings, EveryValueThePlugInOffersIsWrittenAndComesBack)
{
    if (skipWithoutZam())
        GTEST_SKIP() << "zam-plugins is not installed or cannot run in this build";
    auto* effect = host(zam("ZamGEQ31"));
    ASSERT_NE(effect, nullptr);
    auto* band = parameterNamed(*effect, "5017Hz");
    ASSERT_NE(band, nullptr);
    bool exposed = false;
    for (int i = 0; i < effect->getExposedCount(); ++i)
        exposed = exposed || effect->getParameterTable()[static_cast<size_t>(i)].name == "5017Hz";
    ASSERT_FALSE(exposed) << "the band lies beyond the exposed parameters";
    const float cut = valueReading(*band, -9.0);
    dragInEditor(*band, cut);

    auto written = slot().createCopy();
    ASSERT_TRUE(effect->writeSettings(written));
    auto* again = host(zam("ZamGEQ31"),
                       [&](juce::ValueTree& slot) { slot.copyPropertiesAndChildrenFrom(written, nullptr); });
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(reading(*parameterNamed(*again, "5017Hz")), -9.0, 0.1);
}

// What the plug-in changes itself is told once a gesture, named for the parameter, and only when
// its settings differ from what the slot last recorded; what the host sets (a value, a state) is
// never told. Messages already queued are delivered before each look.
TEST_F(SlotSettings, ThePlugInsOwnChangesAreToldOnceAGestureAndTheHostsNever)
{
    if (skipWithoutZam())
        GTEST_SKIP() << "zam-plugins is not installed or cannot run in this build";
    auto* effect = host(zam("ZamDelay"));
    ASSERT_NE(effect, nullptr);
    // As the effects controller does: each told change becomes what the slot holds.
    std::vector<juce::String> told;
    effect->setSettingsChangedCallback(
        [&](const juce::String& step)
        {
            told.push_back(step);
            auto held = slot();
            effect->captureSettings(held);
        });
    auto* time = parameterNamed(*effect, "Time");
    auto* feedback = parameterNamed(*effect, "Feedback");

    dragInEditor(*time, valueReading(*time, 300.0));
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(told, std::vector<juce::String>{"Set Time"});

    // Without a gesture: one change, one report.
    feedback->setValueNotifyingHost(0.4f);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(told, (std::vector<juce::String>{"Set Time", "Set Feedback"}));

    // A gesture that ends where it began changes nothing.
    feedback->beginChangeGesture();
    feedback->setValueNotifyingHost(0.9f);
    feedback->setValueNotifyingHost(0.4f);
    feedback->endChangeGesture();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(told.size(), 2u);

    // The host's own: a knob's value, and another state in the slot.
    auto other = slot().createCopy();
    const int timeIndex = [&]
    {
        for (int i = 0; i < effect->getExposedCount(); ++i)
            if (effect->getParameterTable()[static_cast<size_t>(i)].name == "Time")
                return i;
        return -1;
    }();
    ASSERT_GE(timeIndex, 0);
    effect->setValue(timeIndex, 0.5f);
    effect->setParameter(timeIndex, 0.5f);
    auto held = slot();
    ASSERT_TRUE(effect->captureSettings(held));
    held.copyPropertiesAndChildrenFrom(other, nullptr);
    engine.padEffectChain(0).rebuildFromTree();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(told.size(), 2u) << told.back();
}
