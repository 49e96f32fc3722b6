/*
 * Builds small state trees, runs sanitiseStateTree on them and compares both the report and the
 * tree, which the sanitiser edits in place. A juce::ValueTree is a handle to shared data, so a
 * test can keep a handle to an inner node, nest it under a root and read the repairs through it
 * afterwards. Notes are compared in order, so the expected lists also fix the order in which the
 * sanitiser visits children and properties. Out-of-range values are clamped, dropped or removed
 * depending on the property, and the tables show which rule applies where.
 */
#include "project/StateTreeSanitiser.h"

#include "model/Identifiers.h"
#include "support/TreeBuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace ids = ovra::ids;
using namespace ovra::project;
using ovra::test::node;

namespace
{
// The pads carry index 0 to count - 1. The count is free so that a test can build a bank with
// fewer than eight pads.
juce::ValueTree bankOfPads(int count)
{
    juce::ValueTree bank(ids::bank);
    for (int i = 0; i < count; ++i)
        bank.appendChild(node(ids::pad, {{ids::index, i}}), nullptr);
    return bank;
}

juce::ValueTree rootWith(std::initializer_list<juce::ValueTree> children)
{
    return node(ids::projectState, {}, children);
}

// Taking root by value copies only the handle, so the caller still sees the edits made to its own
// tree. Tests that also need the repaired and dropped counts call sanitiseStateTree directly.
juce::StringArray notesOf(juce::ValueTree root, bool embedSettings = false)
{
    return sanitiseStateTree(root, embedSettings).notes;
}

const double inf = std::numeric_limits<double>::infinity();
} // namespace

// An invalid tree has no type and no data behind it, while the second one is valid but has no
// children. Neither may produce a note, so absent sections are not reported as faults.
TEST(StateTreeSanitiser, EmptyOrInvalidTreeGivesEmptyReport)
{
    juce::ValueTree invalid;
    const auto a = sanitiseStateTree(invalid, false);
    EXPECT_EQ(a.repaired + a.dropped, 0);
    EXPECT_TRUE(a.notes.isEmpty());
    juce::ValueTree empty(ids::projectState);
    EXPECT_TRUE(sanitiseStateTree(empty, false).notes.isEmpty());
}

TEST(StateTreeSanitiser, ValueRulesTable)
{
    // The rows use activeBank, whose range is 0 to 3. A number is cut to a whole int without a
    // note, so 2.9 becomes 2, while clamping is noted, so 7 becomes 3. Numeric text is parsed with
    // its spaces ignored. Other text, infinity and a bool lose the property altogether, which
    // leaves the reader's default in force.
    const struct
    {
        juce::var stored;
        bool present; // afterwards
        juce::var after;
        const char* note; // empty: none
    } cases[] = {
        {2.9, true, 2, ""},
        {7, true, 3, "pads/activeBank: 7 -> 3"},
        {-4, true, 0, "pads/activeBank: -4 -> 0"},
        {"two", false, {}, "pads/activeBank: non-numeric or non-finite -> default"},
        {" 1 ", true, 1, ""},
        {juce::var(static_cast<juce::int64>(2)), true, 2, ""},
        {inf, false, {}, "pads/activeBank: non-numeric or non-finite -> default"},
        {true, false, {}, "pads/activeBank: non-numeric or non-finite -> default"},
    };
    for (const auto& c : cases)
    {
        auto root = rootWith({node(ids::pads, {{ids::activeBank, c.stored}})});
        const auto notes = notesOf(root);
        const auto pads = root.getChildWithName(ids::pads);
        EXPECT_EQ(pads.hasProperty(ids::activeBank), c.present) << c.stored.toString();
        if (c.present)
        {
            // A plain comparison would let 2.9 cut to 2.0, or an int64 of 2, pass as the int 2.
            // This one also demands that the stored type has become int.
            EXPECT_TRUE(pads.getProperty(ids::activeBank).equalsWithSameType(c.after)) << c.stored.toString();
        }
        EXPECT_EQ(notes.joinIntoString("|"), juce::String(c.note)) << c.stored.toString();
    }
}

