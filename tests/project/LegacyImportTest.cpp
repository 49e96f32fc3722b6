/*
 * Feeds hand-made archives of two older project layouts to the importer and checks the bundle and
 * the notes that come out. The importer reads config.json, tells the layout by its members,
 * matches sound entries to pads by their names and converts values to native ranges; what it has
 * to drop or limit is reported as a note. Damage to config.json refuses the whole import and
 * leaves the bundle alone, while a bad sound costs just its pad. The last two tests call the value
 * readers and mappings directly, and the figures in the archive tests agree with them.
 */
#include "LegacyArchives.h"

#include "model/Identifiers.h"
#include "project/LegacyConversion.h"
#include "project/LegacyImport.h"
#include "project/LegacyValues.h"
#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

using namespace ovra;
using namespace ovra::project;
using ovra::test::LegacyWav;
using ovra::test::jsonBytes;
using ovra::test::makeLegacyWav;
using ovra::test::makeZip;

namespace
{
struct Imported
{
    LoadResult result;
    ProjectBundle bundle;
    juce::StringArray notes;
};

// With a seed name the archive is also written out as a fuzzing seed, so the fuzzer starts from
// the same input as the test.
Imported importArchive(const std::vector<ovra::test::ZipItem>& items, const char* seedName = nullptr)
{
    const auto bytes = makeZip(items);
    if (seedName != nullptr)
        ovra::test::writeFuzzSeed("LegacyImport", seedName, bytes);
    Imported imported;
    imported.result = importLegacyData(bytes, imported.bundle, &imported.notes);
    return imported;
}

// Takes a pad number that runs on across banks of eight: 2 is bank 0, position 2, and 9 would be
// bank 1, position 1.
juce::ValueTree padNode(const ProjectBundle& bundle, int pad)
{
    return findPadNode(bundle.state.getChildWithName(ids::pads), pad / 8, pad % 8);
}

// Finds the segment by its position among the children. A missing node anywhere on the way gives
// an invalid tree without children, not a crash.
juce::ValueTree segmentEvents(const ProjectBundle& bundle, int segment)
{
    return bundle.state.getChildWithName(ids::sequencer)
        .getChildWithName(ids::segments)
        .getChild(segment)
        .getChildWithName(ids::events);
}

// Returns null when the pad has no sound. The pointer goes into the bundle's vector and holds as
// long as that vector is not changed.
const PadAudioEntry* entryFor(const ProjectBundle& bundle, int bank, int pad)
{
    for (const auto& entry : bundle.pads)
        if (entry.bank == bank && entry.pad == pad)
            return &entry;
    return nullptr;
}
} // namespace

