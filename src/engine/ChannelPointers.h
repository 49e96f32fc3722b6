#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

namespace ovra
{
// A fixed array of channel pointers into a buffer, for the audio thread. The framework's
// AudioBuffer keeps room for 32 channel pointers inside itself; a buffer or view over
// more channels (the 64 device outputs, the 64-channel sidechain keys) allocates its
// pointer table. Stages that work on such buffers take plain channel pointers from here.
template <int MaxChannels>
class ChannelPointers
{
public:
    static constexpr int capacity = MaxChannels;

    // Points at numChannels channels of the buffer from firstChannel on (cut to what the
    // buffer and this array hold), offset by startSample. Marks the buffer as not silent,
    // since the caller is about to write. Never allocates.
    void assign(juce::AudioBuffer<float>& buffer, int firstChannel, int numChannels,
                int startSample = 0) noexcept
    {
        mCount = 0;
        if (firstChannel < 0 || startSample < 0 || startSample > buffer.getNumSamples())
            return;
        const int available = std::max(0, buffer.getNumChannels() - firstChannel);
        mCount = std::min({numChannels, available, MaxChannels});
        for (int ch = 0; ch < mCount; ++ch)
            mPointers[static_cast<size_t>(ch)] = buffer.getWritePointer(firstChannel + ch, startSample);
    }

    float* const* data() const noexcept { return mPointers.data(); }
    float* operator[](int channel) const noexcept { return mPointers[static_cast<size_t>(channel)]; }
    int size() const noexcept { return mCount; }

private:
    std::array<float*, MaxChannels> mPointers{};
    int mCount = 0;
};
} // namespace ovra
