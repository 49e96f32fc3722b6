/*
 * Converts between a floppy image that holds an FM bitstream and the memory payload stored on it.
 * Decoding checks the header and the track table, then takes sides 12 to 135 in turn: it gathers
 * the side's half blocks, works out which stream bits are clock and which are data, finds the sync
 * marks, checks the CRCs and copies the block to its place in the payload. Encoding uses the same
 * side mapping in the other direction. The mapping, the CRC table and the bit order serve both
 * directions, so a change to one must suit both. On failure the caller's output block keeps its
 * content.
 */
#include "disk/HfeCodec.h"

#include "disk/Sp12Image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace ovra::disk
{
namespace
{
constexpr int firstPayloadSide = 12;
constexpr int lastPayloadSide = 135;
constexpr int sideCount = 160;
// A segment is spread over 28 sides: 27 of 3,552 bytes and a last one of 2,400, together 95,904 +
// 2,400 = 98,304 bytes.
constexpr int segmentSideBytes = 3'552;
constexpr int segmentLastSideBytes = 2'400;
constexpr int sidesPerSegment = 28;
constexpr int blocksPerTrack = 62;
constexpr int dataOffsetInRecord = 44;
// A sync pattern must lie within the first 648 data bits, so it can start at bits 0 to 599.
// encodeFmSide puts its two patterns at bits 160 and 304.
constexpr int maxSyncSearchBits = 648;
// Largest distance in data bits from the end of the id sync to the end of the data sync. The
// encoder's own distance is 18 bytes, or 144 bits.
constexpr int maxIdToDataBits = 304;

// Entry n is the CRC of the single byte n, because crc16Arc starts from 0. The id mark, which
// protects one byte, therefore uses an entry directly as its checksum.
const std::array<uint16_t, 256>& crcTable()
{
    // The initialisation of a local static is thread-safe, so decoders on several threads can
    // share the table.
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t crc = i;
            // Eight right shifts, folding in 0xA001 whenever a one drops out. Entry 0 stays 0 and
            // entry 1 ends as 0xC0C1.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xA001u : crc >> 1;
            t[i] = static_cast<uint16_t>(crc);
        }
        return t;
    }();
    return table;
}

