/*
 * Builds the bytes of the sequence region for an export, keeping what the project still shares
 * with the original disk. buildExportRegion compares segments and songs with the original project
 * by index and either copies the original record or converts the tree. mergeMixes does the like
 * for the mix table, slot by slot. The finished model is written over the original canvas if
 * possible, else into an empty one. Segment work reads the pitch and level data that placeSound
 * puts into the shared state, so the pads have to be exported first.
 */
#include "disk/Sp12ExportState.h"

#include "model/Identifiers.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ovra::disk
{
namespace
{
// The bound is strict, and a NaN on either side counts as different.
bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) < tolerance;
}

bool hasChildren(const juce::ValueTree& tree, const juce::Identifier& child)
{
    return tree.getChildWithName(child).getNumChildren() > 0;
}

bool finiteProperty(const juce::ValueTree& tree, const juce::Identifier& id)
{
    return tree.hasProperty(id) && std::isfinite(static_cast<double>(tree.getProperty(id)));
}

bool sameEvent(const juce::ValueTree& current, const juce::ValueTree& original)
{
    if (readInt(current, ids::eventPad, -1) != readInt(original, ids::eventPad, -1)
        || readInt(current, ids::tick, -1) != readInt(original, ids::tick, -1)
        || !near(readDouble(current, ids::velocity, 1.0), readDouble(original, ids::velocity, 1.0), 1e-6)
        || !near(readDouble(current, ids::pitchOffset, 0.0), readDouble(original, ids::pitchOffset, 0.0), 1e-6))
        return false;
    if (finiteProperty(current, ids::capturedBasePitch))
        return finiteProperty(original, ids::capturedBasePitch)
               && near(readDouble(current, ids::capturedBasePitch, 0.0), readDouble(original, ids::capturedBasePitch, 0.0),
                       1e-6);
    return true;
}

// Equal trees are not enough: retuning a pad changes what its events play without touching the
// segment, so a second pass compares pitches with info.tuneLock. Events are paired by position, so
// a new order counts as a change.
bool segmentUnchanged(const juce::ValueTree& current, const juce::ValueTree& original, const SlotPitchInfo& info)
{
    if (readInt(current, ids::lengthBars, 1) != readInt(original, ids::lengthBars, 1)
        || current.getProperty(ids::timeSignature).toString() != original.getProperty(ids::timeSignature).toString()
        || !near(readDouble(current, ids::swing, 50.0), readDouble(original, ids::swing, 50.0), 1e-6)
        || readInt(current, ids::quantize, 0) != readInt(original, ids::quantize, 0))
        return false;
    const auto events = current.getChildWithName(ids::events);
    const auto originalEvents = original.getChildWithName(ids::events);
    if (events.getNumChildren() != originalEvents.getNumChildren())
        return false;
    for (int i = 0; i < events.getNumChildren(); ++i)
        if (!sameEvent(events.getChild(i), originalEvents.getChild(i)))
            return false;
    for (int i = 0; i < events.getNumChildren(); ++i)
    {
        const auto event = events.getChild(i);
        const auto slot = exportedEventSlot(event, info);
        if (!slot || info.decayMode[static_cast<size_t>(*slot)])
            continue;
        const auto s = static_cast<size_t>(*slot);
        // A pitch captured with the event wins over the pad's tuning; it is clamped before lround
        // so that the result fits an int, and 2.6 becomes 3. The pad's tuning is held to the range
        // setSoundVoicing can store, so 20 semitones are compared as 15.
        const int pitch = finiteProperty(event, ids::capturedBasePitch)
                              ? static_cast<int>(std::lround(
                                  std::clamp(readDouble(event, ids::capturedBasePitch, 0.0), -64.0, 64.0)))
                              : std::clamp(info.padSemitones[s], -16, 15);
        if (pitch != info.tuneLock[s])
            return false;
    }
    return true;
}