TEST(LegacyImport, ThirdGenerationArchiveBecomesABundleWithPadsEventsAndSongs)
{
    // The values are picked to hit limits: pitches beyond 16, a start past the end of the sound, a
    // release before its hit, a fractional pad index, a step count too large for the sequencer,
    // and a filter name that differs just in letter case.
    const auto config = ovra::test::thirdGenerationConfig(
        R"([{"end": 100, "pitch": 20, "gain": 0.5, "playMode": "gate", "attack": 0, "decay": 600,
             "audioChannel": 31, "filterBypass": false, "filterType": "s950",
             "reverbEnabled": true, "reverbImpulse": "Nice Drum Room.WAV", "eqEnabled": true, "eqBands": [1.0, 0.5, 10, 0],
             "bitcrusherEnabled": true, "bitcrusherNormFreq": 54, "stutterEnabled": true},
            {"end": 0},
            {"end": 50, "start": 500, "pitch": -20, "filterBypass": false, "filterType": "S950"}])",
        R"([{"lengthBars": 1, "events": [
              {"padIndex": 0, "time": 2, "velocity": 0.5},
              {"padIndex": 2, "time": 3, "isRelease": true},
              {"padIndex": 0, "time": 5, "isRelease": true},
              {"padIndex": 2.9, "time": 4, "multiMode": {"pitch": 3, "gain": 0.375, "startPoint": 25, "endPoint": 400}},
              {"padIndex": 1, "time": 8, "multiMode": {"startPoint": 10}},
              {"padIndex": 0, "time": 60000000},
              {"padIndex": 0, "time": 7, "isRelease": true}]},
            {"events": []}])",
        R"({"3": {"songSteps": {"10": 2, "2": 1, "1": 3, "4": 0}, "stepRepeats": {"2": 3, "10": -1}}})",
        R"(, "multiMode": {"banks": [{"bank": 0, "pad": 9, "type": "level"}, {"bank": 4}, {"bank": 0, "pad": 0}]})");

    // Folder and file names are matched without regard to letter case. Pad 3 has two entries and
    // the stereo one is used; pad 9 lies beyond the eight of a bank.
    auto imported = importArchive({{"config.json", jsonBytes(config), 6},
                                   {"bank-A/pad-1-Kick.wav", makeLegacyWav({1, 100, 44100}), 0},
                                   {"bank-A/pad-2-Snare.wav", makeLegacyWav({1, 80, 44100}), 0},
                                   {"BANK-a/PAD-3-x.WAV", makeLegacyWav({2, 100, 22050}), 0},
                                   {"bank-A/pad-3.wav", makeLegacyWav({1, 10, 44100}), 0},
                                   {"bank-A/pad-9-x.wav", makeLegacyWav({1, 10, 44100}), 0}},
                                  "third-generation.ovra");
    ASSERT_TRUE(imported.result.ok) << imported.result.error;
    const auto& bundle = imported.bundle;

    EXPECT_EQ(bundle.formatVersion, 3);
    EXPECT_EQ(bundle.minReaderVersion, 4);
    EXPECT_EQ(bundle.name, "Imported Project");
    // The config is kept byte for byte, so nothing the conversion drops is lost.
    EXPECT_EQ(bundle.legacyConfig, jsonBytes(config));
    EXPECT_EQ(static_cast<double>(bundle.state.getChildWithName(ids::metadata)[ids::bpm]), 96.0);

    // Pads A1 and A3 have audio and a non-zero end; A2's "end" 0 keeps it out.
    ASSERT_EQ(bundle.pads.size(), 2u);
    const auto* kick = entryFor(bundle, 0, 0);
    ASSERT_NE(kick, nullptr);
    // The label is what follows the pad number in the entry name. The pad's own name is the same
    // label without the extension.
    EXPECT_EQ(kick->source, "Kick.wav");
    EXPECT_EQ(kick->lengthSamples, 100);
    EXPECT_EQ(kick->engineRate, 44100.0);
    ASSERT_NE(kick->ownedAudio, nullptr);
    // The file holds 16383 for 0.5, which decodes to about 0.49997, hence the tolerance.
    EXPECT_NEAR(kick->ownedAudio->getSample(0, 50), 0.5f, 1.0e-3f);
    const auto* third = entryFor(bundle, 0, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->channels, 2);
    EXPECT_EQ(third->source, "x.wav");
    EXPECT_EQ(entryFor(bundle, 0, 1), nullptr);

    const auto a1 = padNode(bundle, 0);
    EXPECT_EQ(a1[ids::padName].toString(), "Kick");
    // The 20 in the config is held at the limit of 16, and a note reports it.
    EXPECT_EQ(static_cast<double>(a1[ids::pitch]), 16.0);
    EXPECT_EQ(a1[ids::triggerMode].toString(), "gate");
    EXPECT_EQ(static_cast<int>(a1[ids::decayTime]), 31);
    // Channels count from 0 in the config and from 1 here, so 31 becomes 32. The mix group follows
    // the channel.
    EXPECT_EQ(static_cast<int>(a1[ids::channelAssignment]), 32);
    EXPECT_EQ(static_cast<int>(a1[ids::mixGroup]), 32);
    EXPECT_FALSE(static_cast<bool>(a1[ids::chebyshevBypass]));
    const auto chain = a1.getChildWithName(ids::effectChain);
    // Four effects are switched on in the config but five come out, because the bit crusher
    // becomes two: one for the bits and one for the sample rate.
    ASSERT_EQ(chain.getNumChildren(), 5); // reverb, eq, bit crush, sample rate reduce, stutter
    const juce::StringArray types{"reverb", "graphicEq", "bitCrush", "sampleRateReduce", "stutter"};
    for (int i = 0; i < chain.getNumChildren(); ++i)
    {
        EXPECT_EQ(chain.getChild(i)[ids::effectType].toString(), types[i]);
        // Slots count from 0 and instance ids from 1, both without gaps and in chain order.
        EXPECT_EQ(static_cast<int>(chain.getChild(i)[ids::slotIndex]), i);
        EXPECT_EQ(static_cast<juce::int64>(chain.getChild(i)[ids::effectInstanceId]), i + 1);
    }
    const auto reverb = chain.getChild(0).getChildWithName(ids::effectParams);
    EXPECT_EQ(static_cast<double>(reverb["ir"]), 2.0);
    EXPECT_NEAR(static_cast<double>(reverb["wet"]), 35.0, 1.0e-4);
    const auto eq = chain.getChild(1).getChildWithName(ids::effectParams);
    // Band gains are linear in the config and become decibels limited to 15 either way: 1.0 gives
    // 0, 0.5 gives -6.02, 10 would be +20 and stops at 15, and 0 has no finite logarithm and ends
    // at -15.
    EXPECT_EQ(static_cast<double>(eq["band1"]), 0.0);
    EXPECT_NEAR(static_cast<double>(eq["band2"]), -6.0206, 1.0e-3);
    EXPECT_EQ(static_cast<double>(eq["band3"]), 15.0);
    EXPECT_EQ(static_cast<double>(eq["band4"]), -15.0);
    // The config lists four bands, and the rest are left unset rather than filled in.
    EXPECT_FALSE(eq.hasProperty("band5"));
    EXPECT_EQ(static_cast<double>(chain.getChild(3).getChildWithName(ids::effectParams)["downsample"]), 18.0);

    const auto a3 = padNode(bundle, 2);
    // A start of 500 in a sound of 100 samples would be 5.0 and is held at 1.0.
    EXPECT_EQ(static_cast<double>(a3[ids::startPoint]), 1.0);
    EXPECT_EQ(static_cast<double>(a3[ids::pitch]), -16.0);
    // 'S950' in capitals is not the known 's950', so no filter setting is written and a note says
    // so.
    EXPECT_FALSE(a3.hasProperty(ids::chebyshevBypass));
    EXPECT_FALSE(a3.getChildWithName(ids::effectChain).isValid());
    // Pad 2 has a sound in the archive, but as it was kept out, its label is not applied either.
    EXPECT_FALSE(padNode(bundle, 1).hasProperty(ids::padName));

    // The order matters to the comparison: notes come pad by pad, and the count of multi-mode hits
    // last. That count takes in the hit on pad 1, although the pad itself was not imported.
    const juce::StringArray expectedNotes{"Pad pitch 20 clamped to +/-16",
                                          "Stutter probability dropped",
                                          "Pad pitch -20 clamped to +/-16",
                                          "Filter 'S950' has no native equivalent - dropped",
                                          "2 multi-mode hits mapped"};
    EXPECT_EQ(imported.notes, expectedNotes);

    // Multi modes: bank 4 skipped, "pad" 9 reads source pad 8 (position 7).
    const auto bankA = bundle.state.getChildWithName(ids::pads).getChild(0);
    int multiModes = 0;
    // Multi-mode nodes are children of the bank along with its pads, so they are picked out by
    // type.
    for (const auto& child : bankA)
        if (child.hasType(ids::multiMode))
        {
            ++multiModes;
            if (multiModes == 1)
            {
                EXPECT_EQ(static_cast<int>(child[ids::multiActiveMode]), 2);
                EXPECT_EQ(static_cast<int>(child[ids::multiSourcePad]), 7);
                EXPECT_NEAR(static_cast<double>(child.getChild(0)[ids::volume]), 0.1, 1.0e-6);
                EXPECT_NEAR(static_cast<double>(child.getChild(7)[ids::volume]), 1.0, 1.0e-6);
            }
            else
            {
                // Eight pads spread evenly from -16 to 16 lie 32 / 7 = 4.57 apart. Rounding
                // -11.43, -6.86 and -2.29 gives -11, -7 and -2, and the upper half mirrors them.
                const std::vector<double> pitches{-16, -11, -7, -2, 2, 7, 11, 16};
                for (int k = 0; k < 8; ++k)
                    EXPECT_EQ(static_cast<double>(child.getChild(k)[ids::pitch]), pitches[static_cast<size_t>(k)]);
            }
        }
    EXPECT_EQ(multiModes, 2);

    // Events: hit at 2 released at 5 gives tick 80 and gate 120; the hit at 60000000 steps
    // does not fit the sequencer and is dropped.
    const auto events = segmentEvents(bundle, 0);
    // Five hits and three releases are not eight events: a release only sets the length of an
    // earlier hit. The second release of pad 0, at step 7, finds no open hit and changes nothing.
    ASSERT_EQ(events.getNumChildren(), 3);
    // A step is 40 ticks, so the hit at step 2 falls on tick 80, and the release at step 5 gives
    // (5 - 2) * 40 = 120. The step 60000000 would be tick 2400000000, which is more than an int
    // holds.
    EXPECT_EQ(static_cast<int>(events.getChild(0)[ids::tick]), 80);
    EXPECT_EQ(static_cast<int>(events.getChild(0)[ids::gateLength]), 120);
    EXPECT_NEAR(static_cast<double>(events.getChild(0)[ids::velocity]), 0.5, 1.0e-6);
    const auto multiHit = events.getChild(1);
    // The index 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(static_cast<int>(multiHit[ids::eventPad]), 2);
    EXPECT_EQ(static_cast<int>(multiHit[ids::gateLength]), 0); // its release came before it
    // The offset is taken from the pitch in the config, before it is limited: 3 - (-20) = 23.
    // Starting from the limited -16 would give 19.
    EXPECT_EQ(static_cast<double>(multiHit[ids::pitchOffset]), 23.0);
    EXPECT_NEAR(static_cast<double>(multiHit[ids::velocity]), 0.5, 1.0e-6);
    // The points are sample positions in the hit and fractions here: 25 of 100 samples is 0.25,
    // and 400 is held at 1.0.
    EXPECT_NEAR(static_cast<double>(multiHit[ids::startOverride]), 0.25, 1.0e-6);
    EXPECT_EQ(static_cast<double>(multiHit[ids::endOverride]), 1.0);
    EXPECT_FALSE(events.getChild(2).hasProperty(ids::startOverride)); // pad 1 was not imported
    // Ids count the events that are kept, so the dropped hit leaves no gap.
    EXPECT_EQ(static_cast<int>(events.getChild(2)[ids::eventId]), 3);

    const auto sequencer = bundle.state.getChildWithName(ids::sequencer);
    // The config asks for segment -3, which is brought back to the first one.
    EXPECT_EQ(static_cast<int>(sequencer[ids::activeSegment]), 0);
    // The second segment gives no length and gets two bars.
    EXPECT_EQ(static_cast<int>(sequencer.getChildWithName(ids::segments).getChild(1)[ids::lengthBars]), 2);

    const auto song = bundle.state.getChildWithName(ids::songs).getChild(0);
    EXPECT_EQ(static_cast<int>(song[ids::index]), 3);
    const auto steps = song.getChildWithName(ids::steps);
    ASSERT_EQ(steps.getNumChildren(), 3);
    // The step keys are text but are put in numeric order: 1, 2, 4, 10. Their segments 3, 1, 0, 2
    // count from 1, so they become 2, 0 and 1, and the 0 names no segment and is dropped. The
    // repeats are looked up by the same keys: key 1 has none and gets 1, key 2 has 3, and the -1
    // of key 10 is raised to 1. Sorting the keys as text would put 10 before 2.
    const std::vector<int> refs{2, 0, 1}, repeats{1, 3, 1};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(static_cast<int>(steps.getChild(i)[ids::segmentRef]), refs[static_cast<size_t>(i)]);
        EXPECT_EQ(static_cast<int>(steps.getChild(i)[ids::repeatCount]), repeats[static_cast<size_t>(i)]);
        // Step ids are given after the dropping, so they run 1, 2, 3.
        EXPECT_EQ(static_cast<int>(steps.getChild(i)[ids::stepId]), i + 1);
    }
}