// Low byte first, whatever the byte order of the host. The caller makes sure that two bytes are
// readable.
uint16_t readU16(const uint8_t* p) noexcept
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Stores the low 16 bits, low byte first; higher bits of the value are dropped.
void writeU16(uint8_t* p, uint32_t value) noexcept
{
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Where the data block of a side lives in the payload: its offset and how many of the side's
// bytes carry payload. Sides outside the payload give nothing.
struct SideMapping
{
    size_t payloadOffset = 0;
    int bytes = 0;
};

// Decoder and encoder both place a side's data by this function, which is what makes their layouts
// agree. A side always has 3,584 data bytes on the disk; where the mapping gives fewer, the rest
// is filler that decoding drops and encoding leaves at zero.
std::optional<SideMapping> payloadMappingForSide(int side)
{
    if (side >= 12 && side <= 21)
        return SideMapping{16 + static_cast<size_t>(hfeSideDataBytes) * static_cast<size_t>(side - 12),
                           hfeSideDataBytes};
    // Side 22 continues where side 21 ends, at 16 + 10 * 3,584 = 35,856, and reaches 37,136. Side
    // 23 starts four bytes after that, so neither side carries the bytes 37,136 to 37,139.
    if (side == 22)
        return SideMapping{35'856, 1'280};
    if (side == 23)
        return SideMapping{37'140, 974};

    static constexpr std::array<int, 4> diskSegments{0, 1, 6, 7};
    if (side >= 24 && side <= lastPayloadSide)
    {
        // Sides 24 to 135 are 112 sides, or four groups of 28, one for each entry of diskSegments.
        // Side 80 gives group 2 and within 0, the start of segment 6; side 135 gives group 3 and
        // within 27, the short last side of segment 7.
        const int group = (side - 24) / sidesPerSegment;
        const int within = (side - 24) % sidesPerSegment;
        const size_t segmentStart = sp12SampleMemoryOffset
                                    + sp12SegmentBytes * static_cast<size_t>(diskSegments[static_cast<size_t>(group)]);
        return SideMapping{segmentStart + static_cast<size_t>(segmentSideBytes) * static_cast<size_t>(within),
                           within == sidesPerSegment - 1 ? segmentLastSideBytes : segmentSideBytes};
    }
    return std::nullopt;
}

// The sync pattern: 32 zero bits, then 0xFA and 0x96 taken from bit 0.
const std::array<uint8_t, 48>& syncPattern()
{
    static const std::array<uint8_t, 48> pattern = [] {
        std::array<uint8_t, 48> p{};
        const uint8_t marks[2] = {0xFA, 0x96};
        // The bits are laid out in the order in which they leave the stream, lowest first, so 0xFA
        // becomes 0 1 0 1 1 1 1 1.
        for (int b = 0; b < 2; ++b)
            for (int bit = 0; bit < 8; ++bit)
                p[static_cast<size_t>(32 + b * 8 + bit)] = static_cast<uint8_t>((marks[b] >> bit) & 1);
        return p;
    }();
    return pattern;
}

// One way to split the stream into clock and data. Of every four stream bits, one is a clock bit
// and one, two positions away, is a data bit, so both start positions are below 4. The fields
// total and ones count clock bits; dataBits counts data bits.
struct Candidate
{
    int firstClockBit = 0; // stream bit index of the first clock bit
    int firstDataBit = 0;  // stream bit index of the first data bit
    int64_t total = 0;
    int64_t ones = 0;
    int64_t dataBits = 0;
};

// a better than b: higher ones / total, by cross-multiplication.
bool higherRatio(const Candidate& a, const Candidate& b) noexcept
{
    // Integer products keep the comparison exact. Equal ratios give false, so the candidate that
    // was found first stays ahead.
    return a.ones * b.total > b.ones * a.total;
}

double ratioOf(const Candidate& c) noexcept
{
    // Feeds the error messages; the accept and reject decisions are made on the integer counts.
    return c.total > 0 ? static_cast<double>(c.ones) / static_cast<double>(c.total) : 0.0;
}

// Packs data bits into bytes, lowest bit first, starting at any bit position. A last byte that is
// not complete is left out, so a result below maxBytes means that the data ended early, and
// callers must check for it.
size_t readDataBytes(const std::vector<uint8_t>& bits, size_t from, size_t maxBytes, uint8_t* out)
{
    size_t count = 0;
    while (count < maxBytes && from + 8 * (count + 1) <= bits.size())
    {
        uint8_t value = 0;
        for (int bit = 0; bit < 8; ++bit)
            value = static_cast<uint8_t>(value | (bits[from + 8 * count + static_cast<size_t>(bit)] << bit));
        out[count] = value;
        ++count;
    }
    return count;
}

juce::String sidePrefix(int side)
{
    return "Side " + juce::String(side) + ": ";
}
} // namespace

// Starts from 0, without a final inversion, so an empty block gives 0. The checksum is stored low
// byte first behind the data.
uint16_t crc16Arc(const uint8_t* data, size_t size) noexcept
{
    const auto& table = crcTable();
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

// Accepts just the header variant that the decoder can handle and fills info after the last check,
// so a failure leaves info untouched. The checks run from general to specific, which lets the
// message name the first thing that does not match.
DiskResult readHfeHeader(const uint8_t* image, size_t size, HfeHeaderInfo& info)
{
    // The fields below are read at fixed offsets up to byte 19, so the size has to be known first.
    if (image == nullptr || size < 512)
        return DiskResult::failure("Not an HFE image: file shorter than the 512-byte header");
    if (std::memcmp(image, "HXCPICFE", 8) != 0)
        return DiskResult::failure("Not an HFE image: missing HXCPICFE signature");
    const int tracks = image[9];
    const int sides = image[10];
    const int encoding = image[11];
    const int mode = image[16];
    const int tableBlocks = readU16(image + 18);
    if (encoding != 3)
        return DiskResult::failure("Unsupported HFE encoding " + juce::String(encoding)
                                   + " (only EMU_FM / 3 is decoded, no MFM path)");
    if (mode != 11)
        return DiskResult::failure("Unsupported HFE interface mode " + juce::String(mode)
                                   + " (expected EMU_SHUGART / 11)");
    // The last side with payload is 135, which lies on track 67; hence at least 68 tracks.
    if (tracks < hfeMinimumTracks)
        return DiskResult::failure("Not an SP-1200 HFE: only " + juce::String(tracks) + " tracks (need "
                                   + juce::String(hfeMinimumTracks) + " of an 80-track image)");
    if (sides != 2)
        return DiskResult::failure("Not an SP-1200 HFE: number_of_side is " + juce::String(sides)
                                   + " (SP-1200 disks are 2-sided)");
    // The offset counts blocks of 512 bytes, and block 0 is the header itself.
    if (tableBlocks == 0)
        return DiskResult::failure("Corrupt HFE header: track_list_offset points into the header");

    info.tracks = tracks;
    info.sides = sides;
    info.trackTableOffset = static_cast<size_t>(tableBlocks) * 512;
    return DiskResult::success();
}

// Needs an info filled by readHfeHeader. Each entry is checked against the file size here, so the
// decoder can walk the blocks without running past the end. The result is handed over after the
// last track has passed.
DiskResult readHfeTrackTable(const uint8_t* image, size_t size, const HfeHeaderInfo& info,
                             std::vector<HfeTrackEntry>& entries)
{
    // A table entry takes four bytes, the start block and then the length; 80 tracks need 320
    // bytes.
    if (info.trackTableOffset + 4 * static_cast<size_t>(info.tracks) > size)
        return DiskResult::failure("Truncated HFE: the track LUT overruns the file");

    std::vector<HfeTrackEntry> table;
    table.reserve(static_cast<size_t>(info.tracks));
    for (int t = 0; t < info.tracks; ++t)
    {
        const uint8_t* entry = image + info.trackTableOffset + 4 * static_cast<size_t>(t);
        const int length = readU16(entry + 2);
        if (length < 2)
            return DiskResult::failure("Corrupt HFE LUT: track " + juce::String(t) + " length "
                                       + juce::String(length));
        const size_t offset = static_cast<size_t>(readU16(entry)) * 512;
        // Rounds the length up to whole 512-byte blocks: 31,250 + 510 = 31,760, and the mask gives
        // 31,744, or 62 blocks. Adding 510 instead of 511 is enough because an odd last byte is
        // lost when the length is halved per side; a length of 513 needs one block.
        if (offset + (static_cast<size_t>(length + 510) & 0x1FE00u) > size)
            return DiskResult::failure("Truncated HFE: track " + juce::String(t) + " data overruns the file");
        table.emplace_back(offset, length);
    }
    entries = std::move(table);
    return DiskResult::success();
}

namespace
{
// The side's stream: its 256-byte halves of the track's blocks.
std::vector<uint8_t> fmSideStream(const uint8_t* image, size_t size, const HfeTrackEntry& entry, int side)
{
    // The length covers both sides. 31,250 leaves 15,625 bytes for one side, that is 61 full
    // halves of 256 bytes and 9 bytes of the 62nd.
    const size_t streamBytes = static_cast<size_t>(entry.second / 2);
    // Even sides use bytes 0 to 255 of a block, odd sides bytes 256 to 511.
    const size_t half = static_cast<size_t>(side & 1) * 256;
    std::vector<uint8_t> stream;
    stream.reserve(streamBytes);
    for (size_t k = 0; stream.size() < streamBytes; ++k)
    {
        const size_t from = entry.first + 512 * k + half;
        const size_t take = std::min<size_t>(256, streamBytes - stream.size());
        if (from + take > size)
            break; // the track table check keeps this from happening; stay safe anyway
        stream.insert(stream.end(), image + from, image + from + take);
    }
    return stream;
}

// The four clock/data alignments, in the order p = 0 even, p = 0 odd, p = 1 even, p = 1 odd.
// Stream bit i (bit 0 first in each byte) belongs to phase i mod 4, which within a byte are the
// bits r and r + 4; the ones of a phase are counted byte by byte.
std::vector<Candidate> fmAlignments(const std::vector<uint8_t>& stream)
{
    // One pass over the stream counts the ones for all four phases, so the alignments below need
    // no scan of their own.
    std::array<int64_t, 4> phaseOnes{};
    for (const uint8_t byte : stream)
        for (int r = 0; r < 4; ++r)
            phaseOnes[static_cast<size_t>(r)] += ((byte >> r) & 1) + ((byte >> (r + 4)) & 1);
    const int64_t totalBits = static_cast<int64_t>(stream.size()) * 8;

    std::vector<Candidate> candidates;
    for (int p = 0; p < 2; ++p)
    {
        // Number of stream bits at p, p + 2, p + 4 and so on. A candidate takes every second of
        // them as clock and the others as data: 16 stream bits give 8 for either p, then 4 clock
        // and 4 data bits.
        const int64_t qCount = totalBits > p ? (totalBits - p + 1) / 2 : 0;
        auto addCandidate = [&](int clockQ, int dataQ) {
            Candidate c;
            c.firstClockBit = p + 2 * clockQ;
            c.firstDataBit = p + 2 * dataQ;
            c.total = qCount > clockQ ? (qCount - clockQ + 1) / 2 : 0;
            c.dataBits = qCount > dataQ ? (qCount - dataQ + 1) / 2 : 0;
            // The first clock bit is 0, 1, 2 or 3 and so is the phase number itself.
            c.ones = phaseOnes[static_cast<size_t>(c.firstClockBit)];
            candidates.push_back(c);
        };
        // The two conditions guarantee at least one clock bit per candidate, so total is never 0
        // in the comparisons. An empty stream yields no candidate.
        if (qCount >= 1)
            addCandidate(0, 1);
        if (qCount >= 2)
            addCandidate(1, 0);
    }
    return candidates;
}

// Where the data after each sync mark starts, in the first bits searched.
std::vector<size_t> fmSyncMatches(const std::vector<uint8_t>& data)
{
    const size_t dataCount = data.size();
    std::vector<size_t> matches;
    // A pattern of 48 bits and at least one bit after it. With fewer bits the subtraction below
    // would give 0 or wrap around.
    if (dataCount >= 49)
    {
        const auto& pattern = syncPattern();
        const size_t limit = std::min<size_t>(dataCount, maxSyncSearchBits) - 48;
        // Positions are collected in ascending order, and the caller relies on it: it takes the
        // last as the data sync and the one before as the id sync.
        for (size_t start = 0; start < limit; ++start)
            if (std::equal(pattern.begin(), pattern.end(), data.begin() + static_cast<std::ptrdiff_t>(start)))
                matches.push_back(start + 48);
    }
    return matches;
}
} // namespace

// Works in stages, each of which can refuse the side with its own message. The output and the two
// counters change just before success, so a refused side leaves them alone. The caller provides
// room for 3,584 bytes.
DiskResult decodeFmSide(const uint8_t* image, size_t size, const HfeTrackEntry& entry, int side, uint8_t* out,
                        int& badDataCrc, int& missingId)
{
    // 1. - 3. The side's stream and its clock/data alignments.
    const std::vector<uint8_t> stream = fmSideStream(image, size, entry, side);
    const int64_t totalBits = static_cast<int64_t>(stream.size()) * 8;
    auto bitAt = [&stream](int64_t i) { return static_cast<uint8_t>((stream[static_cast<size_t>(i / 8)] >> (i % 8)) & 1); };
    const std::vector<Candidate> candidates = fmAlignments(stream);

    // 4. - 7. The best alignment must be clearly ahead.
    if (candidates.empty())
        return DiskResult::failure(sidePrefix(side) + "Empty HFE track bitstream: no clock/data alignment exists");
    size_t best = 0;
    for (size_t i = 1; i < candidates.size(); ++i)
        if (higherRatio(candidates[i], candidates[best]))
            best = i;
    // The runner-up needs a search of its own, because the best candidate may have been found
    // before or after it.
    std::optional<size_t> runnerUp;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (i != best && (!runnerUp || higherRatio(candidates[i], candidates[*runnerUp])))
            runnerUp = i;

    const Candidate& b = candidates[best];
    // The ratio 0.90 in integers: 900 ones among 1,000 clock bits pass, since 9,000 is not below
    // 9,000, and 899 fail.
    if (b.ones * 10 < b.total * 9)
        return DiskResult::failure(sidePrefix(side) + "No plausible FM clock alignment (best clock-ones "
                                   + juce::String(ratioOf(b), 4) + " < 0.90)");
    if (runnerUp)
    {
        const Candidate& r = candidates[*runnerUp];
        // The margin 0.15 without division, as 20 * (difference of the ratios) < 3 with both
        // totals multiplied in. With totals of 1,000, counts of 1,000 and 900 give 2,000,000 <
        // 3,000,000 and are refused; 1,000 and 850 give equality and pass.
        if ((b.ones * r.total - r.ones * b.total) * 20 < b.total * r.total * 3)
            return DiskResult::failure(sidePrefix(side) + "Ambiguous FM clock alignment (margin "
                                       + juce::String(ratioOf(b) - ratioOf(r), 4) + " < 0.15)");
    }

    // 8. The data bits of the winning alignment.
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(b.dataBits));
    // One data bit comes from every four stream bits, so 15,625 stream bytes give 31,250 data
    // bits.
    for (int64_t i = b.firstDataBit; i < totalBits; i += 4)
        data.push_back(bitAt(i));

    const std::vector<size_t> matches = fmSyncMatches(data);
    if (matches.empty())
        return DiskResult::failure(sidePrefix(side) + "no sync mark found (erased/unreadable)");

    // 10. Id mark, when a sync lies close enough before the data sync.
    const size_t dataStart = matches.back();
    bool idVerified = false;
    // With a single match, or a match too far away, there is no id to check and the data CRC has
    // to vouch for the side alone.
    if (matches.size() >= 2 && dataStart - matches[matches.size() - 2] <= maxIdToDataBits)
    {
        uint8_t id[3] = {};
        if (readDataBytes(data, matches[matches.size() - 2], 3, id) < 3)
            return DiskResult::failure(sidePrefix(side) + "id mark truncated");
        // The id is one byte followed by its CRC. A wrong CRC here ends the decoding, unlike a
        // wrong data CRC.
        if (readU16(id + 1) != crcTable()[id[0]])
            return DiskResult::failure(sidePrefix(side) + "id CRC mismatch (corrupt image)");
        idVerified = true;
    }

    // 11. The framed data and its CRC.
    std::array<uint8_t, hfeSideDataBytes + 2> framed{};
    // Asks for the data and its two CRC bytes in one go. If the stream ends within the CRC, the
    // data is still complete and the side counts as one with a failed data CRC.
    const size_t read = readDataBytes(data, dataStart, framed.size(), framed.data());
    if (read < static_cast<size_t>(hfeSideDataBytes))
        return DiskResult::failure(sidePrefix(side) + "framed payload is only " + juce::String(static_cast<int>(read))
                                   + " bytes (need " + juce::String(hfeSideDataBytes) + ")");
    const bool crcGood = read == framed.size()
                         && readU16(framed.data() + hfeSideDataBytes) == crc16Arc(framed.data(), hfeSideDataBytes);
    // One proof that the bytes are framed correctly is enough: a verified id or a good data CRC.
    // Without either, the sync match could be a chance pattern.
    if (!idVerified && !crcGood)
        return DiskResult::failure(sidePrefix(side)
                                   + "cannot confirm payload framing (id mark not found and data CRC failed)");

    std::memcpy(out, framed.data(), hfeSideDataBytes);
    if (!crcGood)
        ++badDataCrc;
    if (!idVerified)
        ++missingId;
    return DiskResult::success();
}

// Builds a record of 3,968 bytes: filler, four zero bytes and a mark, the id with its CRC, filler,
// again four zero bytes and a mark, then data, CRC and filler up to the end. The zero bytes come
// from the initialisation of the array and are the 32 zero bits that the decoder's sync pattern
// starts with, so the gaps between the filled ranges matter. The stream must have room for four
// times the record, 15,872 bytes.
void encodeFmSide(int side, const uint8_t* data, uint8_t* stream)
{
    std::array<uint8_t, hfeSideRecordBytes> record{};
    std::fill(record.begin(), record.begin() + 20, uint8_t{0xFF});
    record[24] = 0xFA;
    record[25] = 0x96;
    record[26] = static_cast<uint8_t>(side & 0xFF);
    writeU16(record.data() + 27, crcTable()[record[26]]);
    std::fill(record.begin() + 30, record.begin() + 38, uint8_t{0xFF});
    record[42] = 0xFA;
    record[43] = 0x96;
    std::memcpy(record.data() + dataOffsetInRecord, data, hfeSideDataBytes);
    writeU16(record.data() + dataOffsetInRecord + hfeSideDataBytes, crc16Arc(data, hfeSideDataBytes));
    std::fill(record.begin() + 3'632, record.end(), uint8_t{0xFF});

    static constexpr uint8_t cell[2] = {0x2, 0xA};
    // Each record bit becomes four stream bits, lowest first: 0, clock 1, 0, data. Two record bits
    // fill one stream byte, so 0x96 is written as A2 2A 2A A2. The decoder finds this as clock at
    // bit 1 and data at bit 3.
    for (size_t i = 0; i < record.size(); ++i)
        for (int k = 0; k < 4; ++k)
            stream[i * 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(
                cell[(record[i] >> (2 * k)) & 1] | (cell[(record[i] >> (2 * k + 1)) & 1] << 4));
}

// Stops at the first side that cannot be decoded; payloadOut is replaced after the last one. The
// notes may be null and report sides that were accepted with reservations.
DiskResult decodeHfe(const juce::MemoryBlock& imageBlock, juce::MemoryBlock& payloadOut, juce::StringArray* notes)
{
    const size_t size = imageBlock.getSize();
    if (size != hfeImageSize)
        return DiskResult::failure("Not an HFE image: expected " + juce::String(static_cast<int>(hfeImageSize))
                                   + " bytes, got " + juce::String(static_cast<juce::int64>(size)));
    const auto* image = static_cast<const uint8_t*>(imageBlock.getData());

    HfeHeaderInfo info;
    if (auto r = readHfeHeader(image, size, info); !r.ok)
        return r;
    std::vector<HfeTrackEntry> table;
    if (auto r = readHfeTrackTable(image, size, info, table); !r.ok)
        return r;

    // Starts at zero, because the disk does not carry the whole payload: segments 2 to 5, for
    // example, have no side and stay zero.
    std::vector<uint8_t> payload(sp12PayloadSize, 0);
    int badDataCrc = 0;
    int missingId = 0;
    std::array<uint8_t, hfeSideDataBytes> block{};
    for (int s = firstPayloadSide; s <= lastPayloadSide; ++s)
    {
        // Two sides share a table entry: sides 12 and 13 are the two halves of track 6.
        const size_t track = static_cast<size_t>(s / 2);
        if (track >= table.size())
            return DiskResult::failure("HFE side " + juce::String(s) + " has no LUT entry");
        if (auto r = decodeFmSide(image, size, table[track], s, block.data(), badDataCrc, missingId); !r.ok)
            return r;
        // The loop covers exactly the sides for which a mapping exists, so the result can be used
        // unchecked. Widening the loop would break this.
        const auto mapping = payloadMappingForSide(s);
        std::memcpy(payload.data() + mapping->payloadOffset, block.data(), static_cast<size_t>(mapping->bytes));
    }

    if (notes != nullptr)
    {
        if (badDataCrc > 0)
            notes->add("HFE data CRC mismatch or missing on " + juce::String(badDataCrc)
                       + " side(s) - imported anyway (data CRC is diagnostic-only, id CRC is enforced)");
        if (missingId > 0)
            notes->add("HFE id mark not found on " + juce::String(missingId) + " side(s) - id CRC not verified");
    }
    payloadOut.replaceAll(payload.data(), payload.size());
    return DiskResult::success();
}

// Writes every one of the 80 tracks, also those without payload, which get normal records around
// zero data. Payload bytes that no side maps are lost in a round trip.
DiskResult encodeHfe(const juce::MemoryBlock& payloadBlock, juce::MemoryBlock& imageOut)
{
    if (payloadBlock.getSize() != sp12PayloadSize)
        return DiskResult::failure("Not an SP-1200 .sp12 payload: expected "
                                   + juce::String(static_cast<int>(sp12PayloadSize)) + " bytes, got "
                                   + juce::String(static_cast<juce::int64>(payloadBlock.getSize())));
    const auto* payload = static_cast<const uint8_t*>(payloadBlock.getData());

    // Header bytes and table space that are not set below keep the value 0xFF.
    std::vector<uint8_t> image(hfeImageSize, 0xFF);
    std::memcpy(image.data(), "HXCPICFE", 8);
    image[8] = 0;
    image[9] = hfeTrackCount;
    image[10] = 2;
    image[11] = 3;
    writeU16(image.data() + 12, 312);
    writeU16(image.data() + 14, 0);
    image[16] = 11;
    image[17] = 1;
    writeU16(image.data() + 18, 1);
    // Track t starts at block 2 + 62 t, after the header block and the table block. Track 79
    // starts at block 4,900, byte 2,508,800, and its 31,744 bytes end exactly at the image size of
    // 2,540,544.
    for (int t = 0; t < hfeTrackCount; ++t)
    {
        writeU16(image.data() + 512 + 4 * t, static_cast<uint32_t>(2 + blocksPerTrack * t));
        writeU16(image.data() + 512 + 4 * t + 2, hfeWrittenTrackLength);
    }

    // An intermediate disk with 3,584 bytes per side, zero where a side has no payload or a
    // shorter share of it.
    std::vector<uint8_t> disk(static_cast<size_t>(sideCount) * hfeSideDataBytes, 0);
    for (int s = firstPayloadSide; s <= lastPayloadSide; ++s)
    {
        const auto mapping = payloadMappingForSide(s);
        std::memcpy(disk.data() + static_cast<size_t>(s) * hfeSideDataBytes, payload + mapping->payloadOffset,
                    static_cast<size_t>(mapping->bytes));
    }
    // The end words of segments 2 and 3 are not carried: segments 2-5 are not on a disk.
    std::fill_n(disk.begin() + 23 * hfeSideDataBytes + 320, 4, uint8_t{0});

    std::vector<uint8_t> side0(hfeSideStreamBytes);
    std::vector<uint8_t> side1(hfeSideStreamBytes);
    for (int t = 0; t < hfeTrackCount; ++t)
    {
        encodeFmSide(2 * t, disk.data() + static_cast<size_t>(2 * t) * hfeSideDataBytes, side0.data());
        encodeFmSide(2 * t + 1, disk.data() + static_cast<size_t>(2 * t + 1) * hfeSideDataBytes, side1.data());
        uint8_t* track = image.data() + hfeTrackDataOffset + static_cast<size_t>(t) * hfeTrackBlockBytes;
        // Interleaves the two streams in halves of 256 bytes, the layout that fmSideStream takes
        // apart. 62 halves use up the 15,872 bytes of a stream.
        for (int k = 0; k < blocksPerTrack; ++k)
        {
            std::memcpy(track + 512 * k, side0.data() + 256 * k, 256);
            std::memcpy(track + 512 * k + 256, side1.data() + 256 * k, 256);
        }
    }

    imageOut.replaceAll(image.data(), image.size());
    return DiskResult::success();
}

// Tests the header and the table; the bitstream itself is not decoded.
bool hasStandardHfeLayout(const juce::MemoryBlock& imageBlock)
{
    const size_t size = imageBlock.getSize();
    if (size != hfeImageSize)
        return false;
    const auto* image = static_cast<const uint8_t*>(imageBlock.getData());
    HfeHeaderInfo info;
    if (!readHfeHeader(image, size, info).ok || info.tracks != hfeTrackCount)
        return false;
    std::vector<HfeTrackEntry> table;
    if (!readHfeTrackTable(image, size, info, table).ok)
        return false;
    for (int t = 0; t < hfeTrackCount; ++t)
    {
        // Tracks 6 to 67 hold the payload sides 12 to 135 and may be placed differently, as
        // decodeHfe follows the table to find them. The comparison concerns the tracks outside
        // that range.
        if (t > 5 && t < 68)
            continue;
        const auto& entry = table[static_cast<size_t>(t)];
        if (entry.first != static_cast<size_t>(hfeTrackDataOffset) + static_cast<size_t>(t) * hfeTrackBlockBytes
            || entry.second != hfeWrittenTrackLength)
            return false;
    }
    return true;
}
} // namespace ovra::disk
