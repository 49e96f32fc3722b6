/*
 * Reads and writes the memory region that holds segments, songs and a mix table. Two tables of
 * pointers lead to the records: segment bodies grow upward from the start of the body area, songs
 * are stored downward from high addresses. Reading skips damaged records with a note and keeps a
 * copy of the bytes as canvas. Writing checks the records, encodes the segments and then either
 * lays out a fresh region or, given a canvas, puts the records back at their pointers.
 * sequenceRegionReadsBack decodes written bytes again and compares them with the model.
 */
#include "disk/SequenceRegion.h"

#include <algorithm>
#include <set>

namespace ovra::disk
{
namespace
{
// Both tables hold 100 pointers of two bytes, low byte first: segments at 4 to 203, songs at 204
// to 403. The four bytes before them are the header word.
constexpr int segmentTableOffset = 4;
constexpr int songTableOffset = 204;
constexpr int slotsPerTable = 100;
// Pointers are addresses; subtracting sequenceRegionBase gives the position in the byte vector.
constexpr int firstSegmentAddress = 0x7194;
constexpr int lastSegmentAddress = 0xFFFC;
constexpr int lowestSongAddress = 0x719A;
// These three limits end a walk through damaged bytes that happens to find no terminator.
constexpr int maxTimeTokens = 4'096;
constexpr int maxEventsPerClick = 256;
constexpr int maxSongTokens = 512;

uint16_t readU16(const std::vector<uint8_t>& bytes, size_t at) noexcept
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void writeU16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) noexcept
{
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

juce::String hex(int value)
{
    return juce::String::toHexString(value);
}

// The three opcodes that end a song. 221 also takes an operand, the other two stand alone.
bool isTerminator(int token) noexcept
{
    return token == 201 || token == 202 || token == 221;
}

// Decodes one segment body in [begin, end); nothing when the stream is undecodable.
std::optional<Sp12Segment> decodeSegmentBody(const std::vector<uint8_t>& bytes, size_t begin, size_t end)
{
    // The caller guarantees at least five bytes, enough for this header of four and one token.
    Sp12Segment segment;
    segment.quantizeCode = bytes[begin] & 0x0F;
    segment.swingCode = bytes[begin] >> 4;
    segment.beatsPerMeasure = bytes[begin + 1];
    segment.totalClicks = readU16(bytes, begin + 2);

    size_t pos = begin + 4;
    int64_t click = 0;
    int previous = 0;
    int timeTokens = 0;
    for (;;)
    {
        // The limit is tested before the next token is read, so the end token must come after at
        // most 4,095 time tokens.
        if (timeTokens >= maxTimeTokens || pos >= end)
            return std::nullopt;
        const uint8_t token = bytes[pos++];
        // An odd token ends the segment, and bytes between it and the end of the range are
        // ignored. Reaching the end of the range without such a token makes the segment
        // undecodable.
        if ((token & 1) != 0)
            return segment;
        const int position = token >> 2;
        // A token holds the click modulo 64, so the step from the previous token is 0 to 63. From
        // position 63 to 36 the difference is -27, which becomes a step of 37. Longer distances
        // need tokens without events in between.
        click += ((position - previous) % 64 + 64) % 64;
        previous = position;
        if (click > 65'535)
            return std::nullopt;
        // Bit 1 says that event bytes follow for this click. Without it the token just moves the
        // time on.
        if ((token & 2) != 0)
        {
            int eventsHere = 0;
            for (;;)
            {
                // Up to 256 events are accepted on one time token; the 257th makes the segment
                // undecodable.
                if (pos >= end || ++eventsHere > maxEventsPerClick)
                    return std::nullopt;
                // Bits 0 to 4 are the sound, 0x20 the half step, 0x40 announces a detail byte and
                // 0x80 marks the last event of the click. 0xA3 is thus sound 3, half a step
                // quieter, without detail, and the last one.
                const uint8_t eventByte = bytes[pos++];
                Sp12Event event;
                event.click = click;
                event.sound = eventByte & 0x1F;
                event.halfStepQuieter = (eventByte & 0x20) != 0;
                if ((eventByte & 0x40) != 0)
                {
                    if (pos >= end)
                        return std::nullopt;
                    event.detail = bytes[pos++];
                }
                segment.events.push_back(event);
                if ((eventByte & 0x80) != 0)
                    break;
            }
        }
        ++timeTokens;
        if (pos >= end)
            return std::nullopt;
    }
}

// Walks a song downward from its pointer; nothing for a runaway or undecodable walk.
std::optional<Sp12Song> decodeSong(const std::vector<uint8_t>& bytes, int pointer)
{
    Sp12Song song;
    const int top = pointer - sequenceRegionBase;
    // The header lies at the pointer and the six bytes below it. It is read before the pointer is
    // tested, so the caller must already have dropped low pointers, as readSequenceRegion does.
    for (int k = 0; k < 7; ++k)
        song.header[static_cast<size_t>(k)] = bytes[static_cast<size_t>(top - k)];
    if (pointer < 0x719B)
        return std::nullopt;

    int pos = top - 7;
    // Counts opcodes; operands do not use up the limit.
    for (int count = 0; count < maxSongTokens; ++count)
    {
        const uint8_t value = bytes[static_cast<size_t>(pos)];
        song.tokens.push_back(value);
        // Values from 221 up have an operand in the next lower byte, which must still lie in the
        // body area. It is stored before the terminator test, so a closing 221 keeps its operand.
        if (value >= 221)
        {
            if (pos - 1 < sequenceBodyAreaStart)
                return std::nullopt;
            song.tokens.push_back(bytes[static_cast<size_t>(pos - 1)]);
        }
        if (isTerminator(value))
            return song;
        pos -= value >= 221 ? 2 : 1;
        if (pos < sequenceBodyAreaStart)
            return std::nullopt;
    }
    return std::nullopt;
}

// The inverse of decodeSegmentBody. Field values must have passed checkRecords, since they are
// packed into nibbles and bytes here without a test. A segment without events gives five bytes,
// the shortest body that the reader accepts.
std::vector<uint8_t> encodeSegmentBody(const Sp12Segment& segment)
{
    std::vector<uint8_t> body;
    body.push_back(static_cast<uint8_t>(segment.quantizeCode | (segment.swingCode << 4)));
    body.push_back(static_cast<uint8_t>(segment.beatsPerMeasure));
    body.push_back(static_cast<uint8_t>(segment.totalClicks & 0xFF));
    body.push_back(static_cast<uint8_t>((segment.totalClicks >> 8) & 0xFF));

    std::vector<Sp12Event> events = segment.events;
    // Events may come in any order; the stable sort keeps those on the same click in the order of
    // the model.
    std::stable_sort(events.begin(), events.end(),
                     [](const Sp12Event& a, const Sp12Event& b) { return a.click < b.click; });

    int64_t previousClick = 0;
    for (size_t i = 0; i < events.size();)
    {
        size_t groupEnd = i;
        while (groupEnd < events.size() && events[groupEnd].click == events[i].click)
            ++groupEnd;
        const int64_t click = events[i].click;
        int64_t distance = click - previousClick;
        // The filler's position is one below the previous click modulo 64, which the decoder reads
        // as a step of 63. Lowering it by 4 lowers the position by one and gives 63 again.
        int64_t filler = (((previousClick - 1) * 4) % 256 + 256) % 256;
        // A step of 64 would look like 0, so fillers are added until at most 63 remain. From click
        // 0 to 100: filler 252 (position 63) leaves 37, and the event token (100 * 4 + 2) % 256 =
        // 146 has position 36, which the decoder turns back into 100.
        while (distance >= 64)
        {
            body.push_back(static_cast<uint8_t>(filler));
            filler = (filler - 4 + 256) % 256;
            distance -= 63;
        }
        body.push_back(static_cast<uint8_t>((click * 4 + 2) % 256));
        for (size_t e = i; e < groupEnd; ++e)
        {
            const auto& event = events[e];
            // Just the last event of the group gets 0x80; without it the decoder would take the
            // next time token for an event.
            body.push_back(static_cast<uint8_t>(event.sound | (event.halfStepQuieter ? 0x20 : 0)
                                                | (event.detail ? 0x40 : 0) | (e + 1 == groupEnd ? 0x80 : 0)));
            if (event.detail)
                body.push_back(*event.detail);
        }
        previousClick = click;
        i = groupEnd;
    }
    // The end token: bit 0 set, no position.
    body.push_back(0x01);
    return body;
}

// Runs before anything is encoded. The writers index the tables by slot and pack values into
// bytes, and they depend on the ranges and on the unique slots that are checked here.
DiskResult checkRecords(const SequenceRegion& region)
{
    std::set<int> seen;
    for (const auto& segment : region.segments)
    {
        const juce::String prefix = "Cannot serialize segment " + juce::String(segment.index) + ": ";
        if (segment.index < 0 || segment.index >= slotsPerTable)
            return DiskResult::failure("Cannot serialize: segment index " + juce::String(segment.index)
                                       + " out of range 0..99");
        if (!seen.insert(segment.index).second)
            return DiskResult::failure("Cannot serialize: duplicate segment slot " + juce::String(segment.index));
        if (segment.beatsPerMeasure < 0 || segment.beatsPerMeasure > 255)
            return DiskResult::failure(prefix + "beatsPerMeasure " + juce::String(segment.beatsPerMeasure)
                                       + " out of range");
        if (segment.totalClicks < 0 || segment.totalClicks > 65'535)
            return DiskResult::failure(prefix + "totalClicks " + juce::String(segment.totalClicks) + " out of range");
        if (segment.quantizeCode < 0 || segment.quantizeCode > 15 || segment.swingCode < 0 || segment.swingCode > 15)
            return DiskResult::failure(prefix + "swing/quantize code out of range");
        for (const auto& event : segment.events)
        {
            if (event.sound < 0 || event.sound > 31)
                return DiskResult::failure(prefix + "event sound slot " + juce::String(event.sound)
                                           + " out of range 0..31");
            if (event.click < 0 || event.click > 65'535)
                return DiskResult::failure(prefix + "event click " + juce::String(event.click) + " out of range");
        }
    }

    // Segments and songs have separate tables, so both may use the same slot number.
    seen.clear();
    for (const auto& song : region.songs)
    {
        const juce::String prefix = "Cannot serialize song " + juce::String(song.index) + ": ";
        if (song.index < 0 || song.index >= slotsPerTable)
            return DiskResult::failure("Cannot serialize: song index " + juce::String(song.index)
                                       + " out of range 0..99");
        if (!seen.insert(song.index).second)
            return DiskResult::failure("Cannot serialize: duplicate song slot " + juce::String(song.index));
        if (song.tokens.empty())
            return DiskResult::failure(prefix + "empty token stream");
        bool terminated = false;
        // Walks opcode by opcode, so that an operand with the value 201 is not taken for a
        // terminator. The tokens 5, 230, 201, 202 are valid: 201 belongs to 230, and 202 ends the
        // song. 202, 5 is refused because a token follows the terminator.
        for (size_t i = 0; i < song.tokens.size();)
        {
            const int value = song.tokens[i];
            const size_t length = value >= 221 ? 2 : 1;
            if (i + length > song.tokens.size())
                return DiskResult::failure(prefix + "2-byte opcode " + juce::String(value) + " is missing its operand");
            if (isTerminator(value))
            {
                if (i + length != song.tokens.size())
                    return DiskResult::failure(prefix + "terminator " + juce::String(value)
                                               + " is not the last token");
                terminated = true;
            }
            i += length;
        }
        if (!terminated)
            return DiskResult::failure(prefix + "no terminator (201/202/221)");
    }

    if (!region.canvas.empty() && region.canvas.size() != static_cast<size_t>(sequenceRegionSize))
        return DiskResult::failure("Cannot serialize: preservation canvas has wrong size "
                                   + juce::String(static_cast<juce::int64>(region.canvas.size())) + " (expected "
                                   + juce::String(sequenceRegionSize) + " or empty)");
    return DiskResult::success();
}

// Mirrors decodeSong: header from top downward, then the tokens. With n tokens the lowest byte
// used is top - 6 - n, and the callers check that it lies inside the body area.
void writeSong(std::vector<uint8_t>& bytes, const Sp12Song& song, int top)
{
    for (int k = 0; k < 7; ++k)
        bytes[static_cast<size_t>(top - k)] = song.header[static_cast<size_t>(k)];
    for (size_t j = 0; j < song.tokens.size(); ++j)
        bytes[static_cast<size_t>(top - 7 - static_cast<int>(j))] = song.tokens[j];
}

// Assigns new addresses and ignores the pointers and the header word of the model. Entry i of
// bodies belongs to segment i. Slots without a record keep pointer 0, which the reader takes as
// empty.
DiskResult writeFresh(const SequenceRegion& region, const std::vector<std::vector<uint8_t>>& bodies,
                      std::vector<uint8_t>& bytes)
{
    bytes.assign(static_cast<size_t>(sequenceRegionSize), 0);
    int high = sequenceBodyAreaStart;
    for (size_t i = 0; i < region.segments.size(); ++i)
    {
        const auto& body = bodies[i];
        if (high + static_cast<int64_t>(body.size()) > sequenceRegionSize)
            return DiskResult::failure("Cannot serialize: segment bodies overflow the region");
        std::copy(body.begin(), body.end(), bytes.begin() + high);
        writeU16(bytes, static_cast<size_t>(segmentTableOffset + 2 * region.segments[i].index),
                 static_cast<uint32_t>(high + sequenceRegionBase));
        high += static_cast<int>(body.size());
    }
    // The first word is the address behind the last body. The reader needs it to find the length
    // of that body.
    writeU16(bytes, 0, static_cast<uint32_t>(high + sequenceRegionBase));
    std::copy(region.mixTable.begin(), region.mixTable.end(), bytes.begin() + sequenceMixTableOffset);

    // Songs start at the last byte of the region. The segments must be placed by now, because high
    // is the floor that the songs may not cross.
    int top = sequenceRegionSize - 1;
    for (const auto& song : region.songs)
    {
        // With top 1,000 and three tokens the song uses 1,000 down to 991, and the next one starts
        // at 990.
        const int64_t lowest = static_cast<int64_t>(top) - 6 - static_cast<int64_t>(song.tokens.size());
        if (lowest < high || lowest < sequenceBodyAreaStart)
            return DiskResult::failure("Cannot serialize: song region collides with the segment area (overflow)");
        writeSong(bytes, song, top);
        writeU16(bytes, static_cast<size_t>(songTableOffset + 2 * song.index),
                 static_cast<uint32_t>(top + sequenceRegionBase));
        top = top - 7 - static_cast<int>(song.tokens.size());
    }
    writeU16(bytes, 2, static_cast<uint32_t>(top + sequenceRegionBase));
    return DiskResult::success();
}

// The bytes that one record occupies, used to find overlaps before anything is placed.
struct Span
{
    int64_t start = 0;
    int64_t end = 0; // exclusive
    bool isSong = false;
    int slot = 0;
};

// Starts from the canvas, so bytes that belong to no record survive. Records stay at their own
// pointers and are not moved: one that has grown into its neighbour is an error.
DiskResult writePreserved(const SequenceRegion& region, const std::vector<std::vector<uint8_t>>& bodies,
                          std::vector<uint8_t>& bytes)
{
    bytes = region.canvas;
    // The header word is written as given, not computed from the records. Its low half must match
    // the end of the last body, from which the reader derives that body's length.
    writeU16(bytes, 0, region.headerWord & 0xFFFF);
    writeU16(bytes, 2, region.headerWord >> 16);
    std::copy(region.mixTable.begin(), region.mixTable.end(), bytes.begin() + sequenceMixTableOffset);

    std::vector<Span> spans;
    for (size_t i = 0; i < region.segments.size(); ++i)
    {
        const auto& segment = region.segments[i];
        const int64_t start = static_cast<int64_t>(segment.pointer) - sequenceRegionBase;
        const int64_t end = start + static_cast<int64_t>(bodies[i].size());
        if (segment.pointer < firstSegmentAddress || end > sequenceRegionSize)
            return DiskResult::failure("Cannot serialize segment " + juce::String(segment.index) + ": body at "
                                       + hex(segment.pointer) + " overflows the region");
        spans.push_back({start, end, false, segment.index});
    }
    for (const auto& song : region.songs)
    {
        const int64_t top = static_cast<int64_t>(song.pointer) - sequenceRegionBase;
        const int64_t lowest = top - 6 - static_cast<int64_t>(song.tokens.size());
        if (lowest < sequenceBodyAreaStart)
            return DiskResult::failure("Cannot serialize song " + juce::String(song.index) + ": body at "
                                       + hex(song.pointer) + " overflows the region");
        // Songs run downward, so the lowest byte is the start and the byte above top the exclusive
        // end.
        spans.push_back({lowest, top + 1, true, song.index});
    }
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    auto kindOf = [](const Span& s) { return juce::String(s.isSong ? "song " : "segment ") + juce::String(s.slot); };
    // After sorting by start it is enough to compare neighbours: if no span reaches into the next
    // one, no two spans overlap.
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].start < spans[i - 1].end)
            return DiskResult::failure("Cannot serialize: " + kindOf(spans[i]) + " overlaps " + kindOf(spans[i - 1])
                                       + " in the region");

    std::set<int> segmentSlots;
    std::set<int> songSlots;
    int64_t high = sequenceBodyAreaStart;
    int64_t low = sequenceRegionSize;
    for (size_t i = 0; i < region.segments.size(); ++i)
    {
        const auto& segment = region.segments[i];
        const size_t start = static_cast<size_t>(segment.pointer - sequenceRegionBase);
        std::copy(bodies[i].begin(), bodies[i].end(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
        writeU16(bytes, static_cast<size_t>(segmentTableOffset + 2 * segment.index), segment.pointer);
        segmentSlots.insert(segment.index);
        high = std::max<int64_t>(high, static_cast<int64_t>(start + bodies[i].size()));
    }
    for (const auto& song : region.songs)
    {
        const int top = song.pointer - sequenceRegionBase;
        writeSong(bytes, song, top);
        writeU16(bytes, static_cast<size_t>(songTableOffset + 2 * song.index), song.pointer);
        songSlots.insert(song.index);
        low = std::min<int64_t>(low, top - 6 - static_cast<int64_t>(song.tokens.size()));
    }
    // A slot that the canvas still uses but the model no longer holds loses its pointer; its old
    // body bytes are not erased. Entries below 256 already count as empty and stay as they are.
    for (int slot = 0; slot < slotsPerTable; ++slot)
    {
        const size_t segmentEntry = static_cast<size_t>(segmentTableOffset + 2 * slot);
        if (readU16(region.canvas, segmentEntry) >= 256 && segmentSlots.count(slot) == 0)
            writeU16(bytes, segmentEntry, 0);
        const size_t songEntry = static_cast<size_t>(songTableOffset + 2 * slot);
        if (readU16(region.canvas, songEntry) >= 256 && songSlots.count(slot) == 0)
            writeU16(bytes, songEntry, 0);
    }
    // Stricter than the overlap test: every segment must end at or below the lowest song. A song
    // lying between two segments overlaps nothing but fails here.
    if (low < high)
        return DiskResult::failure("Cannot serialize: sequence region overflow (segments high-water "
                                   + juce::String(high) + " >= songs low-water " + juce::String(low) + ")");
    return DiskResult::success();
}
} // namespace

// Fails just for a wrong size. Damaged records are left out with a note, which may go nowhere when
// notes is null, and region is replaced as a whole at the end.
DiskResult readSequenceRegion(const std::vector<uint8_t>& bytes, SequenceRegion& region, juce::StringArray* notes)
{
    if (bytes.size() != static_cast<size_t>(sequenceRegionSize))
        return DiskResult::failure("Not a sequence region: expected " + juce::String(sequenceRegionSize)
                                   + " bytes, got " + juce::String(static_cast<juce::int64>(bytes.size())));

    SequenceRegion result;
    auto note = [notes](const juce::String& text) {
        if (notes != nullptr)
            notes->add(text);
    };

    // Body lengths follow from the order of the pointers.
    std::vector<std::pair<int, int>> bySlot; // (pointer, slot)
    for (int slot = 0; slot < slotsPerTable; ++slot)
    {
        const int pointer = readU16(bytes, static_cast<size_t>(segmentTableOffset + 2 * slot));
        // Values below 256 mark an empty slot and get no note.
        if (pointer >= 256)
            bySlot.emplace_back(pointer, slot);
    }
    std::sort(bySlot.begin(), bySlot.end());
    const int highWater = readU16(bytes, 0);
    std::vector<int> lengthOfSlot(slotsPerTable, 0);
    for (size_t i = 0; i < bySlot.size(); ++i)
    {
        // A body ends where the next higher pointer begins, the last one at the high-water
        // address. Pointers 0x7194 and 0x71B4 with high water 0x71C0 give the lengths 32 and 12.
        // Of two equal pointers the lower slot gets length 0 and is skipped below.
        const int next = i + 1 < bySlot.size() ? bySlot[i + 1].first : highWater;
        lengthOfSlot[static_cast<size_t>(bySlot[i].second)] = next - bySlot[i].first;
    }

    // Goes back to slot order, so that segments and notes come out by slot number and not by
    // address.
    for (const auto& [pointer, slot] : [&] {
             auto ascending = bySlot;
             std::sort(ascending.begin(), ascending.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
             return ascending;
         }())
    {
        const juce::String prefix = "Skipped segment " + juce::String(slot) + ": ";
        if (pointer < firstSegmentAddress || pointer > lastSegmentAddress)
        {
            note(prefix + "pointer " + hex(pointer) + " out of range");
            continue;
        }
        const int length = lengthOfSlot[static_cast<size_t>(slot)];
        const int begin = pointer - sequenceRegionBase;
        // Four header bytes and an end token are the least. The test also catches a negative
        // length, which arises when the last pointer lies above the high-water address.
        if (length < 5 || begin + length > sequenceRegionSize)
        {
            note(prefix + "derived body length " + juce::String(length) + " is invalid");
            continue;
        }
        auto segment = decodeSegmentBody(bytes, static_cast<size_t>(begin), static_cast<size_t>(begin + length));
        if (!segment)
        {
            note(prefix + "truncated or undecodable token stream");
            continue;
        }
        segment->index = slot;
        segment->pointer = static_cast<uint16_t>(pointer);
        result.segments.push_back(std::move(*segment));
    }

    for (int slot = 0; slot < slotsPerTable; ++slot)
    {
        const int pointer = readU16(bytes, static_cast<size_t>(songTableOffset + 2 * slot));
        if (pointer < 256)
            continue;
        if (pointer <= 0x7199)
        {
            note("Skipped song " + juce::String(slot) + ": pointer " + hex(pointer) + " out of range");
            continue;
        }
        // Songs need no derived length, since their terminator ends them.
        auto song = decodeSong(bytes, pointer);
        if (!song)
        {
            note("Skipped song " + juce::String(slot) + ": runaway or undecodable token walk");
            continue;
        }
        song->index = slot;
        song->pointer = static_cast<uint16_t>(pointer);
        result.songs.push_back(std::move(*song));
    }

    result.headerWord = static_cast<uint32_t>(readU16(bytes, 0)) | (static_cast<uint32_t>(readU16(bytes, 2)) << 16);
    std::copy(bytes.begin() + sequenceMixTableOffset, bytes.begin() + sequenceBodyAreaStart, result.mixTable.begin());
    // Keeping the bytes makes a later write take the preserving path; a caller who wants a fresh
    // layout clears the canvas.
    result.canvas = bytes;
    region = std::move(result);
    return DiskResult::success();
}

// An empty canvas selects the fresh layout. Everything is built in a local vector, so out keeps
// its content on failure.
DiskResult writeSequenceRegion(const SequenceRegion& region, std::vector<uint8_t>& out)
{
    if (auto check = checkRecords(region); !check.ok)
        return check;

    std::vector<std::vector<uint8_t>> bodies;
    bodies.reserve(region.segments.size());
    for (const auto& segment : region.segments)
        bodies.push_back(encodeSegmentBody(segment));

    std::vector<uint8_t> bytes;
    const auto result = region.canvas.empty() ? writeFresh(region, bodies, bytes)
                                              : writePreserved(region, bodies, bytes);
    if (!result.ok)
        return result;
    out = std::move(bytes);
    return DiskResult::success();
}

// Compares by list position. The decoder returns records by ascending slot and events by ascending
// click, so a model in another order does not match even if its content is the same. The canvas is
// not compared.
bool sequenceRegionReadsBack(const SequenceRegion& model, const std::vector<uint8_t>& bytes, bool comparePlacement)
{
    SequenceRegion decoded;
    if (!readSequenceRegion(bytes, decoded, nullptr).ok)
        return false;
    // A fresh layout assigns its own pointers and header word, so comparePlacement has to be false
    // for it unless the model already holds the same addresses.
    if (comparePlacement && decoded.headerWord != model.headerWord)
        return false;
    // Decoding drops records that it cannot read, and the counts reveal this. Equal sizes are also
    // what allows the loops below to index both lists.
    if (decoded.segments.size() != model.segments.size() || decoded.songs.size() != model.songs.size()
        || decoded.mixTable != model.mixTable)
        return false;

    for (size_t i = 0; i < model.segments.size(); ++i)
    {
        const auto& a = model.segments[i];
        const auto& b = decoded.segments[i];
        if (a.index != b.index || (comparePlacement && a.pointer != b.pointer) || a.quantizeCode != b.quantizeCode
            || a.swingCode != b.swingCode || a.beatsPerMeasure != b.beatsPerMeasure || a.totalClicks != b.totalClicks
            || a.events.size() != b.events.size())
            return false;
        for (size_t e = 0; e < a.events.size(); ++e)
        {
            const auto& x = a.events[e];
            const auto& y = b.events[e];
            if (x.click != y.click || x.sound != y.sound || x.halfStepQuieter != y.halfStepQuieter
                || x.detail != y.detail)
                return false;
        }
    }
    for (size_t i = 0; i < model.songs.size(); ++i)
    {
        const auto& a = model.songs[i];
        const auto& b = decoded.songs[i];
        if (a.index != b.index || (comparePlacement && a.pointer != b.pointer) || a.header != b.header
            || a.tokens != b.tokens)
            return false;
    }
    return true;
}
} // namespace ovra::disk
