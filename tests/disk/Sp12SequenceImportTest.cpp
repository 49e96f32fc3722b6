/*
 * Fills a SequenceRegion by hand and checks the trees that the segment, song and mix importers
 * append to an empty parent. Events and mixes also depend on the list of loaded sounds, which
 * supplies levels, base pitches and the set of slots worth importing. What cannot be carried over
 * is reported in the notes, and comparing the joined text fixes both wording and order.
 */
#include "disk/DiskTestSupport.h"
#include "disk/Sp12SequenceImport.h"
#include "disk/Sp12Slots.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace ovra::disk
{
namespace
{
Sp12Segment hardwareSegment(int index, int beats, int clicks, std::vector<Sp12Event> events = {})
{
    Sp12Segment s;
    s.index = index;
    s.beatsPerMeasure = beats;
    s.totalClicks = clicks;
    s.events = std::move(events);
    return s;
}

std::vector<Sp12Sound> soundsIn(std::initializer_list<int> slots, int mixLevel = 0, bool decay = false)
{
    std::vector<Sp12Sound> sounds;
    for (int slot : slots)
    {
        auto sound = test::makeSound(slot, 10, 0, 4);
        sound.mixLevel = mixLevel;
        sound.decayMode = decay;
        // A stored tuning of 18 comes back as a captured base pitch of 2, so 16 is the neutral
        // value.
        sound.tuneDecay = decay ? 12 : 18;
        sounds.push_back(sound);
    }
    return sounds;
}

TEST(Sp12SequenceImport, SegmentLengthsAndSettings)
{
    SequenceRegion region;
    // Zero beats are read as 4/4, which makes a bar 4 * 24 = 96 clicks: 192 clicks are 2 bars, and
    // 200 round up to 3. A segment of 0 clicks still gets one bar and is not counted as rounded.
    // Index 120 is refused, leaving four.
    region.segments = {hardwareSegment(0, 0, 192), hardwareSegment(1, 0, 200), hardwareSegment(2, 0, 0),
                       hardwareSegment(3, 3, 72), hardwareSegment(120, 4, 96)};
    region.segments[1].swingCode = 3;
    // Code 9 has no swing of its own and falls back to 50, yet it counts as unpinned along with
    // code 3.
    region.segments[2].swingCode = 9;
    region.segments[3].quantizeCode = 2;
    juce::ValueTree sequencer(ids::sequencer);
    juce::StringArray notes;
    importSp12Segments(region, sequencer, notes, nullptr);
    const auto segments = sequencer.getChildWithName(ids::segments);
    ASSERT_EQ(segments.getNumChildren(), 4);
    EXPECT_EQ(segments.getChild(0)[ids::timeSignature].toString(), "4/4");
    EXPECT_EQ(static_cast<int>(segments.getChild(0)[ids::lengthBars]), 2);
    EXPECT_EQ(static_cast<int>(segments.getChild(1)[ids::lengthBars]), 3);
    EXPECT_EQ(static_cast<double>(segments.getChild(1)[ids::swing]), 63.0);
    EXPECT_EQ(static_cast<double>(segments.getChild(2)[ids::swing]), 50.0);
    EXPECT_EQ(static_cast<int>(segments.getChild(2)[ids::lengthBars]), 1);
    EXPECT_EQ(segments.getChild(3)[ids::timeSignature].toString(), "3/4");
    EXPECT_EQ(static_cast<int>(segments.getChild(3)[ids::lengthBars]), 1);
    EXPECT_EQ(notes.joinIntoString("|"), "Dropped segment 120: out of range|Lengths rounded: 1|Swing unpinned: 2|"
                                         "Quantize dropped: 1");
}

TEST(Sp12SequenceImport, EventsTakeLevelsAndPitchesFromTheirSounds)
{
    SequenceRegion region;
    // The fields are click, slot, half-step flag and detail. Click 6 becomes tick 6 * 40 = 240,
    // and the event stays first although later entries have click 0, so list order is kept. Detail
    // 0x0F is -1 and 0x17 is +7, both at full level, while 0xF3 holds a level and +3 together.
    region.segments = {hardwareSegment(0, 4, 96,
                                       {{6, 24, true, std::nullopt},
                                        {0, 7, false, uint8_t{0x0F}},
                                        {0, 0, false, uint8_t{0x17}},
                                        {0, 0, false, uint8_t{0xF3}},
                                        {0, 0, false, uint8_t{0x23}},
                                        {0, 15, true, std::nullopt}}),
                       hardwareSegment(1, 4, 96, {{0, 9, false, std::nullopt}, {0, 9, false, std::nullopt}})};
    auto sounds = soundsIn({24, 0, 7, 3});
    auto quiet = test::makeSound(15, 10, 0, 4);
    // At mix level 15 the half step on this slot's event brings the velocity down to 0, yet the
    // event is still imported.
    quiet.mixLevel = 15;
    sounds.push_back(quiet);
    juce::ValueTree sequencer(ids::sequencer);
    juce::StringArray notes;
    importSp12Segments(region, sequencer, notes, &sounds);
    const auto events = sequencer.getChildWithName(ids::segments).getChild(0).getChildWithName(ids::events);
    ASSERT_EQ(events.getNumChildren(), 6);
    auto at = [&](int i, const juce::Identifier& id) { return static_cast<double>(events.getChild(i)[id]); };
    EXPECT_EQ(at(0, ids::tick), 240.0);
    EXPECT_EQ(at(0, ids::eventPad), 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(at(0, ids::velocity)), 220.0f / 255.0f);
    EXPECT_EQ(at(0, ids::capturedBasePitch), 2.0);
    EXPECT_EQ(at(1, ids::eventPad), 31.0);
    EXPECT_EQ(at(1, ids::pitchOffset), -1.0);
    EXPECT_EQ(at(1, ids::velocity), 1.0);
    EXPECT_EQ(at(2, ids::pitchOffset), 7.0);
    EXPECT_EQ(at(3, ids::pitchOffset), 3.0);
    EXPECT_EQ(at(3, ids::velocity), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(at(4, ids::velocity)), 5.0f / 255.0f);
    EXPECT_EQ(at(5, ids::velocity), 0.0);
    const auto second = sequencer.getChildWithName(ids::segments).getChild(1).getChildWithName(ids::events);
    // Slot 9 has no sound, so there is no base pitch to capture.
    EXPECT_FALSE(second.getChild(0).hasProperty(ids::capturedBasePitch));
    // Event ids run on across segments: six in the first, so the second event here is number 8.
    EXPECT_EQ(static_cast<int>(second.getChild(1)[ids::eventId]), 8);
    EXPECT_TRUE(notes.isEmpty());
}

TEST(Sp12SequenceImport, DecayModeMovesAreNotedOncePerSlot)
{
    SequenceRegion region;
    // Slot 1 has two moves but gets one note. Slots 1 and 2 are pads 25 and 26, hence the names D2
    // and D3. The moves do not turn into pitch offsets.
    region.segments = {hardwareSegment(0, 4, 96, {{0, 1, false, uint8_t{0x13}}, {1, 1, false, uint8_t{0x14}},
                                                  {2, 2, false, uint8_t{0x13}}})};
    const auto sounds = soundsIn({1, 2}, 0, true);
    juce::ValueTree sequencer(ids::sequencer);
    juce::StringArray notes;
    importSp12Segments(region, sequencer, notes, &sounds);
    EXPECT_EQ(notes.joinIntoString("|"), "Pad D2: per-event decay moves dropped (no Ovra home)|"
                                         "Pad D3: per-event decay moves dropped (no Ovra home)");
    const auto event = sequencer.getChildWithName(ids::segments).getChild(0).getChildWithName(ids::events).getChild(0);
    EXPECT_EQ(static_cast<double>(event[ids::pitchOffset]), 0.0);
    EXPECT_FALSE(event.hasProperty(ids::capturedBasePitch));
}

TEST(Sp12SequenceImport, SongsPlayTheirSegmentsOnce)
{
    SequenceRegion region;
    region.segments = {hardwareSegment(0, 4, 96), hardwareSegment(1, 4, 96)};
    auto song = [](int index, std::vector<uint8_t> tokens, uint8_t tempo) {
        Sp12Song s;
        s.index = index;
        s.header[0] = tempo;
        s.tokens = std::move(tokens);
        return s;
    };
    // In song 1, segment 5 does not exist and its step is skipped. In song 2, 230 takes the
    // following 7 with it, as no note about an empty segment 7 appears, whereas 200 stands alone
    // and the 0 after it is a step. Reading stops at 221, so the last 3 is not looked at.
    region.songs = {song(0, {0, 1, 202}, 20), song(1, {0, 5, 1}, 120), song(2, {230, 7, 200, 0, 221, 3}, 92),
                    song(150, {0, 202}, 90)};
    juce::ValueTree songs(ids::songs);
    juce::StringArray notes;
    const auto tempo = importSp12Songs(region, songs, notes);
    ASSERT_TRUE(tempo.has_value());
    // The returned tempo is that of the first song, with 20 raised to 30; the steps carry the same
    // raised value.
    EXPECT_EQ(*tempo, 30.0);
    ASSERT_EQ(songs.getNumChildren(), 3);
    const auto first = songs.getChild(0).getChildWithName(ids::steps);
    EXPECT_EQ(first.getNumChildren(), 2);
    EXPECT_EQ(static_cast<double>(first.getChild(0)[ids::bpmOverride]), 30.0);
    // Step ids also run on across songs: two steps in each of the first two songs make this one
    // number 5.
    EXPECT_EQ(static_cast<int>(songs.getChild(2).getChildWithName(ids::steps).getChild(0)[ids::stepId]), 5);
    EXPECT_EQ(notes.joinIntoString("|"),
              "Song 0: terminator 202 loop/stop unpinned - imported as play-once|"
              "Song 1: step -> empty segment 5 skipped|Song 1: no terminator - truncated|"
              "Skipped song token 230: unpinned opcode|Skipped song token 200: unpinned opcode|"
              "Song 2: terminator 221 loop/stop unpinned - imported as play-once|Dropped song 150: out of range");
}

TEST(Sp12SequenceImport, MixesCoverTheLoadedSlots)
{
    SequenceRegion region;
    // A row of 32 bytes counts as blank when it is 0x78 or 0x7A throughout. One differing byte is
    // enough to keep the third row, even though slot 3 has no sound loaded.
    std::fill_n(region.mixTable.begin(), 32, uint8_t{0x78});            // blank
    std::fill_n(region.mixTable.begin() + 32, 32, uint8_t{0x7A});       // blank
    std::fill_n(region.mixTable.begin() + 64, 32, uint8_t{0x78});       // not blank: one 0x79
    region.mixTable[64 + 3] = 0x79;
    // 0x0B is 1 * 8 + 3: the low three bits give output 3 + 1 = 4 and the bits above them level 1,
    // which becomes 189/255.
    region.mixTable[96 + 0] = 0x0B;                                     // level 1, output 4
    // Slot 9 holds no sound, so this byte raises no select note; the same value on loaded slot 5
    // in the next row does.
    region.mixTable[96 + 9] = 0x80;                                     // empty slot
    region.mixTable[128 + 5] = 0x80;
    const auto sounds = soundsIn({0, 5});
    juce::ValueTree mixes(ids::mixes);
    juce::StringArray notes;
    importSp12Mixes(region, mixes, notes, &sounds);
    ASSERT_EQ(mixes.getNumChildren(), 3);
    // Numbering skips blank rows, so the row at offset 64 becomes mix 1.
    EXPECT_EQ(mixes.getChild(0)[ids::mixName].toString(), "SP MIX 1");
    EXPECT_EQ(static_cast<int>(mixes.getChild(0)[ids::mixId]), 1);
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(mixes.getChild(m).getNumChildren(), 2);
    const auto loud = mixes.getChild(1).getChild(0);
    EXPECT_EQ(static_cast<int>(loud[ids::index]), 24);
    EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(loud[ids::volume])), 189.0f / 255.0f);
    EXPECT_EQ(static_cast<int>(loud[ids::mixGroup]), 4);
    EXPECT_EQ(static_cast<double>(mixes.getChild(1).getChild(1)[ids::volume]), 1.0);
    EXPECT_EQ(notes.joinIntoString("|"), "Mix 1: levels hardware-unverified|Mix 2: levels hardware-unverified|"
                                         "Mix 3: levels hardware-unverified (pitch/decay select present)|"
                                         "Blank SP mixes skipped: 2");

    juce::ValueTree none(ids::mixes);
    notes.clear();
    // An empty list, unlike the null pointer passed for segments above, says that no pads are
    // loaded, so even a row with content is skipped.
    const std::vector<Sp12Sound> noSounds;
    importSp12Mixes(region, none, notes, &noSounds);
    EXPECT_EQ(none.getNumChildren(), 0);
    EXPECT_EQ(notes[0], "Mix 1: no loaded pads - skipped");
}
} // namespace
} // namespace ovra::disk
