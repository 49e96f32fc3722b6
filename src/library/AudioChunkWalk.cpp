#include "library/AudioChunkWalk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace ovra::library
{
namespace
{
constexpr int64_t kChunkHeadBytes = 8;

uint32_t walkLittle32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
           | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t walkLittle16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint64_t walkLittle64(const uint8_t* p)
{
    return static_cast<uint64_t>(walkLittle32(p)) | static_cast<uint64_t>(walkLittle32(p + 4)) << 32;
}

uint32_t walkBig32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8
           | static_cast<uint32_t>(p[3]);
}

uint16_t walkBig16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

bool tagIs(const uint8_t* tag, const char* name)
{
    return std::memcmp(tag, name, 4) == 0;
}

bool tagIsOneOf(const uint8_t* tag, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [tag](const char* name) { return tagIs(tag, name); });
}

// A number of `count` bytes at offset as the framework's readers read it: 0 when the stream
// holds fewer bytes there (their readInt and readShort give 0 for a short read).
uint32_t readNumber(StreamByteWindow& bytes, int64_t offset, int count, bool bigEndian)
{
    std::array<uint8_t, 4> field{};
    if (bytes.read(offset, field.data(), count) < count)
        return 0;
    if (count == 2)
        return bigEndian ? walkBig16(field.data()) : walkLittle16(field.data());
    return bigEndian ? walkBig32(field.data()) : walkLittle32(field.data());
}

// The 80-bit extended float AIFF stores its rate in.
double extendedToDouble(const uint8_t* p)
{
    const int exponent = ((p[0] & 0x7f) << 8) | p[1];
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa = (mantissa << 8) | p[2 + i];
    if (exponent == 0x7fff)
        return std::nan("");
    const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return (p[0] & 0x80) != 0 ? -magnitude : magnitude;
}

// Before the fields of a format chunk after the first replace those of the one before: that
// one is judged on its own, since the reader acted on it too.
void judgeEarlierFormat(bool sawFormat, AudioHeaderFacts& facts)
{
    if (sawFormat && facts.refusedEarlierFormat.isEmpty())
        facts.refusedEarlierFormat = checkAudioHeader(facts);
}

void setFrameBytes(AudioHeaderFacts& facts)
{
    facts.frameBytes = facts.bitsPerSample > 0 && facts.bitsPerSample <= 64
                           ? static_cast<int64_t>(facts.channels) * facts.bitsPerSample / 8
                           : 0;
}

// A chunk's body lies past the end of the stream.
bool runsPastTheEnd(int64_t body, int64_t size, const AudioHeaderFacts& facts)
{
    return body + size > facts.totalBytes;
}

//==============================================================================
// WAV

// The chunks the WAV reader parses for their metadata: every one it knows but the format and
// the data.
bool isWavMetadata(const uint8_t* tag)
{
    return tagIsOneOf(tag, {"bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn"});
}

// Those it allocates as large as their header says before reading them.
bool isWavAllocatedBySize(const uint8_t* tag)
{
    return tagIsOneOf(tag, {"bext", "smpl", "inst", "INST", "cue ", "axml", "iXML"});
}

// WAVE_FORMAT_EXTENSIBLE: the format chunk goes on to the valid bits, the channel mask and the
// sub-format.
constexpr uint16_t waveFormatExtensible = 0xfffe;
constexpr int extensibleFormatBytes = 40;

// The format tags of Vorbis in WAV, which the WAV reader hands to the Ogg reader.
bool isOggVorbisFormat(uint16_t format)
{
    return format == 0x674f || format == 0x6750 || format == 0x6751 || format == 0x676f || format == 0x6770
           || format == 0x6771;
}

