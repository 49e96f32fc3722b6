// The sanitiser's rules for segments and events, songs, mixes, groups, channel and master
// effects, the turntable, the metadata, the host slots and the embedded settings.
#include "project/StateTreeSanitiser.h"

#include "model/Identifiers.h"
#include "model/PadNumbering.h"

#include <algorithm>
#include <cmath>

namespace ovra::project::sanitise
{
namespace
{
constexpr int defaultTickLimit = 380159; // 99 bars of 4/4 at 960 ticks per quarter, less one

// Checks a segment's time signature and returns the highest allowed event tick.
int sanitiseTimeSignature(juce::ValueTree& segment, const juce::String& path, SanitiseReport& report)
{
    // An absent signature is not a repair: nothing is written and events are limited as in 4/4.
    if (!segment.hasProperty(ids::timeSignature))
        return defaultTickLimit;

    const auto text = segment.getProperty(ids::timeSignature).toString();
    const auto slash = text.indexOfChar('/');
    // Without a slash the denominator is empty and fails the digit test, so "3" becomes "4/4" as a
    // whole rather than "3/4".
    const auto numeratorText = (slash < 0 ? text : text.substring(0, slash)).trim();
    const auto denominatorText = (slash < 0 ? juce::String() : text.substring(slash + 1)).trim();
    const auto isDigits = [](const juce::String& t) { return t.isNotEmpty() && t.containsOnly("0123456789"); };
    if (!isDigits(numeratorText) || !isDigits(denominatorText))
    {
        segment.setProperty(ids::timeSignature, "4/4", nullptr);
        addRepairNote(report, path + "/timeSignature", "unparseable -> 4/4");
        return defaultTickLimit;
    }

    // Long digit runs saturate; anything past 32 is 32 anyway.
    const auto parse = [](const juce::String& t) {
        // Leading zeros go first so that they do not count towards the length; "0004" is 4, and a
        // text of zeros only becomes empty and reads as 0.
        const auto digits = t.trimCharactersAtStart("0");
        return digits.length() > 9 ? 1000000000LL : static_cast<long long>(digits.getLargeIntValue());
    };
    const auto n = parse(numeratorText);
    const auto d = parse(denominatorText);
    // The two halves are repaired separately: "40/6" becomes "32/4" and "0/8" becomes "1/8". Text
    // that already has valid numbers, such as "04/4", is left as written.
    const auto n2 = n > 32 ? 32LL : (n == 0 ? 1LL : n);
    const bool denominatorOk = d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 32;
    const auto d2 = denominatorOk ? d : 4LL;
    if (n2 != n || d2 != d)
    {
        const auto normalised = juce::String(n2) + "/" + juce::String(d2);
        segment.setProperty(ids::timeSignature, normalised, nullptr);
        addRepairNote(report, path + "/timeSignature",
                      normalised + " (was " + juce::String(n) + "/" + juce::String(d) + ")");
    }
    // A whole note has 3840 ticks, which every allowed denominator divides exactly. For 3/4 a bar
    // is 3 * 3840 / 4 = 2880 ticks, so the limit is 99 * 2880 - 1 = 285119. It is based on 99
    // bars, not on the segment's own length.
    return static_cast<int>(99 * ((n2 * 3840) / d2) - 1);
}

void sanitiseEvents(juce::ValueTree& segment, const juce::String& segmentPath, int tickLimit, SanitiseReport& report)
{
    auto events = segment.getChildWithName(ids::events);
    // Walks backwards so that a removal does not shift the children still to be visited, and the
    // index in each note is the event's position as read.
    for (int j = events.getNumChildren(); --j >= 0;)
    {
        auto event = events.getChild(j);
        const auto path = segmentPath + "/events" + index(j);
        if (!event.hasType(ids::event))
        {
            events.removeChild(j, nullptr);
            addDropNote(report, path, "not an event child");
            continue;
        }
        // The range is tested before the fraction is cut: 31.9 passes and becomes pad 31, while
        // -0.5 is dropped instead of turning into pad 0.
        double pad = 0.0;
        if (!event.hasProperty(ids::eventPad) || !readFiniteNumber(event.getProperty(ids::eventPad), pad)
            || pad < 0.0 || pad >= 32.0)
        {
            events.removeChild(j, nullptr);
            addDropNote(report, path, "eventPad out of range");
            continue;
        }
        // The upper test ignores the fraction, so with a limit of 380159 a tick of 380159.5 is
        // kept as 380159 and 380160 is dropped.
        double tick = 0.0;
        if (!event.hasProperty(ids::tick) || !readFiniteNumber(event.getProperty(ids::tick), tick) || tick < 0.0
            || std::trunc(tick) > static_cast<double>(tickLimit))
        {
            events.removeChild(j, nullptr);
            addDropNote(report, path, "tick out of range");
            continue;
        }
        // Stored back as integers without a note, since losing a fraction is not counted as a
        // repair. The casts are in range because of the checks above.
        event.setProperty(ids::eventPad, static_cast<int>(pad), nullptr);
        event.setProperty(ids::tick, static_cast<int>(tick), nullptr);
        clampIntProperty(event, ids::gateLength, 0, 1073741823, path, report);
        clampNumberProperty(event, ids::pitchOffset, -55.0, 64.0, path, report);
        clampNumberProperty(event, ids::velocity, 0.0, 1.0, path, report);
    }
}

// A number x stays when `keep` says so; other numbers become the nearer limit, and a value
// that is not a number is removed.
template <typename Keep>
void limitTempo(juce::ValueTree& node, const juce::Identifier& id, const juce::String& path, Keep keep,
                SanitiseReport& report)
{
    double x = 0.0;
    if (!readNumberProperty(node, id, path, "non-finite -> default", report, x))
        return;
    if (keep(x))
        return;
    // Reached only for a number that `keep` rejected. With the callers' 30 to 400 range, one that
    // is not below 30 must be above 400: 12 becomes 30 and 500 becomes 400.
    const auto c = x < 30.0 ? 30.0 : 400.0;
    node.setProperty(id, c, nullptr);
    addRepairNote(report, path, formatReal(x) + " -> " + formatReal(c));
}

// A child without the property sorts as 0; the sort below has already separated slots from other
// children by then.
int slotOrderValue(const juce::ValueTree& node)
{
    if (!node.hasProperty(ids::slot))
        return 0;
    return static_cast<int>(node.getProperty(ids::slot));
}
} // namespace

// Absent branches yield an invalid tree with no children, so a project without a sequencer passes
// through untouched; the songs, mixes and groups below work the same way. Children of another type
// are skipped, not removed.
void sanitiseSegments(juce::ValueTree& root, SanitiseReport& report)
{
    auto segments = root.getChildWithName(ids::sequencer).getChildWithName(ids::segments);
    for (int i = 0; i < segments.getNumChildren(); ++i)
    {
        auto segment = segments.getChild(i);
        if (!segment.hasType(ids::segment))
            continue;
        const auto path = "sequencer/segments/segment" + index(i);
        clampIntProperty(segment, ids::lengthBars, 1, 99, path, report);
        requireNumberProperty(segment, ids::swing, path, report);
        // Has to run before the events, because the repaired signature decides which ticks are
        // allowed.
        const auto tickLimit = sanitiseTimeSignature(segment, path, report);
        sanitiseEvents(segment, path, tickLimit, report);
    }
}

void sanitiseSongs(juce::ValueTree& root, SanitiseReport& report)
{
    auto songs = root.getChildWithName(ids::songs);
    for (int i = 0; i < songs.getNumChildren(); ++i)
    {
        auto song = songs.getChild(i);
        if (!song.hasType(ids::song))
            continue;
        auto steps = song.getChildWithName(ids::steps);
        for (int j = 0; j < steps.getNumChildren(); ++j)
        {
            auto step = steps.getChild(j);
            if (!step.hasType(ids::step))
                continue;
            const auto path = "songs/song" + index(i) + "/steps/step" + index(j);
            // Zero is kept for a step although it lies outside 30 to 400. A negative value does
            // not become zero: -5 turns into 30.
            limitTempo(step, ids::bpmOverride, path + "/bpmOverride",
                       [](double x) { return x == 0.0 || (x >= 30.0 && x <= 400.0); }, report);
            clampIntProperty(step, ids::transposeOverride, -64, 64, path, report);
        }
    }
}

void sanitiseMixes(juce::ValueTree& root, SanitiseReport& report)
{
    auto mixes = root.getChildWithName(ids::mixes);
    for (int i = 0; i < mixes.getNumChildren(); ++i)
    {
        auto mix = mixes.getChild(i);
        if (!mix.hasType(ids::mix))
            continue;
        const auto path = "mixes/mix" + index(i);
        if (!mix.hasProperty(ids::mixCaptured))
        {
            mix.setProperty(ids::mixCaptured, false, nullptr);
            addRepairNote(report, path, "mixCaptured absent -> false");
        }
        // `j` counts all children of the mix, so the number in a path is the child's position, not
        // its rank among the effect chains.
        for (int j = 0; j < mix.getNumChildren(); ++j)
        {
            auto chain = mix.getChild(j);
            if (chain.hasType(ids::mixFx))
                sanitiseEffectChain(chain, path + "/mixFx" + index(j), report);
        }
    }
}

void sanitiseGroups(juce::ValueTree& root, SanitiseReport& report)
{
    auto groups = root.getChildWithName(ids::groups);
    for (int i = groups.getNumChildren(); --i >= 0;)
    {
        const auto group = groups.getChild(i);
        // A group that has no index at all is kept; only an index that is present and unusable
        // gets the group removed.
        if (!group.hasType(ids::group) || !group.hasProperty(ids::groupIndex))
            continue;
        double n = 0.0;
        if (readFiniteNumber(group.getProperty(ids::groupIndex), n) && n >= firstGroup && n <= lastGroup)
            continue;
        groups.removeChild(i, nullptr);
        addDropNote(report, "groups/group" + index(i), "groupIndex out of range");
    }
}

void sanitiseChannelEffects(juce::ValueTree& root, SanitiseReport& report)
{
    auto channelEffects = root.getChildWithName(ids::channelEffects);
    // Children are not filtered by type here: each one is treated as a channel's chain and has its
    // channel index clamped to the group range.
    for (int i = 0; i < channelEffects.getNumChildren(); ++i)
    {
        auto chain = channelEffects.getChild(i);
        const auto path = "channelEffects" + index(i);
        clampIntProperty(chain, ids::channelIndex, firstGroup, lastGroup, path, report);
        sanitiseEffectChain(chain, path, report);
    }
}

void sanitiseMasterEffects(juce::ValueTree& root, SanitiseReport& report)
{
    auto chain = root.getChildWithName(ids::masterEffects);
    if (chain.isValid())
        sanitiseEffectChain(chain, "masterEffects", report);
}

void sanitiseTurntable(juce::ValueTree& root, SanitiseReport& report)
{
    auto turntable = root.getChildWithName(ids::turntable);
    // An absent turntable stays absent; no node with default values is created.
    if (!turntable.isValid())
        return;
    const juce::String path = "turntable";
    clampIntProperty(turntable, ids::turntableSelectedPad, 0, 31, path, report);
    clampNumberProperty(turntable, ids::crossfaderPosition, 0.0, 1.0, path, report);
    clampNumberProperty(turntable, ids::turntableUpfaderCh1, 0.0, 1.0, path, report);
    clampNumberProperty(turntable, ids::turntableUpfaderCh2, 0.0, 1.0, path, report);
    requireNumberProperty(turntable, ids::crossfaderCurve, path, report);
    // Pointers let the loop run over the six identifiers without copying them.
    for (const auto* id : {&ids::eqCh0Hi, &ids::eqCh0Mid, &ids::eqCh0Low, &ids::eqCh1Hi, &ids::eqCh1Mid, &ids::eqCh1Low})
        clampNumberProperty(turntable, *id, 0.0, 1.0, path, report);
}

void sanitiseMetadata(juce::ValueTree& root, SanitiseReport& report)
{
    auto metadata = root.getChildWithName(ids::metadata);
    // Unlike a song step, the project tempo has no exemption for zero, so 0 becomes 30.
    if (metadata.isValid())
        limitTempo(metadata, ids::bpm, "metadata/bpm", [](double x) { return x >= 30.0 && x <= 400.0; }, report);
}

// Leaves exactly one slot node for each number from 1 to 64, in ascending order. The first loop
// repairs slots and marks bad ones, then those are removed, missing numbers are filled in and the
// children are sorted if needed. Children of other types are kept.
void sanitiseHostParams(juce::ValueTree& root, SanitiseReport& report)
{
    auto hostParams = root.getChildWithName(ids::hostParams);
    if (!hostParams.isValid())
        return;

    constexpr int slotCount = 64;
    // Slots count from 1, so the array has one extra element and index 0 stays unused.
    bool seen[slotCount + 1] = {};
    int previous = 0;
    bool needsSort = false;
    // Collected here and removed after the loop, so that indices and the paths in the notes stay
    // those of the tree as read.
    std::vector<juce::ValueTree> removals;

    for (int i = 0; i < hostParams.getNumChildren(); ++i)
    {
        auto slot = hostParams.getChild(i);
        if (!slot.hasType(ids::hostParamSlot))
            continue;
        const auto path = "hostParams/slot" + index(i);
        double number = 0.0;
        // A fraction is rejected, not rounded: 3.5 could otherwise take the place of a real slot 3
        // or 4.
        if (!readFiniteNumber(slot.getProperty(ids::slot), number) || number != std::floor(number) || number < 1.0
            || number > slotCount)
        {
            removals.push_back(slot);
            addDropNote(report, path, "slot out of range");
            continue;
        }
        const auto s = static_cast<int>(number);
        // The first slot with a number wins, even if a later duplicate is mapped and the first is
        // not.
        if (seen[s])
        {
            removals.push_back(slot);
            addDropNote(report, path, "duplicate slot " + juce::String(s));
            continue;
        }
        seen[s] = true;

        if (!slot.hasProperty(ids::lastValue))
        {
            // An absent value is filled in without a note; only a present but unusable one counts
            // as a repair.
            slot.setProperty(ids::lastValue, 0.0, nullptr);
        }
        else
        {
            double value = 0.0;
            if (!readFiniteNumber(slot.getProperty(ids::lastValue), value))
            {
                slot.setProperty(ids::lastValue, 0.0, nullptr);
                addRepairNote(report, path + "/lastValue", "non-numeric or non-finite -> 0");
            }
            else if (value < 0.0 || value > 1.0)
            {
                const auto c = juce::jlimit(0.0, 1.0, value);
                slot.setProperty(ids::lastValue, c, nullptr);
                addRepairNote(report, path + "/lastValue", formatReal(value) + " -> " + formatReal(c));
            }
        }

        const auto instanceId = slot.getProperty(ids::instanceId).toString();
        const auto paramKey = slot.getProperty(ids::paramKey).toString();
        // A mapping needs both the instance and the key. If just one is set, both are cleared,
        // while the slot's last value is kept.
        if (instanceId.isEmpty() != paramKey.isEmpty())
        {
            slot.setProperty(ids::instanceId, juce::String(), nullptr);
            slot.setProperty(ids::paramKey, juce::String(), nullptr);
            addRepairNote(report, path, "half-mapped slot -> unmapped");
        }

        // `previous` is the last accepted slot, so one step down is enough to ask for a sort: in
        // the order 1, 3, 2 the flag is set at 2.
        if (previous > s)
            needsSort = true;
        previous = s;
    }

    // Removed by node, because each removal shifts the indices behind it.
    for (const auto& node : removals)
        hostParams.removeChild(node, nullptr);

    for (int s = 1; s <= slotCount; ++s)
    {
        if (seen[s])
            continue;
        juce::ValueTree slot(ids::hostParamSlot);
        slot.setProperty(ids::slot, s, nullptr)
            .setProperty(ids::instanceId, juce::String(), nullptr)
            .setProperty(ids::paramKey, juce::String(), nullptr)
            .setProperty(ids::lastValue, 0.0, nullptr);
        hostParams.appendChild(slot, nullptr);
        addRepairNote(report, "hostParams", "missing slot " + juce::String(s) + " -> unmapped");
        // New slots land at the end, possibly behind higher numbers or children of other types, so
        // any addition asks for a sort.
        needsSort = true;
    }

    // Complete and ascending slots leave the order alone, even if other children stand between
    // them.
    if (!needsSort)
        return;

    // Sorts a list of handles first, so the tree itself changes only through the moves below.
    std::vector<juce::ValueTree> sorted;
    for (const auto& child : hostParams)
        sorted.push_back(child);
    // Slots come first by number and the rest follow; being stable, the sort keeps children that
    // compare equal in their former order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const juce::ValueTree& a, const juce::ValueTree& b) {
        const bool aSlot = a.hasType(ids::hostParamSlot);
        const bool bSlot = b.hasType(ids::hostParamSlot);
        if (aSlot != bSlot)
            return aSlot;
        return slotOrderValue(a) < slotOrderValue(b);
    });
    // Positions before `p` are already final, so each move takes a child forward from further
    // back. For 2, 3, 1 the single move of 1 to the front gives 1, 2, 3, and the remaining
    // children are not touched.
    for (int p = 0; p < static_cast<int>(sorted.size()); ++p)
    {
        const auto current = hostParams.indexOf(sorted[static_cast<size_t>(p)]);
        if (current != p)
            hostParams.moveChild(current, p, nullptr);
    }
}

// With `embedSettings` true the settings stay exactly as read; their content is not checked here.
void sanitiseEmbeddedSettings(juce::ValueTree& root, bool embedSettings, SanitiseReport& report)
{
    if (embedSettings)
        return;
    const auto settings = root.getChildWithName(ids::settings);
    if (!settings.isValid())
        return;
    root.removeChild(settings, nullptr);
    addDropNote(report, "settings", "present but embedSettings is false");
}
} // namespace ovra::project::sanitise