TEST(LegacyImport, SecondGenerationArchiveBecomesABundle)
{
    // This layout has no version member. Its sequences and songs are plain arrays counted from 1,
    // with null in the unused first place of the sequences.
    const auto config = juce::String(R"({"projectName": "Old Tape", "bpm": 84, "swing": 61.7,
        "pads": [{"name": "Kick", "reversed": true, "pitch": 30, "gain": 0.25, "end": 0, "channel": 40,
                  "filter": {"bypass": true}},
                 {"name": "", "start": 10, "end": 20, "fx": {}},
                 {"filter": {"bypass": false}}],
        "sequences": [null, [[{"pad": {"num": 2}, "gain": 0.5}], 7, [{"pad": {"num": 40}}, {"pad": {}}]], []],
        "songs": [[2, 0, 1]]})");
    LegacyWav rising{1, 4, 32000};
    // The samples start after the 44-byte header, which is index 22 when the bytes are seen as
    // 16-bit values. The loop below overwrites all four frames, so the default level does not
    // matter.
    auto kick = makeLegacyWav(rising);
    // samples 0, 1, 2, 3 (of 32767): the reversal puts the last one first
    for (int i = 0; i < 4; ++i)
        static_cast<int16_t*>(kick.getData())[22 + i] = static_cast<int16_t>(i * 1000);

    // Pad-a2 shows that the bank letter may be small. Pad-A3 lies outside a folder and Pad-B10 is
    // past the eighth pad, and neither gives a sound. Pad-D8 is a valid name with no frames in it,
    // which earns a note.
    auto archive = makeZip({{"config.json", jsonBytes(config), 6},
                            {"kit/Pad-A1.wav", kick, 0},
                            {"kit/Pad-a2.wav", makeLegacyWav({2, 40, 32000}), 0},
                            {"Pad-A3.wav", makeLegacyWav({1, 40, 32000}), 0},
                            {"kit/Pad-B10.wav", makeLegacyWav({1, 40, 32000}), 0},
                            {"kit/Pad-D8.wav", makeLegacyWav({1, 0, 32000}), 0}});
    ovra::test::writeFuzzSeed("LegacyImport", "second-generation.ovra", archive);
    Imported imported;
    imported.result = importLegacyData(archive, imported.bundle, &imported.notes);
    ASSERT_TRUE(imported.result.ok) << imported.result.error;
    const auto& bundle = imported.bundle;
    EXPECT_EQ(bundle.name, "Old Tape");
    ASSERT_EQ(bundle.pads.size(), 2u);

    const auto* a1 = entryFor(bundle, 0, 0);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->source, "Kick.wav");
    // The last sample, 3000, comes first because the pad is marked as reversed. The audio itself
    // is turned round on import.
    EXPECT_NEAR(a1->ownedAudio->getSample(0, 0), 3000.0f / 32768.0f, 1.0e-4f);
    EXPECT_EQ(a1->engineRate, 32000.0);
    const auto* a2 = entryFor(bundle, 0, 1);
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->source, "");

    const auto pad0 = padNode(bundle, 0);
    // No limit of 16 applies here, unlike in the third generation.
    EXPECT_EQ(static_cast<double>(pad0[ids::pitch]), 30.0);
    // An end of 0 stands for the whole sound in this layout, whereas in the third generation it
    // keeps the pad out.
    EXPECT_EQ(static_cast<double>(pad0[ids::endPoint]), 1.0);
    EXPECT_EQ(static_cast<int>(pad0[ids::channelAssignment]), 32);
    EXPECT_EQ(static_cast<int>(pad0[ids::attackTime]), 0);
    const auto pad1 = padNode(bundle, 1);
    // Sample positions again become fractions of the length: 10 and 20 of 40 frames.
    EXPECT_NEAR(static_cast<double>(pad1[ids::startPoint]), 0.25, 1.0e-6);
    EXPECT_NEAR(static_cast<double>(pad1[ids::endPoint]), 0.5, 1.0e-6);

    const auto segments = bundle.state.getChildWithName(ids::sequencer).getChildWithName(ids::segments);
    // The null in front is skipped. The empty sequence still becomes a segment, so that references
    // to it keep their place.
    ASSERT_EQ(segments.getNumChildren(), 2);
    // The swing of 61.7 loses its fraction.
    EXPECT_EQ(static_cast<double>(segments.getChild(0)[ids::swing]), 61.0);
    const auto events = segments.getChild(0).getChildWithName(ids::events);
    ASSERT_EQ(events.getNumChildren(), 3); // step 1 is a plain number: no hits
    // Pad numbers count from 1: 2 becomes 1, 40 is held at the last pad, 31, and a pad without a
    // number becomes 0.
    EXPECT_EQ(static_cast<int>(events.getChild(0)[ids::eventPad]), 1);
    EXPECT_EQ(static_cast<int>(events.getChild(0)[ids::tick]), 0);
    EXPECT_EQ(static_cast<int>(events.getChild(1)[ids::eventPad]), 31);
    // The hit is in the third step, index 2, so its tick is 2 * 40 = 80. The plain number before
    // it yields no hits but still takes up a step.
    EXPECT_EQ(static_cast<int>(events.getChild(1)[ids::tick]), 80);
    EXPECT_EQ(static_cast<int>(events.getChild(2)[ids::eventPad]), 0);
    EXPECT_EQ(static_cast<int>(events.getChild(2)[ids::eventId]), 3);

    const auto steps = bundle.state.getChildWithName(ids::songs).getChild(0).getChildWithName(ids::steps);
    ASSERT_EQ(steps.getNumChildren(), 2);
    // The song lists 2, 0, 1. The 0 is dropped and the others go down by one, giving 1 and 0.
    EXPECT_EQ(static_cast<int>(steps.getChild(0)[ids::segmentRef]), 1);
    EXPECT_EQ(static_cast<int>(steps.getChild(1)[ids::segmentRef]), 0);
    EXPECT_EQ(static_cast<int>(steps.getChild(1)[ids::stepId]), 2);

    // The unreadable sound is reported before the settings. The first pad's filter is bypassed,
    // and the filter note appears once.
    const juce::StringArray expectedNotes{"Pad D8 WAV undecodable - skipped", "2nd-gen filter settings not imported",
                                          "2nd-gen effects not imported"};
    EXPECT_EQ(imported.notes, expectedNotes);
}