// False when the reader stops at this format chunk.
bool readWavFormat(StreamByteWindow& bytes, int64_t body, int64_t size, AudioHeaderFacts& facts)
{
    // The framework reads the 16 bytes of the basic fields whatever the chunk's size, and an
    // extensible format's channel mask when the chunk says it is there, and builds the channel
    // layout from what it read: a cut format chunk is refused.
    std::array<uint8_t, extensibleFormatBytes> fmt{};
    if (size < 16 || bytes.read(body, fmt.data(), 16) < 16)
    {
        facts.damagedFormat = true;
        return true;
    }
    const uint16_t format = walkLittle16(fmt.data());
    facts.wavFormatTag = format;
    facts.channels = walkLittle16(fmt.data() + 2);
    facts.sampleRate = static_cast<double>(static_cast<int32_t>(walkLittle32(fmt.data() + 4)));
    facts.bitsPerSample = walkLittle16(fmt.data() + 14);
    setFrameBytes(facts);
    if (isOggVorbisFormat(format))
    {
        facts.oggVorbisInWav = true;
        return false;
    }
    if (format == waveFormatExtensible && size >= extensibleFormatBytes)
    {
        // The framework takes the channel mask as a signed number and negates it when it is
        // negative: a mask with its top bit set is refused before that.
        if (bytes.read(body, fmt.data(), extensibleFormatBytes) < extensibleFormatBytes
            || (walkLittle32(fmt.data() + 20) & 0x80000000u) != 0)
            facts.damagedFormat = true;
    }
    return true;
}

constexpr int64_t kCuePointBytes = 24;
constexpr int64_t kCueHeadBytes = 4;        // the count
constexpr int64_t kSampleLoopBytes = 24;
constexpr int64_t kSamplerHeadBytes = 36;   // manufacturer ... sampler data, the count at 28
constexpr int64_t kSamplerCountAt = 28;

// The sub-chunks of a LIST adtl chunk: each within what is left of the list, labels and notes
// at least their 4-byte cue point, texts with their 20 bytes of fields. (The reader's step,
// the length plus its pad taken as 32 bits, wraps to 0 for a length of 0xFFFFFFFF and then
// reads the label from the rest of the stream again and again.)
bool adtlFits(StreamByteWindow& bytes, int64_t from, int64_t listEnd, const AudioHeaderFacts& facts)
{
    if (listEnd > facts.totalBytes)
        return false; // the reader would read past the stream's end for ever
    while (from < listEnd)
    {
        if (listEnd - from < kChunkHeadBytes)
            return false;
        std::array<uint8_t, kChunkHeadBytes> head{};
        if (bytes.read(from, head.data(), kChunkHeadBytes) < kChunkHeadBytes)
            return false;
        const int64_t length = walkLittle32(head.data() + 4);
        const int64_t fixed = tagIs(head.data(), "ltxt")                                 ? 20
                              : tagIs(head.data(), "labl") || tagIs(head.data(), "note") ? 4
                                                                                          : 0;
        const int64_t body = from + kChunkHeadBytes;
        if (length < fixed || length > listEnd - body)
            return false;
        from = body + length + (length & 1);
    }
    return true;
}

void checkWavMetadata(StreamByteWindow& bytes, const uint8_t* tag, int64_t body, int64_t size,
                      AudioHeaderFacts& facts)
{
    if (!runsPastTheEnd(body, size, facts))
    {
        if (tagIs(tag, "cue ") && size > 0)
        {
            const int64_t count = readNumber(bytes, body, 4, false);
            if (size < kCueHeadBytes || count > (size - kCueHeadBytes) / kCuePointBytes)
                facts.damagedMetadata = true;
        }
        else if (tagIs(tag, "smpl") && size > 0)
        {
            const int64_t count = readNumber(bytes, body + kSamplerCountAt, 4, false);
            if (size < kSamplerHeadBytes || count > (size - kSamplerHeadBytes) / kSampleLoopBytes)
                facts.damagedMetadata = true;
        }
        else if (tagIs(tag, "LIST") && size >= 4 && readNumber(bytes, body, 4, false) == walkLittle32(reinterpret_cast<const uint8_t*>("adtl")))
        {
            if (!adtlFits(bytes, body + 4, body + size, facts))
                facts.damagedMetadata = true;
        }
        return;
    }
    facts.metadataPastTheEnd = true;
    if (isWavAllocatedBySize(tag))
        facts.oversizedMetadata = true;
    // A list of labels whose end the reader would look for past the stream's end, for ever.
    if (tagIs(tag, "LIST") && size >= 4 && readNumber(bytes, body, 4, false) == walkLittle32(reinterpret_cast<const uint8_t*>("adtl")))
        facts.damagedMetadata = true;
}

