/*
 * Converts the project's sequencer, songs and mixes trees into the machine's segment, song and mix
 * records. Pitch takes two steps: computeTuneLocks reads the present, decayMode and padSemitones
 * entries of a SlotPitchInfo and fills its tuneLock, and convertSegments then stores each event's
 * pitch relative to that lock. The lock must therefore be computed before segments are converted
 * with that info. Songs and mixes don't depend on it. Values the machine format can't hold are
 * rounded, clamped or dropped, and the losses are counted and reported as one note line per
 * nonzero count.
 */
#include "disk/Sp12SequenceExport.h"

#include "disk/Sp12Slots.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace ovra::disk
{
namespace
{
// The position in this table is the swing code stored in the segment, so reordering it would
// change the exported swing.
constexpr std::array<double, 6> swingAmounts{50.0, 54.0, 58.0, 63.0, 67.0, 71.0};

float readFloat(const juce::ValueTree& tree, const juce::Identifier& property, float fallback)
{
    return narrowToFloat(readDouble(tree, property, fallback));
}

// NaN and both infinities become 0 rather than a bound. The limit of 64 also keeps the later
// lround results well inside int.
float clampedFinite(float value)
{
    return std::isfinite(value) ? std::clamp(value, -64.0f, 64.0f) : 0.0f;
}

// The tolerance lets a value such as 2.0000001, a product of float arithmetic, pass as whole,
// while 2.5 counts as a fraction.
bool hasFraction(double value)
{
    return std::abs(value - std::round(value)) > 1e-6;
}

// An event without a velocity property is not silent; it plays at the default of 1.0.
bool isSilent(const juce::ValueTree& event)
{
    return event.hasProperty(ids::velocity) && readDouble(event, ids::velocity, 1.0) <= 1e-5;
}

// absolute is in whole semitones before any tune lock is subtracted, locked tells that the event's
// own captured base was used, and fraction tells that rounding lost part of a semitone.
struct EventPitch
{
    int absolute = 0;
    bool locked = false;
    bool fraction = false;
};

// An event with a finite captured base ignores the pad's pitch: base 3.0 with offset 1.4 gives
// 4.4, stored as 4 with fraction set. Other events add their rounded offset to the pad's
// semitones. It reads nothing from tuneLock, so computeTuneLocks can call it while the locks are
// still unknown. The slot must be 0 to 31.
EventPitch eventPitch(const juce::ValueTree& event, int slot, const SlotPitchInfo& info)
{
    EventPitch result;
    const float offset = clampedFinite(readFloat(event, ids::pitchOffset, 0.0f));
    const auto s = static_cast<size_t>(slot);
    const juce::var base = event.getProperty(ids::capturedBasePitch);
    const bool hasLock = !base.isVoid() && std::isfinite(static_cast<double>(base));
    if (!info.decayMode[s] && hasLock)
    {
        float sum = offset + std::clamp(narrowToFloat(static_cast<double>(base)), -64.0f, 64.0f);
        sum = std::isfinite(sum) ? std::clamp(sum, -64.0f, 64.0f) : 0.0f;
        result.absolute = static_cast<int>(std::lround(sum));
        result.locked = true;
        result.fraction = hasFraction(sum);
    }
    else
    {
        // The pad's semitones are already whole, so only the offset can lose a fraction.
        result.absolute = std::clamp(static_cast<int>(std::lround(offset)) + std::clamp(info.padSemitones[s], -64, 64),
                                     -64, 64);
        result.fraction = hasFraction(offset);
    }
    return result;
}

void addLine(juce::StringArray& notes, const char* label, int count)
{
    if (count > 0)
        notes.add(juce::String(label) + juce::String(count));
}

// A missing section arrives as an invalid tree with no children, so callers need no check of their
// own. A return inside the visitor skips just that child.
template <typename Visit>
void forEachChildOfType(const juce::ValueTree& parent, const juce::Identifier& type, Visit&& visit)
{
    for (int i = 0; i < parent.getNumChildren(); ++i)
    {
        const auto child = parent.getChild(i);
        if (child.hasType(type))
            visit(child);
    }
}

// Only the leading digits before the slash count: "7/8" gives 7. No digits, 0 or anything above
// 255 gives 4. The cap inside the loop keeps a long run of digits from overflowing.
int beatsFromTimeSignature(const juce::String& text)
{
    const juce::String head = text.upToFirstOccurrenceOf("/", false, false);
    int64_t value = 0;
    for (int i = 0; i < head.length() && head[i] >= '0' && head[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (head[i] - '0'), 1'000'000);
    return value >= 1 && value <= 255 ? static_cast<int>(value) : 4;
}
} // namespace

// Pitch and decay share one stored value, so decay survives only on a pad whose pitch rounds to 0.
// Pitch 0 with decay 12 selects decay mode; pitch 3 with decay 12 keeps the pitch and sets
// decayDropped. A decay of 31 counts as no decay setting.
PadTuning padTuning(const juce::ValueTree& pad)
{
    PadTuning tuning;
    const float pitch = clampedFinite(readFloat(pad, ids::pitch, 0.0f));
    tuning.semitones = static_cast<int>(std::lround(pitch));
    tuning.decayTime = readInt(pad, ids::decayTime, 31);
    const float cents = readFloat(pad, ids::finePitchCents, 0.0f);
    tuning.decayMode = tuning.semitones == 0 && tuning.decayTime != 31;
    // Written as a negated <= so that NaN cents also count as rounded.
    tuning.centsRounded = !(std::abs(cents) <= 1e-6f) || std::abs(pitch - static_cast<float>(tuning.semitones)) > 1e-6f;
    tuning.decayDropped = tuning.semitones != 0 && tuning.decayTime != 31;
    return tuning;
}

// Decides which events have a say in a slot's tune lock. The pad range is tested before the slot
// lookup, so present is indexed only for pads 0 to 31.
std::optional<int> exportedEventSlot(const juce::ValueTree& event, const SlotPitchInfo& info)
{
    if (!event.hasType(ids::event) || isSilent(event))
        return std::nullopt;
    const int pad = readInt(event, ids::eventPad, 0);
    if (pad < 0 || pad > 31)
        return std::nullopt;
    const int slot = hardwareSlotForPad(pad);
    if (!info.present[static_cast<size_t>(slot)])
        return std::nullopt;
    return slot;
}

// An event's pitch can reach only from 8 semitones below its slot's tune lock to 7 above it. The
// first pass gathers the pitches used on each slot; the second picks the lock whose 16-semitone
// window covers the most of them.
void computeTuneLocks(const juce::ValueTree& sequencer, SlotPitchInfo& info, juce::StringArray& notes)
{
    std::array<std::vector<int>, 32> pitches;
    std::array<bool, 32> locked{};
    int lostLocks = 0;
    forEachChildOfType(sequencer.getChildWithName(ids::segments), ids::segment, [&](const juce::ValueTree& segment) {
        const int index = readInt(segment, ids::index, 0);
        if (index < 0 || index > 99)
            return;
        forEachChildOfType(segment.getChildWithName(ids::events), ids::event, [&](const juce::ValueTree& event) {
            const auto slot = exportedEventSlot(event, info);
            if (!slot)
                return;
            const auto s = static_cast<size_t>(*slot);
            // A slot in decay mode has no pitch to lock, so a captured base on its events is
            // counted as lost and no pitch is gathered.
            if (info.decayMode[s])
            {
                const juce::var base = event.getProperty(ids::capturedBasePitch);
                if (!base.isVoid() && std::isfinite(static_cast<double>(base)))
                    ++lostLocks;
                return;
            }
            const auto pitch = eventPitch(event, *slot, info);
            pitches[s].push_back(pitch.absolute);
            // One locked event is enough to start the window search for the slot, and its unlocked
            // events then count in that search too.
            locked[s] = locked[s] || pitch.locked;
        });
    });

    for (size_t s = 0; s < 32; ++s)
    {
        const int own = info.padSemitones[s];
        if (info.decayMode[s])
        {
            info.tuneLock[s] = own;
            continue;
        }
        // With no captured base on the slot, the pad's own pitch is the lock, held to the range
        // -16 to 15 that the stored tuning covers.
        if (!locked[s])
        {
            info.tuneLock[s] = std::clamp(own, -16, 15);
            continue;
        }
        // locked is set only after a pitch was added, so the list is not empty and both iterators
        // can be dereferenced.
        const auto [lo, hi] = std::minmax_element(pitches[s].begin(), pitches[s].end());
        int bestJ = *lo - 7;
        int bestCount = -1;
        // The bounds are the windows that just touch the lowest pitch with their top edge and the
        // highest with their bottom edge; beyond them no pitch is covered.
        for (int j = *lo - 7; j <= *hi + 8; ++j)
        {
            const auto count = static_cast<int>(std::count_if(pitches[s].begin(), pitches[s].end(),
                                                              [j](int p) { return p >= j - 8 && p <= j + 7; }));
            // A tie goes to the lock nearest the pad's own pitch. With pitches 0 and 12 and an own
            // pitch of 0, locks 5 to 8 cover both and 5 wins, leaving relative pitches of -5 and
            // 7.
            if (count > bestCount || (count == bestCount && std::abs(j - own) < std::abs(bestJ - own)))
            {
                bestCount = count;
                bestJ = j;
            }
        }
        // The clamp can shift the window off some pitches; convertSegments then clamps those
        // events and counts them.
        info.tuneLock[s] = std::clamp(bestJ, -16, 15);
    }
    addLine(notes, "DK locks lost: ", lostLocks);
}

// Finds the level code whose gain, relative to the slot's own level, lies nearest the velocity.
// Code 15 means no change, and each code below it adds two half steps to the gain index. Codes 0
// and 1 are left out because those upper bits mark a detail byte that holds pitch alone. The
// strict comparison keeps the higher code on a tie.
int velocityLevelCode(int levelIndex, float velocity)
{
    const float base = sp12LevelGain(levelIndex);
    // Avoids dividing by a zero gain below.
    if (base == 0.0f)
        return 15;
    int best = 15;
    float bestDistance = std::abs(1.0f - velocity);
    for (int code = 14; code >= 2; --code)
    {
        const float reached = std::min(1.0f, sp12LevelGain(levelIndex + 2 * (15 - code)) / base);
        const float distance = std::abs(reached - velocity);
        if (distance < bestDistance)
        {
            best = code;
            bestDistance = distance;
        }
    }
    return best;
}

// Without info, an event's pitch is its offset alone; without levelCodes, every slot is taken at
// level index 0. When info is given, its tuneLock must already be filled.
std::vector<Sp12Segment> convertSegments(const juce::ValueTree& sequencer, juce::StringArray& notes,
                                         const SlotPitchInfo* info, const std::array<int, 32>* levelCodes)
{
    int eventsSnapped = 0, centsLost = 0, pitchClamped = 0, velocityLost = 0, levelClamped = 0;
    int swingSnapped = 0, swingUnpinned = 0, quantizeDropped = 0;
    std::vector<Sp12Segment> result;

    forEachChildOfType(sequencer.getChildWithName(ids::segments), ids::segment, [&](const juce::ValueTree& tree) {
        Sp12Segment segment;
        segment.index = readInt(tree, ids::index, 0);

        const double swing = readDouble(tree, ids::swing, 50.0);
        size_t code = 0;
        // The nearest amount wins and a tie keeps the lower code: 60 gives 58 (code 2), 52 gives
        // 50 (code 0). NaN stays at code 0 and still counts as snapped, since it is unequal to
        // everything.
        if (!std::isnan(swing))
            for (size_t c = 1; c < swingAmounts.size(); ++c)
                if (std::abs(swingAmounts[c] - swing) < std::abs(swingAmounts[code] - swing))
                    code = c;
        segment.swingCode = static_cast<int>(code);
        if (swing != swingAmounts[code])
            ++swingSnapped;
        if (code != 0)
            ++swingUnpinned;
        if (readInt(tree, ids::quantize, 0) != 0)
            ++quantizeDropped;

        segment.beatsPerMeasure = beatsFromTimeSignature(tree.getProperty(ids::timeSignature).toString());
        const int bars = std::max(1, readInt(tree, ids::lengthBars, 1));
        // 24 clicks to a beat, so two bars of four beats make 192. Widening the first factor makes
        // the whole product 64-bit.
        segment.totalClicks = static_cast<int64_t>(segment.beatsPerMeasure) * bars * 24;

        forEachChildOfType(tree.getChildWithName(ids::events), ids::event, [&](const juce::ValueTree& event) {
            const int64_t tick = toInt64Saturating(event.getProperty(ids::tick));
            // Counted before the silence test, so a silent event off the grid adds to both counts.
            if (tick % 40 != 0)
                ++eventsSnapped;
            if (isSilent(event))
            {
                ++velocityLost;
                return;
            }
            Sp12Event out;
            // 40 ticks make a click, and halves round up: tick 19 gives 0, tick 20 gives 1, tick
            // 60 gives 2. The first branch keeps tick + 20 from overflowing.
            out.click = tick > INT64_MAX - 20 ? INT64_MAX / 40 : (tick + 20) / 40;
            const int pad = readInt(event, ids::eventPad, 0);
            out.sound = hardwareSlotForPad(pad);

            int relative = 0;
            bool fraction = false;
            // A pad outside 0 to 31 or an empty slot has no tune lock to subtract, so its offset
            // is used as the relative pitch.
            if (info != nullptr && pad >= 0 && pad <= 31 && info->present[static_cast<size_t>(out.sound)])
            {
                const auto pitch = eventPitch(event, out.sound, *info);
                relative = pitch.absolute - info->tuneLock[static_cast<size_t>(out.sound)];
                fraction = pitch.fraction;
            }
            else
            {
                const float offset = clampedFinite(readFloat(event, ids::pitchOffset, 0.0f));
                relative = static_cast<int>(std::lround(offset));
                fraction = hasFraction(offset);
            }
            if (fraction)
                ++centsLost;
            // The range of a signed 4-bit value, which is the room pitch has in the detail byte.
            const int pitch = std::clamp(relative, -8, 7);
            if (pitch != relative)
                ++pitchClamped;

            const int levelIndex =
                levelCodes != nullptr ? 2 * std::clamp((*levelCodes)[static_cast<size_t>(out.sound)], 0, 15) : 0;
            const float velocity = readFloat(event, ids::velocity, 1.0f);
            std::optional<int> level;
            // Full velocity needs neither a level nor the half-step flag, so this branch leaves
            // both unset.
            if (std::abs(velocity - 1.0f) < 1e-5f)
            {
            }
            else if (std::abs(velocity - sp12LevelGain(levelIndex + 1) / sp12LevelGain(levelIndex)) < 1e-5f)
            {
                // Level codes move by two gain indices at a time, so a single half step down has
                // to go in its own flag.
                out.halfStepQuieter = true;
            }
            else
            {
                const int f = velocityLevelCode(levelIndex, velocity);
                const float reached =
                    std::min(1.0f, sp12LevelGain(levelIndex + 30 - 2 * f) / sp12LevelGain(levelIndex));
                // Code 2 is the lowest level on offer; a velocity still below what it reaches
                // counts as clamped.
                if (f == 2 && reached - velocity > 1e-4f)
                    ++levelClamped;
                level = f;
            }
            // With a level, the byte holds the level in its upper four bits and the pitch in two's
            // complement below: pitch -3 at level 5 is 0x5D. Pitch alone is stored as pitch + 16,
            // from 8 to 23, which can't collide because the lowest byte with a level is 32. With
            // neither, detail keeps its default.
            if (level)
                out.detail = static_cast<uint8_t>((pitch & 15) | (*level << 4));
            else if (pitch != 0)
                out.detail = static_cast<uint8_t>(pitch + 16);
            segment.events.push_back(out);
        });

        // Rounding can put several events on one click; the stable sort keeps those in tree order.
        std::stable_sort(segment.events.begin(), segment.events.end(),
                         [](const Sp12Event& a, const Sp12Event& b) { return a.click < b.click; });
        result.push_back(std::move(segment));
    });

    addLine(notes, "Events snapped: ", eventsSnapped);
    addLine(notes, "Evt cents lost: ", centsLost);
    addLine(notes, "Pitch clamped: ", pitchClamped);
    addLine(notes, "Velocity lost: ", velocityLost);
    addLine(notes, "Level clamped: ", levelClamped);
    addLine(notes, "Swing snapped: ", swingSnapped);
    addLine(notes, "Swing unpinned: ", swingUnpinned);
    addLine(notes, "Quantize dropped: ", quantizeDropped);
    return result;
}

// Each song gets one tempo, taken from its first step's override or else from the project, and a
// flat list of segment numbers.
std::vector<Sp12Song> convertSongs(const juce::ValueTree& songs, juce::StringArray& notes, double projectBpm)
{
    int repeats = 0, tempoClamped = 0, stepTempoLost = 0, stepsDropped = 0;
    std::vector<Sp12Song> result;
    forEachChildOfType(songs, ids::song, [&](const juce::ValueTree& tree) {
        Sp12Song song;
        song.index = readInt(tree, ids::index, 0);
        const auto steps = tree.getChildWithName(ids::steps);
        const auto first = steps.getChild(0);
        const double tempo = first.isValid() && first.hasProperty(ids::bpmOverride)
                                 ? readDouble(first, ids::bpmOverride, projectBpm)
                                 : projectBpm;
        // The negated range test counts NaN as clamped too.
        if (!(tempo >= 40.0 && tempo <= 240.0))
            ++tempoClamped;
        // std::clamp would pass NaN through, so it is replaced by 40 first; the result then always
        // fits the header byte.
        const double clamped = std::isnan(tempo) ? 40.0 : std::clamp(tempo, 40.0, 240.0);
        song.header[0] = static_cast<uint8_t>(std::nearbyint(clamped));

        bool firstKept = true;
        forEachChildOfType(steps, ids::step, [&](const juce::ValueTree& step) {
            const int ref = readInt(step, ids::segmentRef, 0);
            if (ref < 0 || ref > 99)
            {
                ++stepsDropped;
                return;
            }
            const int repeatCount = readInt(step, ids::repeatCount, 0);
            // Repeats are written out: segment 12 with a count of 3 becomes 12, 12, 12. A missing
            // or zero count still plays once, and counts above 255 stop there.
            const int times = std::clamp(repeatCount, 1, 255);
            song.tokens.insert(song.tokens.end(), static_cast<size_t>(times), static_cast<uint8_t>(ref));
            if (repeatCount >= 2)
                ++repeats;
            if (!firstKept && step.hasProperty(ids::bpmOverride)
                && std::abs(readDouble(step, ids::bpmOverride, tempo) - tempo) > 0.5)
                ++stepTempoLost;
            firstKept = false;
        });
        // Closes the list, even for a song with no steps kept. It can't be mistaken for a segment,
        // as those stop at 99.
        song.tokens.push_back(202);
        result.push_back(std::move(song));
    });
    addLine(notes, "Repeats exp: ", repeats);
    addLine(notes, "Tempo clamped: ", tempoClamped);
    addLine(notes, "Step tempo lost: ", stepTempoLost);
    addLine(notes, "Steps dropped: ", stepsDropped);
    return result;
}

ConvertedMix convertMix(const juce::ValueTree& mix)
{
    ConvertedMix result;
    std::array<bool, 32> set{};
    forEachChildOfType(mix, ids::padMix, [&](const juce::ValueTree& padMix) {
        const int slot = hardwareSlotForPad(readInt(padMix, ids::index, 0));
        const int code = mixLevelForVolume(readFloat(padMix, ids::volume, 1.0f));
        const int channel = std::clamp(readInt(padMix, ids::mixGroup, 1), 1, 8) - 1;
        // The channel takes the low three bits and the level code starts at bit 3: mix group 3
        // with code 15 gives 2 | 120 = 122. If two entries name the same slot, the later one wins.
        result.bytes[static_cast<size_t>(slot)] = static_cast<uint8_t>(channel | (code << 3));
        set[static_cast<size_t>(slot)] = true;
    });
    result.unsetSlots = static_cast<int>(std::count(set.begin(), set.end(), false));
    return result;
}

// The table has room for eight mixes of 32 bytes, filled in tree order without gaps. Further mixes
// are only counted, and unused places stay zero.
std::array<uint8_t, 256> convertMixes(const juce::ValueTree& mixes, juce::StringArray& notes)
{
    std::array<uint8_t, 256> table{};
    int dropped = 0, defaulted = 0, emptyLost = 0;
    int converted = 0;
    forEachChildOfType(mixes, ids::mix, [&](const juce::ValueTree& mix) {
        if (converted >= 8)
        {
            ++dropped;
            return;
        }
        const auto result = convertMix(mix);
        std::copy(result.bytes.begin(), result.bytes.end(), table.begin() + 32 * converted);
        defaulted += result.unsetSlots;
        const bool allEqual = std::all_of(result.bytes.begin(), result.bytes.end(),
                                          [&](uint8_t b) { return b == result.bytes[0]; });
        // Counts mixes whose 32 bytes are all equal and are either 0 or have all four level bits
        // set. Their bytes are in the table all the same.
        if (allEqual && (result.bytes[0] == 0 || (result.bytes[0] & 0x78) == 0x78))
            ++emptyLost;
        ++converted;
    });
    addLine(notes, "Mixes dropped: ", dropped);
    addLine(notes, "Mix pad dflt: ", defaulted);
    addLine(notes, "Empty mix lost: ", emptyLost);
    return table;
}
} // namespace ovra::disk
