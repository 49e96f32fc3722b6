/*
 * Checks the parameters a plug-in host sees, a master volume, a swing and 64 Macros, and the map
 * that ties each Macro to a control of the project. runHostSlotSync is the step that moves values
 * both ways between parameters and targets, so the tests change one side, run it and look at the
 * other. mapMacroTargets edits the map as undoable batches, which are followed through undo, redo,
 * saving and reopening. The last tests record on which thread the host is called and when gestures
 * begin and end.
 */
#include "processor/PluginProcessor.h"

#include "controls/HostSlots.h"
#include "effectcontrol/EffectsController.h"
#include "model/EffectChainTarget.h"
#include "model/HostParams.h"
#include "model/Identifiers.h"
#include "processor/HostValueCourier.h"
#include "project/ProjectDocument.h"
#include "project/StateJson.h"
#include "support/EffectSlotTrees.h"
#include "support/FrameworksOwnThread.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/TestControlTargets.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using ovra::HostSlotMappingChange;
using ovra::PluginProcessor;
namespace ids = ovra::ids;

namespace
{
// What the host hears from the processor.
struct HostEar : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        values.emplace_back(index, value);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Counts just the notices that names or other parameter details changed, so a renamed
        // Macro can be told from other changes.
        if (details.parameterInfoChanged)
            ++infoChanges;
    }
    std::vector<std::pair<int, float>> values;
    int infoChanges = 0;
};

// Every call the host hears of its parameters, with the thread it came on.
struct HostCallLog : juce::AudioProcessorListener
{
    enum class Call
    {
        value,
        gestureBegin,
        gestureEnd
    };
    struct Heard
    {
        Call call;
        int index;
        std::thread::id thread;
        bool onMessageThread;
    };

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        hear(Call::value, index);
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        hear(Call::gestureBegin, index);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        hear(Call::gestureEnd, index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    // May run on the courier's thread while the test's thread reads the log, so the push is done
    // under the lock. The thread is noted here, inside the call, because it cannot be learnt
    // afterwards.
    void hear(Call call, int index)
    {
        const std::scoped_lock guard(lock);
        heard.push_back({call, index, std::this_thread::get_id(), juce::MessageManager::existsAndIsCurrentThread()});
    }
    // Hands over the calls and leaves the log empty, so each check sees what came since the last
    // one.
    std::vector<Heard> taken()
    {
        const std::scoped_lock guard(lock);
        return std::exchange(heard, {});
    }

    std::mutex lock;
    std::vector<Heard> heard;
};

// The hostParams node of the project.json inside a saved project file.
juce::ValueTree savedHostParams(const juce::File& file)
{
    juce::ZipFile zip(file);
    // A missing entry gives index -1, for which the zip returns no stream; the caller then gets an
    // invalid tree, as it does for text that does not parse.
    const int index = zip.getIndexOfFileName("project.json");
    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(index));
    if (stream == nullptr)
        return {};
    juce::var json;
    if (ovra::project::parseJsonText(stream->readEntireStreamAsString(), json).failed())
        return {};
    return ovra::project::treeFromVar(json.getProperty("state", {})).getChildWithName(ids::hostParams);
}

juce::String savedTarget(const juce::ValueTree& hostParams, int slot)
{
    // A slot with no target reads as "/". A missing node would read the same, because an invalid
    // tree yields empty properties.
    const auto child = ovra::HostParams::findSlot(hostParams, slot);
    return child.getProperty(ids::instanceId).toString() + "/" + child.getProperty(ids::paramKey).toString();
}

// Describes one change for a batch. The slot is the Macro's number from 1, not the host's
// parameter index, and an empty scope and id clear the Macro.
HostSlotMappingChange mapTo(int slot, const juce::String& scope, const juce::String& id, float value = 0.0f)
{
    HostSlotMappingChange change;
    change.slot = slot;
    change.newScope = scope;
    change.newId = id;
    change.newValue = value;
    return change;
}

struct PluginProcessorHostSlotsTest : testing::Test
{
    PluginProcessorHostSlotsTest()
    {
        processor.addListener(&ear);
        auto& registry = processor.getControlRegistry();
        // Pads 1 to 4 get test targets at the addresses the default map gives Macros 1 to 4, so
        // pitch[n] is what Macro n + 1 reads and writes.
        for (int pad = 0; pad < 4; ++pad)
            registry.registerControl(ovra::test::testTargetOn(pitch[static_cast<size_t>(pad)],
                                                              ovra::padScope(pad), "pitch",
                                                              "Pad " + juce::String(pad + 1) + " Pitch"));
        // The slots take the time from seconds, so a test decides when an open gesture is old
        // enough to end, without waiting.
        slots().clock = [this] { return seconds; };
    }
    ~PluginProcessorHostSlotsTest() override { processor.removeListener(&ear); }

