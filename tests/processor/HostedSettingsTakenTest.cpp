// A hosted plug-in's settings, however they were changed (its knob on the plate, its own
// parameter as its editor sets it, a parameter driven from MIDI or the host), are what every way
// of taking the project's state keeps (save and reopen, autosave and recovery, a stored mix, a
// chain preset, the processor's state in its host): the plug-in's value comes back, and so does
// the sound of the pad it plays on. With a plug-in built on another framework than ours, whose
// state lags behind its parameters until it has processed a block (the system's compressor), and
// with our own gain fixture.
#include "processor/PluginProcessor.h"

#include "effectcontrol/EffectsController.h"
#include "effects/EffectChain.h"
#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "hosting/HostedEffect.h"
#include "hosting/PluginSettings.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixApplyCommand.h"
#include "model/MixDefineCommand.h"
#include "processor/settings/EffectPresetStore.h"
#include "project/AutosaveController.h"
#include "project/ProjectDocument.h"
#include "support/PluginFixtures.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/SanitizerBuild.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using ovra::EffectChainTarget;

namespace
{
constexpr int settingsPad = 0;
constexpr int settingsBlock = 512;

enum class SettingsChange
{
    plate,      // the plate's knob: live moves, then the committed value
    editor,     // the plug-in's own parameter, as its editor sets it, within a gesture
    automation, // the control target MIDI bindings and the host's macros drive
};

enum class StateTake
{
    saveAndReopen,
    autosaveAndRecover,
    storedMix,
    chainPreset,
    hostState,
};

const char* changeName(SettingsChange change)
{
    switch (change)
    {
        case SettingsChange::plate:
            return "plate knob";
        case SettingsChange::editor:
            return "its editor";
        case SettingsChange::automation:
            return "MIDI or host";
    }
    return "";
}

struct HostedCase
{
    const char* name;
    juce::File bundle;
    const char* parameter;
    double setTo;     // in the plug-in's own units, as its text reads
    double otherwise; // a second value a stored mix or preset is recalled over
};

std::vector<HostedCase> hostedCases()
{
    // The system plug-ins have no C++ objects behind their interfaces, which the address
    // sanitizer's checks expect: that build takes the in-tree fixture alone.
    if constexpr (ovra::test::addressSanitized)
        return {{"OvraTestGain", ovra::test::gainFixture(), "Gain", 0.25, 1.0}};
    // The equaliser's first band sits at the tone's 500 Hz.
    return {{"ZamCompX2", juce::File("/usr/lib/vst3/ZamCompX2.vst3"), "Threshold", -31.5, 0.0},
            {"ZamEQ2", juce::File("/usr/lib/vst3/ZamEQ2.vst3"), "Boost/Cut 1", -28.0, 0.0},
            {"OvraTestGain", ovra::test::gainFixture(), "Gain", 0.25, 1.0}};
}

struct TakenSettingsRig : ovra::test::ProcessorWithOwnSettings
{
    explicit TakenSettingsRig(const juce::File& folder)
        : ProcessorWithOwnSettings(folder, "settings", juce::AudioProcessor::wrapperType_Standalone)
    {
        processor->getPluginSettings().creationTrials().setTimeoutMs(60000);
        // The stock kit would fill the other pads while the test edits, and its load is no edit.
        processor->cancelPendingStockKitLoad();
        processor->prepareToPlay(48000.0, settingsBlock);
    }
    ~TakenSettingsRig() { processor->releaseResources(); }

    ovra::EffectsController& effects() { return processor->getEffectsController(); }
    ovra::project::ProjectDocument& document() { return processor->getProjectDocument(); }
    juce::String lastStep() { return processor->getEditHistory().getUndoManager().getUndoDescription(); }

