// The waveform editor's sound edits without a window, over a real processor's pads: when each can
// be done, and what a cut, a paste, a trim and a refused edit report through the hooks (the step
// with its undo name, the cursor, the status line).
#include "ui/waveform/WaveformSampleEdits.h"
#include "ui/waveform/ShownSineSound.h"
#include "ui/waveform/WaveformClipboard.h"
#include "ui/waveform/WaveformEditModel.h"
#include "ui/waveform/WaveformSampleReplacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ovra::test
{
namespace
{
// The pads, the sound shown of one of them and what the hooks were told.
struct SampleEditsRig
{
    PadEditRig pads;
    int shownPad = -1;
    ui::waveform::ShownSound sound;
    ui::waveform::WaveformEditModel edit;
    std::vector<juce::String> statuses;
    std::vector<juce::String> steps; // "cropped Trim", "pasted 0 Cut keep"
    int64_t cursor = -2;
    bool busy = false;

    SampleEditsRig() { ui::waveform::WaveformClipboard::instance().store({}, 0.0); }
    ~SampleEditsRig() { ui::waveform::WaveformClipboard::instance().store({}, 0.0); }

    IPadManager& manager() { return pads.processor.getPadManager(); }

    // A sound of `frames` frames on the pad, selected and shown.
    void show(int pad, int frames)
    {
        shownPad = pad;
        sound = showSineOnPad(pads, pad, frames, "edits");
    }

    void setPlayRange(int pad, int64_t start, int64_t end)
    {
        ui::waveform::WaveformSampleReplacement::writePlayRange(pads.pad(pad), start, end, sound.length, 0);
    }

    ui::waveform::WaveformSampleEdits edits()
    {
        ui::waveform::WaveformSampleEdits::Services services;
        services.sounds.padManager = &manager();
        services.sounds.sampleCache = &pads.cache();
        services.sounds.committer = &pads.processor.getEngine();
        services.sounds.ledger = &pads.processor.getDerivedSamples();
        services.sampleServices = &pads.services;
        services.playback = &pads.processor.getEngine();
        ui::waveform::WaveformSampleEdits::Hooks hooks;
        hooks.status = [this](const juce::String& text) { statuses.push_back(text); };
        hooks.placeCursor = [this](int64_t position) { cursor = position; };
        hooks.busy = [this] { return busy; };
        hooks.cropped = [this](std::unique_ptr<juce::UndoableAction> step, const juce::String& name)
        {
            EXPECT_NE(step, nullptr);
            steps.push_back("cropped " + name);
        };
        hooks.pasted = [this](int pad, std::unique_ptr<juce::UndoableAction> step, const juce::String& name,
                              bool keepView)
        {
            EXPECT_NE(step, nullptr);
            steps.push_back("pasted " + juce::String(pad) + " " + name + (keepView ? " keep" : ""));
        };
        return ui::waveform::WaveformSampleEdits(std::move(services), {shownPad, sound, edit}, std::move(hooks));
    }

    int lengthOf(int pad)
    {
        const auto* buffer = pads.cache().getBuffer(pads.idOf(pad));
        return buffer != nullptr ? buffer->getNumSamples() : 0;
    }
};
} // namespace

TEST(WaveformSampleEdits, WhenEachEditCanBeDone)
{
    SampleEditsRig rig;
    rig.show(0, 1000);
    rig.show(1, 1000);
    const juce::AudioBuffer<float> clip(1, 10);
    const struct
    {
        int selected;
        int shown;
        int64_t start, end; // the selected pad's play range (-1: the whole sound)
        bool clipboard;
        bool cursorPlaced;
        bool canEditSample, canEditSelectedPad, hasRange, canCutOrCopy, canPaste;
    } cases[] = {
        {0, 0, -1, -1, false, false, true, true, false, false, false},
        {0, 0, 100, 199, false, false, true, true, true, true, false},
        {0, 0, 100, 199, true, false, true, true, true, true, true},
        {0, 0, -1, -1, true, false, true, true, false, false, false},
        {0, 0, -1, -1, true, true, true, true, false, false, true},
        // Another pad selected than the one shown: the sound edits hold, the shown pad's do not.
        {0, 1, 100, 199, true, false, true, false, true, true, false},
        // A pad without a sound takes a paste, and nothing else.
        {5, 0, -1, -1, true, false, true, false, false, false, true},
        {5, 0, -1, -1, false, false, true, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        rig.manager().setSelectedPad(c.selected);
        rig.shownPad = c.shown;
        if (c.selected == 0)
        {
            if (c.start >= 0)
                rig.setPlayRange(0, c.start, c.end);
            else
                rig.setPlayRange(0, 0, rig.sound.length - 1);
        }
        ui::waveform::WaveformClipboard::instance().store(c.clipboard ? clip : juce::AudioBuffer<float>(), 26040.0);
        rig.edit.setCursor(c.cursorPlaced ? 10 : -1);
        const auto edits = rig.edits();
        const auto where = "selected " + std::to_string(c.selected) + " shown " + std::to_string(c.shown) +
                           " range " + std::to_string(c.start) + " clip " + std::to_string(c.clipboard);
        EXPECT_EQ(edits.canEditSample(), c.canEditSample) << where;
        EXPECT_EQ(edits.canEditSelectedPad(), c.canEditSelectedPad) << where;
        EXPECT_EQ(edits.hasPlayRangeSelection(), c.hasRange) << where;
        EXPECT_EQ(edits.canCutOrCopy(), c.canCutOrCopy) << where;
        EXPECT_EQ(edits.canPaste(), c.canPaste) << where;
    }
}

TEST(WaveformSampleEdits, ACutIsAStepOfANewSoundThatKeepsTheViewAndPlacesTheCursor)
{
    SampleEditsRig rig;
    rig.show(0, 1000);
    rig.setPlayRange(0, 100, 199);
    rig.edits().removeSelection(true);
    ASSERT_EQ(rig.steps, std::vector<juce::String>{"pasted 0 Cut keep"});
    EXPECT_EQ(rig.lengthOf(0), 900);
    EXPECT_EQ(rig.cursor, 100);
    EXPECT_EQ(rig.statuses, std::vector<juce::String>{"Cut 100 samples"});
    const auto clip = ui::waveform::WaveformClipboard::instance().content();
    ASSERT_NE(clip.audio, nullptr);
    EXPECT_EQ(clip.audio->getNumSamples(), 100);
}

TEST(WaveformSampleEdits, TrimsAreCropStepsAndNothingIsReplacedWhileAGestureIsUnderWay)
{
    SampleEditsRig rig;
    rig.show(0, 1000);
    rig.setPlayRange(0, 100, 599);
    rig.edits().trimToPlayRange();
    ASSERT_EQ(rig.steps, std::vector<juce::String>{"cropped Trim"});
    EXPECT_EQ(rig.lengthOf(0), 500);

    // A delete while a canvas gesture is under way leaves the sound as it was, and says nothing.
    rig.show(1, 1000);
    rig.setPlayRange(1, 100, 199);
    rig.busy = true;
    rig.edits().removeSelection(false);
    EXPECT_EQ(rig.steps.size(), 1u);
    EXPECT_EQ(rig.lengthOf(1), 1000);
    EXPECT_TRUE(rig.statuses.empty());
    rig.busy = false;
    rig.edits().removeSelection(false);
    EXPECT_EQ(rig.steps.back(), "pasted 1 Delete keep");
    EXPECT_EQ(rig.lengthOf(1), 900);
    EXPECT_EQ(rig.statuses, std::vector<juce::String>{"Deleted 100 samples"});
}

TEST(WaveformSampleEdits, APasteOnAPadWithoutASoundGivesItTheClip)
{
    SampleEditsRig rig;
    rig.show(0, 1000);
    rig.setPlayRange(0, 100, 199);
    rig.edits().copySelection();
    EXPECT_EQ(rig.statuses, std::vector<juce::String>{"Copied 100 samples"});
    rig.manager().setSelectedPad(7);
    rig.edits().pasteAtCursor();
    ASSERT_EQ(rig.steps, std::vector<juce::String>{"pasted 7 Paste"});
    EXPECT_EQ(rig.lengthOf(7), 100);
}
} // namespace ovra::test
