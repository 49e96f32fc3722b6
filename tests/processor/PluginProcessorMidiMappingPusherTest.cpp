/*
 * Checks that the trigger mode and active bank in the project's pad tree reach the MIDI router's
 * note map. Edits to the tree push both values, a project load moves the watching to the new tree
 * and pushes again, and so does preparing the processor. Several tests first set the router to
 * values that disagree with the tree, so that a push, or its absence, can be seen. The last test
 * follows the same two values into audio by sending a host note and listening for one pad.
 */
#include "processor/PluginProcessorMidiMappingPusher.h"

#include "engine/AudioEngine.h"
#include "midi/MidiRouter.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

using ovra::PluginProcessor;
namespace ids = ovra::ids;

namespace
{
// A ValueTree is a handle to shared data, so edits through the returned copy reach the project. A
// handle taken before a load keeps pointing at the replaced tree.
juce::ValueTree padsTree(PluginProcessor& processor)
{
    return processor.getPadManager().getPadsTree();
}

// Replaces the project's pad tree the way a project load does, then lets the pad manager
// rebuild its banks.
juce::ValueTree loadPadTree(PluginProcessor& processor, const juce::var& triggerMode, int activeBank)
{
    // The new tree gets its properties before it is attached and before rebuild(), so they reach
    // the router with the push at the rebuild and not as separate property edits.
    auto& root = processor.getProjectState();
    root.removeChild(root.getChildWithName(ids::pads), nullptr);
    juce::ValueTree pads(ids::pads);
    pads.setProperty(ids::midiTriggerMode, triggerMode, nullptr);
    pads.setProperty(ids::activeBank, activeBank, nullptr);
    root.appendChild(pads, nullptr);
    processor.getPadManager().rebuild();
    return pads;
}

// Notes whether the pusher still listened to a tree while the pad trees were rebuilt.
struct RebuildWatcher : ovra::BankSwitchListener
{
    explicit RebuildWatcher(PluginProcessor& p)
        : processor(p)
    {
    }
    void bankChanged(int) override {}
    void banksWillRebuild() override
    {
        ++calls;
        // This reads the pusher's state from inside the rebuild notice; after rebuild() returns,
        // the new tree is already being watched and the gap could not be seen.
        watchedDuringRebuild = processor.getMidiMappingPusher().getWatchedTree().isValid();
    }
    PluginProcessor& processor;
    int calls = 0;
    // Starts true, so the later EXPECT_FALSE passes only if the callback ran and found no watched
    // tree.
    bool watchedDuringRebuild = true;
};
} // namespace

TEST(PluginProcessorMidiMappingPusher, TheRouterFollowsTheTriggerModeAndTheClampedBank)
{
    struct Case
    {
        juce::var mode; // void: the property is removed
        juce::var bank;
        bool absolute;
        int routerBank;
    };
    // The mode counts as absolute only on an exact, case-sensitive match; an empty or missing mode
    // is bank relative. Banks are held to 0 to 3, so 7 becomes 3 and -2 becomes 0, and a missing
    // bank gives 0.
    const Case cases[] = {
        {"absolute", 2, true, 2},  {"bankRelative", 1, false, 1}, {"", 3, false, 3},
        {"Absolute", 0, false, 0}, {"absolute", 7, true, 3},      {"bankRelative", -2, false, 0},
        {{}, {}, false, 0},
    };
    PluginProcessor processor;
    auto pads = padsTree(processor);
    for (const auto& c : cases)
    {
        // Setting a void value would leave the property present, so its absence has to be made
        // with removeProperty.
        if (c.mode.isVoid())
            pads.removeProperty(ids::midiTriggerMode, nullptr);
        else
            pads.setProperty(ids::midiTriggerMode, c.mode, nullptr);
        if (c.bank.isVoid())
            pads.removeProperty(ids::activeBank, nullptr);
        else
            pads.setProperty(ids::activeBank, c.bank, nullptr);
        // Each edit pushes on its own. Between the two, the router holds this row's mode with the
        // previous row's bank, so the map is read only after both.
        const auto map = processor.getMidiRouter().getNoteMap();
        EXPECT_EQ(map.absolute, c.absolute) << c.mode.toString();
        EXPECT_EQ(map.activeBank, c.routerBank) << c.bank.toString();
    }
}

TEST(PluginProcessorMidiMappingPusher, OtherPadTreePropertiesDoNotPush)
{
    PluginProcessor processor;
    auto& router = processor.getMidiRouter();
    // These values disagree with the fresh tree, whose mode is not absolute, so a push caused by
    // either edit below would turn absolute to false.
    router.setNoteMap(true, 2);
    padsTree(processor).setProperty(ids::makeupGainEnabled, true, nullptr);
    padsTree(processor).setProperty("somethingElse", 5, nullptr);
    EXPECT_TRUE(router.getNoteMap().absolute);
    EXPECT_EQ(router.getNoteMap().activeBank, 2);

    padsTree(processor).setProperty(ids::activeBank, 1, nullptr);
    EXPECT_FALSE(router.getNoteMap().absolute) << "a watched property pushes both values";
    EXPECT_EQ(router.getNoteMap().activeBank, 1);
}

