// The five sequence set-up pages (quantize, segment length, time signature, swing, count-in):
// their texts, the arrow steps, the swing digits and the undoable segment commands.
#include "ui/frontpanel/MasterControlComponent.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/TimeSignature.h"
#include "model/TreeValues.h"
#include "sequencer/ProjectSequencingLookups.h"
#include "sequencer/SegmentCommands.h"

#include "frontpanel/LcdTexts.h"
#include "frontpanel/SequenceSetupValues.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// Steps and draws the set-up values of the active segment. A cycle method reads the stored value,
// works out the next one, stops if there is none, and otherwise hands a command to
// performSegmentCommand. The command's onApplied callback then redraws the display from the tree,
// so the page shows what is stored and not what was asked for. Count-in is the exception: it
// belongs to the recorder tree and is written directly, without a command. The readers at the top
// first replace missing or unusable stored values.
int quantizeOf(const juce::ValueTree& segment)
{
    return juce::jlimit(0, 9, ovra::readInt(segment, ovra::ids::quantize, 0));
}

// A missing length reads as 2 bars; a stored 0 becomes 1 and a stored 250 becomes 99.
int lengthOf(const juce::ValueTree& segment)
{
    return juce::jlimit(1, 99, ovra::readInt(segment, ovra::ids::lengthBars, 2));
}

// A missing, infinite or not-a-number swing reads as 50. Finite values pass through without a
// range limit.
double swingOf(const juce::ValueTree& segment)
{
    const double swing = ovra::readDouble(segment, ovra::ids::swing, 50.0);
    return std::isfinite(swing) ? swing : 50.0;
}
} // namespace

juce::ValueTree MasterControlComponent::activeSegmentTree() const
{
    if (mModels.sequencerState == nullptr)
        return {};
    return ovra::activeSegmentTree(*mModels.sequencerState);
}

// Without a sequencer state the answer is 1, not the lower bound 0. The callers in these pages
// test the state first, so they do not get that fallback.
int MasterControlComponent::activeSegmentIndex() const
{
    return mModels.sequencerState != nullptr ? juce::jlimit(0, 99, mModels.sequencerState->getActiveSegment()) : 1;
}

// Wraps a step so that it runs only while the panel exists. A command can be kept by the edit
// history after the panel has gone, and its callback then does nothing.
std::function<void()> MasterControlComponent::weakRefresh(std::function<void(MasterControlComponent&)> step)
{
    juce::WeakReference<MasterControlComponent> self(this);
    return [self, step = std::move(step)]
    {
        if (auto* panel = self.get())
            step(*panel);
    };
}

// Takes over ownership of the command, which is why callers pass a released pointer. Without an
// edit history the command runs once and is deleted, so it cannot be undone.
void MasterControlComponent::performSegmentCommand(juce::UndoableAction* command, const juce::String& name)
{
    if (mModels.editHistory != nullptr)
        mModels.editHistory->perform(command, -1, name);
    else
    {
        std::unique_ptr<juce::UndoableAction> once(command);
        once->perform();
    }
}

//==============================================================================
void MasterControlComponent::cycleQuantizeValue(int delta)
{
    if (mModels.sequencerState == nullptr)
        return;
    const int current = quantizeOf(activeSegmentTree());
    const int next = juce::jlimit(0, 9, current + delta);
    // At the end of the range the clamp gives the same value again: 9 with a delta of 1 stays 9.
    // Returning here keeps steps without effect out of the undo history.
    if (next == current)
        return;
    auto command = ovra::SegmentQuantizeCommand::create(mModels.sequencerState, activeSegmentIndex(), next);
    if (command == nullptr)
        return;
    // The callback must be in place before the command is performed. It reads the quantize value
    // from the tree again instead of capturing next, so the listener is told what is really
    // stored.
    command->onApplied = weakRefresh(
        [](MasterControlComponent& panel)
        {
            panel.refreshLcd();
            if (panel.services.sequence.onQuantizeChanged)
                panel.services.sequence.onQuantizeChanged(quantizeOf(panel.activeSegmentTree()));
        });
    performSegmentCommand(command.release(), "Set Quantize");
}

void MasterControlComponent::cycleSegmentLengthValue(int delta)
{
    if (mModels.sequencerState == nullptr)
        return;
    const int current = lengthOf(activeSegmentTree());
    // The clamp cuts a large step short instead of refusing it: 97 with a delta of 5 gives 99.
    const int next = juce::jlimit(1, 99, current + delta);
    if (next == current)
        return;
    auto command = ovra::SegmentLengthCommand::create(mModels.sequencerState, activeSegmentIndex(), next);
    if (command == nullptr)
        return;
    command->onApplied = weakRefresh([](MasterControlComponent& panel) { panel.refreshLcd(); });
    performSegmentCommand(command.release(), "Set Segment Length");
}

