// Hosted plug-ins through the whole processor: an effect on pad A1 and an instrument on A2,
// saved in a project and opened again; a plug-in that crashes, throws or hangs when created
// leaves the program running and its pad's tree untouched.
#include "processor/PluginProcessor.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "hosting/HostedEffect.h"
#include "hosting/HostedInstrument.h"
#include "hosting/PadInstrumentHost.h"
#include "hosting/PluginSettings.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "project/ProjectDocument.h"
#include "support/PluginFixtures.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/QueuedMessages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

namespace
{
// A standalone processor whose settings live in the folder handed in. Rigs built one after the
// other on the same folder share what was saved there. The reopening tests depend on that, since
// they register no plug-in type with their second rig.
struct ProcessorWithPlugins : ovra::test::ProcessorWithOwnSettings
{
    // The base class has already built the processor when this body runs, so the trial limit is in
    // place before a test creates a plug-in. A test that wants a shorter limit sets it again on
    // the finished rig.
    explicit ProcessorWithPlugins(const juce::File& folder)
        : ProcessorWithOwnSettings(folder, "plugins", juce::AudioProcessor::wrapperType_Standalone)
    {
        // A sanitizer build on a loaded machine starts its scanner slowly; a good plug-in
        // answers its trial at once whatever the limit.
        processor->getPluginSettings().creationTrials().setTimeoutMs(60000);
    }

    // Searches the engine's chain for the instance id. Null means either that no such effect is
    // there or that it is not a hosted one, so the polling callers test the pointer before they
    // ask it anything.
    ovra::HostedEffect* effectOn(int pad, int64_t instanceId)
    {
        return dynamic_cast<ovra::HostedEffect*>(
            processor->getEngine().padEffectChain(pad).findEffect(instanceId));
    }

