/*
 * Builds a project state from the config layout that keeps pads and transport under uiState and
 * songs as objects with numeric keys. The order of work matters: audio is decoded first, pads are
 * imported from it, multi-mode setups then copy values from the finished pads, and events last use
 * the sample lengths recorded along the way. EventContext carries the event id counter and the
 * multi-mode count from segment to segment. Sounds that cannot be decoded become notes and do not
 * stop the import.
 */
#include "project/LegacyConversion.h"

#include "model/EmptyPadsTree.h"
#include "model/Identifiers.h"
#include "project/LegacyValues.h"
#include "project/ZipEntryRead.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace ovra::project
{
namespace
{
constexpr int legacyTicksPerQuarter = 960;
constexpr int legacyGridPpq = 24;

// "bank-A/pad-3-Kick.wav" gives slot 2 with the label "Kick"; false for any other name.
bool parseThirdGenerationEntry(const juce::String& name, int& slot, juce::String& label)
{
    if (!name.startsWithIgnoreCase("bank-") || !name.endsWithIgnoreCase(".wav") || name.length() < 6)
        return false;
    // Only the letter right after "bank-" counts; further characters before the slash are ignored.
    const auto bankLetter = juce::CharacterFunctions::toUpperCase(name[5]);
    if (bankLetter < 'A' || bankLetter > 'D')
        return false;
    const int slash = name.indexOfChar('/');
    if (slash < 0)
        return false;
    const auto rest = name.substring(slash + 1);
    if (!rest.startsWithIgnoreCase("pad-"))
        return false;
    const auto afterPad = rest.substring(4);
    // The first dash ends the pad number, so later dashes belong to the label: "pad-3-Hi-Hat.wav"
    // gives "Hi-Hat". A value below 1 means there is no dash or no number in front of it.
    const int dash = afterPad.indexOfChar('-');
    if (dash < 1)
        return false;
    const int pad = legacyAtoi(afterPad.substring(0, dash));
    if (pad < 1 || pad > 8)
        return false;
    const auto tail = afterPad.substring(dash + 1);
    // The tail normally ends in ".wav", so four characters or fewer leave no label.
    label = tail.length() < 5 ? juce::String() : tail.dropLastCharacters(4);
    // Bank C, pad 2 gives 2 * 8 + 2 - 1 = 17; the checks above limit the result to 0 to 31.
    slot = static_cast<int>(bankLetter - 'A') * 8 + pad - 1;
    return true;
}

// Fills the table by slot, whatever order the archive lists its entries in. When two entries name
// the same slot, the later one that decodes wins, and a failed decode leaves an earlier sound in
// place.
void decodeThirdGenerationAudio(juce::ZipFile& zip, LegacyAudioTable& table, juce::StringArray& notes,
                                ZipReadBudget* budget)
{
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        int slot = 0;
        juce::String label;
        if (!parseThirdGenerationEntry(zipEntryName(zip, i), slot, label))
            continue;
        auto& target = table[static_cast<size_t>(slot)];
        double rate = 0.0;
        auto buffer = decodeLegacyWav(zip, i, rate, budget);
        if (buffer == nullptr)
        {
            notes.add(undecodableNote(slot));
            continue;
        }
        target.buffer = std::move(buffer);
        target.sampleRate = rate;
        target.label = label;
    }
}

double clampUnit(double value)
{
    // The negated comparison sends NaN to 0 as well, which a plain test for values below 0 would
    // let through.
    if (!(value >= 0.0))
        return 0.0;
    return value <= 1.0 ? value : 1.0;
}

// Adds a node of eight instances to a bank for each multi-mode entry. It must run after the pads
// are imported, because the instances inherit volume, pan, pitch, points and channel from the
// source pad's node; the fallbacks cover properties that node lacks.
void addMultiModes(const juce::var& multiMode, juce::ValueTree& padsTree)
{
    const auto* banks = legacyVar(multiMode, "banks").getArray();
    if (banks == nullptr)
        return;
    for (const auto& element : *banks)
    {
        // A missing or out-of-range bank drops the entry, while an out-of-range pad is pulled to
        // the nearest of the eight.
        const int b = legacyInt(element, "bank", -1);
        const int s = juce::jlimit(0, 7, legacyInt(element, "pad", 0));
        const auto type = legacyString(element, "type", "pitch");
        if (b < 0 || b > 3)
            continue;
        // An unknown type is treated like "pitch".
        const int mode = type == "level" ? 2 : (type == "chop" ? 3 : 1);
        auto bank = padsTree.getChild(b);
        const auto source = bank.getChild(s);

        const double volume = source.getProperty(ids::volume, 1.0);
        const double pan = source.getProperty(ids::pan, 0.0);
        const double start = source.getProperty(ids::startPoint, 0.0);
        const double end = source.getProperty(ids::endPoint, 1.0);
        const int channel = source.getProperty(ids::channelAssignment, s + 1);
        const double pitch = source.getProperty(ids::pitch, 0.0);

        juce::ValueTree node(ids::multiMode);
        node.setProperty(ids::multiActiveMode, mode, nullptr);
        node.setProperty(ids::multiSourcePad, s, nullptr);
        for (int k = 0; k < 8; ++k)
        {
            juce::ValueTree instance(ids::multiInstance);
            instance.setProperty(ids::index, k, nullptr);
            double instancePitch = pitch;
            double instanceVolume = volume;
            double instanceStart = start;
            double instanceEnd = end;
            if (mode == 1)
                instancePitch = juce::jlimit(-16.0, 16.0, std::round(k * 32.0 / 7.0 - 16.0));
            else if (mode == 2)
                instanceVolume = static_cast<double>(0.1f + static_cast<float>(k) * 0.9f / 7.0f);
            else
            {
                // Cuts the whole sample into eighths, ignoring the source pad's own start and end:
                // instance 3 covers 0.375 to 0.5.
                instanceStart = k * 0.125;
                instanceEnd = (k + 1) * 0.125;
            }
            instance.setProperty(ids::pitch, instancePitch, nullptr);
            instance.setProperty(ids::volume, instanceVolume, nullptr);
            instance.setProperty(ids::pan, pan, nullptr);
            instance.setProperty(ids::startPoint, instanceStart, nullptr);
            instance.setProperty(ids::endPoint, instanceEnd, nullptr);
            instance.setProperty(ids::loopPoint, 0.0, nullptr);
            instance.setProperty(ids::channelAssignment, channel, nullptr);
            instance.setProperty(ids::audioMode, "stereo", nullptr);
            instance.setProperty(ids::triggerMode, "oneShot", nullptr);
            node.appendChild(instance, nullptr);
        }
        // Appended behind the bank's existing children, so looking up pads by child index still
        // works afterwards.
        bank.appendChild(node, nullptr);
    }
}

// State shared by all addEvents calls of one import. It holds references, so the pads var and the
// length array must outlive it. A padLength of 0 marks a pad that was not imported.
struct EventContext
{
    const juce::var& pads;
    const std::array<int, 32>& padLength;
    int nextEventId = 1;
    int mappedHits = 0;
};

bool isReleaseEvent(const juce::var& e)
{
    return legacyBool(e, "isRelease", false);
}

// For every hit, the position of the first later release of the same pad, or -1; one pass
// from the end so that long event lists cost no more than their length.
std::vector<int> findReleases(const juce::Array<juce::var>& list)
{
    std::vector<int> releaseOf(static_cast<size_t>(list.size()), -1);
    std::unordered_map<int, int> nextRelease;
    for (int m = list.size() - 1; m >= 0; --m)
    {
        const auto& e = list.getReference(m);
        if (isReleaseEvent(e))
        {
            // Walking backwards, each release overwrites the one after it, so a hit finds the
            // nearest later release. For hit, release, hit, release on one pad, positions 0 and 2
            // get 1 and 3. Nearness is by list position, not by time.
            nextRelease[legacyInt(e, "padIndex", -1)] = m;
            continue;
        }
        // A hit without padIndex counts as pad 0, but a release without one is filed under -1, so
        // such a release cannot end a pad 0 hit by accident.
        if (const auto found = nextRelease.find(legacyInt(e, "padIndex", 0)); found != nextRelease.end())
            releaseOf[static_cast<size_t>(m)] = found->second;
    }
    return releaseOf;
}

// Turns one segment's hits into event nodes. Releases produce no event of their own; they only set
// the gate length of the hits before them.
void addEvents(const juce::var& eventList, juce::ValueTree& events, EventContext& context)
{
    const auto* list = eventList.getArray();
    if (list == nullptr)
        return;
    const auto releaseOf = findReleases(*list);
    for (int m = 0; m < list->size(); ++m)
    {
        const auto& e = list->getReference(m);
        if (isReleaseEvent(e))
            continue;
        const int p = legacyInt(e, "padIndex", 0);
        const int t = legacyInt(e, "time", 0);
        int tick = 0;
        if (!legacyTicks(t, tick))
            continue; // a time the sequencer cannot hold

        int64_t gate = 0;
        if (const int r = releaseOf[static_cast<size_t>(m)]; r >= 0)
            gate = (static_cast<int64_t>(legacyInt(list->getReference(r), "time", t)) - t) * 40;
        // A release listed later but timed earlier than its hit would give a negative gate, which
        // becomes 0, the same as for a hit with no release.
        gate = std::clamp<int64_t>(gate, 0, std::numeric_limits<int>::max());

        juce::ValueTree event(ids::event);
        event.setProperty(ids::eventPad, p, nullptr);
        event.setProperty(ids::tick, tick, nullptr);
        event.setProperty(ids::gateLength, static_cast<int>(gate), nullptr);
        event.setProperty(ids::eventId, context.nextEventId++, nullptr);

        auto velocity = static_cast<float>(legacyDouble(e, "velocity", 1.0));
        if (legacyHas(e, "multiMode"))
        {
            ++context.mappedHits;
            const auto mm = legacyVar(e, "multiMode");
            const auto* padArray = context.pads.getArray();
            // The pad index comes from the file, so it is checked before the lookup; a void var
            // makes the pad values below fall back to their defaults.
            const juce::var src = padArray != nullptr && p >= 0 && p < padArray->size() ? padArray->getReference(p)
                                                                                          : juce::var();
            if (legacyHas(mm, "pitch"))
                event.setProperty(ids::pitchOffset,
                                  static_cast<double>(static_cast<int64_t>(legacyInt(mm, "pitch", 0))
                                                      - legacyInt(src, "pitch", 0)),
                                  nullptr);
            if (legacyHas(mm, "gain"))
            {
                // The hit's gain is stored relative to the pad's: 0.3 on a pad at 0.75 gives a
                // velocity of 0.4, while 0.9 would give 1.2 and is limited to 1. The floor of 0.01
                // avoids dividing by zero on a silent pad. The result replaces the hit's own
                // velocity.
                const double g = std::max(legacyDouble(src, "gain", 0.75), 0.01);
                velocity = static_cast<float>(clampUnit(legacyDouble(mm, "gain", g) / g));
            }
            const int length = p >= 0 && p < 32 ? context.padLength[static_cast<size_t>(p)] : 0;
            // Without a known sample length the points cannot be turned into fractions, so hits on
            // pads that were not imported get no overrides.
            if (length > 0)
            {
                if (legacyHas(mm, "startPoint"))
                    event.setProperty(ids::startOverride, legacyPointFraction(legacyDouble(mm, "startPoint", 0.0), length),
                                      nullptr);
                if (legacyHas(mm, "endPoint"))
                    event.setProperty(ids::endOverride,
                                      legacyPointFraction(legacyDouble(mm, "endPoint", length), length), nullptr);
            }
        }
        // Written last because a multi-mode gain may have replaced the velocity read earlier.
        event.setProperty(ids::velocity, static_cast<double>(velocity), nullptr);
        events.appendChild(event, nullptr);
    }
}

// Here songs are an object whose keys are the song numbers, so a song's index comes from its key
// and not from its position. Anything but an object gives a songs node without songs.
juce::ValueTree makeSongs(const juce::var& songs, int activeSong)
{
    juce::ValueTree songsNode(ids::songs);
    songsNode.setProperty(ids::activeSong, activeSong, nullptr);
    auto* object = songs.getDynamicObject();
    if (object == nullptr)
        return songsNode;
    int nextStepId = 1;
    for (const auto& member : object->getProperties())
    {
        juce::ValueTree song(ids::song);
        song.setProperty(ids::index, legacyAtoi(member.name.toString()), nullptr);
        juce::ValueTree steps(ids::steps);
        const auto songSteps = legacyVar(member.value, "songSteps");
        const auto repeats = legacyVar(member.value, "stepRepeats");
        if (auto* stepObject = songSteps.getDynamicObject())
        {
            std::vector<int> keys;
            for (const auto& step : stepObject->getProperties())
                keys.push_back(legacyAtoi(step.name.toString()));
            // Steps must play in numeric order, which neither the object's own order nor a text
            // sort guarantees; as text, "10" would come before "2".
            std::sort(keys.begin(), keys.end());
            for (const int k : keys)
            {
                // The key is rebuilt from the number, so one that does not come back as the same
                // text, such as "03", is not found under its rebuilt form and is skipped unless
                // that key exists too.
                const auto key = juce::String(k);
                if (!legacyHas(songSteps, key.toRawUTF8()))
                    continue;
                const int value = legacyIntOf(legacyVar(songSteps, key.toRawUTF8()));
                if (value <= 0)
                    continue;
                juce::ValueTree step(ids::step);
                // Stored values start at 1 and segment indexes at 0, so 3 refers to segment 2.
                // Repeat counts are looked up under the same key and raised to at least 1.
                step.setProperty(ids::segmentRef, value - 1, nullptr);
                step.setProperty(ids::repeatCount, std::max(1, legacyInt(repeats, key.toRawUTF8(), 1)), nullptr);
                step.setProperty(ids::stepId, nextStepId++, nullptr);
                steps.appendChild(step, nullptr);
            }
        }
        song.appendChild(steps, nullptr);
        songsNode.appendChild(song, nullptr);
    }
    return songsNode;
}
} // namespace