// Fractional properties differ from whole-number ones such as activeBank: text that parses to a
// value in range stays stored as text instead of being converted. Text whose value overflows a
// double, such as 1e999, is treated like any other non-finite value.
TEST(StateTreeSanitiser, NumberPropertiesKeepInRangeValuesExactly)
{
    auto pad = node(ids::pad, {{ids::startPoint, " 0.5 "}, {ids::endPoint, 0.75}, {ids::pitch, "1e999"}});
    auto bank = node(ids::bank, {}, {pad});
    auto root = rootWith({node(ids::pads, {}, {bank})});
    const auto notes = notesOf(root);
    EXPECT_TRUE(pad.getProperty(ids::startPoint).isString());
    EXPECT_FALSE(pad.hasProperty(ids::pitch)); // parses to infinity
    EXPECT_EQ(notes.joinIntoString("|"), "pads/bank[0]/pad[0]/pitch: non-numeric or non-finite -> default");
}

TEST(StateTreeSanitiser, PadsBanksAndChildrenAreCounted)
{
    // Six children go in: the stray one at position 1 is dropped for its type, which leaves five
    // banks, and the fifth goes because four is the limit. The note about the stray child gives
    // its position before any removal.
    auto pads = node(ids::pads, {},
                     {bankOfPads(8), node(juce::Identifier("text")), bankOfPads(8), bankOfPads(8), bankOfPads(8),
                      bankOfPads(8)});
    auto root = rootWith({pads});
    auto notes = notesOf(root);
    EXPECT_EQ(notes.joinIntoString("|"), "pads[1]: not a bank child|pads: extra bank child beyond 4");
    EXPECT_EQ(pads.getNumChildren(), 4);

    // With seven pads the multiMode child sits at position 7, inside the first eight places that
    // are reserved for pads, so it is removed. The bank stays at seven pads because missing pads
    // are not filled in.
    auto bank = bankOfPads(7);
    bank.appendChild(node(ids::multiMode), nullptr);
    root = rootWith({node(ids::pads, {}, {bank})});
    notes = notesOf(root);
    EXPECT_EQ(notes[0], "pads/bank[0][7]: not a pad child among the first 8");
    EXPECT_EQ(bank.getNumChildren(), 7);
}