    // A 500 Hz tone of 0.4 s at half scale on the pad.
    void giveTone()
    {
        auto& engine = processor->getEngine();
        const double rate = engine.getEngineSettings().machineRate;
        const int samples = static_cast<int>(0.4 * rate);
        auto sound = std::make_unique<juce::AudioBuffer<float>>(1, samples);
        for (int i = 0; i < samples; ++i)
            sound->setSample(
                0, i,
                0.5f * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * 500.0 * i / rate)));
        ASSERT_TRUE(engine.getSampleCache().insertProcessed("test:tone", sound, rate).ok);
        processor->getPadManager().padParameters(settingsPad).resetSampleInfo("test:tone");
    }

    // The pad's chain's first slot, once its plug-in runs.
    ovra::HostedEffect* hosted()
    {
        const auto slot = effects().findSlotAt(EffectChainTarget::Pad, settingsPad, 0);
        if (!slot.isValid())
            return nullptr;
        const auto id =
            static_cast<int64_t>(static_cast<juce::int64>(slot.getProperty(ovra::ids::effectInstanceId)));
        auto* effect = dynamic_cast<ovra::HostedEffect*>(
            effects().findRunningEffect(EffectChainTarget::Pad, settingsPad, id));
        return effect != nullptr && effect->isLoaded() ? effect : nullptr;
    }
    ovra::HostedEffect* waitForPlugin()
    {
        ovra::HostedEffect* found = nullptr;
        ovra::test::pumpMessagesUntil([&] { return (found = hosted()) != nullptr; }, 60.0);
        return found;
    }

    ovra::HostedEffect* host(const juce::PluginDescription& plugin)
    {
        processor->getPluginSettings().knownPlugins().addType(plugin);
        processor->getPluginSettings().save();
        if (effects().addHostedEffect(EffectChainTarget::Pad, settingsPad, plugin, -1) == 0)
            return nullptr;
        return waitForPlugin();
    }

    bool save(const juce::File& file)
    {
        return document().saveTo(file).ok &&
               ovra::test::pumpMessagesUntil([&] { return !document().isSaving(); }, 60.0);
    }

    struct Level
    {
        double rms = 0.0;
        float peak = 0.0f;
    };

    // The pad's sound through its chain, once the plug-in has settled: root mean square and peak.
    Level padLevel()
    {
        juce::AudioBuffer<float> block(2, settingsBlock);
        juce::MidiBuffer midi;
        // Whatever still rings from before goes first.
        for (int i = 0; i < 40; ++i)
            processor->processBlock(block, midi);
        processor->getEngine().triggerPad(settingsPad, 1.0f);
        double sum = 0.0;
        int count = 0;
        Level level;
        for (int b = 0; b < 30; ++b)
        {
            processor->processBlock(block, midi);
            if (b < 10)
                continue;
            level.peak = std::max(level.peak, block.getMagnitude(0, 0, settingsBlock));
            for (int i = 0; i < settingsBlock; ++i)
                sum += static_cast<double>(block.getSample(0, i)) * block.getSample(0, i);
            count += settingsBlock;
        }
        level.rms = std::sqrt(sum / std::max(1, count));
        return level;
    }
};

int exposedParameterNamed(const ovra::HostedEffect& effect, const juce::String& name)
{
    const auto& table = effect.getParameterTable();
    for (int i = 0; i < effect.getExposedCount(); ++i)
        if (table[static_cast<size_t>(i)].name == name)
            return i;
    return -1;
}

juce::AudioProcessorParameter* pluginParameterNamed(ovra::HostedEffect& effect, const juce::String& name)
{
    const int i = exposedParameterNamed(effect, name);
    return i < 0 ? nullptr : effect.getInstanceIfLoaded()->getParameters()[effect.getExposedIndex(i)];
}

// The normalised value whose text reads as the number (the plug-in's text rises with its value).
float normalisedForNumber(juce::AudioProcessorParameter& parameter, double number)
{
    double low = 0.0, high = 1.0;
    for (int step = 0; step < 40; ++step)
    {
        const double middle = (low + high) * 0.5;
        (parameter.getText(static_cast<float>(middle), 32).getDoubleValue() < number ? low : high) = middle;
    }
    return static_cast<float>(high);
}

// Changes the parameter one way; false (with a failure) when that way is not there.
bool changeSettings(TakenSettingsRig& rig, SettingsChange way, const juce::String& parameterName, float value)
{
    auto* effect = rig.hosted();
    if (effect == nullptr)
        return false;
    const int index = exposedParameterNamed(*effect, parameterName);
    if (index < 0)
        return false;
    const auto key = effect->getParameterTable()[static_cast<size_t>(index)].id;
    const auto id = effect->getInstanceId();
    switch (way)
    {
        case SettingsChange::plate:
            rig.effects().setParamLive(EffectChainTarget::Pad, settingsPad, id, key, 0.5f * value);
            rig.effects().setParamLive(EffectChainTarget::Pad, settingsPad, id, key, value);
            rig.effects().setParam(EffectChainTarget::Pad, settingsPad, id, key, value);
            return true;
        case SettingsChange::editor:
        {
            auto* parameter = pluginParameterNamed(*effect, parameterName);
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(0.5f * value);
            parameter->setValueNotifyingHost(value);
            parameter->endChangeGesture();
            // One undo step for the whole gesture, named for the parameter.
            const auto wanted = "Set " + parameterName;
            EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.lastStep() == wanted; }, 20.0))
                << rig.lastStep();
            return true;
        }
        case SettingsChange::automation:
        {
            const auto* control = rig.processor->getControlRegistry().find(
                ovra::ControlAddress::stable("fx." + juce::String(static_cast<juce::int64>(id)), key));
            EXPECT_NE(control, nullptr);
            if (control == nullptr || !control->setter)
                return false;
            control->setter(0.5f * value);
            control->setter(value);
            return true;
        }
    }
    return false;
}