TEST(PluginProcessorMidiMappingPusher, AProjectLoadPushesTheNewTreeAndForgetsTheOldOne)
{
    PluginProcessor processor;
    RebuildWatcher watcher(processor);
    processor.getPadManager().addBankSwitchListener(&watcher);
    // Keeps the old tree alive after the load has removed it from the project, so it can still be
    // edited below.
    auto old = padsTree(processor);
    auto& router = processor.getMidiRouter();

    // The router was changed behind the tree's back: a load pushes even values that equal the
    // tree's current ones.
    router.setNoteMap(true, 3);
    auto loaded = loadPadTree(processor, "bankRelative", 0);
    // The watcher is destroyed before the processor, so it must be unregistered or the pad manager
    // would keep a dangling pointer.
    processor.getPadManager().removeBankSwitchListener(&watcher);

    EXPECT_EQ(watcher.calls, 1);
    EXPECT_FALSE(watcher.watchedDuringRebuild) << "no tree is watched while the banks rebuild";
    // ValueTree equality compares identity, not content: an equal copy of the loaded tree would
    // not pass.
    EXPECT_EQ(processor.getMidiMappingPusher().getWatchedTree(), loaded);
    EXPECT_FALSE(router.getNoteMap().absolute);
    EXPECT_EQ(router.getNoteMap().activeBank, 0);

    old.setProperty(ids::midiTriggerMode, "absolute", nullptr);
    EXPECT_FALSE(router.getNoteMap().absolute) << "the replaced tree is no longer followed";
    // The same edit on the new tree does push, which shows that the check above did not pass
    // merely because pushing had stopped.
    loaded.setProperty(ids::midiTriggerMode, "absolute", nullptr);
    EXPECT_TRUE(router.getNoteMap().absolute);
}

TEST(PluginProcessorMidiMappingPusher, PreparingPushesTheTreeAgain)
{
    PluginProcessor processor;
    padsTree(processor).setProperty(ids::midiTriggerMode, "bankRelative", nullptr);
    padsTree(processor).setProperty(ids::activeBank, 2, nullptr);
    // Set after the tree edits, whose own pushes are thereby overwritten, so only prepareToPlay
    // can bring the tree's values back.
    processor.getMidiRouter().setNoteMap(true, 0);
    processor.prepareToPlay(44100.0, 256);
    EXPECT_FALSE(processor.getMidiRouter().getNoteMap().absolute);
    EXPECT_EQ(processor.getMidiRouter().getNoteMap().activeBank, 2);
}

TEST(PluginProcessorMidiMappingPusher, AHostNotePlaysThePadOfTheActiveBank)
{
    struct Case
    {
        const char* mode;
        int bank;
        bool sounds; // pad 9 has the only sound; note 37 is sent
    };
    // Note 36 is the first pad and a bank holds eight, so in bank 1 note 37 plays pad 1 * 8 + 1 =
    // 9. In bank 0 it plays pad 1, and in absolute mode it plays pad 1 whatever the bank; that pad
    // has no sound.
    for (const auto& c : {Case{"bankRelative", 1, true}, Case{"bankRelative", 0, false}, Case{"absolute", 1, false}})
    {
        // A new processor for each case, so no voice left from the previous one can be heard.
        PluginProcessor processor;
        processor.prepareToPlay(26040.0, 256);
        ovra::test::giveConstantSound(processor, 9, "sound:pad9");
        padsTree(processor).setProperty(ids::midiTriggerMode, c.mode, nullptr);
        padsTree(processor).setProperty(ids::activeBank, c.bank, nullptr);

        juce::AudioBuffer<float> buffer(processor.getTotalNumOutputChannels(), 256);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 37, static_cast<uint8_t>(127)), 0);
        processor.processBlock(buffer, midi);
        for (int i = 0; i < 3; ++i)
        {
            // A fresh empty buffer each time, so neither the note nor anything the processor wrote
            // is fed back in. The peak is read after the last block, which starts 768 samples
            // after the note, well past the attack.
            juce::MidiBuffer none;
            processor.processBlock(buffer, none);
        }
        const float peak = std::max(ovra::test::peakOf(buffer, 0), ovra::test::peakOf(buffer, 1));
        EXPECT_EQ(peak > 0.0f, c.sounds) << c.mode << " bank " << c.bank << " peak " << peak;
    }
}