TEST(StateTreeSanitiser, PadRulesTable)
{
    // The start and end points need two steps. startPoint is first clamped from 1.5 to 1, and only
    // then compared with endPoint 0.2; since 1 > 0.2, both are reset to the full range. Hence two
    // notes for one pair of values.
    auto pad = node(ids::pad, {{ids::channelAssignment, 40}, {ids::startPoint, 1.5}, {ids::endPoint, 0.2}},
                    {node(ids::regions, {},
                          {node(ids::region, {{ids::regionStart, 0.1}, {ids::regionEnd, 0.5}, {ids::regionColorIndex, 9}}),
                           node(ids::region, {{ids::regionStart, 0.6}, {ids::regionEnd, 0.5}}),
                           node(ids::cuePoint)}),
                     node(ids::cuePoints, {},
                          {node(ids::cuePoint, {{ids::cuePosition, -1.0}}), node(ids::cuePoint, {{ids::cuePosition, -0.5}}),
                           node(ids::cuePoint, {{ids::cuePosition, 1.5}}), node(ids::cuePoint)}),
                     node(ids::effectChain, {},
                          {node(ids::effectSlot, {{ids::effectType, "reverb"}, {ids::wetDry, 0.3}}),
                           node(ids::effectSlot, {{ids::effectType, "bitCrush"}, {ids::wetDry, 0.3}}),
                           node(ids::effectSlot, {{ids::effectType, "reverb"}, {ids::wetDry, "wet"}})})});
    // Three instances are given where eight are needed. The channel of 99 would be clamped on a
    // pad, so it shows whether the pad rules are wrongly applied to instances.
    auto multiMode = node(ids::multiMode, {{ids::multiSourcePad, 9}},
                          {node(ids::multiInstance, {{ids::channelAssignment, 99}}), node(ids::multiInstance),
                           node(ids::multiInstance)});
    auto bank = node(ids::bank, {}, {pad});
    for (int i = 1; i < 8; ++i)
        bank.appendChild(node(ids::pad, {{ids::index, i}}), nullptr);
    // Behind eight pads the multiMode child lands at position 8, past the places reserved for
    // pads, and is accepted there.
    bank.appendChild(multiMode, nullptr);
    auto root = rootWith({node(ids::pads, {}, {bank})});

    const auto report = sanitiseStateTree(root, false);
    // Regions and cue points are listed from the last child to the first, so a removal does not
    // shift the positions still to be reported. Effect slots run forwards, as none is removed
    // here. Slot 2 gets two notes: its unreadable wetDry is removed first, and then the reverb
    // rule writes 1.0.
    const juce::StringArray expected{
        "pads/bank[0]/pad[0]/channelAssignment: 40 -> 32",
        "pads/bank[0]/pad[0]/startPoint: 1.5 -> 1",
        "pads/bank[0]/pad[0]: startPoint > endPoint -> reset to [0,1]",
        "pads/bank[0]/pad[0]/regions[2]: not a region child",
        "pads/bank[0]/pad[0]/regions[1]: region range invalid (needs 0 <= start < end <= 1)",
        "pads/bank[0]/pad[0]/regions[0]/regionColorIndex: 9 -> 7",
        "pads/bank[0]/pad[0]/cuePoints[2]: cuePosition invalid",
        "pads/bank[0]/pad[0]/cuePoints[1]: negative cuePosition -> tombstone",
        "pads/bank[0]/pad[0]/effectChain/effectSlot[0]: reverb wetDry forced to 1.0",
        "pads/bank[0]/pad[0]/effectChain/effectSlot[2]/wetDry: non-numeric or non-finite -> default",
        "pads/bank[0]/pad[0]/effectChain/effectSlot[2]: reverb wetDry forced to 1.0",
        "pads/bank[0]/multiMode/multiSourcePad: 9 -> 7",
        "pads/bank[0]/multiMode: multiInstance children topped up 3 -> 8",
    };
    EXPECT_EQ(report.notes.joinIntoString("\n"), expected.joinIntoString("\n"));
    // Topping up the instances adds five children but gives a single note and counts as one
    // repair, so the two counts still add up to the number of notes.
    EXPECT_EQ(report.repaired + report.dropped, report.notes.size());
    // The three are the stray cue point among the regions, the region running from 0.6 to 0.5, and
    // the cue at 1.5.
    EXPECT_EQ(report.dropped, 3);

    EXPECT_TRUE(pad.getProperty(ids::startPoint).equalsWithSameType(0.0));
    EXPECT_TRUE(pad.getProperty(ids::endPoint).equalsWithSameType(1.0));
    const auto cues = pad.getChildWithName(ids::cuePoints);
    // Only the cue at 1.5 was dropped. A negative position marks a tombstone and is normalised to
    // -1, so -0.5 changes with a note and -1.0 passes without one. The cue with no position at all
    // is kept.
    ASSERT_EQ(cues.getNumChildren(), 3);
    EXPECT_EQ(static_cast<double>(cues.getChild(0).getProperty(ids::cuePosition)), -1.0);
    EXPECT_EQ(static_cast<double>(cues.getChild(1).getProperty(ids::cuePosition)), -1.0);
    const auto chain = pad.getChildWithName(ids::effectChain);
    EXPECT_EQ(static_cast<double>(chain.getChild(0).getProperty(ids::wetDry)), 1.0);
    // The bitCrush slot keeps 0.3, which shows that full wet is forced on reverb only and not on
    // the whole chain.
    EXPECT_EQ(static_cast<double>(chain.getChild(1).getProperty(ids::wetDry)), 0.3);
    EXPECT_EQ(multiMode.getNumChildren(), 8);
    // Multi instances are never checked for channel or group.
    EXPECT_EQ(static_cast<int>(multiMode.getChild(0).getProperty(ids::channelAssignment)), 99);
}

