/*
 * Builds a project state from the array-based config layout, in which pads, sequences and songs
 * are plain JSON arrays. Audio is decoded first, because a pad is imported only if its slot holds
 * samples; the config then supplies settings, with defaults where it says nothing. Sequences
 * become segments and songs become lists of steps that refer to those segments by index.
 * Undecodable sounds, filters and effects end up as notes rather than failures, so the import
 * itself returns only success.
 */
#include "project/LegacyConversion.h"

#include "model/EmptyPadsTree.h"
#include "model/Identifiers.h"
#include "project/LegacyValues.h"
#include "project/ZipEntryRead.h"

#include <algorithm>

namespace ovra::project
{
namespace
{
// "folder/Pad-A3.wav" gives slot 2; false for any other name (top-level entries included).
bool parseSecondGenerationEntry(const juce::String& name, int& slot)
{
    const int slash = name.indexOfChar('/');
    if (slash < 0)
        return false;
    // Only the first slash splits the name, so a file nested two folders deep keeps a slash in
    // rest and fails the "Pad-" test.
    const auto rest = name.substring(slash + 1);
    if (!rest.startsWithIgnoreCase("Pad-") || !rest.endsWithIgnoreCase(".wav"))
        return false;
    // Strips "Pad-" and ".wav", leaving for example "B8". The length check comes before code[0] is
    // read and demands a bank letter plus at least one more character.
    const auto code = rest.substring(4).dropLastCharacters(4);
    if (code.length() < 2)
        return false;
    const auto bankLetter = juce::CharacterFunctions::toUpperCase(code[0]);
    const int pad = legacyAtoi(code.substring(1));
    if (bankLetter < 'A' || bankLetter > 'D' || pad < 1 || pad > 8)
        return false;
    // Four banks of eight: "B8" gives 1 * 8 + 8 - 1 = 15 and "D8" gives 31. The range checks above
    // keep the result inside the 32-slot audio table.
    slot = static_cast<int>(bankLetter - 'A') * 8 + pad - 1;
    return true;
}

void reverseInPlace(AudioBufferF& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer(c);
        std::reverse(data, data + buffer.getNumSamples());
    }
}

// Turns the sequence array into segments. Element 0 is skipped, so sequence 1 becomes segment 0,
// and makeSongs applies the same shift to its references; the two must change together.
juce::ValueTree makeSegments(const juce::var& sequences, double swing)
{
    juce::ValueTree segments(ids::segments);
    const auto* list = sequences.getArray();
    if (list == nullptr || list->size() < 2)
        return segments;
    // Declared outside the loop so that event ids stay unique across all segments, not just within
    // one.
    int nextEventId = 1;
    for (int l = 1; l < list->size(); ++l)
    {
        juce::ValueTree segment(ids::segment);
        segment.setProperty(ids::index, l - 1, nullptr);
        segment.setProperty(ids::lengthBars, 2, nullptr);
        segment.setProperty(ids::swing, swing, nullptr);
        segment.setProperty(ids::quantize, 0, nullptr);
        juce::ValueTree events(ids::events);
        if (const auto* steps = list->getReference(l).getArray())
            for (int m = 0; m < steps->size(); ++m)
            {
                const auto* hits = steps->getReference(m).getArray();
                int tick = 0;
                // The step's position in the array is its time. A step that holds no hit list, or
                // whose position legacyTicks refuses, is passed over without ending the sequence.
                if (hits == nullptr || !legacyTicks(m, tick))
                    continue;
                for (const auto& hit : *hits)
                {
                    const int number = legacyInt(legacyVar(hit, "pad"), "num", 0);
                    juce::ValueTree event(ids::event);
                    // Pad numbers in the file start at 1, so 5 becomes 4. A missing number gives
                    // -1 and is raised to 0, and 40 is lowered to 31. Raising the number to at
                    // least -1 before subtracting keeps the smallest int from overflowing.
                    event.setProperty(ids::eventPad, juce::jlimit(0, 31, static_cast<int>(std::max(number, -1) - 1)),
                                      nullptr);
                    event.setProperty(ids::tick, tick, nullptr);
                    event.setProperty(ids::velocity, static_cast<double>(static_cast<float>(legacyDouble(hit, "gain", 1.0))),
                                      nullptr);
                    event.setProperty(ids::gateLength, 0, nullptr);
                    event.setProperty(ids::eventId, nextEventId++, nullptr);
                    events.appendChild(event, nullptr);
                }
            }
        // Added even when no event was found, so an empty sequence still takes its index and later
        // song references stay aligned.
        segment.appendChild(events, nullptr);
        segments.appendChild(segment, nullptr);
    }
    return segments;
}

// Each array element becomes a song, even one without usable steps, so song indexes match
// positions in the file.
juce::ValueTree makeSongs(const juce::var& songs)
{
    juce::ValueTree songsNode(ids::songs);
    songsNode.setProperty(ids::activeSong, 0, nullptr);
    const auto* list = songs.getArray();
    if (list == nullptr)
        return songsNode;
    int nextStepId = 1;
    for (int k = 0; k < list->size(); ++k)
    {
        juce::ValueTree song(ids::song);
        song.setProperty(ids::index, k, nullptr);
        juce::ValueTree steps(ids::steps);
        if (const auto* entries = list->getReference(k).getArray())
            for (const auto& value : *entries)
            {
                const int sequence = legacyIntOf(value);
                // Zero and negative entries name no sequence and are dropped. A value of 3 refers
                // to segment 2, and each step plays once because this layout gives no repeat
                // count.
                if (sequence <= 0)
                    continue;
                juce::ValueTree step(ids::step);
                step.setProperty(ids::segmentRef, sequence - 1, nullptr);
                step.setProperty(ids::repeatCount, 1, nullptr);
                step.setProperty(ids::stepId, nextStepId++, nullptr);
                steps.appendChild(step, nullptr);
            }
        song.appendChild(steps, nullptr);
        songsNode.appendChild(song, nullptr);
    }
    return songsNode;
}

// Reports at most one note for filters and one for effects, however many pads use them. A filter
// counts only if its bypass is explicitly off, while the mere presence of "fx" counts as effects.
void noteUnconvertedSettings(const juce::var& pads, juce::StringArray& notes)
{
    const auto* list = pads.getArray();
    if (list == nullptr)
        return;
    bool filter = false;
    bool effects = false;
    for (const auto& pad : *list)
    {
        const auto filterObject = legacyVar(pad, "filter");
        if (filterObject.getDynamicObject() != nullptr && !legacyBool(filterObject, "bypass", true))
            filter = true;
        if (legacyHas(pad, "fx"))
            effects = true;
    }
    if (filter)
        notes.add("2nd-gen filter settings not imported");
    if (effects)
        notes.add("2nd-gen effects not imported");
}
} // namespace