// A chunk header cut by the stream's end: the reader reads what is there (numbers it cannot
// read whole are 0) and stops.
void endAtCutWavHeader(const uint8_t* head, int got, int64_t position, int64_t rf64DataBytes, bool rf64,
                       AudioHeaderFacts& facts)
{
    if (got < 4)
        return; // no tag: a chunk it does not know, of length 0
    // (A cut format chunk leaves the reader with no channels: it opens nothing.)
    if (tagIs(head, "data"))
    {
        facts.dataStart = facts.totalBytes;
        facts.declaredDataBytes = rf64 ? std::max<int64_t>(0, rf64DataBytes) : 0;
        // RF64 steps over the data by the ds64 length from where the cut header leaves the
        // stream, its end, as it does after a whole one.
        if (rf64 && rf64DataBytes > std::numeric_limits<int64_t>::max() - facts.totalBytes - 1)
            facts.damagedFormat = true;
    }
    else if (isWavMetadata(head))
    {
        facts.metadataPastTheEnd = true;
        facts.metadataChunkTags.push_back(position);
    }
}

//==============================================================================
// AIFF

// The chunks the AIFF reader parses for their metadata.
bool isAiffMetadata(const uint8_t* tag)
{
    return tagIsOneOf(tag, {"MARK", "COMT", "INST", "basc", "cate"});
}

// Markers (2-byte id, 4-byte position, a counted string padded to an even size with its
// count) or comments (4-byte time, 2-byte marker, 2-byte count, the text padded to even).
bool aiffListFits(StreamByteWindow& bytes, int64_t body, int64_t size, bool markers)
{
    if (size < 2)
        return false;
    const int64_t end = body + size;
    const uint32_t count = readNumber(bytes, body, 2, true);
    int64_t at = body + 2;
    const int64_t fixed = markers ? 7 : 8;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (end - at < fixed)
            return false;
        int64_t text = 0;
        if (markers)
        {
            uint8_t length = 0;
            if (bytes.read(at + 6, &length, 1) < 1)
                return false;
            text = length + ((length & 1) == 0 ? 1 : 0);
        }
        else
        {
            const int64_t length = readNumber(bytes, at + 6, 2, true);
            text = length + (length & 1);
        }
        at += fixed + text;
    }
    // A marker's pad byte may be the last byte of the chunk's own pad.
    return at <= end + (markers ? 1 : 0);
}

void checkAiffMetadata(StreamByteWindow& bytes, const uint8_t* tag, int64_t body, int64_t size,
                       AudioHeaderFacts& facts)
{
    if (runsPastTheEnd(body, size, facts))
    {
        facts.metadataPastTheEnd = true;
        if (tagIs(tag, "INST"))
            facts.oversizedMetadata = true;
        // The markers and comments of a cut chunk cannot all be there.
        if ((tagIs(tag, "MARK") || tagIs(tag, "COMT")) && size > 0)
            facts.damagedMetadata = true;
        return;
    }
    if (size == 0)
        return;
    if ((tagIs(tag, "MARK") && !aiffListFits(bytes, body, size, true))
        || (tagIs(tag, "COMT") && !aiffListFits(bytes, body, size, false))
        || (tagIs(tag, "cate") && size < 4)) // the reader would read the rest of the stream as its text
        facts.damagedMetadata = true;
}

