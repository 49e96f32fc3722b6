#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ovra
{
class IPadManager;
}

namespace ovra::ui::waveform
{
// A tempo typed into the waveform editor's BPM field put on a pad: an accepted number sets the
// pad's tempo by hand, an empty text clears it, a refused text leaves it alone. Whatever changed
// the pad's tempo comes back as one undo step that writes the tempo back property by property,
// nothing else of the pad touched. Message thread.
class WaveformTempoEntry
{
public:
    struct Outcome
    {
        bool accepted = false;
        // The pad's tempo was cleared (an empty text), so its sound is analysed afresh.
        bool cleared = false;
        // The step of what changed, already done; null when the pad's tempo stayed as it was.
        std::unique_ptr<juce::UndoableAction> step;
        juce::String undoName;
    };

    // Puts `trimmed` on pad `pad` of `pads`.
    static Outcome enter(IPadManager& pads, int pad, const juce::String& trimmed);
};
} // namespace ovra::ui::waveform
