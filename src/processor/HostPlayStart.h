#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace ovra
{
// Whether a host's block starts a play of its transport: the transport plays in this block and
// stood in the last one, or plays from elsewhere than where the last block ended (a locate, a
// loop's return). A host that tells no position starts nothing. Audio thread.
class HostPlayStart
{
public:
    bool startsAt(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, int numSamples) noexcept
    {
        const bool playing = position.hasValue() && position->getIsPlaying();
        const auto time = position.hasValue() ? position->getTimeInSamples() : juce::Optional<int64_t>();
        const bool starts = playing && (!mWasPlaying || !time.hasValue() || !mKnowsNext || *time != mNext);
        mWasPlaying = playing;
        mKnowsNext = playing && time.hasValue();
        mNext = mKnowsNext ? *time + numSamples : 0;
        return starts;
    }

private:
    bool mWasPlaying = false;
    bool mKnowsNext = false;
    int64_t mNext = 0;
};
} // namespace ovra