TEST(StateTreeSanitiser, SegmentsEventsAndTimeSignatures)
{
    // tickLimit is the last tick an event may have: 99 bars in the repaired signature, minus one.
    // A quarter note is 960 ticks, so 7/8 gives 7 x 480 = 3360 ticks a bar and 99 x 3360 - 1 =
    // 332639. For 40/0 the numerator is clamped to 32 and the denominator becomes 4, giving 32 x
    // 960 = 30720 a bar.
    const struct
    {
        juce::var signature;
        juce::var storedAfter;
        const char* note;
        int tickLimit;
    } signatures[] = {
        {"7/8", "7/8", "", 332639},
        {"9/6", "9/4", "sequencer/segments/segment[0]/timeSignature: 9/4 (was 9/6)", 855359},
        {"waltz", "4/4", "sequencer/segments/segment[0]/timeSignature: unparseable -> 4/4", 380159},
        {" 04 / 4", " 04 / 4", "", 380159},
        {"40/0", "32/4", "sequencer/segments/segment[0]/timeSignature: 32/4 (was 40/0)", 99 * 30720 - 1},
        {{}, {}, "", 380159},
    };
    for (const auto& s : signatures)
    {
        auto segment = node(ids::segment);
        // The void row leaves the property out. A missing signature is measured as 4/4 but is
        // neither noted nor written into the tree.
        if (!s.signature.isVoid())
            segment.setProperty(ids::timeSignature, s.signature, nullptr);
        // One event sits on the last allowed tick and one just past it. This also proves that the
        // signature is repaired before the events are checked, since the limit for 9/6 is that of
        // 9/4.
        auto events = node(ids::events, {},
                           {node(ids::event, {{ids::eventPad, 1}, {ids::tick, s.tickLimit}}),
                            node(ids::event, {{ids::eventPad, 1}, {ids::tick, s.tickLimit + 1}})});
        segment.appendChild(events, nullptr);
        auto root = rootWith({node(ids::sequencer, {}, {node(ids::segments, {}, {segment})})});
        const auto notes = notesOf(root);
        juce::StringArray expected;
        if (*s.note != 0)
            expected.add(s.note);
        expected.add("sequencer/segments/segment[0]/events[1]: tick out of range");
        EXPECT_EQ(notes.joinIntoString("|"), expected.joinIntoString("|")) << s.signature.toString();
        EXPECT_EQ(segment.getProperty(ids::timeSignature).toString(), s.storedAfter.toString());
        EXPECT_EQ(events.getNumChildren(), 1);
    }

    // An event without a usable pad or tick cannot be placed, so it is dropped instead of clamped;
    // a missing eventPad counts as out of range. Fractions are cut before the range check, so 31.5
    // passes as pad 31 while 32 fails. Velocity, pitch offset and gate length are only clamped,
    // and their event stays.
    auto events = node(ids::events, {},
                       {node(ids::event, {{ids::eventPad, 31.5}, {ids::tick, "12"}}),
                        node(ids::event, {{ids::eventPad, 32}, {ids::tick, 0}}),
                        node(ids::event, {{ids::eventPad, 0}, {ids::tick, -1}}),
                        node(ids::event, {{ids::tick, 0}}), node(ids::step),
                        node(ids::event, {{ids::eventPad, 2}, {ids::tick, 0}, {ids::velocity, 2.0},
                                          {ids::pitchOffset, -60.0}, {ids::gateLength, -3}})});
    auto root = rootWith({node(ids::sequencer, {},
                               {node(ids::segments, {}, {node(ids::segment, {{ids::lengthBars, 0}, {ids::swing, "x"}}, {events})})})});
    const auto report = sanitiseStateTree(root, false);
    // Events are visited from last to first, while the properties within one event follow the
    // sanitiser's own order and not the order in which they were set above.
    const juce::StringArray expected{
        "sequencer/segments/segment[0]/lengthBars: 0 -> 1",
        "sequencer/segments/segment[0]/swing: non-numeric or non-finite -> default",
        "sequencer/segments/segment[0]/events[5]/gateLength: -3 -> 0",
        "sequencer/segments/segment[0]/events[5]/pitchOffset: -60 -> -55",
        "sequencer/segments/segment[0]/events[5]/velocity: 2 -> 1",
        "sequencer/segments/segment[0]/events[4]: not an event child",
        "sequencer/segments/segment[0]/events[3]: eventPad out of range",
        "sequencer/segments/segment[0]/events[2]: tick out of range",
        "sequencer/segments/segment[0]/events[1]: eventPad out of range",
    };
    EXPECT_EQ(report.notes.joinIntoString("\n"), expected.joinIntoString("\n"));
    ASSERT_EQ(events.getNumChildren(), 2);
    EXPECT_TRUE(events.getChild(0).getProperty(ids::eventPad).equalsWithSameType(31));
    EXPECT_TRUE(events.getChild(0).getProperty(ids::tick).equalsWithSameType(12));
}

