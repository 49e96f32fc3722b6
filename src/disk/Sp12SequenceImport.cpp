/*
 * Turns a decoded region into project trees in three separate passes for segments, songs and
 * mixes, each reading the region and appending to the tree it is given. Segment events and mixes
 * also consult the optional sound list, since a slot's mix level, tuning and decay mode decide how
 * its bytes are read. The song pass applies the same index range test as the segment pass, so a
 * step can only refer to a segment that the segment pass imports. Losses are either noted on the
 * spot or counted and noted once at the end.
 */
#include "disk/Sp12SequenceImport.h"

#include "disk/Sp12Slots.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <set>

namespace ovra::disk
{
namespace
{
// The first match wins if two sounds claim one slot. Null means either no list or no sound in the
// slot; otherwise the pointer refers into the caller's vector and lasts only as long as that
// vector is unchanged.
const Sp12Sound* soundInSlot(const std::vector<Sp12Sound>* sounds, int slot)
{
    if (sounds == nullptr)
        return nullptr;
    for (const auto& sound : *sounds)
        if (sound.slot == slot)
            return &sound;
    return nullptr;
}

// Accepts 0..99 with one comparison: the cast turns a negative index into a huge unsigned value,
// so -1 fails as well.
bool inSlotRange(int index)
{
    return static_cast<unsigned>(index) <= 99u;
}

// Raw loudness byte, not divided by 255. Callers use it only in ratios, where that scale cancels
// out. The clamp keeps an index outside 0..31 inside the table.
float tableGain(int index)
{
    return static_cast<float>(sp12LevelTable()[static_cast<size_t>(std::clamp(index, 0, 31))]);
}
} // namespace

void importSp12Segments(const SequenceRegion& region, juce::ValueTree& sequencer, juce::StringArray& notes,
                        const std::vector<Sp12Sound>* sounds)
{
    static constexpr double swingOfCode[6] = {50.0, 54.0, 58.0, 63.0, 67.0, 71.0};
    juce::ValueTree segments(ids::segments);
    // Event ids run on across all segments, so they are unique in the whole sequencer and not just
    // within a segment.
    int eventId = 1;
    int rounded = 0, swingUnpinned = 0, quantizeDropped = 0;
    std::set<int> decayNoted;

    for (const auto& segment : region.segments)
    {
        if (!inSlotRange(segment.index))
        {
            notes.add("Dropped segment " + juce::String(segment.index) + ": out of range");
            continue;
        }
        juce::ValueTree tree(ids::segment);
        tree.setProperty(ids::index, segment.index, nullptr);
        // A beat count of 0 falls back to 4, which also keeps the divisions below from dividing by
        // zero.
        const int beats = segment.beatsPerMeasure != 0 ? segment.beatsPerMeasure : 4;
        const int64_t clicksPerBar = static_cast<int64_t>(beats) * 24;
        // Rounds up to whole bars, with at least one bar for an empty segment. In 4/4 a bar has 96
        // clicks, so 100 clicks give (100 + 95) / 96 = 2 bars and count as rounded.
        const int64_t bars = std::max<int64_t>(1, (segment.totalClicks + clicksPerBar - 1) / clicksPerBar);
        if (segment.totalClicks % clicksPerBar != 0)
            ++rounded;
        tree.setProperty(ids::lengthBars, static_cast<int>(bars), nullptr);
        tree.setProperty(ids::timeSignature, juce::String(beats) + "/4", nullptr);
        // Codes 1..5 index the table; 0 and unknown codes both become 50. Any code other than 0 is
        // still counted for the report, even when the table has a value for it.
        const bool knownSwing = segment.swingCode >= 1 && segment.swingCode <= 5;
        tree.setProperty(ids::swing, knownSwing ? swingOfCode[segment.swingCode] : 50.0, nullptr);
        tree.setProperty(ids::quantize, 0, nullptr);
        if (segment.swingCode != 0)
            ++swingUnpinned;
        if (segment.quantizeCode != 0)
            ++quantizeDropped;

        juce::ValueTree events(ids::events);
        for (const auto& event : segment.events)
        {
            const Sp12Sound* sound = soundInSlot(sounds, event.sound);
            // Twice the mix level is the sound's step down the 32-entry loudness table, 0..30.
            // Event loudness below is a ratio against entry 31 - s, which is therefore at least
            // entry 1 and never the zero at the start of the table.
            const int s = sound != nullptr ? 2 * std::clamp(sound->mixLevel, 0, 15) : 0;
            float velocity = 1.0f;
            // One table step below the sound's own level. At mix level 0 this is 220 / 255, about
            // 0.86; at mix level 15 it is 0 / 1, so the event becomes silent.
            if (event.halfStepQuieter)
                velocity = std::min(1.0f, tableGain(30 - s) / tableGain(31 - s));
            float pitchOffset = 0.0f;
            if (event.detail)
            {
                const int d = *event.detail;
                if (sound != nullptr && sound->decayMode)
                {
                    // The set's insert succeeds only the first time, which limits the note to one
                    // per sound however many events carry a detail value.
                    if (decayNoted.insert(event.sound).second)
                        notes.add("Pad " + sp12SlotLabel(event.sound) + ": per-event decay moves dropped (no Ovra home)");
                }
                else
                {
                    // The low four bits are a signed semitone count in two's complement: 7 stays
                    // 7, 8 becomes -8 and 15 becomes -1.
                    const int nibble = d & 0x0F;
                    pitchOffset = static_cast<float>(nibble >= 8 ? nibble - 16 : nibble);
                    // From 32 up, the part above the low nibble also sets the level; smaller
                    // values leave velocity alone. For d = 0xE0 and mix level 0, h is 14, the
                    // index is 31 - 2 = 29 and the factor is 189 / 255, about 0.74. The inner min
                    // stops at the table's zero entry, and the factor multiplies any half-step
                    // reduction already made.
                    if (d >= 32)
                    {
                        const int h = d / 16;
                        const float factor =
                            std::min(1.0f, tableGain(31 - std::min(31, s + 30 - 2 * h)) / tableGain(31 - s));
                        velocity = std::clamp(velocity * factor, 0.0f, 1.0f);
                    }
                }
            }

            juce::ValueTree node(ids::event);
            node.setProperty(ids::eventPad, padIndexForSlot(event.sound), nullptr);
            // 24 clicks per quarter note times 40 gives 960 ticks per quarter note.
            node.setProperty(ids::tick, static_cast<int>(event.click * 40), nullptr);
            node.setProperty(ids::gateLength, 0, nullptr);
            node.setProperty(ids::velocity, static_cast<double>(velocity), nullptr);
            node.setProperty(ids::pitchOffset, static_cast<double>(pitchOffset), nullptr);
            // Written only when the sound is known and its shared tune/decay value holds a tuning;
            // 16 is the neutral point, so 20 is stored as +4. In decay mode the same field is no
            // pitch.
            if (sound != nullptr && !sound->decayMode)
                node.setProperty(ids::capturedBasePitch, static_cast<double>(sound->tuneDecay - 16), nullptr);
            node.setProperty(ids::eventId, eventId++, nullptr);
            events.appendChild(node, nullptr);
        }
        tree.appendChild(events, nullptr);
        segments.appendChild(tree, nullptr);
    }

    if (rounded > 0)
        notes.add("Lengths rounded: " + juce::String(rounded));
    if (swingUnpinned > 0)
        notes.add("Swing unpinned: " + juce::String(swingUnpinned));
    if (quantizeDropped > 0)
        notes.add("Quantize dropped: " + juce::String(quantizeDropped));
    sequencer.appendChild(segments, nullptr);
}

std::optional<double> importSp12Songs(const SequenceRegion& region, juce::ValueTree& songs, juce::StringArray& notes)
{
    // Collected before the songs are read, so that steps naming a missing segment can be left out.
    std::set<int> validSegments;
    for (const auto& segment : region.segments)
        if (inSlotRange(segment.index))
            validSegments.insert(segment.index);

    std::optional<double> firstTempo;
    int stepId = 1;
    for (const auto& song : region.songs)
    {
        const juce::String name = juce::String(song.index);
        if (!inSlotRange(song.index))
        {
            notes.add("Dropped song " + name + ": out of range");
            continue;
        }
        // Tempo is held to 30..400, so a header value of 20 becomes 30. Every step of the song
        // carries it as its override.
        const double tempo = song.header[0] >= 30 ? std::min(400.0, static_cast<double>(song.header[0])) : 30.0;
        // Taken from the first song in range, even if that song ends up with no steps.
        if (!firstTempo)
            firstTempo = tempo;

        juce::ValueTree tree(ids::song);
        tree.setProperty(ids::index, song.index, nullptr);
        juce::ValueTree steps(ids::steps);
        size_t pos = 0;
        for (;;)
        {
            if (pos >= song.tokens.size())
            {
                notes.add("Song " + name + ": no terminator - truncated");
                break;
            }
            const int token = song.tokens[pos];
            // Tokens from 221 up occupy two entries. Skipping must use this length, or the second
            // entry would be read as a token of its own.
            const size_t length = token >= 221 ? 2 : 1;
            // Must come before the test for tokens above 99, which would otherwise skip the
            // terminators and read past the song's end.
            if (token == 201 || token == 202 || token == 221)
            {
                notes.add("Song " + name + ": terminator " + juce::String(token)
                          + " loop/stop unpinned - imported as play-once");
                break;
            }
            if (token > 99)
            {
                notes.add("Skipped song token " + juce::String(token) + ": unpinned opcode");
                pos += length;
                continue;
            }
            if (validSegments.count(token) == 0)
            {
                notes.add("Song " + name + ": step -> empty segment " + juce::String(token) + " skipped");
                pos += length;
                continue;
            }
            // Checked only when another valid step is about to be added, so a song of exactly 99
            // steps followed by a terminator ends normally.
            if (steps.getNumChildren() >= 99)
            {
                notes.add("Song " + name + ": steps capped at " + juce::String(99));
                notes.add("Song " + name + ": no terminator - truncated");
                break;
            }
            juce::ValueTree step(ids::step);
            step.setProperty(ids::segmentRef, token, nullptr);
            step.setProperty(ids::repeatCount, 1, nullptr);
            step.setProperty(ids::bpmOverride, tempo, nullptr);
            step.setProperty(ids::stepId, stepId++, nullptr);
            steps.appendChild(step, nullptr);
            pos += length;
        }
        tree.appendChild(steps, nullptr);
        songs.appendChild(tree, nullptr);
    }
    return firstTempo;
}

void importSp12Mixes(const SequenceRegion& region, juce::ValueTree& mixes, juce::StringArray& notes,
                     const std::vector<Sp12Sound>* sounds)
{
    int created = 0;
    int blank = 0;
    for (int m = 0; m < 8; ++m)
    {
        // Each mix is a row of 32 bytes, one per hardware slot, in slot order.
        const uint8_t* bytes = region.mixTable.data() + 32 * m;
        const bool allZero = std::all_of(bytes, bytes + 32, [](uint8_t b) { return b == 0; });
        if (allZero)
            continue;
        const bool allEqual = std::all_of(bytes, bytes + 32, [&](uint8_t b) { return b == bytes[0]; });
        // 0x78 masks the four level bits. A row of identical bytes at level 15, the quietest,
        // counts as blank, whatever its group and top bit.
        if (allEqual && (bytes[0] & 0x78) == 0x78)
        {
            ++blank;
            continue;
        }
        if (created >= 99)
        {
            notes.add("Dropped extra SP mix: over Ovra max");
            break;
        }

        juce::ValueTree mix(ids::mix);
        bool selectFlag = false;
        int padMixes = 0;
        for (int slot = 0; slot < 32; ++slot)
        {
            const uint8_t b = bytes[slot];
            // With a sound list, loaded slots take part even if their byte is 0, which means full
            // gain and group 1. Without one, a nonzero byte is the only sign of use.
            const bool takesPart = sounds != nullptr ? soundInSlot(sounds, slot) != nullptr : b != 0;
            if (!takesPart)
                continue;
            juce::ValueTree padMix(ids::padMix);
            padMix.setProperty(ids::index, padIndexForSlot(slot), nullptr);
            // Bits 3..6 hold the level, bits 0..2 the group and bit 7 the select flag. 0x2B gives
            // level 5, gain 57 / 255 or about 0.22, and group 4.
            padMix.setProperty(ids::volume, static_cast<double>(sp12LevelGain(2 * ((b >> 3) & 15))), nullptr);
            padMix.setProperty(ids::mixGroup, (b & 7) + 1, nullptr);
            mix.appendChild(padMix, nullptr);
            selectFlag = selectFlag || (b & 0x80) != 0;
            ++padMixes;
        }
        // Happens only with a sound list, because a row that is not all zero has at least one
        // nonzero byte. The number is not used up, so the mixes kept stay consecutive.
        if (padMixes == 0)
        {
            notes.add("Mix " + juce::String(created + 1) + ": no loaded pads - skipped");
            continue;
        }
        mix.setProperty(ids::index, created, nullptr);
        mix.setProperty(ids::mixId, created + 1, nullptr);
        mix.setProperty(ids::mixName, "SP MIX " + juce::String(created + 1), nullptr);
        notes.add("Mix " + juce::String(created + 1) + ": levels hardware-unverified"
                  + (selectFlag ? " (pitch/decay select present)" : ""));
        mixes.appendChild(mix, nullptr);
        ++created;
    }
    if (blank >= 1)
        notes.add("Blank SP mixes skipped: " + juce::String(blank));
}
} // namespace ovra::disk