    // Finds the first effect slot in the pad's chain tree. A ValueTree is a shared handle, so
    // nothing is copied here. A chain without a slot gives an invalid tree, which isValid() tells
    // apart.
    juce::ValueTree slotOf(int pad)
    {
        return processor->getEffectsController()
            .findChainTree(ovra::EffectChainTarget::Pad, pad)
            .getChildWithName(ids::effectSlot);
    }

};

// The position of the first table entry with exactly this name, or -1 when there is none. The
// tests use the same number to set the parameter and to read it back.
int parameterNamed(const ovra::Effect& effect, const juce::String& name)
{
    const auto& table = effect.getParameterTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// What a hosted effect and instrument say about themselves, for failure messages.
juce::String describe(ovra::HostedEffect* effect, ovra::HostedInstrument* instrument)
{
    // Either pointer may be null, because a failed wait can end before the effect or the
    // instrument exists. The flags are cast to int so that they print as 0 or 1.
    juce::String text = effect == nullptr ? juce::String("no effect")
                                          : "effect loaded " + juce::String((int)effect->isLoaded()) +
                                                " loading " + juce::String((int)effect->isLoading()) +
                                                " error '" + effect->getErrorText() + "' not found " +
                                                juce::String((int)effect->isNotFound());
    text << "; "
         << (instrument == nullptr
                 ? juce::String("no instrument")
                 : "instrument '" + instrument->statusText() + "' " + instrument->getErrorText());
    return text;
}

// Pumps messages until the document no longer reports a save under way, for 20 seconds at most. A
// true result says that saving has ended, not that it succeeded.
bool waitForDocument(ovra::project::ProjectDocument& document)
{
    return ovra::test::pumpMessagesUntil([&] { return !document.isSaving(); }, 20.0);
}

// Two processors in turn work on one folder: the first builds and saves the project, the second
// opens it and must load both plug-ins again with the gain where it was left.
TEST(PluginProcessorPlugins, AnEffectAndAnInstrumentSurviveSaveAndReopen)
{
    // Declared outside the inner block so that the project and the settings outlast the first
    // processor.
    ovra::test::TempFolder folder;
    const auto project = folder.file("Plugins.ovra");
    const auto gain = ovra::test::describeSafeFixture(ovra::test::gainFixture());
    const auto synth = ovra::test::describeSafeFixture(ovra::test::synthFixture());
    {
        // The block ends this processor's life before the next one is built, so the two are never
        // alive together.
        ProcessorWithPlugins rig(folder.path());
        rig.processor->getPluginSettings().knownPlugins().addType(gain);
        rig.processor->getPluginSettings().knownPlugins().addType(synth);
        rig.processor->getPluginSettings().save(); // as a scan stores what it found
        rig.processor->prepareToPlay(48000.0, 512);

        const auto id = rig.processor->addHostedEffect(ovra::EffectChainTarget::Pad, 0, gain);
        ASSERT_GT(id, 0);
        rig.processor->setPadInstrument(1, synth);
        auto& instruments = rig.processor->getEngine().getInstrumentHost();
        // The calls above return before the plug-ins are ready. The wait covers both, and tests
        // for null first because neither has to be there on the first poll.
        ASSERT_TRUE(ovra::test::pumpMessagesUntil(
            [&]
            {
                auto* effect = rig.effectOn(0, id);
                return effect != nullptr && effect->isLoaded() && instruments.getInstrument(1) != nullptr &&
                       instruments.getInstrument(1)->isLoaded();
            },
            30.0));
        auto* effect = rig.effectOn(0, id);
        const int index = parameterNamed(*effect, "Gain");
        ASSERT_GE(index, 0);
        // Both calls get the same index and the same value, 0.5, which the reopened effect has to
        // report to within 1e-6.
        effect->setValue(index, 0.5f);
        effect->setParameter(index, 0.5f);

        ASSERT_TRUE(rig.processor->getProjectDocument().saveTo(project).ok);
        ASSERT_TRUE(waitForDocument(rig.processor->getProjectDocument()));
        rig.processor->releaseResources();
    }

    ProcessorWithPlugins again(folder.path());
    again.processor->prepareToPlay(48000.0, 512);
    ASSERT_TRUE(again.processor->getProjectDocument().openNow(project).ok);
    // The slot is expected in the tree as soon as the project is open, with its saved state,
    // before the plug-in itself has loaded.
    const auto slot = again.slotOf(0);
    ASSERT_TRUE(slot.isValid());
    EXPECT_TRUE(slot.hasProperty(ids::opaqueState));
    // The id is read from the opened project, so the test doesn't require it to equal the one
    // given out earlier. The inner cast picks var's own 64-bit conversion; int64_t can be a
    // different type from juce::int64 on some platforms.
    const auto id = static_cast<int64_t>(static_cast<juce::int64>(slot.getProperty(ids::effectInstanceId)));
    auto& instruments = again.processor->getEngine().getInstrumentHost();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&]
        {
            auto* effect = again.effectOn(0, id);
            return effect != nullptr && effect->isLoaded() && instruments.getInstrument(1) != nullptr &&
                   instruments.getInstrument(1)->isLoaded();
        },
        120.0))
        << describe(again.effectOn(0, id), instruments.getInstrument(1));
    auto* effect = again.effectOn(0, id);
    EXPECT_NEAR(effect->getParameterValue(parameterNamed(*effect, "Gain")), 0.5f, 1e-6f);
    again.processor->releaseResources();
}

