/*
 * Translates between the raw disk payload and an Sp12Image that holds the occupied slots as
 * sounds. readSoundDirectory decodes names, records, loops and packed 12-bit samples and also
 * keeps the raw blocks. writeSoundDirectory checks the sounds, lays down the kept blocks or a
 * blank directory, and writes the sounds over that. Sounds need a segment and start address before
 * writing. Slots that use the same stretch of memory share one buffer after reading, and the
 * writer stores a shared buffer once.
 */
#include "disk/Sp12Image.h"

#include "disk/Sp12Slots.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace ovra::disk
{
namespace
{
// The tables follow each other without gaps, so moving one moves those behind it. 32 names of 6
// bytes reach from 37,140 to 37,332, and 32 placements of 4 bytes on to 37,460. Six end words, two
// single bytes and 32 records of 10 bytes then lead to the head words at 37,794.
constexpr size_t namesOffset = 37'140;
constexpr size_t placementOffset = 37'332;
constexpr size_t endWordsOffset = 37'460;
constexpr size_t carriedByteOffset = 37'472;
constexpr size_t defaultDecayOffset = 37'473;
constexpr size_t recordsOffset = 37'474;
constexpr size_t headWordsOffset = 37'794;
// Fits the largest sound that checkSoundPlacements admits: an even length of 65,524 plus the 10
// extra words of a default allocation.
constexpr int segmentEndLimit = 65'534;

// Directory words are stored low byte first, whatever the byte order of the host.
uint16_t readU16(const uint8_t* p) noexcept
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void writeU16(uint8_t* p, uint32_t value) noexcept
{
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// A stored negated 16-bit length read back as a count.
int negatedLength(const uint8_t* p) noexcept
{
    // A length of 1000 is stored as 64,536, or 0xFC18. The mask makes a stored 0 read as 0 and not
    // as 65,536.
    return (65'536 - readU16(p)) & 0xFFFF;
}

size_t segmentBase(int segment) noexcept
{
    return sp12SampleMemoryOffset + sp12SegmentBytes * static_cast<size_t>(segment);
}

// Two 12-bit samples share three bytes: the upper eight bits of the even sample, those of the odd
// one, then the lower four of both, with the even sample in the low nibble. The hex bytes 12 34 AB
// give 0x12B0 at the even address and 0x34A0 at the odd one.
uint16_t readSampleWord(const uint8_t* payload, int segment, int address) noexcept
{
    const uint8_t* triple = payload + segmentBase(segment) + 3 * static_cast<size_t>(address / 2);
    if ((address & 1) == 0)
        return static_cast<uint16_t>((triple[0] << 8) | ((triple[2] & 0x0F) << 4));
    return static_cast<uint16_t>((triple[1] << 8) | (triple[2] & 0xF0));
}

// The inverse of readSampleWord. Only one nibble of the shared third byte changes, so a sound that
// starts or ends inside a triple leaves the neighbouring sample intact. The low four bits of the
// word are lost.
void writeSampleWord(uint8_t* payload, int segment, int address, uint16_t word) noexcept
{
    uint8_t* triple = payload + segmentBase(segment) + 3 * static_cast<size_t>(address / 2);
    if ((address & 1) == 0)
    {
        triple[0] = static_cast<uint8_t>(word >> 8);
        triple[2] = static_cast<uint8_t>((triple[2] & 0xF0) | ((word >> 4) & 0x0F));
    }
    else
    {
        triple[1] = static_cast<uint8_t>(word >> 8);
        triple[2] = static_cast<uint8_t>((triple[2] & 0x0F) | (word & 0xF0));
    }
}

// Where the end word of each segment is stored.
size_t endWordOffset(int segment) noexcept
{
    // Segments 4 and 5 come first in the directory; the other six follow at endWordsOffset in the
    // order 2, 3, 0, 1, 6, 7. The default case stands for segment 7, so callers must pass 0 to 7.
    switch (segment)
    {
        case 4: return sp12DirectoryOffset;
        case 5: return sp12DirectoryOffset + 2;
        case 2: return endWordsOffset;
        case 3: return endWordsOffset + 2;
        case 0: return endWordsOffset + 4;
        case 1: return endWordsOffset + 6;
        case 6: return endWordsOffset + 8;
        default: return endWordsOffset + 10;
    }
}
} // namespace

// Bit 7 is masked off, as encodeSoundName uses it as a mark. Unprintable codes are dropped, so
// later characters move left, and padding restores the six.
juce::String decodeSoundName(const std::array<uint8_t, 6>& bytes)
{
    juce::String name;
    for (uint8_t b : bytes)
    {
        const int c = b & 0x7F;
        if (c >= 0x20 && c <= 0x7E)
            name += juce::String::charToString(static_cast<juce::juce_wchar>(c));
    }
    return name.substring(0, 6).paddedRight(' ', 6);
}

juce::String fallbackSoundName(int slot)
{
    return ("SND" + juce::String(slot)).substring(0, 6).paddedRight(' ', 6);
}

// Sets bit 7 on the first three characters that are not spaces. "AB CD" becomes C1 C2 20 C3 44 20
// in hex: the space is not counted, and D is the fourth.
std::array<uint8_t, 6> encodeSoundName(const juce::String& name)
{
    const juce::String text = name.substring(0, 6).paddedRight(' ', 6);
    std::array<uint8_t, 6> bytes{};
    int marked = 0;
    for (int i = 0; i < 6; ++i)
    {
        const auto c = static_cast<uint32_t>(text[i]);
        if (c == ' ')
        {
            bytes[static_cast<size_t>(i)] = 0x20;
            continue;
        }
        uint8_t stored = static_cast<uint8_t>(c & 0x7F);
        if (marked < 3)
        {
            stored = static_cast<uint8_t>(stored | 0x80);
            ++marked;
        }
        bytes[static_cast<size_t>(i)] = stored;
    }
    return bytes;
}

// Fails only on a wrong payload size, and then leaves image as it was. A slot or loop that does
// not fit is left out, with a note if notes is not null, and reading goes on.
DiskResult readSoundDirectory(const juce::MemoryBlock& payloadBlock, Sp12Image& image, juce::StringArray* notes)
{
    if (payloadBlock.getSize() != sp12PayloadSize)
        return DiskResult::failure("Not a .sp12 image: expected " + juce::String(static_cast<int>(sp12PayloadSize))
                                   + " bytes, got " + juce::String(static_cast<juce::int64>(payloadBlock.getSize())));
    const auto* payload = static_cast<const uint8_t*>(payloadBlock.getData());

    Sp12Image result;
    // Slots with the same segment, start and length get the same buffer. Ranges that merely
    // overlap get buffers of their own.
    std::map<std::tuple<int, int, int>, std::shared_ptr<const Sp12SampleWords>> shared;
    for (int slot = 0; slot < sp12SlotCount; ++slot)
    {
        const uint8_t* record = payload + recordsOffset + 10 * static_cast<size_t>(slot);
        const int length = negatedLength(record + 4);
        // Empty slots are written with 0xFFFD, which reads as length 3, so anything under four is
        // no sound.
        if (length < 4)
            continue;
        const int segment = record[1] & 7;
        const int start = readU16(record + 2);
        if (start + length > sp12SegmentSamples)
        {
            if (notes != nullptr)
                notes->add("Skipped " + sp12SlotLabel(slot) + ": sample region [" + juce::String(start) + "+"
                           + juce::String(length) + "] overruns segment " + juce::String(segment));
            continue;
        }

        Sp12Sound sound;
        sound.slot = slot;
        std::memcpy(sound.rawName.data(), payload + namesOffset + 6 * static_cast<size_t>(slot), 6);
        sound.name = decodeSoundName(sound.rawName);
        // rawName keeps the blank bytes, so writeSoundRecord can recognise the fallback and put
        // them back.
        if (sound.name.trim().isEmpty())
            sound.name = fallbackSoundName(slot);

        const auto key = std::make_tuple(segment, start, length);
        if (auto found = shared.find(key); found != shared.end())
        {
            sound.samples = found->second;
        }
        else
        {
            auto words = std::make_shared<Sp12SampleWords>(static_cast<size_t>(length));
            for (int i = 0; i < length; ++i)
                (*words)[static_cast<size_t>(i)] = readSampleWord(payload, segment, start + i);
            sound.samples = words;
            shared.emplace(key, sound.samples);
        }

        const int loopLength = negatedLength(record + 8);
        if (loopLength >= 4)
        {
            // Loop addresses count from the segment's start, so the sound's start is subtracted
            // modulo 65,536. For a sound of 600 samples at 1000, a stored 1500 gives 500, while a
            // stored 900 wraps to 65,436 and fails the range check.
            const int loopStart = (readU16(record + 6) - start + 65'536) % 65'536;
            const int loopEnd = loopStart + loopLength;
            if (loopStart <= length && loopEnd <= length)
            {
                sound.hasLoop = true;
                sound.loopStart = loopStart;
                sound.loopEnd = loopEnd;
            }
            else if (notes != nullptr)
            {
                notes->add("Dropped loop on " + sp12SlotLabel(slot) + ": range [" + juce::String(loopStart) + ","
                           + juce::String(loopEnd) + ") outside sample count " + juce::String(length));
            }
        }

        // The first byte holds the decay flag in bit 7, the level in bits 3 to 6 and the channel
        // in bits 0 to 2, so 0xAB is decay mode, level 5, channel 3. The second holds tuning or
        // decay above three segment bits.
        sound.channel = record[0] & 7;
        sound.mixLevel = (record[0] >> 3) & 15;
        sound.decayMode = (record[0] & 0x80) != 0;
        sound.tuneDecay = (record[1] >> 3) & 31;
        sound.segment = segment;
        sound.startAddr = start;
        sound.allocation = readU16(payload + placementOffset + 4 * static_cast<size_t>(slot) + 2);
        std::array<uint16_t, 5> head{};
        for (size_t w = 0; w < head.size(); ++w)
            head[w] = readU16(payload + headWordsOffset + 10 * static_cast<size_t>(slot) + 2 * w);
        // Kept as stored and not derived from the samples, so that they can be written back
        // unchanged.
        sound.headWords = head;
        result.sounds.push_back(std::move(sound));
    }

    std::memcpy(result.header.data(), payload, sp12HeaderSize);
    result.carriedByte = payload[carriedByteOffset];
    result.globalDefaultDecay = payload[defaultDecayOffset];
    result.sequenceRegion.assign(payload + sp12SequenceRegionOffset,
                                 payload + sp12SequenceRegionOffset + sp12SequenceRegionSize);
    // Kept so that bytes not decoded above survive until writeSoundDirectory uses both blocks as
    // its base.
    result.rawDirectory.assign(payload + sp12DirectoryOffset, payload + sp12DirectoryOffset + sp12DirectorySize);
    result.rawSampleMemory.assign(payload + sp12SampleMemoryOffset,
                                  payload + sp12SampleMemoryOffset + sp12SampleMemorySize);
    image = std::move(result);
    return DiskResult::success();
}

namespace
{
// Every sound checked before anything is written: its slot, length and placement, and no two
// sounds sharing a sample buffer at different places.
DiskResult checkSoundPlacements(const Sp12Image& image)
{
    std::array<bool, sp12SlotCount> used{};
    std::map<const Sp12SampleWords*, std::pair<int, int>> bufferPlacement;
    for (const auto& sound : image.sounds)
    {
        if (sound.slot < 0 || sound.slot >= sp12SlotCount)
            return DiskResult::failure("Cannot serialize: slot " + juce::String(sound.slot) + " out of range 0..31");
        const juce::String label = sp12SlotLabel(sound.slot);
        if (used[static_cast<size_t>(sound.slot)])
            return DiskResult::failure("Cannot serialize: duplicate slot " + label);
        used[static_cast<size_t>(sound.slot)] = true;

        const int count = sound.sampleCount();
        if (count <= 3)
            return DiskResult::failure("Cannot serialize " + label + ": " + juce::String(count)
                                       + " samples is an empty sound (<= 3); empty pads are not represented");
        // writeSoundRecord and writeSampleMemory dereference both optionals without a test, so an
        // unplaced sound has to stop here.
        if (!sound.segment || !sound.startAddr)
            return DiskResult::failure("Cannot serialize " + label
                                       + ": sound has no placement (segment/startAddr). Run KitBudget first.");
        // An odd last sample is not counted: 65,525 passes and 65,526 fails.
        if ((count & ~1) > 65'524)
            return DiskResult::failure("Cannot serialize " + label + ": " + juce::String(count)
                                       + " samples exceeds segment capacity");
        const int segment = *sound.segment;
        const int start = *sound.startAddr;
        if (segment < 0 || segment > 7)
            return DiskResult::failure("Cannot serialize " + label + ": segment " + juce::String(segment)
                                       + " out of range");
        if (start < 0 || static_cast<int64_t>(start) + count > sp12SegmentSamples)
            return DiskResult::failure("Cannot serialize " + label + ": sample region [" + juce::String(start) + "+"
                                       + juce::String(count) + "] overruns segment " + juce::String(segment));
        // writeSampleMemory stores a buffer once, at the first sound's place. A second sound
        // placed elsewhere would point at memory that never received its samples.
        const auto [it, inserted] = bufferPlacement.emplace(sound.samples.get(), std::make_pair(segment, start));
        if (!inserted && it->second != std::make_pair(segment, start))
            return DiskResult::failure("Cannot serialize " + label
                                       + ": shares a sample buffer with another sound at a different placement");
    }
    return DiskResult::success();
}

// A directory of empty slots over blank sample memory, for an image that carries none of its own.
void writeBlankDirectory(std::vector<uint8_t>& payload)
{
    // Bytes 1 to 9 of an empty record: tuning 16 in segment 0, start 0, and 0xFFFD for both
    // lengths, which the reader takes as no sound and no loop.
    static constexpr uint8_t emptyRecord[9] = {0x80, 0x00, 0x00, 0xFD, 0xFF, 0x00, 0x00, 0xFD, 0xFF};
    for (int slot = 0; slot < sp12SlotCount; ++slot)
    {
        uint8_t* record = payload.data() + recordsOffset + 10 * static_cast<size_t>(slot);
        record[0] = static_cast<uint8_t>(slot % 8);
        std::memcpy(record + 1, emptyRecord, sizeof(emptyRecord));
        uint8_t* name = payload.data() + namesOffset + 6 * static_cast<size_t>(slot);
        name[0] = static_cast<uint8_t>('A' + slot / 8);
        name[1] = static_cast<uint8_t>('1' + slot % 8);
        name[2] = 0xA0;
        name[3] = name[4] = name[5] = 0x20;
    }
    // The triple 80 80 00 in hex unpacks to two words of 0x8000, the value sampleWord gives for
    // silence.
    for (size_t i = 0; i < sp12SampleMemorySize; i += 3)
    {
        payload[sp12SampleMemoryOffset + i] = 0x80;
        payload[sp12SampleMemoryOffset + i + 1] = 0x80;
        payload[sp12SampleMemoryOffset + i + 2] = 0x00;
    }
}

// One sound's name, placement, record and head words; its segment's end word raised to cover it.
void writeSoundRecord(std::vector<uint8_t>& payload, const Sp12Sound& sound, std::array<int, 8>& endWords)
{
    const int slot = sound.slot;
    const int count = sound.sampleCount();
    const int segment = *sound.segment;
    const int start = *sound.startAddr;
    // The default allocation is the even length plus 10, so 1001 samples take 1010. Starting at
    // 3000, such a sound raises its segment's end word to at least 4010.
    const int allocation = sound.allocation ? static_cast<int>(*sound.allocation) : (count & ~1) + 10;
    endWords[static_cast<size_t>(segment)] =
        std::max(endWords[static_cast<size_t>(segment)], std::min((start & ~1) + allocation, segmentEndLimit));

    const juce::String decoded = decodeSoundName(sound.rawName);
    // A name that still matches its raw bytes, or is the fallback for blank ones, goes back as
    // those bytes with their own high bits; encoding it anew could mark other characters.
    const bool keepRaw = sound.name == decoded || (decoded.trim().isEmpty() && sound.name == fallbackSoundName(slot));
    const auto nameBytes = keepRaw ? sound.rawName : encodeSoundName(sound.name);
    std::memcpy(payload.data() + namesOffset + 6 * static_cast<size_t>(slot), nameBytes.data(), 6);

    uint8_t* placement = payload.data() + placementOffset + 4 * static_cast<size_t>(slot);
    // The placement takes the start rounded down to even, while the record below keeps the exact
    // address.
    writeU16(placement, static_cast<uint32_t>(start & 0xFFFE));
    writeU16(placement + 2, static_cast<uint32_t>(allocation));

    uint8_t* record = payload.data() + recordsOffset + 10 * static_cast<size_t>(slot);
    record[0] =
        static_cast<uint8_t>((sound.decayMode ? 0x80 : 0) | ((sound.mixLevel & 15) << 3) | (sound.channel & 7));
    record[1] = static_cast<uint8_t>(((sound.tuneDecay << 3) | (segment & 7)) & 0xFF);
    writeU16(record + 2, static_cast<uint32_t>(start));
    writeU16(record + 4, static_cast<uint32_t>(65'536 - count));
    // The clamp keeps the loop inside the sound. What is then shorter than four samples is stored
    // like the loop of an empty slot, since the reader would pass over it.
    const int loopStart = std::clamp(sound.loopStart, 0, count);
    const int loopEnd = std::clamp(sound.loopEnd, 0, count);
    const int loopLength = loopEnd - loopStart;
    if (sound.hasLoop && loopLength >= 4)
    {
        writeU16(record + 6, static_cast<uint32_t>(start + loopStart));
        writeU16(record + 8, static_cast<uint32_t>(65'536 - loopLength));
    }
    else
    {
        writeU16(record + 6, 0);
        writeU16(record + 8, 0xFFFD);
    }

    uint8_t* head = payload.data() + headWordsOffset + 10 * static_cast<size_t>(slot);
    if (sound.headWords)
    {
        for (size_t w = 0; w < 5; ++w)
            writeU16(head + 2 * w, (*sound.headWords)[w]);
    }
    else
    {
        // The checks admit sounds of four samples, so the count bounds the index too; the fifth
        // word then stays as the payload has it.
        for (int w = 0; w < std::min(5, count); ++w)
            writeU16(head + 2 * w, (*sound.samples)[static_cast<size_t>(w)]);
    }
}

// Every sample buffer into sample memory once, in slot order.
void writeSampleMemory(std::vector<uint8_t>& payload, const std::vector<const Sp12Sound*>& ordered)
{
    std::map<const Sp12SampleWords*, bool> written;
    for (const Sp12Sound* sound : ordered)
    {
        // Buffers are told apart by address, not content, so this skips just the sounds that share
        // a buffer with an earlier slot.
        if (!written.emplace(sound->samples.get(), true).second)
            continue;
        const auto& words = *sound->samples;
        for (size_t i = 0; i < words.size(); ++i)
            writeSampleWord(payload.data(), *sound->segment, *sound->startAddr + static_cast<int>(i), words[i]);
    }
}
} // namespace

// The payload is built in layers whose order matters: the base, the records, the end words once
// the sounds have raised them, then the samples. payloadOut is replaced last, so a failure leaves
// it as it was.
DiskResult writeSoundDirectory(const Sp12Image& image, juce::MemoryBlock& payloadOut)
{
    if (!image.sequenceRegion.empty() && image.sequenceRegion.size() != sp12SequenceRegionSize)
        return DiskResult::failure("Cannot serialize: sequence region must be empty or exactly "
                                   + juce::String(static_cast<int>(sp12SequenceRegionSize)) + " bytes, got "
                                   + juce::String(static_cast<juce::int64>(image.sequenceRegion.size())));

    // Check everything before writing anything.
    if (auto checked = checkSoundPlacements(image); !checked.ok)
        return checked;

    std::vector<uint8_t> payload(sp12PayloadSize, 0);
    std::memcpy(payload.data(), image.header.data(), sp12HeaderSize);
    if (image.sequenceRegion.size() == sp12SequenceRegionSize)
        std::memcpy(payload.data() + sp12SequenceRegionOffset, image.sequenceRegion.data(), sp12SequenceRegionSize);

    // Both blocks are needed, since a directory without its sample memory would point at blank
    // samples.
    if (image.rawDirectory.size() == sp12DirectorySize && image.rawSampleMemory.size() == sp12SampleMemorySize)
    {
        std::memcpy(payload.data() + sp12DirectoryOffset, image.rawDirectory.data(), sp12DirectorySize);
        std::memcpy(payload.data() + sp12SampleMemoryOffset, image.rawSampleMemory.data(), sp12SampleMemorySize);
    }
    else
        writeBlankDirectory(payload);

    std::vector<const Sp12Sound*> ordered;
    for (const auto& sound : image.sounds)
        ordered.push_back(&sound);
    std::sort(ordered.begin(), ordered.end(), [](const Sp12Sound* a, const Sp12Sound* b) { return a->slot < b->slot; });

    // A segment without sounds gets 0, as all eight words are written over those of the base.
    std::array<int, 8> endWords{};
    for (const Sp12Sound* sound : ordered)
        writeSoundRecord(payload, *sound, endWords);

    for (int segment = 0; segment < 8; ++segment)
        writeU16(payload.data() + endWordOffset(segment), static_cast<uint32_t>(endWords[static_cast<size_t>(segment)]));
    // Written after the base so that the image's own fields decide and not the copied bytes.
    payload[carriedByteOffset] = image.carriedByte;
    payload[defaultDecayOffset] = image.globalDefaultDecay;

    writeSampleMemory(payload, ordered);

    payloadOut.replaceAll(payload.data(), payload.size());
    return DiskResult::success();
}
} // namespace ovra::disk
