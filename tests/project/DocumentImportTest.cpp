/*
 * Imports older project formats and checks what the open document turns into. Each test writes its
 * input files to the temporary folder, runs the import through the document and then looks at the
 * model, the notes and the listener's events. A successful import gives a dirty project with the
 * old one's name and fresh notes. A failed one has to leave project, notes and events as they
 * were.
 */
#include "DocumentTestFixture.h"
#include "LegacyArchives.h"

using namespace ovra;
using namespace ovra::project;
using ovra::test::jsonBytes;
using ovra::test::makeLegacyWav;

namespace
{
juce::ValueTree firstEvents(TestProjectProcessor& processor)
{
    // A missing link in this chain gives an invalid tree, which has no children, so the callers'
    // counts fail instead of the test crashing.
    return processor.model.root.getChildWithName(ids::sequencer)
        .getChildWithName(ids::segments)
        .getChild(0)
        .getChildWithName(ids::events);
}
} // namespace

TEST_F(DocumentTest, ThirdGenerationArchiveImportsAsAnUntitledDirtyProject)
{
    const auto archive = temp.file("Old Beat.ovra");
    // Pitch 20 lies outside the allowed range to provoke a note. The two events are the press and
    // the release of one pad.
    const auto config = ovra::test::thirdGenerationConfig(
        R"([{"end": 300, "pitch": 20}])",
        R"([{"lengthBars": 1, "events": [{"padIndex": 0, "time": 2}, {"padIndex": 0, "time": 5, "isRelease": true}]}])");
    ASSERT_TRUE(ovra::test::writeArchive(archive, {{"config.json", jsonBytes(config), 6},
                                                   {"bank-A/pad-1-Kick.wav", makeLegacyWav({1, 300, 44100}), 0}}));
    const auto oldUntitled = document->untitledName();
    listener.events.clear();

    // The old entry must be gone afterwards: a successful import replaces the list and doesn't
    // append to it.
    juce::StringArray notes{"left over"};
    const auto result = document->importLegacy(archive, &notes);
    ASSERT_TRUE(result.ok) << result.error;

    EXPECT_EQ(notes, juce::StringArray("Pad pitch 20 clamped to +/-16"));
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->getFile(), juce::File());
    EXPECT_NE(document->untitledName(), oldUntitled);
    EXPECT_EQ(document->projectName(), "Old Beat");
    EXPECT_EQ(listener.events, (std::vector<std::string>{"loaded", "state", "state"}));

    const auto pad = processor.model.padTree(0);
    EXPECT_EQ(pad[ids::padName].toString(), "Kick");
    EXPECT_EQ(static_cast<double>(pad[ids::pitch]), 16.0);
    const auto* audio = processor.cache().getBuffer(pad[ids::sampleId].toString());
    ASSERT_NE(audio, nullptr);
    EXPECT_GT(audio->getNumSamples(), 0);

    const auto events = firstEvents(processor);
    // Press and release become one event with a length. Time 2 lands on tick 80, and the distance
    // 5 - 2 = 3 becomes a gate of 120, so one time unit is 40 ticks.
    ASSERT_EQ(events.getNumChildren(), 1);
    EXPECT_EQ(static_cast<int>(events.getChild(0)[ids::tick]), 80);
    EXPECT_EQ(static_cast<int>(events.getChild(0)[ids::gateLength]), 120);
}

TEST_F(DocumentTest, SecondGenerationArchiveImportsWithItsNameAndNotes)
{
    // The spaces around the name are there to be trimmed.
    const auto archive = temp.file("tape.ovra");
    const auto config = juce::String(R"({"projectName": " imported project ", "bpm": 84,
        "pads": [{"name": "Snare", "fx": 1}], "sequences": [0, [[{"pad": {"num": 1}}]]], "songs": [[1]]})");
    ASSERT_TRUE(ovra::test::writeArchive(archive, {{"config.json", jsonBytes(config), 6},
                                                   {"kit/Pad-A1.wav", makeLegacyWav({2, 200, 26040}), 0}}));
    juce::StringArray notes;
    ASSERT_TRUE(document->importLegacy(archive, &notes).ok);
    EXPECT_EQ(notes, juce::StringArray("2nd-gen effects not imported"));
    EXPECT_EQ(document->projectName(), "imported project"); // other letter case is a real name
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(processor.model.padTree(0)[ids::padName].toString(), "Snare");
    EXPECT_EQ(firstEvents(processor).getNumChildren(), 1);
}

TEST_F(DocumentTest, FailedImportsChangeNothing)
{
    const auto notLegacy = temp.file("broken.ovra");
    // An empty array is valid JSON, but it isn't a project object, and it gets the same
    // "unparseable" error.
    ASSERT_TRUE(ovra::test::writeArchive(notLegacy, {{"config.json", jsonBytes("[]"), 6}}));
    const auto sampler = temp.file("short.sp12");
    ASSERT_TRUE(sampler.replaceWithData(juce::MemoryBlock(824545, true).getData(), 824545));
    // Starts from a named, saved project, so that a changed name or a dirty flag would show.
    setName("Mine");
    ASSERT_TRUE(saveNow(temp.file("Mine.ovra")).ok);
    listener.events.clear();

    juce::StringArray notes{"kept"};
    EXPECT_EQ(document->importLegacy(notLegacy, &notes).error, "Bad legacy project\n(config.json unparseable)");
    EXPECT_EQ(document->importLegacy(temp.file("none.ovra"), &notes).error, "File not found:\nnone.ovra");
    EXPECT_EQ(document->importSamplerFile(sampler, &notes).error, "Unrecognized sampler\nfile format");
    EXPECT_EQ(notes, juce::StringArray("kept"));
    EXPECT_TRUE(listener.events.empty());
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(document->projectName(), "Mine");

    document->setExporting(true);
    // The export check comes before the archive is read, or the broken archive's own error would
    // appear. Passing no notes list is allowed.
    EXPECT_EQ(document->importLegacy(notLegacy, nullptr).error, "Export in progress");
    document->setExporting(false);
}
