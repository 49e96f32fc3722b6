// A tempo typed into the waveform editor's BPM field put on a pad, and its undo step, without a
// window.
#include "ui/waveform/WaveformTempoEntry.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// The tempo a pad's tree holds: absent properties stay void.
struct HeldTempo
{
    juce::var bpm;
    juce::var manual;

    static HeldTempo of(PadManager& pads, int pad)
    {
        // getProperty answers a void var for a property the tree lacks, so "no tempo" can be told
        // from a stored one.
        const auto tree = pads.padParameters(pad).getTree();
        return {tree.getProperty(ids::padBpm), tree.getProperty(ids::padBpmManual)};
    }
    void put(PadManager& pads, int pad) const
    {
        // The local ValueTree is a handle on the pad's own data, so writing through it changes the
        // pad. The null undo manager keeps this setup out of undo history.
        auto tree = pads.padParameters(pad).getTree();
        // A void field is skipped, never removed: put only adds to a pad, so it needs one that
        // holds no tempo yet.
        if (!bpm.isVoid())
            tree.setProperty(ids::padBpm, bpm, nullptr);
        if (!manual.isVoid())
            tree.setProperty(ids::padBpmManual, manual, nullptr);
    }
    bool operator==(const HeldTempo& other) const { return bpm == other.bpm && manual == other.manual; }
};
} // namespace

// Each row puts a tempo on a fresh pad, enters a text and follows the step it returns. A refused
// text, or one that asks for what the pad already holds, gives no step and no undo name.
TEST(WaveformTempoEntry, ATypedTempoSetsOrClearsThePadsTempoAsOneStepThatUndoesToTheTempoBefore)
{
    const HeldTempo none;
    const HeldTempo analysed{96.0, false};
    const HeldTempo byHand{120.0, true};
    const struct
    {
        const char* text;
        HeldTempo before;
        bool accepted;
        bool cleared;
        HeldTempo after;
        const char* undoName; // empty: no step
    } cases[] = {
        {"120", none, true, false, byHand, "Set BPM"},
        {"120", analysed, true, false, byHand, "Set BPM"},
        {"120", byHand, true, false, byHand, ""},
        {"92.5", byHand, true, false, {92.5, true}, "Set BPM"},
        {"", analysed, true, true, none, "Clear BPM"},
        {"", byHand, true, true, none, "Clear BPM"},
        {"", none, true, true, none, ""},
        {"29.9", analysed, false, false, analysed, ""},
        {"1.2.3", byHand, false, false, byHand, ""},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree root{ids::projectState};
        PadManager pads{root};
        const int pad = 5;
        c.before.put(pads, pad);
        // The neighbouring pad is read before the entry to prove that only the addressed pad
        // changes.
        const auto otherPad = HeldTempo::of(pads, pad + 1);

        auto outcome = ui::waveform::WaveformTempoEntry::enter(pads, pad, c.text);
        EXPECT_EQ(outcome.accepted, c.accepted) << c.text;
        EXPECT_EQ(outcome.cleared, c.cleared) << c.text;
        // The new tempo is on the pad as soon as enter returns; the step is not needed to apply
        // it. That is why the step is undone first below, and perform then acts as a redo.
        EXPECT_TRUE(HeldTempo::of(pads, pad) == c.after) << c.text;
        EXPECT_TRUE(HeldTempo::of(pads, pad + 1) == otherPad) << c.text;
        EXPECT_EQ(outcome.undoName, juce::String(c.undoName)) << c.text;
        // Typing 120 over an analysed 96 makes a step; typing 120 over a manual 120 makes none,
        // though it is accepted.
        ASSERT_EQ(outcome.step != nullptr, juce::String(c.undoName).isNotEmpty()) << c.text;
        if (outcome.step == nullptr)
            continue;
        EXPECT_TRUE(outcome.step->undo()) << c.text;
        EXPECT_TRUE(HeldTempo::of(pads, pad) == c.before) << c.text;
        EXPECT_TRUE(outcome.step->perform()) << c.text;
        EXPECT_TRUE(HeldTempo::of(pads, pad) == c.after) << c.text;
    }
}
} // namespace ovra::test
