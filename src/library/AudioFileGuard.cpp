#include "library/AudioFileGuard.h"

#include "library/AudioChunkWalk.h"
#include "library/MaskedChunkStream.h"
#include "library/StreamByteWindow.h"
#include "realtime/SampleRateRange.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace ovra::library
{
namespace
{
// Widest frame a framework reader is given: 64 channels of 64 bits.
constexpr int64_t kMaxFrameBytes = kMaxAudioFileChannels * 8;
// The block the WAV and AIFF readers read their stream in.
constexpr int kFrameworkReadBlockBytes = 1 << 15;

bool startsWithTag(const uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

bool isPcmKind(AudioHeaderFacts::Kind kind)
{
    return kind == AudioHeaderFacts::Kind::wav || kind == AudioHeaderFacts::Kind::aiff;
}

// The sample sizes the framework's WAV and AIFF readers decode. They open a file of any other
// size (12 bits, say) and then leave the caller's buffer untouched, so that it would play
// whatever the memory held.
bool pcmReadersDecode(unsigned int bitsPerSample)
{
    return bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
}

// The CRC-8 of FLAC frame headers (polynomial x^8 + x^2 + x + 1, starting from 0).
constexpr std::array<uint8_t, 256> flacCrc8Table = []
{
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
    {
        int crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) != 0 ? ((crc << 1) ^ 0x07) & 0xff : (crc << 1) & 0xff;
        table[static_cast<size_t>(i)] = static_cast<uint8_t>(crc);
    }
    return table;
}();

uint8_t flacCrc8(const uint8_t* p, int count)
{
    uint8_t crc = 0;
    for (int i = 0; i < count; ++i)
        crc = flacCrc8Table[crc ^ p[i]];
    return crc;
}

// A frame header: the sync code, two bytes of codes, the frame or sample number in one to seven
// bytes, up to two bytes of block size, up to two of sample rate and the checksum.
constexpr int kMaxFlacFrameHeaderBytes = 2 + 2 + 7 + 2 + 2 + 1;

// The bytes of the frame or sample number that starts with `lead`, as the FLAC decoder reads
// them: one when the top bit is clear, otherwise told by the first clear bit from the third
// highest down (seven only for a sample number, in a stream of variable block sizes); 0 when
// the decoder reads no number there.
int flacNumberBytes(uint8_t lead, bool sampleNumber)
{
    if ((lead & 0x80) == 0)
        return 1;
    for (int bytes = 2, bit = 0x20; bit != 0; ++bytes, bit >>= 1)
        if ((lead & bit) == 0)
            return bytes <= 6 || sampleNumber ? bytes : 0;
    return 0;
}

// The block size of the frame header at p (its sync code checked), or 0 when no header whose
// checksum holds starts there.
int64_t flacFrameHeaderBlockSize(const uint8_t* p, int available)
{
    if (available < 5)
        return 0;
    const int numberBytes = flacNumberBytes(p[4], (p[1] & 0x01) != 0);
    if (numberBytes == 0)
        return 0;
    const int sizeCode = p[2] >> 4;
    const int rateCode = p[2] & 0x0f;
    const int sizeAt = 4 + numberBytes;
    const int crcAt = sizeAt + (sizeCode == 6 ? 1 : sizeCode == 7 ? 2 : 0)
                      + (rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14) ? 2 : 0);
    if (crcAt >= available || flacCrc8(p, crcAt) != p[crcAt])
        return 0;
    if (sizeCode == 1)
        return 192;
    if (sizeCode >= 2 && sizeCode <= 5)
        return int64_t{576} << (sizeCode - 2);
    if (sizeCode == 6)
        return p[sizeAt] + 1;
    if (sizeCode == 7)
        return (p[sizeAt] << 8 | p[sizeAt + 1]) + 1;
    if (sizeCode >= 8)
        return int64_t{256} << (sizeCode - 8);
    return 0; // reserved
}

bool startsLikeMp3(const uint8_t* p, int count)
{
    if (count >= 3 && std::memcmp(p, "ID3", 3) == 0)
        return true;
    // Frame sync, a valid version and layer III.
    return count >= 2 && p[0] == 0xff && (p[1] & 0xe0) == 0xe0 && (p[1] & 0x18) != 0x08 && (p[1] & 0x06) == 0x02;
}

// False for the framework's MP3 format, and for a format the guard knows whose signature the
// stream does not start with.
bool mayOffer(const juce::AudioFormat& format, AudioHeaderFacts::Kind kind)
{
    using Kind = AudioHeaderFacts::Kind;
    const auto name = format.getFormatName();
    if (name == "MP3 file")
        return false;
    if (name == "WAV file")
        return kind == Kind::wav;
    if (name == "AIFF file")
        return kind == Kind::aiff;
    if (name == "FLAC file")
        return kind == Kind::flac;
    if (name == "Ogg-Vorbis file")
        return kind == Kind::ogg;
    return true;
}

// Empty for a usable rate.
juce::String rateProblem(double rate)
{
    if (!(rate > 0.0) || !std::isfinite(rate))
        return "Unknown sample rate";
    return isUsableSampleRate(rate) ? juce::String() : juce::String("Unsupported sample rate");
}

CheckedReader refuse(CheckedReader result, const juce::String& text)
{
    result.status = CheckedReader::Status::refused;
    result.reader.reset();
    result.error = text;
    return result;
}
} // namespace

