#pragma once

#include "ui/drumgrid/DrumGridUndoSteps.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace juce
{
class UndoableAction;
} // namespace juce

namespace ovra
{
class EditHistory;
class InternalTransportSource;
class SequencerState;
} // namespace ovra

namespace ovra::ui::drumgrid
{
class SegmentReader;

// What a segment step does to the view each time it is applied, done, undone or redone.
enum class SegmentApplied
{
    length,   // the segment's length changed
    contents, // its notes were replaced: the selection goes
    swing,
    mixer, // a pad's mute or solo
};

// The hooks the segment operations report through and read the program's state by (each may stay
// empty).
struct SegmentHooks
{
    std::function<void(const juce::String&)> toast;
    // Makes what a step runs once applied; the step may outlive the view, so what it runs must not.
    std::function<std::function<void()>(SegmentApplied)> whenApplied;
    std::function<std::optional<int>(const juce::String&)> createCheckpoint;
    std::function<bool()> machineSwing;
    std::function<bool()> externalTempo;
};

// The header's operations on a segment as a whole (its length, clear, copy, paste or append) and
// on how it plays (mute, solo, swing and tempo), each performed as one undo step through the
// edit history (at once without one) with what the view does once it is applied. Made for one
// operation over the sequencer it edits; no window.
class SegmentOperations
{
public:
    struct Services
    {
        SequencerState* sequencer = nullptr;
        EditHistory* history = nullptr;
        InternalTransportSource* transport = nullptr;
        // Sets the project's tempo (empty: the transport's is set, and a typed tempo is no undo step).
        std::function<void(double)> setProjectTempo;
    };

    static constexpr double minTempo = 30.0;
    static constexpr double maxTempo = 400.0;
    static constexpr int maxLengthBars = 99;

    // segment: the one edited; copied: the segment copy marked (-1: none), kept by the view.
    SegmentOperations(Services services, SegmentHooks hooks, SegmentReader& segments, int segment,
                    int& copied) noexcept;

    // The segment's length stepped by delta bars (1 to 99).
    void stepLength(int delta);
    // The step that clears the segment's notes (no command: it holds none).
    UndoStep clearSegment();
    void copySegment();
    void pasteSegment();

    // A pad's mute or solo flipped.
    void toggleMuteOrSolo(int pad, bool solo);

    double swing() const { return swingOf(mServices.sequencer, mSegments, mSegment); }
    // The swing of a segment in percent (the default without a sequencer).
    static double swingOf(SequencerState* sequencer, SegmentReader& segments, int segment);
    // The swing set in percent (the machine's six values in its mode); false when it stays.
    bool setSwing(double percent);
    // The tempo set, within limits, unless an outside clock leads.
    void setTempo(double bpm) const;
    // A typed tempo: one undo step (a drag on the read-out sets it through setTempo).
    void enterTempo(double bpm, double old) const;

    // The number a field's text reads as: digits with at most one point, none for anything else.
    static std::optional<double> fieldNumber(const juce::String& text);

    // What a text typed in the header's swing or tempo field comes to: the value to set, or
    // none for an empty text or one refused (no number, or one the swing or tempo cannot take),
    // a refusal told in a notice that says what the field takes.
    struct Typed
    {
        std::optional<double> value;
        bool refused = false;
    };
    Typed typedSwing(const juce::String& text) const;
    Typed typedTempo(const juce::String& text) const;

private:
    bool holdsNotes(int segment) const;
    int lengthBarsOf(int segment) const;
    void perform(std::unique_ptr<juce::UndoableAction> command, const juce::String& name, int padTag = -1) const;
    void toast(const juce::String& text) const;
    std::function<void()> whenApplied(SegmentApplied applied) const;

    Services mServices;
    SegmentHooks mHooks;
    SegmentReader& mSegments;
    int mSegment;
    int& mCopied;
};
} // namespace ovra::ui::drumgrid