// A knob dragged in a pad instrument's own editor is the user's edit like any other: one step named
// for the parameter, the project marked changed, undo and redo give the plug-in its values, and the
// save holds what was dragged.
TEST(PluginProcessorPlugins, AnInstrumentsEditorDragIsOneStepThatMarksTheProjectAndIsSaved)
{
    ovra::test::TempFolder folder;
    const auto project = folder.file("Instrument.ovra");
    const auto synth = ovra::test::describeSafeFixture(ovra::test::editorSynthFixture());
    constexpr int pad = 2;
    constexpr float dragged = 0.8f;
    {
        ProcessorWithPlugins rig(folder.path());
        rig.processor->getPluginSettings().knownPlugins().addType(synth);
        rig.processor->getPluginSettings().save(); // as a scan stores what it found
        rig.processor->prepareToPlay(48000.0, 512);
        ASSERT_TRUE(rig.processor->setPadInstrument(pad, synth));
        auto& instruments = rig.processor->getEngine().getInstrumentHost();
        ASSERT_TRUE(ovra::test::pumpMessagesUntil(
            [&] { return instruments.getInstrument(pad) != nullptr && instruments.getInstrument(pad)->isLoaded(); },
            60.0));
        auto& document = rig.processor->getProjectDocument();
        // Saving first clears the changed mark, so the mark checked after the drag can't be left
        // over from adding the instrument. It also puts the undragged value in the file, which the
        // second save has to replace.
        ASSERT_TRUE(document.saveTo(project).ok);
        ASSERT_TRUE(waitForDocument(document));
        ASSERT_FALSE(document.isDirty());

        auto* instrument = instruments.getInstrument(pad);
        juce::AudioProcessorParameter* size = nullptr;
        // The parameter is found by name, not by position. The pointer is the instrument's own, so
        // it is used only while this instrument is loaded.
        for (auto* parameter : instrument->getParameters())
            if (parameter != nullptr && parameter->getName(32) == "Size")
                size = parameter;
        ASSERT_NE(size, nullptr);
        // The drag starts from whatever value the plug-in came up with, and the undo check below
        // compares against the same reading.
        const float start = size->getValue();
        auto& undo = rig.processor->getEditHistory().getUndoManager();
        const int steps = undo.getUndoDescriptions().size();

        // The gesture brackets eight notifications, which must be gathered into one undo step.
        // From a start of 0.4, for example, they would send 0.45, 0.5 and so on in steps of 0.05;
        // the eighth lands on 0.8 whatever the start.
        size->beginChangeGesture();
        for (int step = 1; step <= 8; ++step)
            size->setValueNotifyingHost(start + (dragged - start) * static_cast<float>(step) / 8.0f);
        size->endChangeGesture();
        // The undo step turns up only while messages are pumped, so the test waits for its name
        // before it counts.
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return undo.getUndoDescription() == "Set Size"; }, 20.0))
            << undo.getUndoDescription();
        // Delivers whatever is still queued before the count, so that a second step arriving late
        // would be seen.
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(undo.getUndoDescriptions().size(), steps + 1) << "one step for the whole drag";
        EXPECT_TRUE(document.isDirty());

        // The parameter is read straight after undo and again after redo with no pumping between,
        // so both must have restored the value by the time they return.
        ASSERT_TRUE(rig.processor->getEditHistory().undo());
        EXPECT_NEAR(size->getValue(), start, 1.0e-4);
        ASSERT_TRUE(rig.processor->getEditHistory().redo());
        EXPECT_NEAR(size->getValue(), dragged, 1.0e-4);
        // Restoring a value also changes the parameter. Any step recorded in answer to that would
        // arrive here and raise the count above steps + 1.
        ovra::test::deliverQueuedMessages();
        EXPECT_EQ(undo.getUndoDescriptions().size(), steps + 1) << "the host's own restore is no new step";

        ASSERT_TRUE(document.saveTo(project).ok);
        ASSERT_TRUE(waitForDocument(document));
        rig.processor->releaseResources();
    }

    ProcessorWithPlugins again(folder.path());
    again.processor->prepareToPlay(48000.0, 512);
    ASSERT_TRUE(again.processor->getProjectDocument().openNow(project).ok);
    auto& instruments = again.processor->getEngine().getInstrumentHost();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&] { return instruments.getInstrument(pad) != nullptr && instruments.getInstrument(pad)->isLoaded(); },
        120.0))
        << describe(nullptr, instruments.getInstrument(pad));
    // Without this flag the loop would pass silently if the reopened instrument had no parameter
    // called Size.
    bool found = false;
    for (auto* parameter : instruments.getInstrument(pad)->getParameters())
        if (parameter != nullptr && parameter->getName(32) == "Size")
        {
            found = true;
            EXPECT_NEAR(parameter->getValue(), dragged, 1.0e-4);
        }
    EXPECT_TRUE(found);
    again.processor->releaseResources();
}