int64_t AudioHeaderFacts::framesPresent() const
{
    if ((kind != Kind::wav && kind != Kind::aiff) || dataStart < 0 || frameBytes <= 0 || totalBytes < 0)
        return -1;
    const int64_t available = std::max<int64_t>(0, totalBytes - dataStart);
    const int64_t bytes = declaredDataBytes >= 0 ? std::min(declaredDataBytes, available) : available;
    return bytes / frameBytes;
}

int64_t flacFramesInFrameHeaders(juce::InputStream& stream)
{
    const int64_t start = stream.getPosition();
    constexpr int blockBytes = 1 << 16;
    std::vector<uint8_t> buffer(static_cast<size_t>(blockBytes + kMaxFlacFrameHeaderBytes));
    int held = 0;
    int64_t frames = 0;
    for (bool end = false; !end;)
    {
        const int got = stream.read(buffer.data() + held, blockBytes);
        end = got <= 0;
        held += std::max(got, 0);
        // Headers that may reach past the bytes held wait for the next block, unless none comes.
        const int scanned = end ? held : std::max(0, held - kMaxFlacFrameHeaderBytes);
        for (int i = 0; i < scanned; ++i)
        {
            const auto* found = static_cast<const uint8_t*>(std::memchr(buffer.data() + i, 0xff, static_cast<size_t>(scanned - i)));
            if (found == nullptr)
                break;
            i = static_cast<int>(found - buffer.data());
            if (held - i >= 4 && (found[1] & 0xfe) == 0xf8)
                frames += flacFrameHeaderBlockSize(found, held - i);
        }
        std::memmove(buffer.data(), buffer.data() + scanned, static_cast<size_t>(held - scanned));
        held -= scanned;
    }
    stream.setPosition(start);
    return frames;
}

AudioHeaderFacts sniffAudioHeader(juce::InputStream& stream)
{
    AudioHeaderFacts facts;
    facts.totalBytes = stream.getTotalLength();
    const int64_t start = stream.getPosition();

    std::array<uint8_t, 12> head{};
    const int got = stream.read(head.data(), static_cast<int>(head.size()));
    const bool wav = got == 12 && (startsWithTag(head.data(), "RIFF") || startsWithTag(head.data(), "RF64"))
                     && startsWithTag(head.data() + 8, "WAVE");
    const bool aiff = got == 12 && startsWithTag(head.data(), "FORM")
                      && (startsWithTag(head.data() + 8, "AIFF") || startsWithTag(head.data() + 8, "AIFC"));
    if (wav || aiff)
    {
        facts.kind = wav ? AudioHeaderFacts::Kind::wav : AudioHeaderFacts::Kind::aiff;
        if (facts.totalBytes < 0)
        {
            facts.unfinishedWalk = true; // no end to walk to, and none to check sizes against
        }
        else
        {
            StreamByteWindow bytes(stream, facts.totalBytes);
            if (wav)
                walkWavChunks(bytes, start, startsWithTag(head.data(), "RF64"), facts);
            else
                walkAiffChunks(bytes, start, facts);
            facts.unfinishedWalk = bytes.failed();
        }
    }
    else if (got >= 4 && startsWithTag(head.data(), "fLaC"))
    {
        facts.kind = AudioHeaderFacts::Kind::flac;
    }
    else if (got >= 4 && startsWithTag(head.data(), "OggS"))
    {
        facts.kind = AudioHeaderFacts::Kind::ogg;
    }
    else if (startsLikeMp3(head.data(), std::max(got, 0)))
    {
        facts.kind = AudioHeaderFacts::Kind::mp3;
    }

    stream.setPosition(start);
    return facts;
}

juce::String checkAudioHeader(const AudioHeaderFacts& facts)
{
    if (!isPcmKind(facts.kind))
        return {};
    if (facts.refusedEarlierFormat.isNotEmpty())
        return facts.refusedEarlierFormat;
    if (facts.channels > kMaxAudioFileChannels)
        return "Too many channels (" + juce::String(facts.channels) + "), at most "
               + juce::String(kMaxAudioFileChannels) + " are supported";
    if (facts.bitsPerSample > 64 || facts.frameBytes > kMaxFrameBytes)
        return "Unsupported sample format";
    if (facts.oggVorbisInWav)
        return "Unsupported sample format";
    if (facts.oversizedMetadata || facts.damagedMetadata || facts.damagedFormat || facts.unfinishedWalk)
        return "Damaged audio file header";
    if (facts.channels > 0)
        return rateProblem(facts.sampleRate);
    return {};
}