LoadResult import3rdGen(const juce::var& config, juce::ZipFile& zip, ProjectBundle& bundle, juce::StringArray& notes,
                        ZipReadBudget* budget)
{
    const auto uiState = legacyVar(config, "uiState");
    const auto sequencer = legacyVar(config, "sequencer");
    const auto pads = legacyVar(uiState, "pads");
    const auto transport = legacyVar(uiState, "transport");
    const auto core = legacyVar(uiState, "core");
    const auto interaction = legacyVar(uiState, "uiInteraction");
    const auto multiMode = legacyVar(uiState, "multiMode");

    LegacyAudioTable audio;
    decodeThirdGenerationAudio(zip, audio, notes, budget);

    auto state = makeImportedProjectState(legacyString(interaction, "projectName", "Imported Project"), legacyDouble(transport, "bpm", 90.0));

    auto padsTree = makeEmptyPadsTree();
    // Zero-initialised, and filled only for pads that are really imported; addEvents relies on
    // that zero.
    std::array<int, 32> padLength{};
    // Passed by reference through each pad, so effect instance ids keep counting across the whole
    // project.
    int64_t nextInstanceId = 1;
    if (const auto* padArray = pads.getArray())
        for (int i = 0; i < 32 && i < padArray->size(); ++i)
        {
            const auto& pad = padArray->getReference(i);
            auto& slot = audio[static_cast<size_t>(i)];
            // An end that is missing or 0 marks an unused pad here, so it is skipped even if the
            // archive holds a sound for it.
            if (legacyInt(pad, "end", 0) == 0 || slot.buffer == nullptr || slot.buffer->getNumSamples() <= 0)
                continue;
            const int length = slot.buffer->getNumSamples();
            padLength[static_cast<size_t>(i)] = length;
            auto node = padsTree.getChild(i / 8).getChild(i % 8);
            importLegacyPad(pad, node, length, slot.label, nextInstanceId, notes);
            bundle.pads.push_back(makeLegacyPadAudioEntry(i, slot, slot.label));
        }
    // Has to stay after the pad loop, since it copies from the nodes filled there.
    addMultiModes(multiMode, padsTree);
    state.appendChild(padsTree, nullptr);

    juce::ValueTree sequencerNode(ids::sequencer);
    sequencerNode.setProperty(ids::ppqResolution, legacyTicksPerQuarter, nullptr);
    sequencerNode.setProperty(ids::sequencerGridPpq, legacyGridPpq, nullptr);
    sequencerNode.setProperty(ids::activeSegment, std::max(0, legacyInt(core, "currSeg", 0)), nullptr);
    juce::ValueTree segments(ids::segments);
    // Created once, outside the segment loop, so event ids stay unique over all segments and the
    // closing note reports a single total.
    EventContext context{pads, padLength};
    const double swing = legacyDouble(transport, "swing", 50.0);
    if (const auto* segmentArray = legacyVar(sequencer, "segments").getArray())
        for (int j = 0; j < segmentArray->size(); ++j)
        {
            const auto& source = segmentArray->getReference(j);
            juce::ValueTree segment(ids::segment);
            segment.setProperty(ids::index, j, nullptr);
            segment.setProperty(ids::lengthBars, legacyInt(source, "lengthBars", 2), nullptr);
            segment.setProperty(ids::swing, swing, nullptr);
            segment.setProperty(ids::quantize, 0, nullptr);
            juce::ValueTree events(ids::events);
            addEvents(legacyVar(source, "events"), events, context);
            segment.appendChild(events, nullptr);
            segments.appendChild(segment, nullptr);
        }
    if (context.mappedHits > 0)
        notes.add(juce::String(context.mappedHits) + " multi-mode hits mapped");
    sequencerNode.appendChild(segments, nullptr);
    state.appendChild(sequencerNode, nullptr);

    // A negative current song is raised to 0, just as the active segment is above.
    state.appendChild(makeSongs(legacyVar(sequencer, "songs"), std::max(0, legacyInt(core, "currSong", 0))), nullptr);
    bundle.state = state;
    return LoadResult::success();
}
} // namespace ovra::project
