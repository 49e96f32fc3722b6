/*
 * Applies a typed tempo to a pad and records the change for undo. The text is judged first, then
 * the pad's two tempo properties are captured, changed through the pad's setters and captured
 * again. Only a difference between the captures makes a step, which carries both of them and can
 * write either one back.
 */
#include "ui/waveform/WaveformTempoEntry.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "ui/waveform/WaveformTempoField.h"

#include <utility>

namespace ovra::ui::waveform
{
namespace
{
// A pad's tempo as its tree holds it: the BPM and its set-by-hand mark, each possibly absent.
struct TypedPadTempo
{
    juce::var bpm;
    juce::var manual;

    static TypedPadTempo of(const PadParameters& pad)
    {
        // A missing property reads as a void var, which is how a capture remembers that it was
        // absent.
        return {pad.getTree().getProperty(ids::padBpm), pad.getTree().getProperty(ids::padBpmManual)};
    }
    bool operator==(const TypedPadTempo& other) const { return bpm == other.bpm && manual == other.manual; }
};

// The pad's tempo before and after, written back property by property.
class TypedPadTempoStep : public juce::UndoableAction
{
public:
    TypedPadTempoStep(IPadManager& pads, int pad, TypedPadTempo before, TypedPadTempo after)
        : mPads(pads)
        , mPad(pad)
        , mBefore(std::move(before))
        , mAfter(std::move(after))
    {
    }
    bool perform() override { return write(mAfter); }
    bool undo() override { return write(mBefore); }
    int getSizeInUnits() override { return 32; }

private:
    bool write(const TypedPadTempo& tempo)
    {
        // The number is checked before the pad is looked up; false tells the undo manager that
        // nothing was written.
        if (!isValidPadNumber(mPad))
            return false;
        // A ValueTree is a handle to shared data, so writing through this copy changes the pad
        // itself.
        auto tree = mPads.padParameters(mPad).getTree();
        const auto put = [&tree](const juce::Identifier& id, const juce::var& value)
        {
            // Void means the property was absent, so it is removed rather than stored as an empty
            // value. No undo manager is passed, because this write is itself the undoable action.
            if (value.isVoid())
                tree.removeProperty(id, nullptr);
            else
                tree.setProperty(id, value, nullptr);
        };
        put(ids::padBpm, tempo.bpm);
        put(ids::padBpmManual, tempo.manual);
        return true;
    }

    // Held by reference: the pad manager must outlive every step kept in an undo history.
    IPadManager& mPads;
    int mPad;
    TypedPadTempo mBefore;
    TypedPadTempo mAfter;
};
} // namespace

WaveformTempoEntry::Outcome WaveformTempoEntry::enter(IPadManager& pads, int pad, const juce::String& trimmed)
{
    Outcome outcome;
    const auto typed = WaveformTempoField::read(trimmed);
    outcome.accepted = typed.accepted;
    // The verdict on the text is already set, so an invalid pad can return accepted with no step.
    if (!isValidPadNumber(pad))
        return outcome;
    auto& params = pads.padParameters(pad);
    // Must be captured before the setters below run, or undo would have nothing to go back to.
    const auto before = TypedPadTempo::of(params);
    if (trimmed.isNotEmpty())
    {
        if (typed.accepted)
        {
            params.setPadBpm(typed.value);
            params.setPadBpmManual(true);
        }
    }
    else
    {
        params.clearPadBpm();
        outcome.cleared = true;
    }
    // A refused text changed nothing and so yields no step. An empty text reports cleared even
    // when the captures are equal.
    if (const auto after = TypedPadTempo::of(params); !(after == before))
    {
        outcome.step = std::make_unique<TypedPadTempoStep>(pads, pad, before, after);
        outcome.undoName = trimmed.isEmpty() ? "Clear BPM" : "Set BPM";
    }
    return outcome;
}
} // namespace ovra::ui::waveform
