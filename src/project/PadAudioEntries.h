#pragma once

#include "engine/LoadResult.h"
#include "project/ProjectBundle.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ovra::project
{
// Bank letter "A".."D" and pad digit "1".."8", clamped so the text is always well-formed.
juce::String bankLetter(int bank);
juce::String padDigit(int pad);

// "bank-B/pad-5.wav" and "bank-B/pad-5.base.wav" for bank 1, pad 4.
juce::String padEntryName(int bank, int pad);
juce::String padBaseEntryName(int bank, int pad);
juce::String padEntryName(const PadAudioEntry& entry);
juce::String padBaseEntryName(const PadAudioEntry& entry);

// zlib's CRC-32 of the bytes (0 for none).
uint32_t crc32Of(const void* data, size_t size);

// Exactly 8 lower-case hexadecimal digits, zero-padded on the left.
juce::String crc32Hex(uint32_t value);

// Encodes the audio as a 24-bit PCM WAV at the given rate into `out`. Audio whose peak
// is above 1.0 is divided by the smallest power of two (1..60) that brings it to at most
// 1.0; the exponent goes to `gainShift`. On failure `out` and `gainShift` are of no use
// (they are untouched for an empty buffer or a bad rate).
void encodePadWav(LoadResult& result, const juce::AudioBuffer<float>& audio,
                  juce::MemoryBlock& out, int& gainShift, double sampleRate);

// A receipt as the project file's JSON holds it: {"hash", "bytes"}. The bundle's
// StoreReceipt keeps only the hash, so the byte count travels beside it.
struct ReceiptWithSize
{
    StoreReceipt receipt;
    int64_t bytes = 0;
};

juce::var receiptToVar(const StoreReceipt& receipt, int64_t bytes);
// Nothing unless the value is an object whose "hash" is a text of 32 lower-case hex digits;
// "bytes" by the 64-bit rule (0 when missing).
std::optional<ReceiptWithSize> receiptFromVar(const juce::var& value);
} // namespace ovra::project
