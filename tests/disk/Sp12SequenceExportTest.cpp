/*
 * Builds small sequencer, song and mix trees in memory and compares what the converters make of
 * them with expected hardware values. Losses come back through a notes array whose joined text
 * pins both counts and order, so a test clears it before starting a new case. Tuning takes two
 * passes over one SlotPitchInfo: computeTuneLocks writes the locks, then convertSegments reads
 * them to work out each event's move.
 */
#include "disk/Sp12SequenceExport.h"
#include "disk/Sp12Slots.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <climits>

namespace ovra::disk
{
namespace
{
juce::ValueTree makeEvent(int pad, int tick, std::optional<double> velocity = {}, double pitchOffset = 0.0,
                          std::optional<double> basePitch = {})
{
    juce::ValueTree event(ids::event);
    event.setProperty(ids::eventPad, pad, nullptr);
    event.setProperty(ids::tick, tick, nullptr);
    // A velocity of 0.0 is still stored, since the optional is engaged; a missing one leaves the
    // property off, and the tests rely on that difference.
    if (velocity)
        event.setProperty(ids::velocity, *velocity, nullptr);
    event.setProperty(ids::pitchOffset, pitchOffset, nullptr);
    if (basePitch)
        event.setProperty(ids::capturedBasePitch, *basePitch, nullptr);
    return event;
}

juce::ValueTree makeSegment(int index, std::vector<juce::ValueTree> events, double swing = 50.0,
                            const char* signature = "4/4", int bars = 1)
{
    juce::ValueTree segment(ids::segment);
    segment.setProperty(ids::index, index, nullptr);
    segment.setProperty(ids::swing, swing, nullptr);
    segment.setProperty(ids::timeSignature, signature, nullptr);
    segment.setProperty(ids::lengthBars, bars, nullptr);
    juce::ValueTree list(ids::events);
    // A ValueTree is a handle to a shared node with a single parent, so an event tree can sit in
    // one segment only; appending it to a second would take it out of the first.
    for (auto& e : events)
        list.appendChild(e, nullptr);
    segment.appendChild(list, nullptr);
    return segment;
}

juce::ValueTree makeSequencer(std::vector<juce::ValueTree> segments)
{
    juce::ValueTree sequencer(ids::sequencer);
    juce::ValueTree list(ids::segments);
    for (auto& s : segments)
        list.appendChild(s, nullptr);
    sequencer.appendChild(list, nullptr);
    return sequencer;
}

SlotPitchInfo presentSlots(std::initializer_list<int> pads)
{
    SlotPitchInfo info;
    // Flags are indexed by hardware slot, not by pad: pad 24 sets present[0].
    for (int pad : pads)
        info.present[static_cast<size_t>(hardwareSlotForPad(pad))] = true;
    return info;
}

TEST(Sp12SequenceExport, SlotsOfPads)
{
    // Banks of eight are reversed while the place within a bank stays: (3 - pad / 8) * 8 + pad %
    // 8, so pad 8 gives 16. Pads outside 0 to 31 give slot 0, the same answer as pad 24.
    EXPECT_EQ(hardwareSlotForPad(0), 24);
    EXPECT_EQ(hardwareSlotForPad(7), 31);
    EXPECT_EQ(hardwareSlotForPad(8), 16);
    EXPECT_EQ(hardwareSlotForPad(24), 0);
    EXPECT_EQ(hardwareSlotForPad(31), 7);
    EXPECT_EQ(hardwareSlotForPad(32), 0);
    EXPECT_EQ(hardwareSlotForPad(-1), 0);
}

TEST(Sp12SequenceExport, SegmentSettingsSnapAndCount)
{
    juce::StringArray notes;
    // Length is beats * bars * 24 whatever the lower number, so two bars of 7/8 give 7 * 2 * 24 =
    // 336. An upper number of 0 or 300 falls back to 4 beats, and 0 bars counts as 1.
    const auto segments = convertSegments(makeSequencer({makeSegment(0, {}, 56.0, "7/8", 2),
                                                         makeSegment(1, {}, 60.5, "0/4", 0),
                                                         makeSegment(2, {}, 65.0, "300/4"),
                                                         makeSegment(3, {}, 52.0), makeSegment(4, {}, 50.0)}),
                                          notes, nullptr, nullptr);
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(segments[0].swingCode, 1);
    EXPECT_EQ(segments[0].beatsPerMeasure, 7);
    EXPECT_EQ(segments[0].totalClicks, 336);
    EXPECT_EQ(segments[1].swingCode, 2);
    EXPECT_EQ(segments[1].beatsPerMeasure, 4);
    EXPECT_EQ(segments[1].totalClicks, 96);
    EXPECT_EQ(segments[2].swingCode, 3);
    EXPECT_EQ(segments[2].beatsPerMeasure, 4);
    EXPECT_EQ(segments[3].swingCode, 0);
    // 56, 60.5, 65 and 52 all move to a hardware setting, so four snap. The second count takes
    // those landing on a nonzero code, which leaves out 52.
    EXPECT_EQ(notes.joinIntoString("|"), "Swing snapped: 4|Swing unpinned: 3");
}

TEST(Sp12SequenceExport, TicksBecomeClicksAndVelocitiesLevels)
{
    juce::StringArray notes;
    std::vector<juce::ValueTree> events;
    // A click is 40 ticks, rounded half up: (19 + 20) / 40 = 0 but (20 + 20) / 40 = 1. All but 0,
    // 80 and 120 are noted as snapped.
    for (int tick : {0, 19, 20, 59, 60, 80, 100, 120})
        events.push_back(makeEvent(24, tick));
    auto segments = convertSegments(makeSequencer({makeSegment(0, events)}), notes, nullptr, nullptr);
    std::vector<int64_t> clicks;
    for (const auto& e : segments[0].events)
        clicks.push_back(e.click);
    EXPECT_EQ(clicks, (std::vector<int64_t>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(notes.joinIntoString("|"), "Events snapped: 5");

    struct Case
    {
        double velocity;
        bool half;
        std::optional<uint8_t> detail;
    };
    // The level sits in the high nibble of the detail byte. 220/255 is what the half-step flag
    // alone expresses, so it needs no byte, while 0.001 is clamped up to level 2.
    const std::vector<Case> cases{{220.0 / 255.0, true, std::nullopt}, {0.9, false, uint8_t{0xF0}},
                                  {0.5, false, uint8_t{0xD0}},         {0.3, false, uint8_t{0xB0}},
                                  {0.05, false, uint8_t{0x50}},        {0.001, false, uint8_t{0x20}}};
    for (const auto& c : cases)
    {
        notes.clear();
        segments = convertSegments(makeSequencer({makeSegment(0, {makeEvent(24, 0, c.velocity)})}), notes, nullptr,
                                   nullptr);
        ASSERT_EQ(segments[0].events.size(), 1u);
        EXPECT_EQ(segments[0].events[0].halfStepQuieter, c.half) << c.velocity;
        EXPECT_EQ(segments[0].events[0].detail, c.detail) << c.velocity;
    }
    EXPECT_EQ(notes.joinIntoString("|"), "Level clamped: 1");

    notes.clear();
    segments = convertSegments(makeSequencer({makeSegment(0, {makeEvent(1, 0, 0.0), makeEvent(1, 40)})}), notes,
                               nullptr, nullptr);
    EXPECT_EQ(segments[0].events.size(), 1u);
    EXPECT_FALSE(segments[0].events[0].detail.has_value());
    EXPECT_EQ(notes.joinIntoString("|"), "Velocity lost: 1");
}

TEST(Sp12SequenceExport, PitchesAroundTheTuneLock)
{
    juce::StringArray notes;
    auto info = presentSlots({24});
    auto segments = convertSegments(makeSequencer({makeSegment(0, {makeEvent(24, 0, {}, 3.0), makeEvent(24, 40, 0.5, 3.0),
                                                                  makeEvent(24, 80, {}, -8.5)})}),
                                    notes, &info, nullptr);
    const auto& events = segments[0].events;
    // Without a velocity, +3 is 0x13 and -8 is 0x08; with one, the high nibble carries the level,
    // so 0.5 and +3 give 0xD3. The -8.5 event is both fractional and below -8, so it causes both
    // notes.
    EXPECT_EQ(events[0].detail, uint8_t{0x13});
    EXPECT_EQ(events[1].detail, uint8_t{0xD3});
    EXPECT_EQ(events[2].detail, uint8_t{0x08});
    EXPECT_EQ(notes.joinIntoString("|"), "Evt cents lost: 1|Pitch clamped: 1");

    // Locked events: the tuning that reaches them all, nearest the pad's own.
    notes.clear();
    const auto sequencer = makeSequencer({makeSegment(0, {makeEvent(24, 0, {}, 0.0, 10.0), makeEvent(24, 40, {}, 0.0, 12.0),
                                                          makeEvent(24, 80, {}, 0.0, 14.0)}),
                                          makeSegment(1, {makeEvent(25, 0, {}, 0.0, 20.0), makeEvent(25, 40, {}, 0.0, 22.0),
                                                          makeEvent(25, 80, {}, 0.0, 30.0)})});
    info = presentSlots({24, 25});
    computeTuneLocks(sequencer, info, notes);
    // A move spans -8 to +7 around the lock. Bases 10, 12 and 14 allow locks from 14 - 7 = 7 to 10
    // + 8 = 18, and 7 is taken. Bases 20, 22 and 30 would need at least 23, but the lock stops at
    // 15, so 20 and 22 fit as +5 and +7 while 30 is clamped to +7.
    EXPECT_EQ(info.tuneLock[0], 7);
    EXPECT_EQ(info.tuneLock[1], 15);
    segments = convertSegments(sequencer, notes, &info, nullptr);
    EXPECT_EQ(segments[0].events[0].detail, uint8_t{0x13});
    EXPECT_EQ(segments[0].events[1].detail, uint8_t{0x15});
    EXPECT_EQ(segments[0].events[2].detail, uint8_t{0x17});
    EXPECT_EQ(segments[1].events[2].detail, uint8_t{0x17});
    EXPECT_EQ(notes.joinIntoString("|"), "Pitch clamped: 1");

    notes.clear();
    info = presentSlots({24});
    // A slot in decay mode keeps the pad's own 3 semitones, and both captured pitches count as
    // lost.
    info.decayMode[0] = true;
    info.padSemitones[0] = 3;
    computeTuneLocks(makeSequencer({makeSegment(0, {makeEvent(24, 0, {}, 0.0, 5.0), makeEvent(24, 0, {}, 0.0, 2.0)})}),
                     info, notes);
    EXPECT_EQ(info.tuneLock[0], 3);
    EXPECT_EQ(notes.joinIntoString("|"), "DK locks lost: 2");
}

TEST(Sp12SequenceExport, HugeLengthsAndTicksAreRefusedNotWrapped)
{
    juce::StringArray notes;
    // 255 beats are accepted, so the product needs 64 bits. Conversion passes the true number on,
    // and writeSequenceRegion is the step that refuses it.
    auto segments = convertSegments(makeSequencer({makeSegment(0, {}, 50.0, "255/4", INT_MAX)}), notes, nullptr, nullptr);
    EXPECT_EQ(segments[0].totalClicks, 255LL * INT_MAX * 24);
    SequenceRegion region;
    region.segments = segments;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(writeSequenceRegion(region, bytes).message,
              "Cannot serialize segment 0: totalClicks " + juce::String(255LL * INT_MAX * 24) + " out of range");

    segments = convertSegments(makeSequencer({makeSegment(0, {makeEvent(24, INT_MAX)})}), notes, nullptr, nullptr);
    // The cast must come before the addition, because INT_MAX + 20 overflows an int. The segment
    // is one ordinary bar here, so the length passes and the event check is reached.
    EXPECT_EQ(segments[0].events[0].click, (static_cast<int64_t>(INT_MAX) + 20) / 40);
    region.segments = segments;
    EXPECT_EQ(writeSequenceRegion(region, bytes).message, "Cannot serialize segment 0: event click 53687091 out of range");
}

TEST(Sp12SequenceExport, SongsExpandRepeatsAndClampTempo)
{
    auto makeSong = [](int index, std::vector<std::pair<int, int>> steps, std::optional<double> bpm) {
        juce::ValueTree song(ids::song);
        song.setProperty(ids::index, index, nullptr);
        juce::ValueTree list(ids::steps);
        for (auto [ref, repeat] : steps)
        {
            juce::ValueTree step(ids::step);
            step.setProperty(ids::segmentRef, ref, nullptr);
            step.setProperty(ids::repeatCount, repeat, nullptr);
            if (bpm)
                step.setProperty(ids::bpmOverride, *bpm, nullptr);
            list.appendChild(step, nullptr);
        }
        song.appendChild(list, nullptr);
        return song;
    };
    juce::ValueTree songs(ids::songs);
    songs.appendChild(makeSong(0, {{2, 3}, {150, 1}, {4, 1}}, {}), nullptr);
    juce::StringArray notes;
    auto converted = convertSongs(songs, notes, 90.0);
    // Each play is one token, so step (2, 3) becomes 2, 2, 2; reference 150 is dropped and 202
    // ends the list. With no tempo on the steps, the 90.0 argument fills header byte 0.
    EXPECT_EQ(converted[0].tokens, (std::vector<uint8_t>{2, 2, 2, 4, 202}));
    EXPECT_EQ(converted[0].header[0], 90);
    EXPECT_EQ(notes.joinIntoString("|"), "Repeats exp: 1|Steps dropped: 1");

    juce::ValueTree tempos(ids::songs);
    // Halves go to the even neighbour: 90.5 gives 90 and 91.5 gives 92.
    for (double bpm : {300.0, 20.0, 90.5, 91.5})
        tempos.appendChild(makeSong(tempos.getNumChildren(), {{0, 1}}, bpm), nullptr);
    tempos.appendChild(juce::ValueTree(ids::song), nullptr);
    notes.clear();
    converted = convertSongs(tempos, notes, 90.0);
    EXPECT_EQ(converted[0].header[0], 240);
    EXPECT_EQ(converted[1].header[0], 40);
    EXPECT_EQ(converted[2].header[0], 90);
    EXPECT_EQ(converted[3].header[0], 92);
    EXPECT_EQ(converted[4].tokens, (std::vector<uint8_t>{202}));
    EXPECT_EQ(notes.joinIntoString("|"), "Tempo clamped: 2");
}

TEST(Sp12SequenceExport, MixesBecomeBytesPerSlot)
{
    auto makeMix = [](std::vector<std::tuple<int, double, int>> pads) {
        juce::ValueTree mix(ids::mix);
        for (auto [pad, volume, group] : pads)
        {
            juce::ValueTree padMix(ids::padMix);
            padMix.setProperty(ids::index, pad, nullptr);
            padMix.setProperty(ids::volume, volume, nullptr);
            padMix.setProperty(ids::mixGroup, group, nullptr);
            mix.appendChild(padMix, nullptr);
        }
        return mix;
    };
    const auto one = convertMix(makeMix({{0, 1.0, 3}, {1, 0.5, 0}, {2, 1.0, 12}}));
    // The low three bits hold the group less one and the bits above them the attenuation: group 3
    // at full volume is 0 * 8 + 2. Group 0 becomes 0, and group 12 is held at 7.
    EXPECT_EQ(one.bytes[24], 0x02);
    EXPECT_EQ(one.bytes[25], 0x10);
    EXPECT_EQ(one.bytes[26], 0x07);
    EXPECT_EQ(one.unsetSlots, 29);

    juce::ValueTree mixes(ids::mixes);
    // The first mix has no pads and the ninth does not fit. Defaults are thus 32 slots for the
    // empty mix plus 31 for each of the seven others kept, 249 in all.
    for (int i = 0; i < 9; ++i)
        mixes.appendChild(i == 0 ? juce::ValueTree(ids::mix) : makeMix({{0, 0.5, 3}}), nullptr);
    juce::StringArray notes;
    const auto table = convertMixes(mixes, notes);
    EXPECT_EQ(table[32 + 24], 0x12);
    EXPECT_EQ(notes.joinIntoString("|"), "Mixes dropped: 1|Mix pad dflt: " + juce::String(32 + 7 * 31) + "|Empty mix lost: 1");
}
} // namespace
} // namespace ovra::disk