// The rate bytes of a COMM chunk that the AIFF reader stops at.
bool aiffReaderRefusesRate(const uint8_t* rate)
{
    const int byte0 = rate[0];
    return (byte0 & 0x80) != 0 || byte0 <= 0x3f || byte0 > 0x40 || (byte0 == 0x40 && rate[1] > 0x1c);
}

// False when the reader stops at this COMM chunk.
bool readAiffFormat(StreamByteWindow& bytes, int64_t body, int64_t size, AudioHeaderFacts& facts)
{
    // As with WAV's format chunk: the framework reads these fields whatever the size.
    std::array<uint8_t, 22> comm{};
    if (size < 18 || bytes.read(body, comm.data(), 18) < 18)
    {
        facts.damagedFormat = true;
        return true;
    }
    facts.channels = walkBig16(comm.data());
    facts.bitsPerSample = walkBig16(comm.data() + 6);
    setFrameBytes(facts);
    facts.sampleRate = extendedToDouble(comm.data() + 8);
    // The reader stops at a rate it cannot read (and keeps the one it had); every such rate is
    // one the guard refuses, so the walk may go on.
    if (aiffReaderRefusesRate(comm.data() + 8))
        return true;
    if (size <= 18)
        return true;
    // A compression it does not decode: it sets its rate to 0 and stops, and opens nothing.
    const uint32_t compression = readNumber(bytes, body + 18, 4, true);
    for (const char* known : {"NONE", "twos", "sowt", "fl32", "FL32"})
        if (compression == walkBig32(reinterpret_cast<const uint8_t*>(known)))
            return true;
    return false;
}

void endAtCutAiffHeader(const uint8_t* head, int got, int64_t position, AudioHeaderFacts& facts)
{
    if (got < 4)
        return;
    // (A cut COMM chunk leaves the reader with no channels: it opens nothing.)
    if (tagIs(head, "SSND"))
    {
        facts.dataStart = facts.totalBytes;
        facts.declaredDataBytes = 0;
    }
    else if (isAiffMetadata(head))
    {
        facts.metadataPastTheEnd = true;
        facts.metadataChunkTags.push_back(position);
    }
}
} // namespace

void walkWavChunks(StreamByteWindow& bytes, int64_t start, bool rf64, AudioHeaderFacts& facts)
{
    facts.kind = AudioHeaderFacts::Kind::wav;
    int64_t position = start + 12;
    // Where the reader stops, as it compares: unsigned, 64 bits.
    uint64_t end = 0;
    int64_t rf64DataBytes = 0;
    if (rf64)
    {
        // The ds64 chunk must come first, with its sizes of the RIFF and the data; without it
        // the reader reads no chunk at all.
        std::array<uint8_t, kChunkHeadBytes + 16> ds64{};
        const int got = bytes.read(position, ds64.data(), static_cast<int>(ds64.size()));
        const int64_t size = got >= kChunkHeadBytes ? walkLittle32(ds64.data() + 4) : 0;
        if (got < kChunkHeadBytes || !tagIs(ds64.data(), "ds64") || size < 28)
            return;
        // Each 64-bit number is 0 when the stream cannot give all eight of its bytes.
        const uint64_t riffBytes = got >= kChunkHeadBytes + 8 ? walkLittle64(ds64.data() + 8) : 0;
        rf64DataBytes = got >= kChunkHeadBytes + 16 ? static_cast<int64_t>(walkLittle64(ds64.data() + 16)) : 0;
        end = riffBytes + static_cast<uint64_t>(start + 8);
        position += kChunkHeadBytes + size + (size & 1);
        if (rf64DataBytes < 0)
        {
            facts.damagedFormat = true;
            return;
        }
    }
    else
    {
        end = static_cast<uint64_t>(start + 8) + readNumber(bytes, start + 4, 4, false);
    }

    bool sawFormat = false;
    while (static_cast<uint64_t>(position) < end && position < facts.totalBytes)
    {
        std::array<uint8_t, kChunkHeadBytes> head{};
        const int got = bytes.read(position, head.data(), kChunkHeadBytes);
        if (bytes.failed())
            return;
        if (got < kChunkHeadBytes)
        {
            endAtCutWavHeader(head.data(), got, position, rf64DataBytes, rf64, facts);
            return;
        }
        const int64_t size = walkLittle32(head.data() + 4);
        const int64_t body = position + kChunkHeadBytes;
        int64_t next = body + size + (size & 1);

        if (tagIs(head.data(), "fmt "))
        {
            judgeEarlierFormat(sawFormat, facts);
            sawFormat = true;
            if (!readWavFormat(bytes, body, size, facts))
                return;
        }
        else if (tagIs(head.data(), "data"))
        {
            facts.dataStart = body;
            facts.declaredDataBytes = rf64 ? rf64DataBytes : size;
            // RF64 steps over the data by the ds64 length; its own size field is 0xFFFFFFFF.
            if (rf64 && rf64DataBytes > 0)
            {
                if (rf64DataBytes > std::numeric_limits<int64_t>::max() - body - 1)
                {
                    facts.damagedFormat = true;
                    return;
                }
                next = body + rf64DataBytes + (rf64DataBytes & 1);
            }
        }
        else if (isWavMetadata(head.data()))
        {
            checkWavMetadata(bytes, head.data(), body, size, facts);
            if (size > 0)
                facts.metadataChunkTags.push_back(position);
        }
        else if (size == 0)
        {
            return; // the reader stops at an empty chunk it does not know
        }
        position = next;
    }
}