TEST(StateTreeSanitiser, SongsMixesGroupsEffectsTurntableAndMetadata)
{
    // A bpmOverride of 0 is accepted as it stands, while other values are held between 30 and 400.
    // The bpm in the metadata has no such exception, so 0 becomes 30 there.
    auto steps = node(ids::steps, {},
                      {node(ids::step, {{ids::bpmOverride, 0}}), node(ids::step, {{ids::bpmOverride, 20}}),
                       node(ids::step, {{ids::bpmOverride, "fast"}, {ids::transposeOverride, 70}}),
                       node(ids::step, {{ids::bpmOverride, 1000.5}})});
    // Only the group numbered 0 goes. A fractional index and a missing one both pass, unlike an
    // event's pad, where a missing value drops the event.
    auto groups = node(ids::groups, {},
                       {node(ids::group, {{ids::groupIndex, 0}}), node(ids::group, {{ids::groupIndex, 32}}),
                        node(ids::group, {{ids::groupIndex, 2.5}}), node(ids::group)});
    auto root = rootWith({
        node(ids::songs, {}, {node(ids::song, {}, {steps})}),
        node(ids::mixes, {},
             {node(ids::mix, {}, {node(ids::mixFx, {}, {node(ids::effectSlot, {{ids::wetDry, 1.5}})})}),
              node(ids::mix, {{ids::mixCaptured, true}})}),
        groups,
        node(ids::channelEffects, {}, {node(ids::channelChain, {{ids::channelIndex, 0}})}),
        node(ids::masterEffects, {}, {node(ids::effectSlot, {{ids::effectType, "reverb"}})}),
        node(ids::turntable, {{ids::turntableSelectedPad, 40}, {ids::crossfaderPosition, 1.7}, {ids::crossfaderCurve, "x"},
                              {ids::eqCh1Low, -1.0}}),
        node(ids::metadata, {{ids::bpm, 0}}),
        node(ids::settings),
    });
    const auto report = sanitiseStateTree(root, false);
    // Only the first mix lacks mixCaptured, so only that one is noted. The reverb on the master
    // chain has no wetDry at all and is still forced to 1.0, so the rule does not depend on the
    // property being present.
    const juce::StringArray expected{
        "songs/song[0]/steps/step[1]/bpmOverride: 20 -> 30",
        "songs/song[0]/steps/step[2]/bpmOverride: non-finite -> default",
        "songs/song[0]/steps/step[2]/transposeOverride: 70 -> 64",
        "songs/song[0]/steps/step[3]/bpmOverride: 1000.5 -> 400",
        "mixes/mix[0]: mixCaptured absent -> false",
        "mixes/mix[0]/mixFx[0]/effectSlot[0]/wetDry: 1.5 -> 1",
        "groups/group[0]: groupIndex out of range",
        "channelEffects[0]/channelIndex: 0 -> 1",
        "masterEffects/effectSlot[0]: reverb wetDry forced to 1.0",
        "turntable/turntableSelectedPad: 40 -> 31",
        "turntable/crossfaderPosition: 1.7 -> 1",
        "turntable/crossfaderCurve: non-numeric or non-finite -> default",
        "turntable/eqCh1Low: -1 -> 0",
        "metadata/bpm: 0 -> 30",
        "settings: present but embedSettings is false",
    };
    EXPECT_EQ(report.notes.joinIntoString("\n"), expected.joinIntoString("\n"));
    EXPECT_EQ(groups.getNumChildren(), 3);
    EXPECT_FALSE(root.getChildWithName(ids::settings).isValid());

    // With embedSettings set, the same child is allowed and must survive without a note.
    auto kept = rootWith({node(ids::settings, {{ids::version, 1}})});
    EXPECT_TRUE(notesOf(kept, true).isEmpty());
    EXPECT_TRUE(kept.getChildWithName(ids::settings).isValid());
}