LoadResult importSecondGeneration(const juce::var& config, juce::ZipFile& zip, ProjectBundle& bundle,
                                  juce::StringArray& notes, ZipReadBudget* budget)
{
    const auto pads = legacyVar(config, "pads");
    const auto sequences = legacyVar(config, "sequences");
    const auto songs = legacyVar(config, "songs");

    LegacyAudioTable audio;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        int slot = 0;
        if (!parseSecondGenerationEntry(zipEntryName(zip, i), slot))
            continue;
        double rate = 0.0;
        auto buffer = decodeLegacyWav(zip, i, rate, budget);
        // An undecodable entry costs only its own sound. If an earlier entry already filled this
        // slot, that audio stays; a later entry that does decode replaces it.
        if (buffer == nullptr)
        {
            notes.add(undecodableNote(slot));
            continue;
        }
        auto& target = audio[static_cast<size_t>(slot)];
        target.buffer = std::move(buffer);
        target.sampleRate = rate;
        target.label = {};
    }

    auto state = makeImportedProjectState(legacyString(config, "projectName", "Imported Project"), legacyDouble(config, "bpm", 90.0));

    auto padsTree = makeEmptyPadsTree();
    const auto* padArray = pads.getArray();
    for (int i = 0; i < 32; ++i)
    {
        auto& slot = audio[static_cast<size_t>(i)];
        // A config entry without audio leaves the template pad untouched, whereas audio without a
        // config entry is still imported, using a void var that makes the lookups below yield
        // their defaults.
        if (slot.buffer == nullptr || slot.buffer->getNumSamples() <= 0)
            continue;
        const int n = slot.buffer->getNumSamples();
        const juce::var p = padArray != nullptr && i < padArray->size() ? padArray->getReference(i) : juce::var();
        // The node is a handle into padsTree, so the writes below change the tree itself. Slot 13,
        // for example, is child 5 of bank 1.
        auto node = padsTree.getChild(i / 8).getChild(i % 8);

        // The samples themselves are turned round, before the buffer goes into the bundle, so the
        // pad needs no reverse setting.
        if (legacyBool(p, "reversed", false))
            reverseInPlace(*slot.buffer);
        const auto name = legacyString(p, "name", {});
        if (name.isNotEmpty())
            node.setProperty(ids::padName, name, nullptr);
        node.setProperty(ids::pitch, static_cast<double>(legacyInt(p, "pitch", 0)), nullptr);
        node.setProperty(ids::volume, static_cast<double>(static_cast<float>(legacyDouble(p, "gain", 0.75))), nullptr);
        node.setProperty(ids::pan, static_cast<double>(static_cast<float>(legacyDouble(p, "pan", 0.0))), nullptr);
        // A missing end, or one below 1, means the whole sample; taking an end of 0 literally
        // would leave nothing to play.
        double end = legacyDouble(p, "end", n);
        if (end < 1.0)
            end = n;
        node.setProperty(ids::startPoint, legacyPointFraction(legacyDouble(p, "start", 0.0), n), nullptr);
        node.setProperty(ids::endPoint, legacyPointFraction(end, n), nullptr);
        node.setProperty(ids::attackTime, 0, nullptr);
        node.setProperty(ids::decayTime, legacyDecayStep(legacyInt(p, "decay", 501)), nullptr);
        const int channel = legacyChannel(legacyInt(p, "channel", 0));
        node.setProperty(ids::channelAssignment, channel, nullptr);
        node.setProperty(ids::mixGroup, channel, nullptr);
        bundle.pads.push_back(makeLegacyPadAudioEntry(i, slot, name));
    }
    state.appendChild(padsTree, nullptr);

    juce::ValueTree sequencer(ids::sequencer);
    sequencer.setProperty(ids::ppqResolution, 960, nullptr);
    sequencer.setProperty(ids::sequencerGridPpq, 24, nullptr);
    sequencer.setProperty(ids::activeSegment, 0, nullptr);
    // The one project-wide swing value is copied into each segment.
    sequencer.appendChild(makeSegments(sequences, static_cast<double>(legacyInt(config, "swing", 50))), nullptr);
    state.appendChild(sequencer, nullptr);
    state.appendChild(makeSongs(songs), nullptr);

    noteUnconvertedSettings(pads, notes);
    bundle.state = state;
    return LoadResult::success();
}
} // namespace ovra::project