    ovra::HostSlots& slots() { return *processor.getHostSlots(); }
    // The host hears the test's targets once, and the gestures that told it end.
    void settle()
    {
        // The first sync may open gestures for the values it reports; the second, one second later
        // on the test's clock, ends them.
        processor.runHostSlotSync();
        seconds += 1.0;
        processor.runHostSlotSync();
    }
    // Indexes the host's list: 0 is the master volume, 1 the swing, and Macro n sits at n + 1.
    juce::AudioProcessorParameter& parameter(int slot) { return *processor.getParameters()[slot]; }

    // The members up to ear are declared before the processor so that they outlive it: its
    // registry holds targets on pitch, and the slots' clock reads seconds.
    std::array<float, 4> pitch{0.5f, 0.5f, 0.5f, 0.5f};
    double seconds = 10.0;
    HostEar ear;
    PluginProcessor processor;
};
} // namespace

TEST_F(PluginProcessorHostSlotsTest, TheHostSeesMasterVolumeSwingAndSixtyFourMacros)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(parameters.size(), 66);
    const auto idOf = [&](int i)
    { return dynamic_cast<juce::AudioProcessorParameterWithID*>(parameters[i])->getParameterID(); };
    EXPECT_EQ(idOf(0), "ovra_main_volume");
    EXPECT_EQ(idOf(1), "ovra_swing");
    EXPECT_EQ(idOf(2), "ovra_macro_1");
    EXPECT_EQ(idOf(65), "ovra_macro_64");
    EXPECT_EQ(parameters[0]->getName(32), "Master Volume");
    EXPECT_EQ(parameters[1]->getName(32), "Swing");
    // Six swing steps share the range 0 to 1: 0.1 times 5 is 0.5, which rounds up to step 1, 54%,
    // while 0.09 gives 0.45 and stays at 50%. The other way, 56% lies midway between 54 and 58 and
    // takes the lower, step 1, so 1/5 = 0.2.
    EXPECT_EQ(parameters[1]->getText(0.1f, 0), "54%");
    EXPECT_EQ(parameters[1]->getText(0.09f, 0), "50%");
    // 64/127 is unity gain, so 0.2 is a gain of 0.2 * 127 / 64, about 0.397, or -8.0 dB.
    EXPECT_EQ(parameters[0]->getText(0.2f, 0), "-8.0 dB");
    EXPECT_EQ(parameters[0]->getText(64.0f / 127.0f, 0), "0.0 dB");
    EXPECT_FLOAT_EQ(parameters[0]->getValueForText("0 dB"), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(parameters[1]->getValueForText("56%"), 0.2f);
    EXPECT_EQ(parameters[5]->getText(0.5f, 0), "50.0%");
    EXPECT_EQ(slots().addressText(1), "pad.0/pitch") << "a new project has the default map";
    EXPECT_EQ(slots().addressText(64), "pad.31/volume");
}

TEST_F(PluginProcessorHostSlotsTest, ValuesFlowBothWaysThroughTheSync)
{
    processor.runHostSlotSync();
    EXPECT_EQ(parameter(2).getName(0), "M1: Pad 1 Pitch");
    EXPECT_EQ(ear.infoChanges, 0) << "the processor's own pad targets named the slots when it was built";

    // Host to target.
    parameter(3).setValueNotifyingHost(0.75f); // Macro 2: pad.1/pitch
    processor.runHostSlotSync();
    EXPECT_FLOAT_EQ(pitch[1], 0.75f);
    EXPECT_FLOAT_EQ(slots().reportedValue(2), 0.75f);

    // Target to host.
    ear.values.clear();
    pitch[3] = 0.25f;
    processor.runHostSlotSync();
    ASSERT_FALSE(ear.values.empty());
    EXPECT_EQ(ear.values.back().first, 5);
    EXPECT_FLOAT_EQ(ear.values.back().second, 0.25f);
    EXPECT_FLOAT_EQ(parameter(5).getValue(), 0.25f);
}