bool isMp3Audio(const AudioHeaderFacts& facts, const juce::String& nameHint)
{
    return facts.kind == AudioHeaderFacts::Kind::mp3
           || (facts.kind == AudioHeaderFacts::Kind::other
               && nameHint.fromLastOccurrenceOf(".", false, false).equalsIgnoreCase("mp3"));
}

CheckedReader openCheckedReader(const juce::AudioFormatManager& formats,
                                std::unique_ptr<juce::InputStream> stream, int maxChannels)
{
    CheckedReader result;
    if (stream == nullptr)
        return result;

    const int64_t start = stream->getPosition();
    result.facts = sniffAudioHeader(*stream);
    if (const auto problem = checkAudioHeader(result.facts); problem.isNotEmpty())
        return refuse(std::move(result), problem);
    if (result.facts.kind == AudioHeaderFacts::Kind::mp3)
        return result; // for the media decoder
    if (!result.facts.metadataChunkTags.empty())
        stream = std::make_unique<MaskedChunkStream>(std::move(stream), result.facts.metadataChunkTags);
    // The WAV and AIFF readers read each chunk header in numbers of four bytes and seek past
    // the chunk: from a block held in memory, a file of a million tiny chunks opens in a few
    // reads of it rather than three system calls a chunk. (Past the stream's end the buffered
    // stream reads nothing, as the stream itself does, so the readers stop where they did.)
    if (isPcmKind(result.facts.kind))
        stream = std::make_unique<juce::BufferedInputStream>(stream.release(), kFrameworkReadBlockBytes, true);
    // A small FLAC file may declare minutes of sound its frames do not hold; the reader would
    // hand them over as silence.
    const int64_t flacFrames =
        result.facts.kind == AudioHeaderFacts::Kind::flac ? flacFramesInFrameHeaders(*stream) : -1;

    for (int index = 0; index < formats.getNumKnownFormats() && result.reader == nullptr; ++index)
    {
        auto* format = formats.getKnownFormat(index);
        if (format == nullptr || !mayOffer(*format, result.facts.kind))
            continue;
        // A format that cannot read the stream leaves it with us, for the next one from the start.
        if (!stream->setPosition(start))
            return result;
        result.reader.reset(format->createReaderFor(stream.get(), false));
        if (result.reader != nullptr)
            juce::ignoreUnused(stream.release()); // the reader owns it now
    }
    if (result.reader == nullptr)
        return result;

    // The reader's own view, for formats the guard does not read itself.
    const auto& reader = *result.reader;
    if (reader.numChannels > static_cast<unsigned>(kMaxAudioFileChannels))
        return refuse(std::move(result), "Too many channels (" + juce::String(reader.numChannels) + "), at most "
                                             + juce::String(kMaxAudioFileChannels) + " are supported");
    if (reader.bitsPerSample > 64 || (isPcmKind(result.facts.kind) && !pcmReadersDecode(reader.bitsPerSample)))
        return refuse(std::move(result), "Unsupported sample format");
    if (const auto problem = rateProblem(reader.sampleRate); problem.isNotEmpty() && reader.numChannels > 0)
        return refuse(std::move(result), problem);

    result.status = CheckedReader::Status::opened;
    result.sampleRate = reader.sampleRate;
    result.channels = static_cast<int>(std::min<unsigned>(reader.numChannels, static_cast<unsigned>(std::max(1, maxChannels))));
    result.declaredFrames = std::max<int64_t>(0, reader.lengthInSamples);

    int64_t bound = result.facts.framesPresent();
    if (bound < 0 && result.facts.totalBytes >= 0)
    {
        const bool pcm = isPcmKind(result.facts.kind);
        const int64_t frameBytes = std::max<int64_t>(1, static_cast<int64_t>(reader.numChannels) * reader.bitsPerSample / 8);
        bound = pcm ? result.facts.totalBytes / frameBytes
                    : std::min<int64_t>(result.facts.totalBytes, INT64_MAX / kMaxFramesPerCompressedByte)
                          * kMaxFramesPerCompressedByte;
    }
    if (flacFrames >= 0)
        bound = bound >= 0 ? std::min(bound, flacFrames) : flacFrames;
    result.frames = bound >= 0 ? std::min(result.declaredFrames, bound) : result.declaredFrames;
    return result;
}

CheckedReader openCheckedWavReader(const void* data, size_t size, int maxChannels)
{
    juce::AudioFormatManager wavOnly;
    wavOnly.registerFormat(new juce::WavAudioFormat(), true);
    return openCheckedReader(wavOnly, std::make_unique<juce::MemoryInputStream>(data, size, false),
                             maxChannels);
}
} // namespace ovra::library