// Archives that are not legacy projects, or are damaged, give a clear message and leave the
// bundle as it was.
TEST(LegacyImport, DamagedArchivesAreRefusedWithAClearMessage)
{
    const auto second = jsonBytes(R"({"pads": [], "sequences": []})");
    // The blanks compress to very little, and the declared size is then changed to 100 bytes. A
    // limit that trusts the declared size would let all 65 MiB through, so the bytes must be
    // counted while they are unpacked.
    auto lyingConfig = makeZip({{"config.json", jsonBytes(juce::String::repeatedString(" ", 65 * 1024 * 1024)), 9}});
    ovra::test::declareUncompressedSize(lyingConfig, 0, 100);
    struct Case
    {
        const char* what;
        juce::MemoryBlock archive;
        const char* message;
    };
    // The name must match exactly, at the top level and in small letters. The nested brackets
    // guard against a parser that recurses until the stack runs out. A version member rules out
    // the second generation by its presence, even when it is null.
    const std::vector<Case> cases{
        {"not a ZIP", jsonBytes("config.json"), "Not a legacy project\n(empty container)"},
        {"config in a folder", makeZip({{"old/config.json", second, 0}}), "Not a legacy project\n(no config.json)"},
        {"config in other case", makeZip({{"Config.json", second, 0}}), "Not a legacy project\n(no config.json)"},
        {"JSON array", makeZip({{"config.json", jsonBytes("[1, 2]"), 0}}), "Bad legacy project\n(config.json unparseable)"},
        {"JSON number", makeZip({{"config.json", jsonBytes("7"), 0}}), "Bad legacy project\n(config.json unparseable)"},
        {"syntax error", makeZip({{"config.json", jsonBytes("{\"pads\": "), 0}}),
         "Bad legacy project\n(config.json unparseable)"},
        {"not UTF-8", makeZip({{"config.json", juce::MemoryBlock("{\"a\": \"\xff\xfe\"}", 11), 0}}),
         "Bad legacy project\n(config.json unparseable)"},
        {"deeply nested", makeZip({{"config.json", jsonBytes(juce::String::repeatedString("[", 100000)), 6}}),
         "Bad legacy project\n(config.json unparseable)"},
        {"third generation without sequencer",
         makeZip({{"config.json", jsonBytes(R"({"version": 1, "uiState": {}})"), 0}}),
         "Unrecognized legacy\nproject format"},
        {"second generation with a version",
         makeZip({{"config.json", jsonBytes(R"({"pads": [], "sequences": [], "version": null})"), 0}}),
         "Unrecognized legacy\nproject format"},
        {"config.json over 64 MiB, its size told", makeZip({{"config.json", jsonBytes(juce::String::repeatedString(" ", 65 * 1024 * 1024)), 9}}),
         "Cannot read config.json"},
        {"config.json over 64 MiB, its size hidden", lyingConfig, "Cannot read config.json"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProjectBundle bundle;
        // A value that differs from the default shows whether a failed import has touched the
        // bundle.
        bundle.name = "kept";
        juce::StringArray notes;
        const auto result = importLegacyData(c.archive, bundle, &notes);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.message);
        EXPECT_EQ(bundle.formatVersion, currentFormatVersion);
        EXPECT_EQ(bundle.name, "kept");
        // No half-built state may be left behind either.
        EXPECT_FALSE(bundle.state.isValid());
    }
}