TEST_F(PluginProcessorHostSlotsTest, MacroEditsAreUndoableAndSavedWithTheProject)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("Macros.ovra");
    auto& history = processor.getEditHistory();
    // The Macros adopt their targets' values, which a capture stores in the tree.
    processor.runHostSlotSync();
    // With the values in the tree before the copy is taken, the tree after the save and the undo
    // can be compared with it whole.
    ovra::HostParams::storeLastValues(processor.getProjectState(), slots().macroValuesSnapshot());
    // A deep copy, since a ValueTree is a handle on shared data and would otherwise follow the
    // edit it is compared with.
    const auto treeBefore = processor.getProjectState().getChildWithName(ids::hostParams).createCopy();
    const auto mapBefore = slots().macroMap();

    // Macro 5 takes Macro 3's target: Macro 3 lets go of it in the same step.
    ASSERT_TRUE(
        processor.mapMacroTargets({mapTo(5, "pad.2", "pitch")}, PluginProcessor::MacroMapAction::map));
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Map Macro");
    EXPECT_EQ(slots().addressText(5), "pad.2/pitch");
    EXPECT_EQ(slots().addressText(3), "");

    ASSERT_TRUE(processor.getProjectDocument().saveTo(file).ok);
    // saveTo succeeding does not mean the file is written yet, so the zip is read after this wait.
    ASSERT_TRUE(ovra::test::waitForDocumentSave(processor.getProjectDocument()));
    const auto saved = savedHostParams(file);
    ASSERT_TRUE(saved.isValid());
    EXPECT_EQ(savedTarget(saved, 5), "pad.2/pitch");
    EXPECT_EQ(savedTarget(saved, 3), "/");

    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(processor.getProjectState().getChildWithName(ids::hostParams).isEquivalentTo(treeBefore));
    const auto mapAfter = slots().macroMap();
    for (size_t i = 0; i < mapBefore.entries.size(); ++i)
    {
        const auto& now = mapAfter.entries[i];
        EXPECT_EQ(now.instanceId + "/" + now.paramKey + " " + juce::String(now.lastValue),
                  mapBefore.entries[i].instanceId + "/" + mapBefore.entries[i].paramKey + " " +
                      juce::String(mapBefore.entries[i].lastValue))
            << "Macro " << i + 1;
    }

    // The saved project opens with Macro 5 on the target.
    PluginProcessor reopened;
    ASSERT_TRUE(reopened.getProjectDocument().openNow(file).ok);
    EXPECT_EQ(reopened.getHostSlots()->addressText(5), "pad.2/pitch");
    EXPECT_EQ(reopened.getHostSlots()->addressText(3), "");
}

TEST_F(PluginProcessorHostSlotsTest, ResetAllUndoesToTheSameTree)
{
    // Leaves three Macros off their defaults: 1 is empty, 9 holds pad.3/pitch, and 4 has lost that
    // target to 9.
    ASSERT_TRUE(processor.mapMacroTargets({mapTo(1, "", "")}, PluginProcessor::MacroMapAction::clear));
    ASSERT_TRUE(
        processor.mapMacroTargets({mapTo(9, "pad.3", "pitch")}, PluginProcessor::MacroMapAction::map));
    const auto before = processor.getProjectState().getChildWithName(ids::hostParams).createCopy();

    // The whole table goes as one batch, so that a single undo takes all of it back. Macro numbers
    // start at 1 and entries at 0: Macro 9 is entries[8].
    std::vector<HostSlotMappingChange> reset;
    const auto defaults = ovra::HostParams::defaultSlotTable();
    for (int slot = 1; slot <= 64; ++slot)
    {
        const auto& entry = defaults.entries[static_cast<size_t>(slot - 1)];
        reset.push_back(mapTo(slot, entry.instanceId, entry.paramKey, entry.lastValue));
    }
    ASSERT_TRUE(processor.mapMacroTargets(reset, PluginProcessor::MacroMapAction::resetAll));
    EXPECT_EQ(processor.getEditHistory().getUndoManager().getUndoDescription(), "Reset Macros");
    EXPECT_EQ(slots().addressText(1), "pad.0/pitch");
    EXPECT_EQ(slots().addressText(4), "pad.3/pitch");

    ASSERT_TRUE(processor.getEditHistory().undo());
    EXPECT_TRUE(processor.getProjectState().getChildWithName(ids::hostParams).isEquivalentTo(before));
    ASSERT_TRUE(processor.getEditHistory().redo());
    // Read from the tree after the redo: Macro 9 has left pad.3 for its default, pad.8.
    EXPECT_EQ(ovra::HostParams::readSlots(processor.getProjectState().getChildWithName(ids::hostParams))
                  .entries[8]
                  .instanceId,
              "pad.8");
}

