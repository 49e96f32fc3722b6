/*
 * Names, checksums and encodes pad audio, and converts store receipts to and from JSON values.
 * Encoding runs in two passes: the first finds the peak and picks a power-of-two shift, the second
 * scales, rounds and writes the samples in blocks. The shift must be kept with the bytes, because
 * verifyPadWav needs it to restore the original level. The functions share no state, so they can
 * be called in any order.
 */
#include "project/PadAudioEntries.h"

#include "project/ContentHash.h"
#include "project/LenientJsonRead.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace ovra::project
{
// Banks outside 0..3 collapse onto the nearest letter: 7 and 3 both give "D", so their entry names
// coincide.
juce::String bankLetter(int bank)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + std::clamp(bank, 0, 3)));
}

juce::String padDigit(int pad)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>('1' + std::clamp(pad, 0, 7)));
}

juce::String padEntryName(int bank, int pad)
{
    return "bank-" + bankLetter(bank) + "/pad-" + padDigit(pad) + ".wav";
}

juce::String padBaseEntryName(int bank, int pad)
{
    return "bank-" + bankLetter(bank) + "/pad-" + padDigit(pad) + ".base.wav";
}

juce::String padEntryName(const PadAudioEntry& entry)
{
    return padEntryName(entry.bank, entry.pad);
}

juce::String padBaseEntryName(const PadAudioEntry& entry)
{
    return padBaseEntryName(entry.bank, entry.pad);
}

uint32_t crc32Of(const void* data, size_t size)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    auto* bytes = static_cast<const Bytef*>(data);
    // zlib takes a 32-bit length while size_t may be wider, so the bytes go in pieces of at most 1
    // GiB, each continuing the running CRC. With size 0 the loop is skipped and the seed value is
    // returned.
    while (size > 0)
    {
        const auto chunk = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = ::crc32(crc, bytes, chunk);
        bytes += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

juce::String crc32Hex(uint32_t value)
{
    // Widening from unsigned keeps values with the top bit set positive, so there are never more
    // than 8 digits; 0x1a2b becomes "00001a2b".
    return juce::String::toHexString(static_cast<juce::int64>(value)).paddedLeft('0', 8);
}

namespace
{
// Returns the exponent k for which peak / 2^k is at most 1.0. A peak of 3.0 gives 1.5 at k = 1 and
// 0.75 at k = 2, so the result is 2; exactly 1.0 gives 0.
int findGainShift(const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    if (!audio.hasBeenCleared())
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const float* data = audio.getReadPointer(ch);
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                // A NaN sample fails this comparison and so never becomes the peak.
                const float v = std::abs(data[i]);
                if (v > peak)
                    peak = v;
            }
        }

    if (!(peak > 1.0f))
        return 0;
    for (int k = 1; k <= 60; ++k)
        if (!(peak * std::ldexp(1.0f, -k) > 1.0f))
            return k;
    // Reached when even 2^-60 leaves the peak above 1.0, as with an infinite sample; toPcm24 then
    // clamps what is still too large.
    return 60;
}

int32_t toPcm24(float sample, double scale)
{
    double v = static_cast<double>(sample) * scale;
    if (std::isnan(v))
        v = 0.0;
    v = std::nearbyint(v); // ties to even in the default rounding mode
    // Clamping has to precede the cast, since converting an out-of-range double to an integer is
    // undefined. Full scale needs it too: 1.0 at shift 0 gives 8388608, one above the largest
    // 24-bit value.
    v = std::clamp(v, -8388608.0, 8388607.0);
    return static_cast<int32_t>(v);
}
} // namespace

void encodePadWav(LoadResult& result, const juce::AudioBuffer<float>& audio,
                  juce::MemoryBlock& out, int& gainShift, double sampleRate)
{
    if (audio.getNumChannels() <= 0 || audio.getNumSamples() <= 0)
    {
        result = LoadResult::failure("empty buffer");
        return;
    }
    if (!(sampleRate > 0.0))
    {
        result = LoadResult::failure("invalid sample rate");
        return;
    }

    gainShift = findGainShift(audio);
    out.reset();

    const int channels = audio.getNumChannels();
    auto stream = std::make_unique<juce::MemoryOutputStream>(out, false);
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned int>(channels), 24, {}, 0));
    if (writer == nullptr)
    {
        result = LoadResult::failure("could not create the WAV writer");
        return;
    }
    // Released only after the null check: when no writer is created, the unique_ptr still owns the
    // stream and frees it on return.
    stream.release(); // the writer owns the stream now

    constexpr int blockFrames = 4096;
    // Folds the gain shift into the 24-bit scale. With shift 2 the scale is 2^21, so 3.0 is stored
    // as 6291456, which reads back as 0.75 and returns to 3.0 when multiplied by 4.
    const double scale = std::ldexp(1.0, 23 - gainShift);
    std::vector<std::vector<int>> block(static_cast<size_t>(channels),
                                        std::vector<int>(blockFrames));
    // The extra slot stays null because the writer expects a null-terminated list of channel
    // pointers.
    std::vector<const int*> pointers(static_cast<size_t>(channels) + 1, nullptr);

    for (int start = 0; start < audio.getNumSamples(); start += blockFrames)
    {
        const int frames = std::min(blockFrames, audio.getNumSamples() - start);
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* src = audio.getReadPointer(ch, start);
            auto& dst = block[static_cast<size_t>(ch)];
            // JUCE's writer takes samples left-justified in 32 bits, hence the shift by 8. It is
            // done on the unsigned value so that negative samples keep their bit pattern.
            for (int i = 0; i < frames; ++i)
                dst[static_cast<size_t>(i)] =
                    static_cast<int>(static_cast<uint32_t>(toPcm24(src[i], scale)) << 8);
            pointers[static_cast<size_t>(ch)] = dst.data();
        }
        if (!writer->write(pointers.data(), frames))
        {
            result = LoadResult::failure("WAV write failed");
            return;
        }
    }

    writer.reset(); // completes the header and trims the block
    result = LoadResult::success();
}

juce::var receiptToVar(const StoreReceipt& receipt, int64_t bytes)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("hash", receipt.hash);
    object->setProperty("bytes", static_cast<juce::int64>(bytes));
    return juce::var(object);
}

std::optional<ReceiptWithSize> receiptFromVar(const juce::var& value)
{
    auto* object = value.getDynamicObject();
    if (object == nullptr)
        return std::nullopt;
    const auto& hashVar = object->getProperty("hash");
    if (!hashVar.isString())
        return std::nullopt;
    const auto hash = hashVar.toString();
    // A malformed hash rejects the whole receipt, whereas a missing byte count does not.
    if (!isValidContentHash(hash))
        return std::nullopt;
    return ReceiptWithSize{StoreReceipt{hash}, int64FromVar(object->getProperty("bytes"))};
}
} // namespace ovra::project
