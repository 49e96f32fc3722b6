/*
 * Follows a project on its way to a disk: the planner turns pads, segments, songs and mixes into
 * an image with a report, and the payload and HFE builders write that image out. Losses the export
 * can live with become notes, while anything that cannot be stored becomes an error and leaves the
 * image not ready. Reports are compared as one joined string, so the order of the notes counts as
 * well. The last tests check the bundled band of system tracks and its use in HFE images.
 */
#include "disk/DiskImageBuilders.h"
#include "disk/DiskProjects.h"
#include "disk/HfeCodec.h"
#include "disk/Sp12ExportPlan.h"
#include "disk/Sp12Import.h"
#include "disk/SpModeBudget.h"
#include "dsp/StockKit.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstring>

namespace ovra::disk
{
namespace
{
using test::bytesOf;

// The pointer refers into the plan and is valid only while that plan lives. A null result means
// that no sound was exported to the slot.
const Sp12Sound* soundInSlot(const Sp12ExportPlan& plan, int slot)
{
    for (const auto& sound : plan.image.sounds)
        if (sound.slot == slot)
            return &sound;
    return nullptr;
}

TEST(Sp12Export, EmptyProjectExportsAnEmptyDisk)
{
    const auto bundle = test::emptyBundle();
    const auto plan = planSp12Export(bundle, false);
    EXPECT_TRUE(plan.imageReady);
    EXPECT_TRUE(plan.image.sounds.empty());
    EXPECT_TRUE(plan.report.notes.isEmpty());
    EXPECT_EQ(plan.report.noteCount, 0);

    juce::MemoryBlock payload;
    project::Sp12ExportReport report;
    ASSERT_TRUE(buildSp12Payload(bundle, payload, nullptr, &report, false).ok);
    ASSERT_EQ(payload.getSize(), sp12PayloadSize);
    // The region follows the 16 header bytes and starts with the two free addresses of an empty
    // layout, 0x7194 and 0xFFFF.
    const uint8_t start[] = {0x94, 0x71, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(bytesOf(payload) + 16, start, 4), 0);
}

TEST(Sp12Export, PlannerReportsWhatTheMachineCannotHold)
{
    auto bundle = test::emptyBundle();
    auto& state = bundle.state;
    // Each of the following edits adds one feature the disk has no room for, so that each yields
    // its own note.
    test::addPadAudio(bundle, 0, test::tone(1'000, 2));
    test::padOf(state, 3).appendChild(juce::ValueTree(ids::padInstrument), nullptr);
    juce::ValueTree master(ids::masterEffects);
    // Two slots still give a single "Effects lost", as this note carries no count.
    master.appendChild(juce::ValueTree(ids::effectSlot), nullptr);
    master.appendChild(juce::ValueTree(ids::effectSlot), nullptr);
    state.appendChild(master, nullptr);
    juce::ValueTree strip(ids::groups);
    strip.setProperty(ids::stripEqHi, 0.5, nullptr);
    state.appendChild(strip, nullptr);
    juce::ValueTree multi(ids::multiMode);
    multi.setProperty(ids::multiActiveMode, 2, nullptr);
    state.getChildWithName(ids::pads).getChild(1).appendChild(multi, nullptr);
    // Eight mixes fit, so the ninth is dropped. Each kept mix sets one pad of 32 and leaves 31 at
    // their defaults, and 8 * 31 = 248.
    for (int m = 0; m < 9; ++m)
        test::addMix(state, {{0, 1.0, 2}});

    const auto report = summarizeSp12Export(bundle, false);
    EXPECT_TRUE(report.errors.isEmpty());
    EXPECT_EQ(report.notes.joinIntoString("|"),
              "Mixes dropped: 1|Mix pad dflt: 248|Inst pads skip: 1|Stereo summed: 1|Effects lost|EQ-comp lost|"
              "Multi-Mode flat");
    EXPECT_EQ(report.noteCount, report.notes.size());
}

TEST(Sp12Export, KitThatDoesNotFitTheOriginalDisk)
{
    auto bundle = test::emptyBundle();
    // The gain differs from pad to pad, so the five buffers have different content. Each pads to
    // 60'010 samples and needs a segment of its own, one more than the original disk offers.
    for (int pad = 0; pad < 5; ++pad)
        test::addPadAudio(bundle, pad, test::tone(60'000, 1, 0.1f * static_cast<float>(pad + 1)));
    const auto original = planSp12Export(bundle, false);
    EXPECT_FALSE(original.imageReady);
    EXPECT_EQ(original.report.errors.joinIntoString("|"), "Kit over disk space");
    EXPECT_EQ(original.report.lcdPrompts.joinIntoString("|"), "KIT OVER DISK SPACE");
    juce::MemoryBlock out("keep", 4);
    // The builder passes on the planner's error and leaves the output block alone.
    EXPECT_EQ(buildSp12Payload(bundle, out, nullptr, nullptr, false).message, "Kit over disk space");
    EXPECT_EQ(out.toString(), "keep");

    const auto reissue = planSp12Export(bundle, true);
    ASSERT_TRUE(reissue.imageReady);
    std::set<int> segments;
    for (const auto& sound : reissue.image.sounds)
        segments.insert(*sound.segment);
    // A ready plan has a segment assigned to each sound, which the dereference above depends on.
    EXPECT_EQ(segments.size(), 5u);
    EXPECT_TRUE(buildSp12Payload(bundle, out, nullptr, nullptr, true).ok);
}

TEST(Sp12Export, TooLongPadIsAnErrorAndEverythingElseIsStillReported)
{
    auto bundle = test::emptyBundle();
    // 70'000 samples exceed the 65'534 one sound may have. The stereo pad after it must still be
    // noted, so that the user sees all findings in one pass.
    test::addPadAudio(bundle, 0, test::tone(70'000));
    test::addPadAudio(bundle, 1, test::tone(100, 2));
    const auto plan = planSp12Export(bundle, false);
    EXPECT_FALSE(plan.imageReady);
    EXPECT_EQ(plan.report.errors.joinIntoString("|"), "Pad A1 too long");
    EXPECT_EQ(plan.report.lcdPrompts.joinIntoString("|"), "TRUNCATE PAD A1");
    EXPECT_EQ(plan.report.notes.joinIntoString("|"), "Stereo summed: 1");
}

TEST(Sp12Export, PadsConvertToTwelveBitSounds)
{
    auto bundle = test::emptyBundle();
    auto& state = bundle.state;
    auto words = std::make_shared<project::AudioBufferF>(1, 8);
    // Covers both ends of the range, silence, a value that is not a number, and one beyond full
    // scale.
    const float values[] = {1.0f, -1.0f, 0.0f, std::nanf(""), 2.0f, 0.5f, -0.25f, 0.0f};
    for (int i = 0; i < 8; ++i)
        words->setSample(0, i, values[i]);
    test::addPadAudio(bundle, 0, words);
    auto a1 = test::padOf(state, 0);
    // Tune and decay share one field in a sound. As this pad has a pitch, its decay is the part
    // that gets dropped.
    a1.setProperty(ids::pitch, 2.4, nullptr);
    a1.setProperty(ids::decayTime, 20, nullptr);
    a1.setProperty(ids::volume, 0.6, nullptr);
    a1.setProperty(ids::channelAssignment, 12, nullptr);
    a1.setProperty(ids::padName, "  Kick\x01 drum ", nullptr);

    auto opposite = test::tone(1'000, 2);
    // The second channel becomes the first one inverted, so the sum of both is silence.
    opposite->copyFrom(1, 0, *opposite, 0, 0, 1'000);
    opposite->applyGain(1, 0, 1'000, -1.0f);
    test::addPadAudio(bundle, 1, opposite);
    auto a2 = test::padOf(state, 1);
    // The points are given in reverse. The export sorts them and keeps samples 250 to 500 of
    // 1'000. The loop point at 300 then lies 50 samples into the result.
    a2.setProperty(ids::startPoint, 0.5, nullptr);
    a2.setProperty(ids::endPoint, 0.25, nullptr);
    a2.setProperty(ids::loopPoint, 0.3, nullptr);
    a2.setProperty(ids::volume, 0.0, nullptr);
    a2.setProperty(ids::decayTime, 20, nullptr);

    // 44'100 samples at 44'100 Hz last one second, which is 26'040 samples at the machine's rate.
    test::addPadAudio(bundle, 2, test::tone(44'100), 0.0, "stock:Kick1.wav");
    bundle.pads.back().sourceRate = 44'100.0;
    // One second again, so conversion alone would give 26'040 samples. The clean pitch of 12 is an
    // octave up and halves that to 13'020.
    test::addPadAudio(bundle, 3, test::tone(13'020), 13'020.0);
    test::padOf(state, 3).setProperty(ids::turntableCleanPitch, 12.0, nullptr);
    // Three samples are too few for a sound, so this pad is skipped and slot 28 stays empty.
    test::addPadAudio(bundle, 4, test::tone(3));

    const auto plan = planSp12Export(bundle, false);
    ASSERT_TRUE(plan.imageReady) << plan.report.errors.joinIntoString("|");
    // The first pads go to slots 24 and up, in pad order.
    const auto* kick = soundInSlot(plan, 24);
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->name, "Kick d");
    // Samples become 12-bit words in the upper bits, with silence at 0x8000. 0.5 gives 2'048 +
    // 1'024 = 0xC00, stored as 0xC000. Full scale and 2.0 both stop at 0xFFF0, and the value that
    // is not a number becomes silence.
    EXPECT_EQ(*kick->samples, (Sp12SampleWords{0xFFF0, 0x0000, 0x8000, 0x8000, 0xFFF0, 0xC000, 0x6000, 0x8000}));
    EXPECT_EQ(kick->tuneDecay, 18);
    EXPECT_FALSE(kick->decayMode);
    // Levels run the other way round from volume: the pad at volume 0 gets 15, this one at 0.6
    // gets 2.
    EXPECT_EQ(kick->mixLevel, 2);
    EXPECT_EQ(kick->channel, 7);

    const auto* trimmed = soundInSlot(plan, 25);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->sampleCount(), 250);
    EXPECT_EQ((*trimmed->samples)[10], 0x8000); // opposite channels cancel
    // Without a pitch the shared field is free for the decay, and the mode flag tells which of the
    // two it holds.
    EXPECT_TRUE(trimmed->decayMode);
    EXPECT_EQ(trimmed->tuneDecay, 20);
    EXPECT_EQ(trimmed->mixLevel, 15);
    EXPECT_TRUE(trimmed->hasLoop);
    EXPECT_EQ(trimmed->loopStart, 50);
    EXPECT_EQ(trimmed->loopEnd, 250);
    EXPECT_EQ(trimmed->name, "take"); // from the entry's source file name

    const auto* downsampled = soundInSlot(plan, 26);
    ASSERT_NE(downsampled, nullptr);
    EXPECT_EQ(downsampled->sampleCount(), 26'040);
    EXPECT_EQ(downsampled->name, ovra::stockDisplayName("stock:Kick1.wav").substring(0, 6).trimEnd());
    const auto* doubled = soundInSlot(plan, 27);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->sampleCount(), 13'020);
    EXPECT_EQ(soundInSlot(plan, 28), nullptr);

    EXPECT_EQ(plan.report.notes.joinIntoString("|"), "Cents rounded: 1|Stereo summed: 1|Stereo cancels: 1|"
                                                     "Decay dropped: 1|Channels clamped: 1|Level provis: 1|"
                                                     "Tiny pads skip: 1");
}

// The known fault: a fresh layout past the reader's limits must not be reported as written.
TEST(Sp12Export, SequenceTheMachineWouldNotReadBackIsTooLarge)
{
    auto bundle = test::emptyBundle();
    test::addPadAudio(bundle, 0, test::tone(100));
    auto segment = test::addSegment(bundle.state, 0);
    // A ValueTree is a handle to shared data, so events added or removed through it change the
    // bundle itself.
    auto events = segment.getChildWithName(ids::events);
    for (int i = 0; i < 257; ++i)
        test::addEvent(events, 0, 0);
    const auto crowded = planSp12Export(bundle, false);
    EXPECT_FALSE(crowded.imageReady);
    EXPECT_EQ(crowded.report.errors.joinIntoString("|"), "Sequence too large");
    EXPECT_EQ(crowded.report.lcdPrompts.joinIntoString("|"), "TOO MANY EVENTS/SONGS");
    // The budget shown to the user has to reach the same verdict as the planner, so both are asked
    // about each state.
    const auto lengthOf = [](int) { return SpModeBudget::PadLengthInfo{100, 26'040.0}; };
    EXPECT_FALSE(SpModeBudget::measureSequenceRegion(bundle.state, lengthOf, 90.0).fits);

    // One event fewer gives 256 on the click, the most the reader accepts.
    events.removeChild(0, nullptr);
    EXPECT_TRUE(planSp12Export(bundle, false).imageReady);
    EXPECT_TRUE(SpModeBudget::measureSequenceRegion(bundle.state, lengthOf, 90.0).fits);

    // A song of 600 tokens: written, but dropped when read back.
    test::addSong(bundle.state, 0, {{0, 200}, {0, 200}, {0, 200}});
    const auto songs = planSp12Export(bundle, false);
    EXPECT_EQ(songs.report.errors.joinIntoString("|"), "Sequence too large");
    EXPECT_FALSE(SpModeBudget::measureSequenceRegion(bundle.state, lengthOf, 90.0).fits);
    juce::MemoryBlock out;
    EXPECT_EQ(buildSp12Payload(bundle, out, nullptr, nullptr, false).message, "Sequence too large");
}

TEST(Sp12Export, OnlySegmentsWithEventsAreWritten)
{
    auto bundle = test::emptyBundle();
    test::addPadAudio(bundle, 0, test::tone(100));
    // This segment stays without events. It is left out, and the used one keeps its index 1
    // instead of moving up.
    test::addSegment(bundle.state, 0);
    auto used = test::addSegment(bundle.state, 1);
    auto events = used.getChildWithName(ids::events);
    test::addEvent(events, 0, 0);
    const auto plan = planSp12Export(bundle, false);
    ASSERT_TRUE(plan.imageReady);
    SequenceRegion region;
    ASSERT_TRUE(readSequenceRegion(plan.image.sequenceRegion, region, nullptr).ok);
    ASSERT_EQ(region.segments.size(), 1u);
    EXPECT_EQ(region.segments[0].index, 1);
}

TEST(Sp12Export, DamagedOriginIsDroppedWithANote)
{
    auto bundle = test::emptyBundle();
    // 100 bytes cannot be a payload. The export then falls back to a fresh layout rather than
    // failing.
    bundle.sp12Original = juce::MemoryBlock(100, true);
    const auto plan = planSp12Export(bundle, false);
    EXPECT_TRUE(plan.imageReady);
    EXPECT_EQ(plan.report.notes[0], "Origin lost - fresh");
}

TEST(Sp12Export, OsBandTemplateIsOurEmptyBand)
{
    int size = 0;
    const char* band = BinaryData::getNamedResource("Sp1200OsBand_bin", size);
    ASSERT_NE(band, nullptr);
    // 18 track blocks of 31'744 bytes: tracks 0 to 5, then tracks 68 to 79.
    ASSERT_EQ(size, 571'392);
    EXPECT_EQ(band, BinaryData::Sp1200OsBand_bin);

    juce::MemoryBlock image;
    ASSERT_TRUE(encodeHfe(test::randomPayload(5), image).ok);
    // Blocks 6 to 17 map to tracks 68 to 79, hence the 62. They must equal what the encoder writes
    // there, and a random payload shows up any payload data that would end up in these tracks.
    for (int block = 6; block < 18; ++block)
    {
        const int track = 62 + block;
        EXPECT_EQ(std::memcmp(band + block * hfeTrackBlockBytes, bytesOf(image) + 1'024 + track * hfeTrackBlockBytes,
                              static_cast<size_t>(hfeTrackBlockBytes)),
                  0)
            << "track " << track;
    }
    // Each side of tracks 0-5 decodes with a good data CRC.
    std::vector<uint8_t> whole(hfeImageSize, 0);
    // Only the track data is put in place, at the spot of track 0. There is no header or table, so
    // the entry for each side is built by hand below.
    std::memcpy(whole.data() + 1'024, band, 6 * static_cast<size_t>(hfeTrackBlockBytes));
    for (int side = 0; side < 12; ++side)
    {
        uint8_t data[3'584];
        // The decoder counts problems here and can still report success, so the counters must be
        // checked as well.
        int badCrc = 0;
        int missingId = 0;
        const HfeTrackEntry entry{1'024 + static_cast<size_t>(side / 2) * hfeTrackBlockBytes, 31'250};
        ASSERT_TRUE(decodeFmSide(whole.data(), whole.size(), entry, side, data, badCrc, missingId).ok);
        EXPECT_EQ(badCrc, 0);
        EXPECT_EQ(missingId, 0);
    }
}

TEST(Sp12Export, HfeWithoutAnImportedImageTakesTheTemplateBand)
{
    auto bundle = test::emptyBundle();
    test::addPadAudio(bundle, 0, test::tone(500));
    juce::MemoryBlock image;
    project::Sp12ExportReport report;
    ASSERT_TRUE(buildHfeImage(bundle, image, nullptr, &report).ok);
    EXPECT_EQ(report.notes.joinIntoString("|"), "OS band: template");
    EXPECT_EQ(report.noteCount, 1);
    // The separate band report must agree with what the build has just noted.
    EXPECT_EQ(osBandReport(bundle).notes.joinIntoString("|"), "OS band: template");
    EXPECT_EQ(std::memcmp(bytesOf(image) + 1'024, BinaryData::Sp1200OsBand_bin, 6 * hfeTrackBlockBytes), 0);

    juce::MemoryBlock payload;
    ASSERT_TRUE(buildSp12Payload(bundle, payload, nullptr, nullptr, false).ok);
    juce::MemoryBlock decoded;
    ASSERT_TRUE(decodeHfe(image, decoded, nullptr).ok);
    // A disk does not carry the end words of segments 2-5 nor their memory.
    std::memset(bytesOf(payload) + 37'136, 0, 4);
    std::memset(bytesOf(payload) + 37'460, 0, 4);
    std::memset(bytesOf(payload) + sp12SampleMemoryOffset + 2 * sp12SegmentBytes, 0, 4 * sp12SegmentBytes);
    EXPECT_TRUE(decoded == payload);
}
} // namespace
} // namespace ovra::disk
