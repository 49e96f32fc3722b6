#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>

namespace ovra::project
{
// A RIFF WAVE file none of whose metadata chunks claims more bytes than the file holds (to the
// end of the bytes, whatever the RIFF size says), nor counts or sub-chunks more than the chunk
// holds (as the sound file guard walks it: every chunk the WAV reader reaches), so that nothing
// is allocated or parsed for sizes that are not backed by data. (The data chunk's size is
// checked against the frame count separately; a chunk of another kind that runs past the end
// ends the walk, as it ends the reader's.)
bool wavChunksFitTheBytes(const juce::MemoryBlock& wav);

// Checks a pad's WAV bytes against the manifest's CRC-32 and length and decodes them,
// undoing the encoder's gain shift. On failure `error` says why ("crc32 mismatch (...)",
// "not a readable WAV", "empty WAV", "WAV too long", "WAV read failed",
// "lengthSamples mismatch (...)") and `out` is untouched. Sizes in the WAV header are
// checked against the bytes present before anything is allocated.
bool verifyPadWav(const juce::MemoryBlock& wav, uint32_t crc32, int64_t lengthSamples,
                  int gainShift, std::unique_ptr<juce::AudioBuffer<float>>& out,
                  juce::String& error);
} // namespace ovra::project
