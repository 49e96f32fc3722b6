#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace ovra::ui::waveform
{
// A grid chop waiting for its pad's tempo from the analysis: the pad, the sound and the grid
// division it was asked for, and what an analysis result makes of it. Message thread.
class PendingGridChop
{
public:
    enum class Outcome
    {
        // Another pad is shown: the chop waits for its own.
        keepWaiting,
        // The pad's sound was replaced meanwhile: the chop is dropped.
        dropped,
        // The tempo came: chop the pad at the division asked for.
        chop,
        // The analysis ended without a tempo.
        noTempo
    };

    void begin(int pad, const juce::String& sampleId, int division);
    void clear();
    bool isPending() const noexcept { return mPending; }
    int pad() const noexcept { return mPad; }
    int division() const noexcept { return mDivision; }

    // What a result decides while `shownPad` is selected, the pad holds `soundNow` with `bpm`
    // (0 or less: none) and its analysis still runs or not.
    Outcome decide(int shownPad, const juce::String& soundNow, double bpm, bool analysing) const;

private:
    bool mPending = false;
    int mPad = -1;
    juce::String mSampleId;
    int mDivision = 0;
};

// Where the beat grid of a sound starts (its first transient's onset), remembered for one
// version of one sound so that the grid is not looked for again at every refresh.
class GridAnchorMemo
{
public:
    std::optional<int64_t> find(const juce::String& sampleId, uint64_t version, int64_t length) const;
    void remember(const juce::String& sampleId, uint64_t version, int64_t length, int64_t anchor);

private:
    juce::String mSampleId;
    uint64_t mVersion = 0;
    int64_t mLength = 0;
    int64_t mAnchor = 0;
};
} // namespace ovra::ui::waveform