// A WAV entry whose header declares a shape the entry cannot hold is skipped with a note
// before anything is allocated for it; the rest of the project still imports.
TEST(LegacyImport, WavEntriesThatClaimMoreThanTheyHoldAreSkippedWithANote)
{
    // A sampler chunk after the audio that claims nearly 4 GiB.
    auto hugeChunk = makeLegacyWav({1, 100, 44100});
    // The size field is little-endian and reads 0xFFFFFFF0, while four bytes follow it. The length
    // 12 is passed because the text contains zero bytes.
    hugeChunk.append("smpl\xf0\xff\xff\xff\0\0\0\0", 12);
    struct Case
    {
        const char* what;
        juce::MemoryBlock wav;
    };
    // Several cases sit right at a limit. 2^31 bytes fit an unsigned 32-bit size but turn negative
    // as a signed int. 600001 frames at 1000 Hz last 600.001 s. 4800 frames at 8 Hz last exactly
    // 600 s, so that one is refused for its rate and not for its length.
    const std::vector<Case> cases{
        {"2^31 frames claimed", makeLegacyWav({1, 100, 44100, 8, 0.5f, int64_t(1) << 31})},
        {"more frames than the entry holds", makeLegacyWav({2, 100, 44100, 16, 0.5f, 1000000})},
        {"three channels", makeLegacyWav({3, 100, 44100})},
        {"over 600 s at its rate", makeLegacyWav({1, 600001, 1000, 8})},
        {"a rate no sound has", makeLegacyWav({1, 4800, 8, 8})},
        {"no frames", makeLegacyWav({1, 0, 44100})},
        {"not a WAV", jsonBytes("RIFF but not really")},
        {"a chunk larger than the entry", hugeChunk},
        {"twelve bits a sample, which the reader would frame wrongly and not decode", makeLegacyWav({1, 100, 44100, 12})},
    };
    // Both pads have a non-zero end, so nothing but the sound decides whether a pad comes in.
    const auto config = ovra::test::thirdGenerationConfig(R"([{"end": 10}, {"end": 10}])", "[]");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The good pad has 4800 frames at 1000 Hz, so a low rate or 8-bit samples alone are no
        // ground for refusal.
        auto imported = importArchive({{"config.json", jsonBytes(config), 6},
                                       {"bank-A/pad-1-Bad.wav", c.wav, 0},
                                       {"bank-A/pad-2-Good.wav", makeLegacyWav({1, 4800, 1000, 8}), 0}},
                                      c.what);
        ASSERT_TRUE(imported.result.ok) << imported.result.error;
        // The whole list is compared: one note for the bad sound and none for the good one.
        EXPECT_EQ(imported.notes, juce::StringArray("Pad A1 WAV undecodable - skipped"));
        ASSERT_EQ(imported.bundle.pads.size(), 1u);
        EXPECT_EQ(imported.bundle.pads[0].pad, 1);
        EXPECT_EQ(imported.bundle.pads[0].lengthSamples, 4800);
    }
}

