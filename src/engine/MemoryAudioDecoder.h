#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace ovra
{
// Longest sound decoded from memory, in seconds, and the channels kept of it.
inline constexpr double kMemoryDecodeMaxSeconds = 600.0;
inline constexpr int kMemoryDecodeMaxChannels = 2;

// Decodes a whole sound file held in memory (a URL's body). With useMediaDecoder the bytes go
// to the FFmpeg decoder (they are taken over); otherwise the header is checked (AudioFileGuard)
// and the formats are tried in their registration order on a stream over the bytes (not
// copied); MP3 data (by its bytes or by nameHint) goes to the FFmpeg decoder.
//
// The file's header is not trusted: a rate outside the usable range, no channels, more than 64
// channels, a length over 600 s or over the decoder's hard frame limit are refused before
// anything is allocated for them; no more frames are read than the bytes hold; at most two
// channels are read; an allocation that fails reports "Out of memory".
//
// Returns an empty text on success (buffer and sourceRate set), otherwise the reason. Runs on
// the calling thread; touches nothing but its arguments.
juce::String decodeAudioFromMemory(juce::MemoryBlock&& bytes, const juce::String& nameHint,
                                   bool useMediaDecoder, const juce::AudioFormatManager& formats,
                                   std::unique_ptr<juce::AudioBuffer<float>>& buffer, double& sourceRate);
} // namespace ovra
