/*
 * Turns what the user does in the header into commands on one segment. An operation checks its
 * input, compares the new value with the present one where that matters, builds a command,
 * attaches the view's follow-up from whenApplied and hands it to perform. Clearing differs in that
 * its command goes back to the caller unperformed, and tempo in that only a typed value can become
 * an undo step. Copying changes no notes: it marks a segment number that a later paste reads.
 */
#include "ui/drumgrid/DrumGridSegmentOperations.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "model/MixerEditCommand.h"
#include "model/PadNumbering.h"
#include "model/ProjectTempoCommand.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/InternalTransportSource.h"
#include "sequencer/SegmentCommands.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridSegmentReader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace ovra::ui::drumgrid
{
// The reader and the copy mark are held by reference, so both must outlive this object;
// copySegment writes the mark straight into the view's variable.
SegmentOperations::SegmentOperations(Services services, SegmentHooks hooks, SegmentReader& segments, int segment,
                                 int& copied) noexcept
    : mServices(std::move(services))
    , mHooks(std::move(hooks))
    , mSegments(segments)
    , mSegment(segment)
    , mCopied(copied)
{
}

bool SegmentOperations::holdsNotes(int segment) const
{
    return SegmentReader::holdsNotes(mServices.sequencer, segment);
}

int SegmentOperations::lengthBarsOf(int segment) const
{
    return mSegments.lengthBars(mServices.sequencer, segment);
}

void SegmentOperations::perform(std::unique_ptr<juce::UndoableAction> command, const juce::String& name,
                              int padTag) const
{
    if (command == nullptr)
        return;
    if (mServices.history != nullptr)
    {
        // release() gives up ownership, so from here on the command belongs to the history and
        // must not be touched again.
        mServices.history->perform(command.release(), padTag, name);
        return;
    }
    // Without a history the command runs once and is destroyed with this call, so there is nothing
    // to undo it by.
    command->perform();
}

void SegmentOperations::toast(const juce::String& text) const
{
    if (mHooks.toast)
        mHooks.toast(text);
}

std::function<void()> SegmentOperations::whenApplied(SegmentApplied applied) const
{
    return mHooks.whenApplied ? mHooks.whenApplied(applied) : std::function<void()>{};
}

//==============================================================================
void SegmentOperations::stepLength(int delta)
{
    if (mServices.sequencer == nullptr)
        return;
    const int bars = lengthBarsOf(mSegment);
    // At 1 bar a delta of -1 gives 0, which is raised to 1 and equals bars, so no empty undo step
    // arises; at 98 bars a delta of 4 stops at 99.
    int next = std::min(bars + delta, maxLengthBars);
    if (next < 2)
        next = std::max(next, 1);
    if (next == bars)
        return;
    auto command = SegmentLengthCommand::create(mServices.sequencer, mSegment, next);
    command->onApplied = whenApplied(SegmentApplied::length);
    perform(std::move(command), "Set Segment Length");
}

// Builds the command without performing it; the caller takes ownership and commits it.
UndoStep SegmentOperations::clearSegment()
{
    if (mServices.sequencer == nullptr)
        return {};
    // A copy, not a reference: the reader's list may be refilled by its next call, and the records
    // are moved into the command below.
    auto events = mSegments.notes(mServices.sequencer, mSegment);
    if (events.empty())
        return {};
    // Asked for only once there are notes to clear, and before the command reaches the caller, so
    // the checkpoint comes ahead of the change.
    if (mHooks.createCheckpoint)
        mHooks.createCheckpoint("Clear Segment " + juce::String(mSegment).paddedLeft('0', 2));
    auto command = std::make_unique<SequenceEditCommand>();
    command->type = SequenceEditCommand::clearSegment;
    command->state = mServices.sequencer;
    command->segment = mSegment;
    command->afterEvents = std::move(events);
    return {std::move(command), SequenceEditCommand::nameForType(SequenceEditCommand::clearSegment), true};
}

void SegmentOperations::copySegment()
{
    if (mServices.sequencer == nullptr)
        return;
    // An empty segment leaves an earlier copy mark as it was.
    if (!holdsNotes(mSegment))
        return toast("Nothing to copy");
    // Only the number is kept, so a paste works from the notes the segment holds at that later
    // time.
    mCopied = mSegment;
    // Named as the segment read-out shows it.
    toast("Copied Seg " + juce::String(mSegment).paddedLeft('0', 2));
}

void SegmentOperations::pasteSegment()
{
    if (mServices.sequencer == nullptr)
        return;
    if (mCopied < 0)
        return toast("Nothing copied");
    // The marked segment may have been emptied since it was copied.
    if (!holdsNotes(mCopied))
        return toast("Nothing to copy");
    std::unique_ptr<SegmentCommand> command;
    juce::String name;
    if (holdsNotes(mSegment))
    {
        // The lengths are checked as a sum: 60 + 39 bars pass, 60 + 40 do not. A segment pasted
        // onto itself comes here too, so 8 bars count as 8 + 8 = 16.
        if (lengthBarsOf(mCopied) + lengthBarsOf(mSegment) > maxLengthBars)
            return toast("Segment too long (max 99 bars)");
        command = SegmentAppendCommand::create(mServices.sequencer, mCopied, mSegment);
        name = "Append Segment";
    }
    else
    {
        command = SegmentDuplicateCommand::create(mServices.sequencer, mCopied, mSegment);
        name = "Duplicate Segment";
    }
    if (command == nullptr)
        return toast("Nothing to copy");
    command->onApplied = whenApplied(SegmentApplied::contents);
    perform(std::move(command), name);
    toast(name);
}

//==============================================================================
void SegmentOperations::toggleMuteOrSolo(int pad, bool solo)
{
    auto* sequencer = mServices.sequencer;
    if (!isValidPadNumber(pad) || sequencer == nullptr)
        return;
    // The present state decides both the step's name and its direction: a muted pad gives "Unmute
    // Pad" with true as the old value and false as the new.
    const bool old = solo ? sequencer->isPadSoloed(pad) : sequencer->isPadMuted(pad);
    const juce::String name = solo ? (old ? "Unsolo Pad" : "Solo Pad") : (old ? "Unmute Pad" : "Mute Pad");
    // The pad number is also passed to perform as the step's tag, which the segment steps leave at
    // -1.
    perform(std::make_unique<MixerEditCommand>(*sequencer, pad,
                                               solo ? MixerEditCommand::soloKind : MixerEditCommand::muteKind, old,
                                               !old, whenApplied(SegmentApplied::mixer)),
            name, pad);
    toast(name);
}

//==============================================================================
double SegmentOperations::swingOf(SequencerState* sequencer, SegmentReader& segments, int segment)
{
    if (sequencer == nullptr || segment < 0 || segment >= SequencerState::segmentCount)
        return SegmentEvents::defaultSwing;
    const double swing = segments.read(sequencer, segment)
                             .getSegmentTree()
                             .getProperty(ids::swing, SegmentEvents::defaultSwing);
    // A stored NaN or infinity reads as the default, so callers that round or print the swing get
    // a finite number.
    return std::isfinite(swing) ? swing : SegmentEvents::defaultSwing;
}

bool SegmentOperations::setSwing(double percent)
{
    // NaN and infinity must be stopped here, as llround has no defined result for them.
    if (mServices.sequencer == nullptr || !std::isfinite(percent))
        return false;
    double value = percent;
    if (mHooks.machineSwing && mHooks.machineSwing())
    {
        // The percentage is rounded to a whole number before the nearest entry is looked up; the
        // clamp keeps the index within the six values whatever the lookup returns.
        const int index = nearestMachineSwingIndex(static_cast<int64_t>(std::llround(value)));
        value = machineSwingValues[static_cast<size_t>(std::clamp(index, 0, 5))];
    }
    value = std::clamp(value, 0.0, 100.0);
    // Compared after the snapping and clamping, so an input that comes down to the present swing
    // adds no undo step.
    if (juce::approximatelyEqual(value, swing()))
        return false;
    auto command = SegmentSwingCommand::create(mServices.sequencer, mSegment, value);
    command->onApplied = whenApplied(SegmentApplied::swing);
    perform(std::move(command), "Set Swing");
    // Only the notice is rounded: outside the machine's mode 54.6 goes to the command as it is and
    // is announced as 55%.
    toast("Set Swing: " + juce::String(static_cast<int>(std::nearbyint(value))) + "%");
    return true;
}

//==============================================================================
void SegmentOperations::setTempo(double bpm) const
{
    if ((mHooks.externalTempo && mHooks.externalTempo()) || !std::isfinite(bpm))
        return;
    const double value = std::clamp(bpm, minTempo, maxTempo);
    // The project's setter takes precedence over the transport; with neither, the call has no
    // effect.
    if (mServices.setProjectTempo)
        mServices.setProjectTempo(value);
    else if (mServices.transport != nullptr)
        mServices.transport->bpm.store(value);
}

void SegmentOperations::enterTempo(double bpm, double old) const
{
    // Written as a negated range test so that NaN, which fails both comparisons, is turned away
    // too. Values out of range are dropped here, whereas setTempo clamps them.
    if (!(bpm >= minTempo && bpm <= maxTempo) || (mHooks.externalTempo && mHooks.externalTempo()))
        return;
    // An undo step needs a history, a project setter and a real change; otherwise the value goes
    // through setTempo without one.
    if (mServices.history != nullptr && mServices.setProjectTempo && std::abs(bpm - old) > 1e-9)
        mServices.history->perform(new ProjectTempoCommand(mServices.setProjectTempo, old, bpm), -1, "Tempo");
    else
        setTempo(bpm);
}

std::optional<double> SegmentOperations::fieldNumber(const juce::String& text)
{
    // Signs, exponents and spaces fail the first test, a lone "." has no digit, and "1.2.3" has
    // different first and last points. Without a point both searches give -1 and match, so "120",
    // "5." and ".5" pass.
    if (text.isEmpty() || !text.containsOnly("0123456789.") || !text.containsAnyOf("0123456789") ||
        text.indexOfChar('.') != text.lastIndexOfChar('.'))
        return std::nullopt;
    return text.getDoubleValue();
}

SegmentOperations::Typed SegmentOperations::typedSwing(const juce::String& text) const
{
    const auto value = fieldNumber(text);
    if (value && *value >= 0.0 && *value <= 100.0)
        return {value, false};
    // An empty text is no refusal: the caller closes the field and keeps the old swing without a
    // notice.
    if (text.isEmpty())
        return {};
    // A value the swing cannot take is refused where it was typed, and said so.
    toast("Swing takes 0-100%: " + text + " not set");
    return {std::nullopt, true};
}

SegmentOperations::Typed SegmentOperations::typedTempo(const juce::String& text) const
{
    const auto value = fieldNumber(text);
    if (value && *value >= minTempo && *value <= maxTempo)
        return {value, false};
    if (text.isEmpty())
        return {};
    toast("Tempo takes 30-400 BPM: " + text + " not set");
    return {std::nullopt, true};
}
} // namespace ovra::ui::drumgrid