// Steps are paired by position. A missing repeatCount equals 1 and a missing bpmOverride equals
// 0.0.
bool songUnchanged(const juce::ValueTree& current, const juce::ValueTree& original)
{
    const auto steps = current.getChildWithName(ids::steps);
    const auto originalSteps = original.getChildWithName(ids::steps);
    if (steps.getNumChildren() != originalSteps.getNumChildren())
        return false;
    for (int i = 0; i < steps.getNumChildren(); ++i)
    {
        const auto a = steps.getChild(i);
        const auto b = originalSteps.getChild(i);
        if (readInt(a, ids::segmentRef, -1) != readInt(b, ids::segmentRef, -1)
            || readInt(a, ids::repeatCount, 1) != readInt(b, ids::repeatCount, 1)
            || std::abs(readDouble(a, ids::bpmOverride, 0.0) - readDouble(b, ids::bpmOverride, 0.0)) > 1e-6)
            return false;
    }
    return true;
}

// Pads are paired by their order in the mix and not looked up by index, so equal pads in another
// order do not match.
bool sameMix(const juce::ValueTree& current, const juce::ValueTree& original)
{
    auto padMixes = [](const juce::ValueTree& mix) {
        std::vector<juce::ValueTree> list;
        for (int i = 0; i < mix.getNumChildren(); ++i)
            if (mix.getChild(i).hasType(ids::padMix))
                list.push_back(mix.getChild(i));
        return list;
    };
    const auto a = padMixes(current);
    const auto b = padMixes(original);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (readInt(a[i], ids::index, -1) != readInt(b[i], ids::index, -1)
            || !near(readDouble(a[i], ids::volume, 1.0), readDouble(b[i], ids::volume, 1.0), 1e-6)
            || readInt(a[i], ids::mixGroup, -1) != readInt(b[i], ids::mixGroup, -1))
            return false;
    return true;
}

// The map points into the vector passed in, which has to outlive it and must not be resized
// meanwhile. Of two records with the same index the later one wins.
template <typename Record>
std::map<int, const Record*> recordsByIndex(const std::vector<Record>& records)
{
    std::map<int, const Record*> map;
    for (const auto& record : records)
        map[record.index] = &record;
    return map;
}

// Fits the project's mixes into the eight 32-byte records of the original table. A mix equal to an
// original one keeps its slot and bytes; the others are converted into free slots. With original
// mixes in slots 0, 2 and 5 and just the second one edited, slots 0 and 5 stay untouched and the
// edited mix goes to slot 2, at byte 64.
void mergeMixes(Sp12ExportState& state, const juce::ValueTree& mixes, std::array<uint8_t, 256>& table)
{
    table = state.originalRegion.mixTable;
    std::vector<int> originalSlots;
    for (int m = 0; m < 8; ++m)
    {
        const uint8_t* bytes = table.data() + 32 * m;
        if (!std::all_of(bytes, bytes + 32, [](uint8_t b) { return b == 0; }) && !isDefaultMixRecord(bytes))
            originalSlots.push_back(m);
    }
    // The nth mix tree of the original project is taken to belong to the nth used slot, so both
    // lists must keep their order. Stopping at the number of used slots keeps originalSlots[k] in
    // range below.
    std::vector<juce::ValueTree> originalMixes;
    const auto originalTree = state.originalProject.getChildWithName(ids::mixes);
    for (int i = 0; i < originalTree.getNumChildren() && originalMixes.size() < originalSlots.size(); ++i)
        if (originalTree.getChild(i).hasType(ids::mix))
            originalMixes.push_back(originalTree.getChild(i));

    std::vector<bool> matched(originalMixes.size(), false);
    std::set<int> kept;
    std::vector<juce::ValueTree> queued;
    for (int i = 0; i < mixes.getNumChildren(); ++i)
    {
        const auto mix = mixes.getChild(i);
        if (!mix.hasType(ids::mix))
            continue;
        bool found = false;
        // The matched flag keeps two identical mixes in the project from claiming the same
        // original slot.
        for (size_t k = 0; k < originalMixes.size(); ++k)
            if (!matched[k] && sameMix(mix, originalMixes[k]))
            {
                matched[k] = true;
                kept.insert(originalSlots[k]);
                found = true;
                break;
            }
        if (!found)
            queued.push_back(mix);
    }

    // Slots are handed out in three steps: original slots whose mix is gone, then all-zero
    // records, then what is left, which by then are default records.
    std::vector<int> freeList;
    for (int slot : originalSlots)
        if (kept.count(slot) == 0)
            freeList.push_back(slot);
    std::set<int> taken = kept;
    int dropped = 0;
    int defaulted = 0;
    for (size_t i = 0; i < queued.size(); ++i)
    {
        int slot = -1;
        if (i < freeList.size())
            slot = freeList[i];
        for (int m = 0; slot < 0 && m < 8; ++m)
        {
            const uint8_t* bytes = table.data() + 32 * m;
            if (taken.count(m) == 0 && std::all_of(bytes, bytes + 32, [](uint8_t b) { return b == 0; }))
                slot = m;
        }
        for (int m = 0; slot < 0 && m < 8; ++m)
            if (taken.count(m) == 0)
                slot = m;
        if (slot < 0)
        {
            ++dropped;
            continue;
        }
        taken.insert(slot);
        const auto converted = convertMix(queued[i]);
        std::copy(converted.bytes.begin(), converted.bytes.end(), table.begin() + 32 * slot);
        defaulted += converted.unsetSlots;
    }
    // An original slot that neither kept its mix nor got a new one still holds the old bytes.
    // Without clearing it, a deleted mix would stay on the disk.
    for (int slot : originalSlots)
        if (taken.count(slot) == 0)
            std::fill_n(table.begin() + 32 * slot, 32, uint8_t{0});
    if (dropped > 0)
        state.report.notes.add("Mixes dropped: " + juce::String(dropped));
    if (defaulted > 0)
        state.report.notes.add("Mix pad dflt: " + juce::String(defaulted));
}
} // namespace

