#include "ui/face/PadRepeatState.h"

#include "engine/IPadTrigger.h"
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// What the repeat asks of the engine, in order.
struct RepeatLog : ovra::IPadTrigger
{
    void triggerPad(int, float) override {}
    void releasePad(int) override {}
    void triggerPadDirect(int, float, float) override {}
    void releasePadDirect(int) override {}
    void pressPad(int, float) override {}
    void releasePressedPad(int) override {}
    void startNoteRepeat(int pad, int ticks, float) override
    {
        calls.add("enter " + juce::String(pad) + " " + juce::String(ticks));
    }
    void stopNoteRepeat(int pad) override { calls.add("leave " + juce::String(pad)); }
    void clearNoteRepeats() override { calls.add("clear"); }
    void setNoteRepeatTicks(int ticks) override { calls.add("interval " + juce::String(ticks)); }
    juce::StringArray calls;
};

// A pad repeat over a processor's pads and sequencer, with no pad holding a sound.
struct RepeatRig
{
    RepeatRig()
        : owner(folder.path(), "PadRepeat", juce::AudioProcessor::wrapperType_Standalone)
    {
        for (int pad = 0; pad < 32; ++pad)
            padManager().padParameters(pad).resetSampleInfo({});
        setQuantize(6);
    }
    ovra::PadManager& padManager() { return owner.processor->getPadManager(); }
    ovra::SequencerState& sequencer() { return owner.processor->getSequencerState(); }
    void setQuantize(int q)
    {
        const int segment = sequencer().getActiveSegment();
        auto tree = sequencer().segment(segment).getSegmentTree();
        tree.setProperty(ovra::ids::quantize, q, nullptr);
    }
    void sound(int pad) { padManager().padParameters(pad).resetSampleInfo("test:pad" + juce::String(pad)); }
    void multi(int bank, int mode, int sourcePosition)
    {
        auto* state = padManager().bankMultiMode(bank);
        state->ensureMultiModeTree();
        auto tree = state->getMultiModeTree();
        tree.setProperty(ovra::ids::multiSourcePad, sourcePosition, nullptr);
        tree.setProperty(ovra::ids::multiActiveMode, mode, nullptr);
    }

    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner;
    RepeatLog log;
    ovra::ui::PadRepeatState repeat{log, sequencer(), padManager()};
};
} // namespace

TEST(PadRepeat, TheIntervalFollowsTheQuantizeSetting)
{
    struct Case
    {
        int quantize, ppq, ticks;
    };
    const Case cases[] = {{1, 960, 1920}, {2, 960, 960}, {3, 960, 480}, {4, 960, 320}, {5, 960, 240},
                          {6, 960, 160},  {7, 960, 120}, {8, 960, 80},  {0, 960, 0},   {9, 960, 0},
                          {-1, 960, 0},   {6, 0, 0},     {6, -96, 0},   {4, 96, 32},   {8, 97, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(ovra::ui::repeatIntervalTicks(c.quantize, c.ppq), c.ticks) << c.quantize << " at " << c.ppq;
}

TEST(PadRepeat, ArmingTellsTheEngineAndAChannelRepeatsThePadOfTheActiveBank)
{
    RepeatRig rig;
    rig.sound(11);
    rig.sound(19);
    EXPECT_FALSE(rig.repeat.pressChannel(3)) << "unarmed: nothing";
    EXPECT_TRUE(rig.log.calls.isEmpty());

    rig.repeat.arm();
    rig.padManager().setActiveBank(1);
    EXPECT_TRUE(rig.repeat.pressChannel(3));
    EXPECT_EQ(rig.repeat.heldPad[3], 11);
    // Bank C, same channel, no release between: pad 11 leaves, pad 19 starts.
    rig.padManager().setActiveBank(2);
    EXPECT_TRUE(rig.repeat.pressChannel(3));
    EXPECT_EQ(rig.repeat.heldPad[3], 19);
    rig.repeat.releaseChannel(3);
    EXPECT_EQ(rig.repeat.heldPad[3], -1);
    EXPECT_EQ(rig.log.calls,
              juce::StringArray({"interval 160", "enter 11 160", "leave 11", "enter 19 160", "leave 19"}));

    // A quantize change counts from the next press; an unusable one stops presses.
    rig.log.calls.clear();
    rig.setQuantize(3);
    EXPECT_TRUE(rig.repeat.pressChannel(3));
    for (const int q : {0, 9})
    {
        rig.setQuantize(q);
        EXPECT_FALSE(rig.repeat.pressChannel(3)) << q;
    }
    EXPECT_FALSE(rig.repeat.pressChannel(8));
    EXPECT_FALSE(rig.repeat.pressChannel(-1));
    rig.repeat.disarm();
    EXPECT_FALSE(rig.repeat.armed);
    EXPECT_EQ(rig.repeat.heldPad[3], -1);
    rig.repeat.disarm();
    EXPECT_EQ(rig.log.calls, juce::StringArray({"enter 19 480", "interval 0", "clear"}))
        << "disarming twice: once";
}

TEST(PadRepeat, OnlyAPadWithSomethingToPlayStarts)
{
    RepeatRig rig;
    rig.repeat.arm();
    rig.padManager().setActiveBank(0);
    EXPECT_FALSE(rig.repeat.pressChannel(2)) << "no sample, no instrument, no multi mode";
    EXPECT_EQ(rig.repeat.heldPad[2], -1);

    // A pad hosting an instrument plays.
    rig.padManager().padParameters(4).getTree().appendChild(juce::ValueTree(ovra::ids::padInstrument),
                                                            nullptr);
    EXPECT_TRUE(rig.repeat.pressChannel(4));

    // Bank B in a multi mode sounds its source: a silent pad of the bank starts when the source
    // has a sample, and a pad with a sample of its own does not when the source is silent.
    rig.padManager().setActiveBank(1);
    rig.sound(10);
    rig.multi(1, 2, 5);
    EXPECT_FALSE(rig.repeat.pressChannel(2)) << "the bank sounds its silent source, pad 13";
    rig.sound(13);
    EXPECT_TRUE(rig.repeat.pressChannel(6)) << "pad 14 is silent, its source sounds";

    // Multi pitch plays a source that hosts an instrument; another multi mode does not.
    rig.padManager().padParameters(13).resetSampleInfo({});
    rig.padManager().padParameters(13).getTree().appendChild(juce::ValueTree(ovra::ids::padInstrument),
                                                             nullptr);
    EXPECT_FALSE(rig.repeat.pressChannel(0));
    rig.multi(1, 1, 5);
    EXPECT_TRUE(rig.repeat.pressChannel(0));
}