// An entry name that is not UTF-8 text names no pad, however well the rest of it reads: its
// tail would become the pad's label. Overlong forms and surrogate halves are not UTF-8 either.
TEST(LegacyImport, EntryNamesThatAreNotUtf8NameNoPad)
{
    const auto config = ovra::test::thirdGenerationConfig(R"([{"end": 10}, {"end": 10}])", "[]");
    struct Case
    {
        const char* what;
        std::string bytes; // written over "~~" in the first pad's name
    };
    // Each replacement is two bytes long, like the marker, so the lengths and offsets in the
    // archive stay valid. The overlong form shows the danger: a lax decoder reads C0 AF as 0x2F, a
    // slash, and sees another folder level in the name.
    const Case cases[] = {
        {"an overlong slash", "\xc0\xaf"},
        {"a stray continuation byte", "K\x80"},
        {"a lead byte without its continuation", "\xc3K"},
        {"half of a surrogate pair", "\xed\xa0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto bytes = makeZip({{"config.json", jsonBytes(config), 6},
                              {"bank-A/pad-1-K~~.wav", makeLegacyWav({1, 4800, 1000, 8}), 0},
                              {"bank-A/pad-2-Good.wav", makeLegacyWav({1, 4800, 1000, 8}), 0}});
        ovra::test::replaceNameBytes(bytes, "pad-1-K~~", "pad-1-K" + c.bytes);
        // Has to live until after the import, which is where the raw names are read.
        const ovra::test::ScopedRawZipNames rawNames;
        ProjectBundle bundle;
        juce::StringArray notes;
        const auto result = importLegacyData(bytes, bundle, &notes);
        ASSERT_TRUE(result.ok) << result.error;
        // The project still loads, and the pad with the well-formed name is the one that remains.
        ASSERT_EQ(bundle.pads.size(), 1u);
        EXPECT_EQ(bundle.pads[0].pad, 1);
    }
}