float hostedValueOf(TakenSettingsRig& rig, const juce::String& parameterName)
{
    auto* effect = rig.hosted();
    auto* parameter = effect != nullptr ? pluginParameterNamed(*effect, parameterName) : nullptr;
    return parameter != nullptr ? parameter->getValue() : -1.0f;
}

struct TakenOutcome
{
    using Level = TakenSettingsRig::Level;
    float valueBefore = 0.0f;
    Level levelBefore;
    float valueAfter = -1.0f;
    Level levelAfter;
    Level levelOtherwise; // with the other value, or as the plug-in starts
};

// One case: a project with the plug-in on the pad (saved, so that what follows is a change of
// an open project), the parameter set one way, the state taken and brought back one way.
TakenOutcome runTakenCase(const juce::File& folder, const HostedCase& plugin, SettingsChange way,
                          StateTake take)
{
    TakenOutcome outcome;
    const auto description = ovra::test::describeSafeFixture(plugin.bundle);
    const auto file = folder.getChildFile("Settings.ovra");
    file.deleteFile();
    auto rig = std::make_unique<TakenSettingsRig>(folder);
    rig->giveTone();
    auto* effect = rig->host(description);
    EXPECT_NE(effect, nullptr) << plugin.name << " did not load";
    if (effect == nullptr)
        return outcome;
    auto* parameter = pluginParameterNamed(*effect, plugin.parameter);
    EXPECT_NE(parameter, nullptr);
    if (parameter == nullptr)
        return outcome;
    const float wanted = normalisedForNumber(*parameter, plugin.setTo);
    const float other = normalisedForNumber(*parameter, plugin.otherwise);
    outcome.levelOtherwise = rig->padLevel();
    EXPECT_TRUE(rig->save(file));
    EXPECT_FALSE(rig->document().isDirty());

    EXPECT_TRUE(changeSettings(*rig, way, plugin.parameter, wanted));
    EXPECT_TRUE(rig->document().isDirty()) << "the change marks the project changed";
    outcome.valueBefore = hostedValueOf(*rig, plugin.parameter);

    // The state is taken before the pad plays again: a plug-in that only takes a value into its
    // state once it has processed a block has not processed one since the change.
    auto& p = *rig->processor;
    juce::MemoryBlock hostState;
    const auto recovered = folder.getChildFile("Recovered.ovra");
    int mixId = 0;
    switch (take)
    {
        case StateTake::saveAndReopen:
            EXPECT_TRUE(rig->save(file));
            break;
        case StateTake::autosaveAndRecover:
        {
            auto& autosave = p.getAutosave();
            EXPECT_TRUE(autosave.snapshotNow());
            EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return !rig->document().isAutosaving(); }, 60.0));
            EXPECT_TRUE(autosave.currentSnapshot().existsAsFile());
            // A copy, as a run that ended leaves it for the next.
            EXPECT_TRUE(autosave.currentSnapshot().copyFileTo(recovered));
            break;
        }
        case StateTake::storedMix:
        {
            auto define = ovra::MixDefineCommand::create(&p.getStoredMixes(), &p.getPadManager(),
                                                         &p.getSequencerState(), &rig->effects(),
                                                         &p.getMixerGroups(), &p.getMasterStrip());
            auto* defined = define.get();
            EXPECT_TRUE(p.getEditHistory().perform(define.release(), -1, "Define Mix"));
            mixId = defined->mixTree().getProperty(ovra::ids::mixId);
            break;
        }
        case StateTake::chainPreset:
            EXPECT_TRUE(rig->effects().saveChainPreset("Kept", EffectChainTarget::Pad, settingsPad));
            break;
        case StateTake::hostState:
            p.getStateInformation(hostState);
            break;
    }
    outcome.levelBefore = rig->padLevel();

    switch (take)
    {
        case StateTake::saveAndReopen:
            rig.reset();
            rig = std::make_unique<TakenSettingsRig>(folder);
            EXPECT_TRUE(rig->document().openNow(file).ok);
            break;
        case StateTake::autosaveAndRecover:
            rig.reset();
            rig = std::make_unique<TakenSettingsRig>(folder);
            EXPECT_TRUE(rig->document().recoverSnapshot(recovered, {}).ok);
            break;
        case StateTake::storedMix:
        {
            EXPECT_TRUE(changeSettings(*rig, way, plugin.parameter, other));
            outcome.levelOtherwise = rig->padLevel();
            auto apply = ovra::MixApplyCommand::create(&p.getStoredMixes(), &p.getPadManager(),
                                                       &p.getSequencerState(), mixId, &rig->effects(),
                                                       &p.getMixerGroups(), &p.getMasterStrip());
            EXPECT_NE(apply, nullptr);
            if (apply != nullptr)
            {
                EXPECT_TRUE(p.getEditHistory().perform(apply.release(), -1, "Apply Mix"));
            }
            break;
        }
        case StateTake::chainPreset:
            EXPECT_TRUE(changeSettings(*rig, way, plugin.parameter, other));
            outcome.levelOtherwise = rig->padLevel();
            rig->effects().applyChainPreset(EffectChainTarget::Pad, settingsPad,
                                            rig->effects().presetStore().findChainPreset("Kept"));
            break;
        case StateTake::hostState:
            rig.reset();
            rig = std::make_unique<TakenSettingsRig>(folder);
            rig->processor->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
            ovra::test::pumpMessagesUntil([&] { return !rig->document().isLoading(); }, 30.0);
            break;
    }

    EXPECT_NE(rig->waitForPlugin(), nullptr) << "the plug-in runs again";
    outcome.valueAfter = hostedValueOf(*rig, plugin.parameter);
    outcome.levelAfter = rig->padLevel();
    return outcome;
}

