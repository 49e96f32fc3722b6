#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>

namespace ovra::project
{
// Checks a pad's WAV bytes against the manifest's CRC-32 and length and decodes them,
// undoing the encoder's gain shift. On failure `error` says why ("crc32 mismatch (...)",
// "not a readable WAV", "empty WAV", "WAV too long", "WAV read failed",
// "lengthSamples mismatch (...)") and `out` is untouched. Sizes in the WAV header are
// checked against the bytes present before anything is allocated.
bool verifyPadWav(const juce::MemoryBlock& wav, uint32_t crc32, int64_t lengthSamples,
                  int gainShift, std::unique_ptr<juce::AudioBuffer<float>>& out,
                  juce::String& error);
} // namespace ovra::project