TEST(LegacyImport, FilesAreFoundAndToldApartFromCurrentProjects)
{
    ovra::test::TempFolder temp;
    const auto folder = temp.file("Projects");
    ASSERT_TRUE(folder.createDirectory());
    const auto config = jsonBytes(R"({"pads": [], "sequences": []})");
    ASSERT_TRUE(ovra::test::writeArchive(folder.getChildFile("Old.ovra"), {{"config.json", config, 6}}));
    // Holds both JSON files. The presence of project.json is what marks it as current, whatever
    // else is inside.
    ASSERT_TRUE(ovra::test::writeArchive(folder.getChildFile("Current.ovra"),
                                         {{"project.json", jsonBytes("{}"), 6}, {"config.json", config, 6}}));
    ASSERT_TRUE(ovra::test::writeArchive(folder.getChildFile("Old.zip"), {{"config.json", config, 6}}));
    ASSERT_TRUE(folder.getChildFile("Text.ovra").replaceWithText("plain"));
    ASSERT_TRUE(folder.getChildFile("Sub.ovra").createDirectory());

    // Of the five items, Old.ovra alone passes: the others have a project.json, another extension,
    // no ZIP content, or are a folder.
    const auto found = findLegacyProjects(folder);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].getFileName(), "Old.ovra");
    EXPECT_FALSE(isLegacyProjectFile(folder.getChildFile("Current.ovra")));
    // A folder that does not exist gives an empty list and not an error.
    EXPECT_TRUE(findLegacyProjects(temp.file("missing")).isEmpty());

    // A current project handed in directly still imports: only the file test looks for it.
    ProjectBundle bundle;
    EXPECT_TRUE(importLegacyFile(folder.getChildFile("Current.ovra"), bundle, nullptr).ok);
    const auto missing = importLegacyFile(folder.getChildFile("Gone.ovra"), bundle, nullptr);
    EXPECT_EQ(missing.error, "File not found:\nGone.ovra");
    // A folder with the right extension is reported like a missing file.
    EXPECT_EQ(importLegacyFile(folder.getChildFile("Sub.ovra"), bundle, nullptr).error, "File not found:\nSub.ovra");
}

