/*
 * Sends one small project out to disk form and back, then checks what an export keeps once an
 * imported disk has been changed. sampleProject supplies the material, buildSp12Payload or
 * buildHfeImage writes it, an import call reads it, and expectSameProject compares the two within
 * the precision of the format. The later tests import first and edit the state tree before they
 * call planSp12Export, since the result depends on how far the project still matches the disk it
 * came from.
 */
#include "disk/DiskImageBuilders.h"
#include "disk/DiskProjects.h"
#include "disk/HfeCodec.h"
#include "disk/Sp12ExportPlan.h"
#include "disk/Sp12Import.h"
#include "disk/Sp12Slots.h"
#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ovra::disk
{
namespace
{
using test::bytesOf;

// Four pads (one looped, one in decay mode), two segments, a song with a repeated step, a mix.
project::ProjectBundle sampleProject()
{
    auto bundle = test::emptyBundle();
    auto& state = bundle.state;
    // Pads are numbered bank * 8 + pad, so 0 and 1 are in bank 0, 8 is the first of bank 1 and 31
    // the last of bank 3. Each one carries a different case: loop, decay, pitch with volume,
    // channel.
    test::addPadAudio(bundle, 0, test::tone(4'000, 1, 0.7f));
    test::addPadAudio(bundle, 1, test::tone(3'001, 1, -0.4f));
    test::addPadAudio(bundle, 8, test::tone(2'000, 1, 0.9f));
    test::addPadAudio(bundle, 31, test::tone(1'500, 1, 0.3f));
    auto a1 = test::padOf(state, 0);
    a1.setProperty(ids::padName, "KICK", nullptr);
    a1.setProperty(ids::loopPoint, 0.25, nullptr);
    auto a2 = test::padOf(state, 1);
    a2.setProperty(ids::padName, "HAT", nullptr);
    a2.setProperty(ids::decayTime, 12, nullptr);
    auto b1 = test::padOf(state, 8);
    b1.setProperty(ids::pitch, 3.0, nullptr);
    b1.setProperty(ids::volume, 0.55, nullptr);
    test::padOf(state, 31).setProperty(ids::channelAssignment, 4, nullptr);

    auto first = test::addSegment(state, 0);
    auto events = first.getChildWithName(ids::events);
    test::addEvent(events, 0, 0);
    test::addEvent(events, 1, 480, 0.5);
    test::addEvent(events, 31, 1'200);
    auto second = test::addSegment(state, 1, 2);
    auto more = second.getChildWithName(ids::events);
    test::addEvent(more, 8, 960).setProperty(ids::pitchOffset, 2.0, nullptr);
    // Each pair is a segment and its repeat count, so this plays 0, 0, 1.
    test::addSong(state, 0, {{0, 2}, {1, 1}});
    test::addMix(state, {{0, 0.5, 2}, {8, 1.0, 1}});
    return bundle;
}

// Compares what the disk can hold, not the whole tree. An ASSERT that fails returns from this
// helper only, and the calling test goes on.
void expectSameProject(const project::ProjectBundle& exported, const project::ProjectBundle& imported)
{
    ASSERT_EQ(imported.pads.size(), exported.pads.size());
    for (const auto& entry : exported.pads)
    {
        // Matched by bank and pad, because imported entries come in slot order, which puts the
        // last bank first.
        const project::PadAudioEntry* back = nullptr;
        for (const auto& candidate : imported.pads)
            if (candidate.bank == entry.bank && candidate.pad == entry.pad)
                back = &candidate;
        ASSERT_NE(back, nullptr);
        const auto& original = *entry.ownedAudio;
        const auto& returned = *back->ownedAudio;
        ASSERT_EQ(returned.getNumSamples(), original.getNumSamples());
        for (int i = 0; i < original.getNumSamples(); ++i)
        {
            const float difference = returned.getSample(0, i) - original.getSample(0, i);
            // The window fits rounding to 16 bits, at most half a step either way, followed by
            // dropping the low four bits, which takes away up to 15 more: 1,007 comes back as 992.
            // The error therefore runs from -15.5 to +0.5 steps, and 1e-7 absorbs float error.
            ASSERT_LE(difference, 0.5f / 32'768.0f + 1e-7f);
            ASSERT_GE(difference, -15.5f / 32'768.0f - 1e-7f);
        }
        const int pad = entry.bank * 8 + entry.pad;
        const auto before = test::padOf(exported.state, pad);
        const auto after = test::padOf(imported.state, pad);
        // A pad without a volume counts as 1.0. Volumes return as the gain of the mix level they
        // were stored as, so the expectation runs the original through the same conversion.
        const float volume = before.hasProperty(ids::volume) ? static_cast<float>(static_cast<double>(before[ids::volume])) : 1.0f;
        EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(after[ids::volume])),
                        sp12LevelGain(2 * mixLevelForVolume(volume)));
    }
    EXPECT_EQ(test::padOf(imported.state, 0)[ids::padName].toString(), "KICK");
    EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(test::padOf(imported.state, 0)[ids::loopPoint])), 0.25f);
    EXPECT_EQ(static_cast<int>(test::padOf(imported.state, 1)[ids::decayTime]), 12);
    EXPECT_EQ(static_cast<double>(test::padOf(imported.state, 8)[ids::pitch]), 3.0);
    EXPECT_EQ(static_cast<int>(test::padOf(imported.state, 31)[ids::channelAssignment]), 4);

    const auto segments = imported.state.getChildWithName(ids::sequencer).getChildWithName(ids::segments);
    ASSERT_EQ(segments.getNumChildren(), 2);
    auto eventsOf = [](const juce::ValueTree& segment) {
        std::vector<std::pair<int, int>> list;
        const auto events = segment.getChildWithName(ids::events);
        for (int i = 0; i < events.getNumChildren(); ++i)
            list.emplace_back(static_cast<int>(events.getChild(i)[ids::eventPad]),
                              static_cast<int>(events.getChild(i)[ids::tick]));
        return list;
    };
    EXPECT_EQ(eventsOf(segments.getChild(0)), (std::vector<std::pair<int, int>>{{0, 0}, {1, 480}, {31, 1'200}}));
    EXPECT_EQ(eventsOf(segments.getChild(1)), (std::vector<std::pair<int, int>>{{8, 960}}));
    EXPECT_EQ(static_cast<double>(segments.getChild(1).getChildWithName(ids::events).getChild(0)[ids::pitchOffset]), 2.0);
    EXPECT_EQ(static_cast<int>(segments.getChild(1)[ids::lengthBars]), 2);

    const auto steps = imported.state.getChildWithName(ids::songs).getChild(0).getChildWithName(ids::steps);
    std::vector<int> order;
    for (int i = 0; i < steps.getNumChildren(); ++i)
        order.push_back(static_cast<int>(steps.getChild(i)[ids::segmentRef]));
    // The repeat count is not kept: two passes come back as two separate steps.
    EXPECT_EQ(order, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(static_cast<double>(imported.state.getChildWithName(ids::metadata)[ids::bpm]), 90.0);
    EXPECT_EQ(imported.state.getChildWithName(ids::mixes).getNumChildren(), 1);
}

TEST(Sp12RoundTrip, ThroughSp12AndHfeFiles)
{
    test::TempFolder folder;
    const auto project = sampleProject();

    juce::MemoryBlock payload;
    ASSERT_TRUE(buildSp12Payload(project, payload, nullptr, nullptr, false).ok);
    const auto sp12 = folder.file("kit.sp12");
    ASSERT_TRUE(sp12.replaceWithData(payload.getData(), payload.getSize()));
    project::ProjectBundle fromSp12;
    ASSERT_TRUE(importSp12Disk(sp12, fromSp12, nullptr, 1).ok);
    expectSameProject(project, fromSp12);
    test::writeFuzzSeed("ImportSp12Image", payload);
    test::writeFuzzSeed("ReadSoundDirectory", payload);

    juce::MemoryBlock image;
    // The same project through the floppy encoding, held to the same bounds.
    ASSERT_TRUE(buildHfeImage(project, image, nullptr, nullptr).ok);
    const auto hfe = folder.file("kit.hfe");
    ASSERT_TRUE(hfe.replaceWithData(image.getData(), image.getSize()));
    project::ProjectBundle fromHfe;
    juce::StringArray notes;
    ASSERT_TRUE(importHfeDisk(hfe, fromHfe, &notes).ok);
    expectSameProject(project, fromHfe);
    test::writeFuzzSeed("DecodeHfe", image);
}

TEST(Sp12RoundTrip, UnchangedImportExportsTheSameDisk)
{
    juce::MemoryBlock payload;
    ASSERT_TRUE(buildSp12Payload(sampleProject(), payload, nullptr, nullptr, false).ok);
    project::ProjectBundle imported;
    ASSERT_TRUE(importSp12Image(payload, imported, nullptr, 1).ok);

    const auto plan = planSp12Export(imported, false);
    ASSERT_TRUE(plan.imageReady);
    // A filled raw directory shows that the plan reuses the imported disk's own bytes; after an
    // edit it is empty.
    EXPECT_EQ(plan.image.rawDirectory.size(), sp12DirectorySize);
    EXPECT_TRUE(plan.report.notes.isEmpty()) << plan.report.notes.joinIntoString("|");
    juce::MemoryBlock again;
    ASSERT_TRUE(buildSp12Payload(imported, again, nullptr, nullptr, false).ok);
    EXPECT_TRUE(again == payload);

    // Through a floppy: the exported image is the imported file, byte for byte.
    juce::MemoryBlock image;
    ASSERT_TRUE(buildHfeImage(sampleProject(), image, nullptr, nullptr).ok);
    // The decode below still succeeds with these bytes overwritten; the pattern shows later
    // whether the band came from the imported image.
    std::memset(bytesOf(image) + 1'024, 0x5A, 256); // recognisable OS band content
    project::ProjectBundle fromHfe;
    juce::MemoryBlock decoded;
    ASSERT_TRUE(decodeHfe(image, decoded, nullptr).ok);
    ASSERT_TRUE(importSp12Image(decoded, fromHfe, nullptr, 0).ok);
    // importSp12Image sees just the decoded payload, so the floppy image is attached by hand, as
    // importHfeDisk does itself.
    fromHfe.hfeOriginal = image;
    juce::MemoryBlock exported;
    project::Sp12ExportReport report;
    ASSERT_TRUE(buildHfeImage(fromHfe, exported, nullptr, &report).ok);
    EXPECT_TRUE(exported == image);
    EXPECT_TRUE(report.notes.isEmpty());
    EXPECT_EQ(osBandReport(fromHfe).noteCount, 0);

    // One changed pad: converted afresh, everything placed again, the OS band carried over.
    test::padOf(fromHfe.state, 0).setProperty(ids::volume, 0.3, nullptr);
    const auto changed = planSp12Export(fromHfe, false);
    ASSERT_TRUE(changed.imageReady);
    EXPECT_TRUE(changed.image.rawDirectory.empty());
    ASSERT_TRUE(buildHfeImage(fromHfe, exported, nullptr, &report).ok);
    // The report was used before, so the exact text here and below needs buildHfeImage to clear
    // earlier notes.
    EXPECT_EQ(report.notes.joinIntoString("|"), "OS band carried");
    // 1,124 lies inside the 256 marked bytes from 1,024.
    EXPECT_EQ(bytesOf(exported)[1'024 + 100], 0x5A);
    EXPECT_FALSE(exported == image);

    // 100 zero bytes are no floppy image, so there is no band to carry; the template is used and
    // the export still succeeds.
    fromHfe.hfeOriginal = juce::MemoryBlock(100, true);
    ASSERT_TRUE(buildHfeImage(fromHfe, exported, nullptr, &report).ok);
    EXPECT_EQ(report.notes.joinIntoString("|"), "OS band: template");
}

TEST(Sp12RoundTrip, ChangedSegmentKeepsItsPlaceOrIsRepackedFresh)
{
    juce::MemoryBlock payload;
    ASSERT_TRUE(buildSp12Payload(sampleProject(), payload, nullptr, nullptr, false).ok);
    project::ProjectBundle imported;
    ASSERT_TRUE(importSp12Image(payload, imported, nullptr, 1).ok);
    SequenceRegion original;
    // The sequence region follows the 16-byte header and is 37,120 bytes long. Its pointers as
    // first written are the reference for the check below.
    ASSERT_TRUE(readSequenceRegion(std::vector<uint8_t>(bytesOf(payload) + 16, bytesOf(payload) + 16 + 37'120),
                                   original, nullptr)
                    .ok);

    // ValueTree handles refer to shared nodes, so edits through segments, moved and events change
    // imported.state itself.
    auto segments = imported.state.getChildWithName(ids::sequencer).getChildWithName(ids::segments);
    auto moved = segments.getChild(1).getChildWithName(ids::events).getChild(0);
    // The event merely moves from tick 960 to 1,000, so the segment needs no more room and keeps
    // its pointer.
    moved.setProperty(ids::tick, 1'000, nullptr);
    auto plan = planSp12Export(imported, false);
    ASSERT_TRUE(plan.imageReady);
    EXPECT_FALSE(plan.report.notes.contains("Seq repacked fresh"));
    SequenceRegion region;
    ASSERT_TRUE(readSequenceRegion(plan.image.sequenceRegion, region, nullptr).ok);
    EXPECT_EQ(region.segments[1].pointer, original.segments[1].pointer);
    // A click is 40 ticks: 1,000 / 40 = 25.
    EXPECT_EQ(region.segments[1].events[0].click, 25);

    auto events = segments.getChild(0).getChildWithName(ids::events);
    // Ticks 4,000 to 4,760, one click apart. Segment 0 held three events and outgrows its place,
    // so the plan lays the region out anew and says so.
    for (int i = 0; i < 20; ++i)
        test::addEvent(events, 0, 40 * (i + 100));
    plan = planSp12Export(imported, false);
    ASSERT_TRUE(plan.imageReady);
    EXPECT_TRUE(plan.report.notes.contains("Seq repacked fresh"));

    // A new segment forces the fresh layout outright.
    auto fresh = test::addSegment(imported.state, 12);
    auto freshEvents = fresh.getChildWithName(ids::events);
    test::addEvent(freshEvents, 0, 0);
    plan = planSp12Export(imported, false);
    ASSERT_TRUE(plan.imageReady);
    EXPECT_FALSE(plan.report.notes.contains("Seq repacked fresh"));
}

TEST(Sp12RoundTrip, DeletedMixClearsItsSlot)
{
    juce::MemoryBlock payload;
    ASSERT_TRUE(buildSp12Payload(sampleProject(), payload, nullptr, nullptr, false).ok);
    project::ProjectBundle imported;
    ASSERT_TRUE(importSp12Image(payload, imported, nullptr, 1).ok);
    // The project has just the one mix, so a single non-zero byte left in the table means that old
    // disk data came through.
    imported.state.getChildWithName(ids::mixes).removeAllChildren(nullptr);
    const auto plan = planSp12Export(imported, false);
    ASSERT_TRUE(plan.imageReady);
    SequenceRegion region;
    ASSERT_TRUE(readSequenceRegion(plan.image.sequenceRegion, region, nullptr).ok);
    EXPECT_TRUE(std::all_of(region.mixTable.begin(), region.mixTable.end(), [](uint8_t b) { return b == 0; }));
}

TEST(Sp12RoundTrip, KeptLayoutInMiddleSegmentsIsNotForTheOriginalDisk)
{
    auto sound = test::makeSound(0, 500, 3, 4);
    sound.name = "MID";
    project::ProjectBundle imported;
    ASSERT_TRUE(importSp12Image(test::diskPayload({sound}), imported, nullptr, 1).ok);
    // With false the target is the original disk, which holds segments 0, 1, 6 and 7. The
    // unchanged import keeps its sound in segment 3, so the plan stops with an error and a prompt
    // instead of moving it.
    const auto original = planSp12Export(imported, false);
    EXPECT_FALSE(original.imageReady);
    EXPECT_EQ(original.report.errors.joinIntoString("|"), "Kit uses segs 2-5");
    EXPECT_EQ(original.report.lcdPrompts.joinIntoString("|"), "REPACK FOR ORIGINAL DISK?");
    EXPECT_EQ(original.report.detail, "Sounds sit in banks 2-5; an original SP-1200 disk holds banks 0, 1, 6, 7 only.");
    // With true the middle segments are allowed and the sound stays where it was.
    const auto reissue = planSp12Export(imported, true);
    ASSERT_TRUE(reissue.imageReady);
    EXPECT_EQ(reissue.image.sounds[0].segment, 3);
}
} // namespace
} // namespace ovra::disk