void expectSettingsKept(StateTake take, const char* takeName)
{
    ovra::test::TempFolder folder;
    for (const auto& plugin : hostedCases())
    {
        if (!plugin.bundle.exists())
        {
            ADD_FAILURE() << plugin.name << " is not installed";
            continue;
        }
        for (const auto way : {SettingsChange::plate, SettingsChange::editor, SettingsChange::automation})
        {
            SCOPED_TRACE(juce::String(plugin.name) + ", " + changeName(way) + ", " + takeName);
            const auto outcome = runTakenCase(folder.path(), plugin, way, take);
            const auto text = [](const TakenOutcome::Level& level)
            { return "peak " + juce::String(level.peak, 4) + " rms " + juce::String(level.rms, 4); };
            ::testing::Test::RecordProperty(
                (juce::String(plugin.name) + " / " + changeName(way) + " / " + takeName).toStdString(),
                ("before: " + text(outcome.levelBefore) + "; after: " + text(outcome.levelAfter) +
                 "; otherwise: " + text(outcome.levelOtherwise))
                    .toStdString());
            EXPECT_NEAR(outcome.valueAfter, outcome.valueBefore, 1.0e-4) << "the plug-in's value comes back";
            EXPECT_NEAR(outcome.levelAfter.rms, outcome.levelBefore.rms, 0.02 * outcome.levelBefore.rms)
                << "and its sound";
            EXPECT_GT(std::abs(outcome.levelOtherwise.rms - outcome.levelBefore.rms),
                      0.2 * outcome.levelBefore.rms)
                << "the value is heard";
        }
    }
}
} // namespace

TEST(HostedSettingsTaken, ASaveAndReopenKeepsThemHoweverTheyWereChanged)
{
    expectSettingsKept(StateTake::saveAndReopen, "save and reopen");
}

TEST(HostedSettingsTaken, AnAutosaveAndItsRecoveryKeepThemHoweverTheyWereChanged)
{
    expectSettingsKept(StateTake::autosaveAndRecover, "autosave and recover");
}

TEST(HostedSettingsTaken, AStoredMixBringsThemBackHoweverTheyWereChanged)
{
    expectSettingsKept(StateTake::storedMix, "stored mix");
}

TEST(HostedSettingsTaken, AChainPresetBringsThemBackHoweverTheyWereChanged)
{
    expectSettingsKept(StateTake::chainPreset, "chain preset");
}

TEST(HostedSettingsTaken, TheHostsStateKeepsThemHoweverTheyWereChanged)
{
    expectSettingsKept(StateTake::hostState, "host state");
}