void walkAiffChunks(StreamByteWindow& bytes, int64_t start, AudioHeaderFacts& facts)
{
    facts.kind = AudioHeaderFacts::Kind::aiff;
    // The FORM size is read as a signed number.
    const int64_t end = start + 8 + static_cast<int32_t>(readNumber(bytes, start + 4, 4, true));
    bool gotVersion = false;
    bool gotFormat = false;
    bool gotData = false;
    int64_t position = start + 12;
    // Past the stream's end the reader reads a chunk it does not know from an exhausted
    // stream, and stops.
    while (position < end && position < facts.totalBytes)
    {
        std::array<uint8_t, kChunkHeadBytes> head{};
        const int got = bytes.read(position, head.data(), kChunkHeadBytes);
        if (bytes.failed())
            return;
        if (got < kChunkHeadBytes)
        {
            endAtCutAiffHeader(head.data(), got, position, facts);
            return;
        }
        const int64_t size = walkBig32(head.data() + 4);
        const int64_t body = position + kChunkHeadBytes;
        const int64_t chunkEnd = body + size;

        if (tagIs(head.data(), "FVER"))
        {
            gotVersion = true;
            const uint32_t version = readNumber(bytes, body, 4, true);
            if (version != 0 && version != 0xa2805140u)
                return;
        }
        else if (tagIs(head.data(), "COMM"))
        {
            judgeEarlierFormat(gotFormat, facts);
            gotFormat = true;
            if (!readAiffFormat(bytes, body, size, facts))
                return;
        }
        else if (tagIs(head.data(), "SSND"))
        {
            gotData = true;
            const auto offset = static_cast<int32_t>(readNumber(bytes, body, 4, true));
            if (offset < 0)
            {
                facts.damagedFormat = true; // the reader would read the sound from before its chunk
                return;
            }
            facts.dataStart = body + 8 + offset;
            facts.declaredDataBytes = std::max<int64_t>(0, size - 8 - offset);
        }
        else
        {
            if (isAiffMetadata(head.data()))
            {
                checkAiffMetadata(bytes, head.data(), body, size, facts);
                facts.metadataChunkTags.push_back(position);
            }
            // Hidden or not, a chunk the reader does not know.
            if ((gotVersion && gotFormat && gotData) || body >= facts.totalBytes)
                return;
        }
        position = chunkEnd + (chunkEnd & 1);
    }
}
} // namespace ovra::library
