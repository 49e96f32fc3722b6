/*
 * Holds the rules for a chop that waits on a tempo and a one-entry store for a grid's start. The
 * const decide and find only compare against what begin and remember stored, so an outcome ends
 * nothing by itself: the chop stays pending until clear is called.
 */
#include "ui/waveform/WaveformGridState.h"

namespace ovra::ui::waveform
{
void PendingGridChop::begin(int pad, const juce::String& sampleId, int division)
{
    mPending = true;
    mPad = pad;
    mSampleId = sampleId;
    mDivision = division;
}

void PendingGridChop::clear()
{
    mPending = false;
    mPad = -1;
    mSampleId.clear();
}

PendingGridChop::Outcome PendingGridChop::decide(int shownPad, const juce::String& soundNow, double bpm,
                                                 bool analysing) const
{
    if (!mPending || shownPad != mPad)
        return Outcome::keepWaiting;
    if (soundNow != mSampleId)
        return Outcome::dropped;
    if (bpm > 0.0)
        return Outcome::chop;
    return analysing ? Outcome::keepWaiting : Outcome::noTempo;
}

std::optional<int64_t> GridAnchorMemo::find(const juce::String& sampleId, uint64_t version, int64_t length) const
{
    // An empty id never matches, so a fresh memo, whose version and length are zero, cannot hand
    // out its initial anchor of 0.
    if (sampleId.isNotEmpty() && sampleId == mSampleId && length == mLength && version == mVersion)
        return mAnchor;
    return std::nullopt;
}

void GridAnchorMemo::remember(const juce::String& sampleId, uint64_t version, int64_t length, int64_t anchor)
{
    mSampleId = sampleId;
    mVersion = version;
    mLength = length;
    mAnchor = anchor;
}
} // namespace ovra::ui::waveform