TEST(StateTreeSanitiser, HostSlotsAreCompletedDeduplicatedAndSorted)
{
    // The first and last entries both claim slot 3, and the middle one is only half mapped.
    auto hostParams = node(ids::hostParams, {},
                           {node(ids::hostParamSlot, {{ids::slot, 3}, {ids::lastValue, 0.5}}),
                            node(ids::hostParamSlot, {{ids::slot, 1}, {ids::instanceId, "fx1"}, {ids::paramKey, ""}}),
                            node(ids::hostParamSlot, {{ids::slot, 3}})});
    auto root = rootWith({hostParams});
    const auto report = sanitiseStateTree(root, false);
    // One half-mapped slot, one duplicate and 62 missing slots (2 and 4 to 64) make 64 notes. Only
    // the duplicate is a drop; the other 63 are repairs.
    ASSERT_EQ(report.notes.size(), 64);
    EXPECT_EQ(report.notes[0], "hostParams/slot[1]: half-mapped slot -> unmapped");
    EXPECT_EQ(report.notes[1], "hostParams/slot[2]: duplicate slot 3");
    EXPECT_EQ(report.notes[2], "hostParams: missing slot 2 -> unmapped");
    EXPECT_EQ(report.notes[3], "hostParams: missing slot 4 -> unmapped");
    EXPECT_EQ(report.notes[63], "hostParams: missing slot 64 -> unmapped");
    EXPECT_EQ(report.dropped, 1);
    EXPECT_EQ(report.repaired, 63);

    ASSERT_EQ(hostParams.getNumChildren(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(hostParams.getChild(i).getProperty(ids::slot).equalsWithSameType(i + 1)) << i;
    // Child 2 is slot 3 after sorting. Its 0.5 comes from the first entry, so the earlier of two
    // duplicates wins.
    EXPECT_EQ(static_cast<double>(hostParams.getChild(2).getProperty(ids::lastValue)), 0.5);
    // Unmapping resets the whole slot: the value it lacked is written as the double 0.0 and the
    // instance id is cleared.
    EXPECT_TRUE(hostParams.getChild(0).getProperty(ids::lastValue).equalsWithSameType(0.0));
    EXPECT_TRUE(hostParams.getChild(0).getProperty(ids::instanceId).toString().isEmpty());

    // Slots run from 1 to 64, and a fractional slot is refused instead of being cut to a whole
    // number as activeBank is. An unreadable lastValue is set to 0, not removed, so the slot stays
    // complete.
    auto outOfRange = node(ids::hostParams, {},
                           {node(ids::hostParamSlot, {{ids::slot, 2.5}}), node(ids::hostParamSlot, {{ids::slot, 0}}),
                            node(ids::hostParamSlot, {{ids::slot, 65}}),
                            node(ids::hostParamSlot, {{ids::slot, 5}, {ids::lastValue, 1.5}}),
                            node(ids::hostParamSlot, {{ids::slot, 6}, {ids::lastValue, "x"}})});
    root = rootWith({outOfRange});
    const auto second = sanitiseStateTree(root, false);
    EXPECT_EQ(second.notes[0], "hostParams/slot[0]: slot out of range");
    EXPECT_EQ(second.notes[2], "hostParams/slot[2]: slot out of range");
    EXPECT_EQ(second.notes[3], "hostParams/slot[3]/lastValue: 1.5 -> 1");
    EXPECT_EQ(second.notes[4], "hostParams/slot[4]/lastValue: non-numeric or non-finite -> 0");
    EXPECT_EQ(outOfRange.getNumChildren(), 64);
    EXPECT_EQ(second.dropped, 3);
}