TEST_F(PluginProcessorHostSlotsTest, RefusedBatchesChangeNothing)
{
    const auto before = processor.getProjectState().getChildWithName(ids::hostParams).createCopy();
    // Each batch has to be refused whole. In the case of three changes the first and the third
    // name registered targets, so the batch must be checked to its end before anything is written.
    // A batch that asks for what is already so counts as refused too.
    const struct
    {
        const char* why;
        std::vector<HostSlotMappingChange> changes;
        PluginProcessor::MacroMapAction action;
    } cases[] = {
        {"empty", {}, PluginProcessor::MacroMapAction::map},
        {"slot 0", {mapTo(0, "pad.0", "pitch")}, PluginProcessor::MacroMapAction::map},
        {"slot twice", {mapTo(2, "", ""), mapTo(2, "", "")}, PluginProcessor::MacroMapAction::clear},
        {"not registered", {mapTo(2, "pad.9", "noSuchControl")}, PluginProcessor::MacroMapAction::map},
        {"machine action", {mapTo(2, "app", "runStop")}, PluginProcessor::MacroMapAction::restoreDefault},
        {"second of three refused",
         {mapTo(10, "pad.0", "pitch"), mapTo(11, "app", "bank"), mapTo(12, "pad.1", "pitch")},
         PluginProcessor::MacroMapAction::resetAll},
        {"nothing changes", {mapTo(1, "pad.0", "pitch")}, PluginProcessor::MacroMapAction::map},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(processor.mapMacroTargets(c.changes, c.action)) << c.why;
        EXPECT_TRUE(processor.getProjectState().getChildWithName(ids::hostParams).isEquivalentTo(before))
            << c.why;
    }
    // A refused batch must not leave an empty undo step behind, not even the one that changes
    // nothing.
    EXPECT_FALSE(processor.getEditHistory().getUndoManager().canUndo());
}

// A real effect's parameter is a target: a Macro drives it and follows it.
TEST_F(PluginProcessorHostSlotsTest, AMacroDrivesARunningEffectParameter)
{
    auto chain = ovra::test::makeGainSlot(1234, 0.0);
    chain.setProperty(ids::slotIndex, 0, nullptr);
    juce::ValueTree state(ids::effectChain);
    state.appendChild(chain, nullptr);
    processor.getEffectsController().applyChainState(ovra::EffectChainTarget::Pad, 5, state);
    ASSERT_TRUE(slots().canMapTarget("fx.1234", "gain"));
    ASSERT_TRUE(
        processor.mapMacroTargets({mapTo(7, "fx.1234", "gain")}, PluginProcessor::MacroMapAction::map));
    processor.runHostSlotSync();
    EXPECT_TRUE(parameter(8).getName(0).startsWith("M7: ")) << parameter(8).getName(0);

    // Macro 7 is parameter 8. The normalised 1 stands for the top of the effect's own range, so it
    // has to arrive as maxValue; the minValue set below comes back as 0.
    parameter(8).setValueNotifyingHost(1.0f);
    processor.runHostSlotSync();
    auto* effect = processor.getEffectsController().findRunningEffect(ovra::EffectChainTarget::Pad, 5, 1234);
    ASSERT_NE(effect, nullptr);
    const auto& table = effect->getParameterTable();
    const auto descriptor =
        *std::find_if(table.begin(), table.end(), [](const auto& d) { return d.id == "gain"; });
    EXPECT_FLOAT_EQ(effect->getValueById("gain"), descriptor.maxValue);

    processor.getEffectsController().setParamLive(ovra::EffectChainTarget::Pad, 5, 1234, "gain",
                                                  descriptor.minValue);
    processor.runHostSlotSync();
    EXPECT_EQ(parameter(8).getValue(), 0.0f);

    // The effect goes: the Macro is renamed and the host told.
    const int before = ear.infoChanges;
    // Applying an empty chain removes the effect and with it the Macro's target; the name falls
    // back to the plain number, and that one rename is one notice to the host.
    processor.getEffectsController().applyChainState(ovra::EffectChainTarget::Pad, 5,
                                                     juce::ValueTree(ids::effectChain));
    processor.runHostSlotSync();
    EXPECT_EQ(parameter(8).getName(0), "Macro 7");
    EXPECT_EQ(ear.infoChanges, before + 1);
}