void MasterControlComponent::cycleTimeSignatureValue(int delta)
{
    if (mModels.sequencerState == nullptr)
        return;
    const auto next =
        ovra::frontpanel::steppedTimeSignature(ovra::readTimeSignature(activeSegmentTree()), delta);
    // An empty result means that there is no signature to step to, so no command is made.
    if (!next.has_value())
        return;
    auto command = ovra::SegmentTimeSignatureCommand::create(mModels.sequencerState, activeSegmentIndex(), *next);
    if (command == nullptr)
        return;
    command->onApplied = weakRefresh(
        [](MasterControlComponent& panel)
        {
            // The listener takes numerator and denominator as two numbers, so the stored signature
            // is read again and split before the call.
            if (panel.services.sequence.onTimeSignatureChanged)
            {
                const auto parts =
                    ovra::frontpanel::timeSignatureParts(ovra::readTimeSignature(panel.activeSegmentTree()));
                panel.services.sequence.onTimeSignatureChanged(parts.first, parts.second);
            }
            panel.refreshLcd();
        });
    performSegmentCommand(command.release(), "Set Time Signature");
}

void MasterControlComponent::cycleSwingValue(int delta)
{
    if (mModels.sequencerState == nullptr)
        return;
    const auto next = ovra::frontpanel::steppedSwing(swingOf(activeSegmentTree()), delta);
    if (!next.has_value())
        return;
    auto command = ovra::SegmentSwingCommand::create(mModels.sequencerState, activeSegmentIndex(), *next);
    if (command == nullptr)
        return;
    command->onApplied = weakRefresh([](MasterControlComponent& panel) { panel.refreshLcd(); });
    performSegmentCommand(command.release(), "Set Swing");
}

void MasterControlComponent::cycleCountInValue(int delta)
{
    if (mModels.sequencerState == nullptr)
        return;
    // A ValueTree is a handle to shared data, so setting a property on this local copy changes the
    // recorder's own tree.
    auto recorder = mModels.sequencerState->getRecorderTree();
    const double stored = ovra::readDouble(recorder, ovra::ids::countInBars, 1.0);
    const auto next = ovra::frontpanel::steppedCountIn(stored, delta);
    if (!next.has_value())
        return;
    // The null undo manager keeps this change out of the undo history. The value is held at 0 or
    // above, and since no command reports back, the refresh is called directly.
    recorder.setProperty(ovra::ids::countInBars, juce::jmax(0.0, *next), nullptr);
    refreshLcd();
}

void MasterControlComponent::enterSwingDigit(int digit)
{
    if (mModels.sequencerState == nullptr)
        return;
    // The page takes each digit and returns an edit only when the typing yields a value. It is
    // redrawn before that test, so a half-typed entry is visible too.
    const auto edit = mPages.swing.type(digit, swingOf(activeSegmentTree()));
    drawSwingPage();
    if (!edit.has_value())
        return;
    auto command = ovra::SegmentSwingCommand::create(mModels.sequencerState, activeSegmentIndex(), edit->value);
    if (command == nullptr)
        return;
    command->onApplied = weakRefresh([](MasterControlComponent& panel) { panel.refreshLcd(); });
    // The undo name comes from the edit, so the typed entry decides how the step is labelled.
    performSegmentCommand(command.release(), edit->undoName);
}

//==============================================================================
void MasterControlComponent::drawQuantizePage()
{
    if (mModels.sequencerState == nullptr)
        return;
    mLcd->clear();
    // The swing page can leave the cursor blinking, so the drawers here switch it off before they
    // write.
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Auto-Correct", alignCentre);
    mLcd->setLine(3, ovra::frontpanel::quantizeRow(quantizeOf(activeSegmentTree())), alignCentre);
}

void MasterControlComponent::drawSegmentLengthPage()
{
    if (mModels.sequencerState == nullptr)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, ovra::frontpanel::segmentLengthTitle(activeSegmentIndex()), alignCentre);
    mLcd->setLine(3, ovra::frontpanel::segmentLengthRow(lengthOf(activeSegmentTree())), alignCentre);
}

void MasterControlComponent::drawTimeSignaturePage()
{
    if (mModels.sequencerState == nullptr)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Time-Signature", alignCentre);
    mLcd->setLine(2, ovra::frontpanel::timeSignatureRow(ovra::readTimeSignature(activeSegmentTree())),
                  alignCentre);
}

void MasterControlComponent::drawSwingPage()
{
    if (mModels.sequencerState == nullptr)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    // Any mode number other than 0 counts as machine mode; without the callback it is off.
    const bool machineMode = services.sequence.getSp1200Mode && services.sequence.getSp1200Mode() != 0;
    mLcd->setLine(0, mPages.swing.title(swingOf(activeSegmentTree()), machineMode), alignCentre);
    // The blinking switched off above returns only while a typed digit is shown, with the cursor
    // set on its column in the title row.
    if (mPages.swing.showsTypedDigit(machineMode))
    {
        mLcd->setCursor(ovra::frontpanel::SwingEntry::typedCursorColumn, 0);
        mLcd->setBlinking(true);
    }
    mLcd->setLine(3, "<     >", alignCentre);
}

void MasterControlComponent::drawCountInPage()
{
    if (mModels.sequencerState == nullptr)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Count-In", alignCentre);
    // Uses the same default of 1.0 as cycleCountInValue, so the number shown is the one that the
    // next step starts from.
    mLcd->setLine(3,
                  ovra::frontpanel::countInRow(
                      ovra::readDouble(mModels.sequencerState->getRecorderTree(), ovra::ids::countInBars, 1.0)),
                  alignCentre);
}
} // namespace ovra::ui
