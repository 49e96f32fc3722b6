#pragma once

#include "padedit/PadPointState.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ovra
{
class DerivedSampleLedger;
class IPadManager;
class ISampleCommitter;
class PadEditCommand;
class PadParameters;
class SampleCache;
struct PadContentState;
} // namespace ovra

namespace ovra::ui::waveform
{
// The waveform editor's edits that give a pad a new sound (trim, trim silence, cut, delete,
// paste): the new audio is stored as a derived sample (through the ledger when there is one,
// so that a source replaced since is not reused), the pad is written (its whole sound or a
// play range in it, its chops cleared, its name kept) and the step comes back as a command,
// already done, that the caller records under its undo name. Message thread.
class WaveformSampleReplacement
{
public:
    // What the edits reach; each may be absent (an edit then does nothing).
    struct Services
    {
        IPadManager* padManager = nullptr;
        SampleCache* sampleCache = nullptr;
        ISampleCommitter* committer = nullptr;
        DerivedSampleLedger* ledger = nullptr;
        std::function<std::optional<int>(const juce::String&)> createCheckpoint;
        // The frames a pad may play (0 or less: no limit).
        std::function<int(int pad)> padSampleAllowance;
    };

    explicit WaveformSampleReplacement(Services services);

    // Keeps frames [start, end) of the pad's sound `source` as its new sound (null when nothing
    // was done).
    std::unique_ptr<juce::UndoableAction> crop(int pad, const juce::AudioBuffer<float>& source, int64_t start,
                                               int64_t end);

    // Gives the pad the audio as a new sound; a selection inside it (selectionStart..End, -1:
    // none) becomes the play range under `playLimit` frames (0: no limit). A pad without a sound
    // gets it as "Pasted". Null when nothing was done.
    std::unique_ptr<juce::UndoableAction> paste(int pad, juce::AudioBuffer<float>&& audio,
                                                const juce::String& undoName, int64_t selectionStart,
                                                int64_t selectionEnd, double rate, int64_t playLimit);

    // A pad edit between two of the pad's states that holds the derived sounds it refers to.
    static std::unique_ptr<PadEditCommand> padEdit(IPadManager* padManager, ISampleCommitter* committer,
                                                   DerivedSampleLedger* ledger, int pad,
                                                   const PadContentState& before,
                                                   const PadContentState& after);

    // Writes a play range start..end of a sound of `length` frames with its faders (no longer
    // than `limit` frames when that is above 0), as one batch of the pad's mirror.
    static void writePlayRange(PadParameters& pad, int64_t start, int64_t end, int64_t length, int64_t limit);
    static void writePoints(PadParameters& pad, const PadPointState& points);

private:
    Services mServices;
};
} // namespace ovra::ui::waveform