// Each mode gets a processor of its own and the same slot, apart from the state, which tells the
// plug-in how to misbehave. The load must end with an error text, and the slot's tree must read
// the same afterwards.
TEST(PluginProcessorPlugins, AFaultyPluginOnAPadLeavesTheProgramAndItsTreeIntact)
{
    ovra::test::TempFolder folder;
    const auto faulty = ovra::test::describeSafeFixture(ovra::test::faultyFixture());
    for (const char* mode : {"crash", "throw", "hang"})
    {
        SCOPED_TRACE(mode);
        ProcessorWithPlugins rig(folder.path());
        // The hanging plug-in is given up after 3 s (whatever the reason a trial ends in, the
        // slot reports it and keeps its tree).
        rig.processor->getPluginSettings().creationTrials().setTimeoutMs(3000);
        rig.processor->getPluginSettings().knownPlugins().addType(faulty);
        rig.processor->prepareToPlay(48000.0, 512);

        // The slot as a project file would bring it: the plug-in and a state that misbehaves.
        juce::ValueTree chain(ids::effectChain);
        juce::ValueTree slot(ids::effectSlot);
        // The id 5 is picked by the test, and effectOn(0, 5) finds the live effect by it later.
        slot.setProperty(ids::effectType, "hostedPlugin", nullptr);
        slot.setProperty(ids::effectInstanceId, 5, nullptr);
        // The mode travels inside the opaque state, as Base64 text, so one plug-in description
        // serves for the three modes.
        slot.setProperty(ids::opaqueState, ovra::test::faultyFixtureState(mode).toBase64Encoding(), nullptr);
        juce::ValueTree plugin(ids::hostedPlugin);
        plugin.setProperty(ids::hostedFormatVersion, 1, nullptr);
        plugin.setProperty(ids::pluginUid, faulty.uniqueId, nullptr);
        plugin.setProperty(ids::pluginFormat, "VST3", nullptr);
        plugin.setProperty(ids::pluginName, faulty.name, nullptr);
        plugin.setProperty(ids::pluginManufacturer, faulty.manufacturerName, nullptr);
        plugin.setProperty(ids::pluginFileOrId, faulty.fileOrIdentifier, nullptr);
        slot.appendChild(plugin, nullptr);
        chain.appendChild(slot, nullptr);
        rig.processor->getEffectsController().applyChainState(ovra::EffectChainTarget::Pad, 0, chain);
        // Taken from the processor's tree after the chain was applied, not from the chain built
        // above. Any rewriting done while applying is therefore in both texts and doesn't count as
        // a change.
        const auto before = rig.slotOf(0).toXmlString();

        // Waits for loading to end, whatever the outcome; the checks below decide which it was.
        // The 30 seconds leave ample room for the hanging mode, which is given up after 3.
        ASSERT_TRUE(ovra::test::pumpMessagesUntil(
            [&]
            {
                auto* effect = rig.effectOn(0, 5);
                return effect != nullptr && !effect->isLoading();
            },
            30.0));
        auto* effect = rig.effectOn(0, 5);
        EXPECT_FALSE(effect->isLoaded());
        EXPECT_TRUE(effect->getErrorText().isNotEmpty());

        // Capturing is the step that could overwrite a slot's state. A plug-in that failed to load
        // has none to offer, so the state from the project must stay as it was.
        rig.processor->captureHostedStates();
        EXPECT_EQ(rig.slotOf(0).toXmlString(), before);
        rig.processor->releaseResources();
    }
}
} // namespace
