/*
 * Steps the active segment's quantize, length, time signature and swing, and the recorder's
 * count-in, and draws an LCD page for each. A step reads the current value from the state, works
 * out the next one and stops if nothing would change. Segment values then go through a command
 * given to performPanelEdit, whose onApplied callback redraws the panel; count-in is written
 * straight to its tree. Without a sequencer state the steps and pages do nothing.
 */
#include "ui/frontpanel/SequenceSetupFamily.h"

#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/TimeSignature.h"
#include "model/TreeValues.h"
#include "sequencer/ProjectSequencingLookups.h"
#include "sequencer/SegmentCommands.h"
#include "ui/frontpanel/PanelLcd.h"
#include "ui/kit/LCDDisplayComponent.h"

#include "frontpanel/LcdPageModel.h"
#include "frontpanel/LcdTexts.h"
#include "frontpanel/SequenceSetupValues.h"

#include <cmath>

namespace ovra::ui
{
namespace
{

// Clamps what the tree holds, so steps and pages work from 0 to 9 even if a stored value lies
// outside: a stored 12 reads as 9, and one step down gives 8.
int segmentQuantize(const juce::ValueTree& segment)
{
    return juce::jlimit(0, 9, ovra::readInt(segment, ovra::ids::quantize, 0));
}

// A segment without a stored length reads as 2 bars, and a stored 0 reads as 1.
int segmentLengthBars(const juce::ValueTree& segment)
{
    return juce::jlimit(1, 99, ovra::readInt(segment, ovra::ids::lengthBars, 2));
}

// NaN or infinity reads as 50, which keeps it out of the swing stepping and the page title. The
// range is not clamped here.
double segmentSwing(const juce::ValueTree& segment)
{
    const double swing = ovra::readDouble(segment, ovra::ids::swing, 50.0);
    return std::isfinite(swing) ? swing : 50.0;
}
} // namespace

SequenceSetupFamily::SequenceSetupFamily(frontpanel::SwingEntry& swing, PanelLcd& lcd,
                                         const PanelModels& models, Panel panel)
    : mSwing(swing)
    , mLcd(lcd)
    , mModels(models)
    , mPanel(std::move(panel))
{
}

SequenceSetupFamily::~SequenceSetupFamily() = default;

// The command callbacks call this without testing the state themselves, so a missing state must
// give an invalid tree here rather than be dereferenced.
juce::ValueTree SequenceSetupFamily::activeSegment() const
{
    if (mModels.sequencerState == nullptr)
        return {};
    return ovra::activeSegmentTree(*mModels.sequencerState);
}

// Kept within 0 to 99 for the commands and the length page's title; 1 stands in when there is no
// state.
int SequenceSetupFamily::activeSegmentIndex() const
{
    return mModels.sequencerState != nullptr ? juce::jlimit(0, 99, mModels.sequencerState->getActiveSegment())
                                             : 1;
}

// Wraps a step for a command's onApplied. The command is handed away and may outlive this family,
// so the callback holds a weak reference and does nothing once the family is gone.
std::function<void()> SequenceSetupFamily::whileAlive(std::function<void(SequenceSetupFamily&)> step)
{
    juce::WeakReference<SequenceSetupFamily> self(this);
    return [self, step = std::move(step)]
    {
        if (auto* setup = self.get())
            step(*setup);
    };
}

//==============================================================================
void SequenceSetupFamily::stepQuantize(int delta)
{
    if (mModels.sequencerState == nullptr)
        return;
    const int current = segmentQuantize(activeSegment());
    // Clamped before the comparison, so a step against either end makes no command: at 9, a delta
    // of 1 gives 9 again and returns.
    const int next = juce::jlimit(0, 9, current + delta);
    if (next == current)
        return;
    auto command = ovra::SegmentQuantizeCommand::create(mModels.sequencerState, activeSegmentIndex(), next);
    if (command == nullptr)
        return;
    // Set before release(), after which this pointer is empty.
    command->onApplied = whileAlive(
        [](SequenceSetupFamily& setup)
        {
            setup.mPanel.refresh();
            // Reads the value back from the segment instead of capturing next, so the listener is
            // told what the segment holds when the callback runs.
            setup.mPanel.quantizeChanged(segmentQuantize(setup.activeSegment()));
        });
    performPanelEdit(mModels, command.release(), "Set Quantize");
}

void SequenceSetupFamily::stepSegmentLength(int delta)
{
    if (mModels.sequencerState == nullptr)
        return;
    const int current = segmentLengthBars(activeSegment());
    // A large step stops at the end instead of being refused: 97 bars plus 5 becomes 99, and only
    // a further step up does nothing.
    const int next = juce::jlimit(1, 99, current + delta);
    if (next == current)
        return;
    auto command = ovra::SegmentLengthCommand::create(mModels.sequencerState, activeSegmentIndex(), next);
    if (command == nullptr)
        return;
    command->onApplied = whileAlive([](SequenceSetupFamily& setup) { setup.mPanel.refresh(); });
    performPanelEdit(mModels, command.release(), "Set Segment Length");
}

void SequenceSetupFamily::stepTimeSignature(int delta)
{
    if (mModels.sequencerState == nullptr)
        return;
    // An empty answer means there is no signature to move to, and the segment is left alone.
    const auto next = frontpanel::steppedTimeSignature(ovra::readTimeSignature(activeSegment()), delta);
    if (!next.has_value())
        return;
    auto command =
        ovra::SegmentTimeSignatureCommand::create(mModels.sequencerState, activeSegmentIndex(), *next);
    if (command == nullptr)
        return;
    command->onApplied = whileAlive(
        [](SequenceSetupFamily& setup)
        {
            // Split into its two parts from the segment as it stands when the callback runs, not
            // from the value chosen above.
            const auto parts = frontpanel::timeSignatureParts(ovra::readTimeSignature(setup.activeSegment()));
            setup.mPanel.timeSignatureChanged(parts.first, parts.second);
            setup.mPanel.refresh();
        });
    performPanelEdit(mModels, command.release(), "Set Time Signature");
}

void SequenceSetupFamily::stepSwing(int delta)
{
    if (mModels.sequencerState == nullptr)
        return;
    // Steps from the cleaned reading, so a segment with an unusable swing starts from 50.
    const auto next = frontpanel::steppedSwing(segmentSwing(activeSegment()), delta);
    if (!next.has_value())
        return;
    auto command = ovra::SegmentSwingCommand::create(mModels.sequencerState, activeSegmentIndex(), *next);
    if (command == nullptr)
        return;
    command->onApplied = whileAlive([](SequenceSetupFamily& setup) { setup.mPanel.refresh(); });
    performPanelEdit(mModels, command.release(), "Set Swing");
}

// Unlike the segment steps this makes no command: the null undo manager keeps the change out of
// the undo history, and refresh is called here because there is no onApplied to do it.
void SequenceSetupFamily::stepCountIn(int delta)
{
    if (mModels.sequencerState == nullptr)
        return;
    auto recorder = mModels.sequencerState->getRecorderTree();
    const double stored = ovra::readDouble(recorder, ovra::ids::countInBars, 1.0);
    const auto next = frontpanel::steppedCountIn(stored, delta);
    if (!next.has_value())
        return;
    // The floor of 0 applies to what is stored, whatever the stepping answers.
    recorder.setProperty(ovra::ids::countInBars, juce::jmax(0.0, *next), nullptr);
    mPanel.refresh();
}

// Feeds one digit to the swing entry, which remembers what has been typed between calls and
// answers an edit only when there is a value to set.
void SequenceSetupFamily::swingDigit(int digit)
{
    if (mModels.sequencerState == nullptr)
        return;
    const auto edit = mSwing.type(digit, segmentSwing(activeSegment()));
    // Drawn before the edit is tested, so a digit that sets nothing yet still shows. When a value
    // is set, the page is drawn again through the command's refresh.
    drawSwingPage();
    if (!edit.has_value())
        return;
    auto command =
        ovra::SegmentSwingCommand::create(mModels.sequencerState, activeSegmentIndex(), edit->value);
    if (command == nullptr)
        return;
    command->onApplied = whileAlive([](SequenceSetupFamily& setup) { setup.mPanel.refresh(); });
    performPanelEdit(mModels, command.release(), edit->undoName);
}

//==============================================================================
void SequenceSetupFamily::writePage(const juce::String& title, int valueRow, const juce::String& value)
{
    mLcd.clear();
    mLcd.display().setLine(0, title, lcdCentre);
    mLcd.display().setLine(valueRow, value, lcdCentre);
}

void SequenceSetupFamily::drawQuantizePage()
{
    if (mModels.sequencerState != nullptr)
        writePage("Auto-Correct", 3, frontpanel::quantizeRow(segmentQuantize(activeSegment())));
}

void SequenceSetupFamily::drawSegmentLengthPage()
{
    if (mModels.sequencerState != nullptr)
        writePage(frontpanel::segmentLengthTitle(activeSegmentIndex()), 3,
                  frontpanel::segmentLengthRow(segmentLengthBars(activeSegment())));
}

void SequenceSetupFamily::drawTimeSignaturePage()
{
    if (mModels.sequencerState != nullptr)
        writePage("Time-Signature", 2,
                  frontpanel::timeSignatureRow(ovra::readTimeSignature(activeSegment())));
}

void SequenceSetupFamily::drawSwingPage()
{
    if (mModels.sequencerState == nullptr)
        return;
    auto& lcd = mLcd.display();
    mLcd.clear();
    // Read once, so the title and the typed-digit cursor are decided for the same mode.
    const bool machineMode = mPanel.machineMode();
    lcd.setLine(0, mSwing.title(segmentSwing(activeSegment()), machineMode), lcdCentre);
    if (mSwing.showsTypedDigit(machineMode))
    {
        // The cursor marks the typed digit in the title on row 0, so its column has to match the
        // text that title() lays out.
        lcd.setCursor(frontpanel::SwingEntry::typedCursorColumn, 0);
        lcd.setBlinking(true);
    }
    lcd.setLine(3, "<     >", lcdCentre);
}

void SequenceSetupFamily::drawCountInPage()
{
    // Uses the same fallback of 1 bar as stepCountIn, so an unset count-in shows the value that a
    // step would start from.
    if (mModels.sequencerState != nullptr)
        writePage("Count-In", 3,
                  frontpanel::countInRow(ovra::readDouble(mModels.sequencerState->getRecorderTree(),
                                                          ovra::ids::countInBars, 1.0)));
}
} // namespace ovra::ui