TEST(LegacyImport, ValueReadersTakeDefaultsOnlyForMissingMembers)
{
    juce::var object;
    ASSERT_TRUE(juce::JSON::parse(R"({"n": null, "t": "7.9", "big": 1e300, "neg": -1e300, "x": -2.9, "s": "12abc"})",
                                  object)
                    .wasOk());
    // A member that is present but null reads as 0. The default is for a member that is absent.
    EXPECT_EQ(legacyDouble(object, "n", 5.0), 0.0);
    EXPECT_EQ(legacyDouble(object, "missing", 5.0), 5.0);
    // Text is read as a number and then cut towards zero, so "7.9" gives 7 and -2.9 below gives
    // -2.
    EXPECT_EQ(legacyInt(object, "t", 1), 7);
    EXPECT_EQ(legacyInt(object, "x", 1), -2);
    // Values out of range stop at the limits of int, since converting them directly would be
    // undefined in C++.
    EXPECT_EQ(legacyInt(object, "big", 1), std::numeric_limits<int>::max());
    EXPECT_EQ(legacyInt(object, "neg", 1), std::numeric_limits<int>::min());
    // NaN and infinity are not held at a limit like 1e300 but become 0.
    EXPECT_EQ(legacyIntFromDouble(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(legacyIntFromDouble(std::numeric_limits<double>::infinity()), 0);
    // A value that is not an object has no members, so the default comes back.
    EXPECT_EQ(legacyInt(juce::var(3), "t", 4), 4);
    // Leading blanks are skipped and reading stops at the first character that is not a digit.
    // With no digits at all the result is 0.
    EXPECT_EQ(legacyAtoi(" -12abc"), -12);
    EXPECT_EQ(legacyAtoi("99999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(legacyAtoi("x1"), 0);
    EXPECT_EQ(legacyString(object, "n", "d"), "");
    EXPECT_EQ(legacyString(object, "", "d"), "d");
}

TEST(LegacyImport, PadValueMappingsFollowTheirTables)
{
    struct Room
    {
        const char* impulse;
        int room;
    };
    for (const auto& [impulse, room] : std::vector<Room>{{"Nice Drum Room.WAV", 2}, {"drum", 1}, {"Big Hall", 2},
                                                         {"", 0}, {"radio", 17}, {"Small Room Extra", 0}})
        EXPECT_EQ(legacyReverbRoom(impulse), room) << impulse;

    // The factor falls as the value rises and stays between 64 and 1, also for negative values and
    // those past the top of the range.
    for (const auto& [freq, factor] : std::vector<std::pair<int, int>>{{0, 64}, {1, 64}, {54, 18}, {999, 1}, {2000, 1},
                                                                        {-5, 64}, {2, 64}, {1998, 1}})
        EXPECT_EQ(legacyDownsampleFactor(freq), factor) << freq;

    // One is added and the result is held between 1 and 32: -5 gives 1, 30 gives 31 and 99 gives
    // 32.
    for (const auto& [channel, mapped] : std::vector<std::pair<int, int>>{{-5, 1}, {0, 1}, {30, 31}, {31, 32}, {99, 32}})
        EXPECT_EQ(legacyChannel(channel), mapped) << channel;

    EXPECT_EQ(legacyAttackStep(0), 0);
    EXPECT_EQ(legacyDecayStep(501), 31);
    EXPECT_EQ(legacyDecayStep(0), 0);
    // Steps of 10 make the distances easy to see: 15 is as far from entry 1 as from entry 2, and
    // 1000 is beyond the last entry, 310.
    std::array<float, 32> table{};
    for (int i = 0; i < 32; ++i)
        table[static_cast<size_t>(i)] = static_cast<float>(i * 10);
    EXPECT_EQ(nearestStep(table, 15.0f), 1); // a tie goes to the lower index
    EXPECT_EQ(nearestStep(table, 16.0f), 2);
    EXPECT_EQ(nearestStep(table, 1000.0f), 31);

    EXPECT_EQ(legacyEqBandDecibels(1.0f), 0.0f);
    // A negative gain or NaN has no usable logarithm and ends at the floor of -15.
    EXPECT_EQ(legacyEqBandDecibels(-1.0f), -15.0f);
    EXPECT_EQ(legacyEqBandDecibels(std::numeric_limits<float>::quiet_NaN()), -15.0f);
    // Fractions stay between 0 and 1 for any input, and NaN counts as the start.
    EXPECT_EQ(legacyPointFraction(std::numeric_limits<double>::quiet_NaN(), 10), 0.0);
    EXPECT_EQ(legacyPointFraction(-3.0, 10), 0.0);
    EXPECT_EQ(legacyPointFraction(1.0e300, 10), 1.0);

    int ticks = 0;
    EXPECT_TRUE(legacyTicks(2, ticks));
    EXPECT_EQ(ticks, 80);
    // At 40 ticks a step both extremes leave the range of int. The function reports that instead
    // of wrapping, which is how the importer can drop such a hit.
    EXPECT_FALSE(legacyTicks(std::numeric_limits<int>::max(), ticks));
    EXPECT_FALSE(legacyTicks(std::numeric_limits<int>::min(), ticks));
}