// The mask tests bits 3 to 6 and leaves the others free: 32 bytes of 0x7B pass, 32 bytes of 0x38
// do not.
bool isDefaultMixRecord(const uint8_t* bytes)
{
    return std::all_of(bytes, bytes + 32, [&](uint8_t b) { return b == bytes[0]; }) && (bytes[0] & 0x78) == 0x78;
}

std::optional<std::vector<uint8_t>> buildExportRegion(Sp12ExportState& state)
{
    auto& notes = state.report.notes;
    // Without a kept original every segment and song is new.
    const SequenceRegion none;
    // The maps below point into the region chosen here, so it must stay unchanged while they are
    // used.
    const SequenceRegion& originalRegion = state.originKept ? state.originalRegion : none;
    const auto originalSegments = recordsByIndex(originalRegion.segments);
    const auto originalSongs = recordsByIndex(originalRegion.songs);
    const auto originalSegmentTrees = childrenByIndex(
        state.originalProject.getChildWithName(ids::sequencer).getChildWithName(ids::segments), ids::segment);
    const auto originalSongTrees = childrenByIndex(state.originalProject.getChildWithName(ids::songs), ids::song);
    // Set when the project has a segment or song with content but no original record. The region
    // is then not laid over the old canvas.
    bool forceFresh = false;
    SequenceRegion model;

    // 1. - 2. Segments: unchanged ones keep their original record, the rest are converted.
    juce::ValueTree sequencer(ids::sequencer);
    juce::ValueTree segments(ids::segments);
    sequencer.appendChild(segments, nullptr);
    const auto currentSegments = state.root.getChildWithName(ids::sequencer).getChildWithName(ids::segments);
    for (int i = 0; i < currentSegments.getNumChildren(); ++i)
    {
        const auto segment = currentSegments.getChild(i);
        if (!segment.hasType(ids::segment))
            continue;
        const int n = readInt(segment, ids::index, 0);
        const auto original = originalSegments.find(n);
        // Without a kept original every segment takes this branch. One that has no events is left
        // out without a note.
        if (original == originalSegments.end())
        {
            if (hasChildren(segment, ids::events))
            {
                forceFresh = true;
                segments.appendChild(segment.createCopy(), nullptr);
            }
            continue;
        }
        const auto originalTree = originalSegmentTrees.find(n);
        // A segment whose events were all deleted fails this test and is converted, as its
        // original record would bring the old events back.
        if (state.originKept && originalTree != originalSegmentTrees.end() && segmentUnchanged(segment, originalTree->second, state.pitch))
            model.segments.push_back(*original->second);
        else
            segments.appendChild(segment.createCopy(), nullptr);
    }
    for (auto& converted : convertSegments(sequencer, notes, &state.pitch, &state.slotLevelCodes))
    {
        // convertSegments is not given the original region, so the pointer of the record being
        // replaced is copied in here.
        if (const auto original = originalSegments.find(converted.index); original != originalSegments.end())
            converted.pointer = original->second->pointer;
        model.segments.push_back(std::move(converted));
    }
    // Kept records were added before converted ones. With segments 1 and 3 kept and 2 converted,
    // the sort turns 1, 3, 2 into 1, 2, 3.
    std::stable_sort(model.segments.begin(), model.segments.end(),
                     [](const Sp12Segment& a, const Sp12Segment& b) { return a.index < b.index; });

    // 3. - 4. Songs, the same way.
    const double projectBpm = readDouble(state.root.getChildWithName(ids::metadata), ids::bpm, 0.0);
    // A missing, zero, negative or NaN project tempo gives 90, so convertSongs gets a positive
    // one.
    const double tempo = projectBpm > 0.0 ? projectBpm : 90.0;
    juce::ValueTree songs(ids::songs);
    const auto currentSongs = state.root.getChildWithName(ids::songs);
    for (int i = 0; i < currentSongs.getNumChildren(); ++i)
    {
        const auto song = currentSongs.getChild(i);
        if (!song.hasType(ids::song))
            continue;
        const int n = readInt(song, ids::index, 0);
        const auto original = originalSongs.find(n);
        if (original == originalSongs.end())
        {
            if (hasChildren(song, ids::steps))
            {
                forceFresh = true;
                songs.appendChild(song.createCopy(), nullptr);
            }
            continue;
        }
        const auto originalTree = originalSongTrees.find(n);
        if (state.originKept && originalTree != originalSongTrees.end() && songUnchanged(song, originalTree->second))
            model.songs.push_back(*original->second);
        else
            songs.appendChild(song.createCopy(), nullptr);
    }
    for (auto& converted : convertSongs(songs, notes, tempo))
    {
        if (const auto original = originalSongs.find(converted.index); original != originalSongs.end())
            converted.pointer = original->second->pointer;
        model.songs.push_back(std::move(converted));
    }
    std::stable_sort(model.songs.begin(), model.songs.end(),
                     [](const Sp12Song& a, const Sp12Song& b) { return a.index < b.index; });

    // 5. Mixes.
    const auto currentMixes = state.root.getChildWithName(ids::mixes);
    // A project without a mixes node counts as one with an empty list; in the merge this clears
    // the original mix slots.
    const auto mixes = currentMixes.isValid() ? currentMixes : juce::ValueTree(ids::mixes);
    if (state.originKept)
        mergeMixes(state, mixes, model.mixTable);
    else
        model.mixTable = convertMixes(mixes, notes);

    // 6. The region: over the original bytes when that reads back as the model, else fresh.
    std::vector<uint8_t> bytes;
    if (state.originKept && state.originalRegion.canvas.size() == static_cast<size_t>(sequenceRegionSize) && !forceFresh)
    {
        // Works on a copy, because the model must stay free of the original canvas and header word
        // for the second attempt.
        auto merged = model;
        merged.headerWord = state.originalRegion.headerWord;
        merged.canvas = state.originalRegion.canvas;
        if (writeSequenceRegion(merged, bytes).ok && sequenceRegionReadsBack(merged, bytes, true))
            return bytes;
        // Reached just when the merge was tried and failed; a repack forced by a new segment or
        // song adds no note.
        notes.add("Seq repacked fresh");
    }
    model.canvas.clear();
    model.headerWord = 0;
    // The writer does not enforce the reader's limits; a layout the machine would read back
    // without a segment or song is as good as no layout.
    if (writeSequenceRegion(model, bytes).ok && sequenceRegionReadsBack(model, bytes, false))
        return bytes;
    state.report.errors.add("Sequence too large");
    state.report.lcdPrompts.add("TOO MANY EVENTS/SONGS");
    return std::nullopt;
}
} // namespace ovra::disk