// A drag in the plug-in's own editor is one undo step named for the parameter ("Set Time", as a
// built-in says "Set ceiling"); undo gives the plug-in its value back, and its sound, and redo the
// dragged one.
TEST(HostedSettingsSteps, AnEditorDragIsOneStepNamedForItsParameterAndUndoAndRedoGiveItsValues)
{
    ovra::test::TempFolder folder;
    for (const auto& plugin : hostedCases())
    {
        if (!plugin.bundle.exists())
        {
            ADD_FAILURE() << plugin.name << " is not installed";
            continue;
        }
        SCOPED_TRACE(plugin.name);
        TakenSettingsRig rig(folder.path());
        rig.giveTone();
        auto* effect = rig.host(ovra::test::describeSafeFixture(plugin.bundle));
        ASSERT_NE(effect, nullptr);
        auto* parameter = pluginParameterNamed(*effect, plugin.parameter);
        ASSERT_NE(parameter, nullptr);
        const float start = parameter->getValue();
        const auto startLevel = rig.padLevel();
        const float dragged = normalisedForNumber(*parameter, plugin.setTo);
        auto& undo = rig.processor->getEditHistory().getUndoManager();
        const int steps = undo.getUndoDescriptions().size();

        parameter->beginChangeGesture();
        for (int step = 1; step <= 8; ++step)
            parameter->setValueNotifyingHost(start + (dragged - start) * static_cast<float>(step) / 8.0f);
        parameter->endChangeGesture();
        const auto name = "Set " + juce::String(plugin.parameter);
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.lastStep() == name; }, 20.0))
            << rig.lastStep();
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(undo.getUndoDescriptions().size(), steps + 1) << "one step for the whole drag";
        const auto draggedLevel = rig.padLevel();
        EXPECT_GT(std::abs(draggedLevel.rms - startLevel.rms), 0.2 * startLevel.rms);

        ASSERT_TRUE(rig.processor->getEditHistory().undo());
        EXPECT_NEAR(parameter->getValue(), start, 1.0e-4);
        EXPECT_NEAR(rig.padLevel().rms, startLevel.rms, 0.02 * startLevel.rms);
        ASSERT_TRUE(rig.processor->getEditHistory().redo());
        EXPECT_NEAR(parameter->getValue(), dragged, 1.0e-4);
        EXPECT_NEAR(rig.padLevel().rms, draggedLevel.rms, 0.02 * draggedLevel.rms);
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(undo.getUndoDescriptions().size(), steps + 1)
            << "what undo and redo give the plug-in is no step";
    }
}

// The plate's knob names its step for the parameter too, not for the id the plug-in gives it.
TEST(HostedSettingsSteps, APlateKnobStepIsNamedForItsParameter)
{
    if constexpr (ovra::test::addressSanitized)
    {
        GTEST_SKIP() << "a system plug-in without C++ objects behind its interfaces";
    }
    const auto bundle = juce::File("/usr/lib/vst3/ZamDelay.vst3");
    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";
    ovra::test::TempFolder folder;
    TakenSettingsRig rig(folder.path());
    auto* effect = rig.host(ovra::test::describeSafeFixture(bundle));
    ASSERT_NE(effect, nullptr);
    const int time = exposedParameterNamed(*effect, "Time");
    ASSERT_GE(time, 0);
    const auto key = effect->getParameterTable()[static_cast<size_t>(time)].id;
    EXPECT_NE(key, "Time") << "the plug-in's id is a number";
    rig.effects().setParamLive(EffectChainTarget::Pad, settingsPad, effect->getInstanceId(), key, 0.3f);
    rig.effects().setParam(EffectChainTarget::Pad, settingsPad, effect->getInstanceId(), key, 0.3f);
    EXPECT_EQ(rig.lastStep(), "Set Time");
}

// A value MIDI or the host sets is saved with the plug-in's state: the project has changed,
// though no undo step records it (as for the built-in effects' values).
TEST(HostedSettingsSteps, AValueFromMidiOrTheHostMarksTheProjectWithoutAStep)
{
    ovra::test::TempFolder folder;
    TakenSettingsRig rig(folder.path());
    auto* effect = rig.host(ovra::test::describeSafeFixture(ovra::test::gainFixture()));
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(rig.save(folder.file("Marked.ovra")));
    ASSERT_FALSE(rig.document().isDirty());
    const int steps = rig.processor->getEditHistory().getUndoManager().getUndoDescriptions().size();
    ASSERT_TRUE(changeSettings(rig, SettingsChange::automation, "Gain", 0.4f));
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(rig.document().isDirty());
    EXPECT_EQ(rig.processor->getEditHistory().getUndoManager().getUndoDescriptions().size(), steps);
}