// The host removes its listeners on its own thread (as it destroys the instance) while the
// framework walks them unlocked: a target's move is told on the message thread only while it is
// the host's. On the framework's own thread (no editor open, the host drives no event loop) the
// move goes by the courier instead, from a thread of its own, while the host processes the
// plug-in: the framework's wrapper passes it with the next block. Gestures only on the host's.
TEST_F(PluginProcessorHostSlotsTest, TheHostHearsOfAMovedTargetOnlyOnAThreadItAccepts)
{
    HostCallLog log;
    processor.addListener(&log);
    settle();
    log.taken();
    const auto hostThread = std::this_thread::get_id();
    ASSERT_NE(processor.getHostValueCourier(), nullptr) << "inside a host";

    // Stopped: the move waits in the courier.
    pitch[3] = 0.25f; // Macro 4, slot 5
    ovra::test::runOnFrameworksOwnThread([this] { processor.runHostSlotSync(); });
    EXPECT_TRUE(log.taken().empty()) << "nothing reaches the host before it processes the plug-in";
    EXPECT_FLOAT_EQ(slots().reportedValue(4), 0.25f) << "the Macro shows its target's value at once";
    EXPECT_FLOAT_EQ(parameter(5).getValue(), 0.25f);
    EXPECT_FALSE(slots().isGestureOpen(5));

    // Processing: the courier takes it to the host, from neither the framework's thread nor the
    // host's event loop, without a gesture.
    processor.prepareToPlay(48000.0, 512);
    std::vector<HostCallLog::Heard> heard;
    // The courier sends in its own time, so the log is polled; taken() empties it, hence the calls
    // are gathered in heard across rounds.
    ASSERT_TRUE(ovra::test::waitUntil(
        [&]
        {
            for (auto& call : log.taken())
                heard.push_back(call);
            return !heard.empty();
        }));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].call, HostCallLog::Call::value);
    EXPECT_EQ(heard[0].index, 5);
    EXPECT_FALSE(heard[0].onMessageThread) << "the framework's wrapper keeps it for the next block";
    EXPECT_NE(heard[0].thread, hostThread);

    // On the host's own thread the next move is told there, gesture and all.
    pitch[3] = 0.5f;
    processor.runHostSlotSync();
    heard = log.taken();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].call, HostCallLog::Call::gestureBegin);
    EXPECT_EQ(heard[1].call, HostCallLog::Call::value);
    for (const auto& call : heard)
        EXPECT_EQ(call.thread, hostThread);
    seconds += 1.0;
    processor.runHostSlotSync();
    heard = log.taken();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].call, HostCallLog::Call::gestureEnd);

    // Released (the host may now destroy the instance): nothing more goes.
    processor.releaseResources();
    pitch[3] = 0.75f;
    ovra::test::runOnFrameworksOwnThread([this] { processor.runHostSlotSync(); });
    // Checked before the log: once the courier has stopped sending, no late call can slip in after
    // the log is read.
    EXPECT_FALSE(processor.getHostValueCourier()->isSending());
    EXPECT_TRUE(log.taken().empty());
    // The log is a local and goes before the fixture's processor, which would otherwise keep a
    // dangling pointer to it.
    processor.removeListener(&log);
}

// An editor closing on the host's thread ends the gestures the slots hold open: afterwards the
// framework's own thread runs the ticks, and the host would wait for their end for ever.
TEST_F(PluginProcessorHostSlotsTest, ClosingTheEditorEndsTheGesturesItLeftOpen)
{
    HostCallLog log;
    processor.addListener(&log);
    settle();
    pitch[0] = 0.75f; // Macro 1, slot 2
    pitch[2] = 0.125f; // Macro 3, slot 4
    processor.runHostSlotSync();
    ASSERT_TRUE(slots().isGestureOpen(2));
    ASSERT_TRUE(slots().isGestureOpen(4));
    log.taken();

    // The clock has not moved since the gestures opened, so it is this call that ends them, not
    // their age.
    processor.editorClosing();
    auto heard = log.taken();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].call, HostCallLog::Call::gestureEnd);
    EXPECT_EQ(heard[1].call, HostCallLog::Call::gestureEnd);
    EXPECT_FALSE(slots().isGestureOpen(2));
    EXPECT_FALSE(slots().isGestureOpen(4));

    // Moves the clock past the age at which a sync ends a gesture, so one still open would fall
    // due in the sync below.
    seconds += 1.0;
    ovra::test::runOnFrameworksOwnThread([this] { processor.runHostSlotSync(); });
    EXPECT_TRUE(log.taken().empty());
    processor.removeListener(&log);
}
