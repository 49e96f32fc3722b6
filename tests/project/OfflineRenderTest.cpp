/*
 * Calls renderOffline directly and checks its result as soon as the call returns. The fixture puts
 * the engine into offline mode, runs one request and hands back the result, while the tests vary
 * the request: bad values, stems without a master, and a path that cannot be opened. A render that
 * fails has to report its reason and leave no output file.
 */
#include "ExportTestFixture.h"

#include "engine/AudioEngine.h"
#include "project/OfflineRender.h"

// The offline render called directly, as the export job calls it.

namespace
{
struct DirectRender : ExportTest
{
    // beginOfflineRender comes first because renderOffline is the side that ends the offline
    // state, on failure too. That lets a test call render several times in a row on one processor.
    ovra::project::RenderResult render(const ovra::project::RenderRequest& request)
    {
        processor.beginOfflineRender();
        ovra::project::RenderResult result;
        ovra::project::renderOffline(result, processor, request, &progress, {});
        return result;
    }

    // One bar at 120 bpm, 26040 Hz.
    ovra::project::RenderRequest stemsRequest()
    {
        ovra::project::RenderRequest request;
        request.kind = 1;
        request.sampleRate = 44100.0;
        request.bitDepth = 24;
        request.target = temp.file("stems");
        request.lengthSamples = 52080;
        request.blockSize = 512;
        return request;
    }

    std::atomic<float> progress{0.0f};
};
} // namespace

TEST_F(DirectRender, BadRequestsFailAndStillGiveTheEngineBack)
{
    struct Case
    {
        int blockSize;
        int64_t length;
        double rate;
        int bits;
        const char* message;
    };
    // Each row spoils one field of otherwise usable values, so the message can be pinned to that
    // field.
    const Case cases[] = {
        {0, 52080, 44100.0, 24, "Audio not ready"},
        {512, 0, 44100.0, 24, "Nothing to export"},
        {512, 52080, 0.0, 24, "Bad export format"},
        {512, 52080, 44100.0, 20, "Bad export format"},
    };
    for (const auto& c : cases)
    {
        auto request = stemsRequest();
        request.kind = 0;
        request.target = temp.file("bad.wav");
        request.blockSize = c.blockSize;
        request.lengthSamples = c.length;
        request.sampleRate = c.rate;
        request.bitDepth = c.bits;
        // A warning already in the request has to come out in the result even when the render is
        // refused.
        request.warnings.add("carried");
        const auto result = render(request);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, juce::String(c.message));
        EXPECT_EQ(result.warnings, juce::StringArray("carried"));
        EXPECT_FALSE(temp.file("bad.wav").exists());
        EXPECT_FALSE(processor.model.engine.isOfflineRender());
        EXPECT_FALSE(processor.rendering.load());
    }
    auto request = stemsRequest(); // stems kind without master or stems: nothing to write
    EXPECT_EQ(render(request).error, "Nothing to export");
}

TEST_F(DirectRender, StemsWithoutAMasterAndASilentPadStemHaveTheFullLength)
{
    giveConstantSound(0, "test:kick", 0.5f, 3000);
    // Pad 1 has a sound but the sequence gives it no hit, so its stem tests that silence is still
    // written at full length.
    giveConstantSound(1, "test:never", 0.5f, 3000);
    makeSegment(1, 1, {{0, 0}});
    processor.publishSequence();
    // A voice still sounding before the render is flushed, not carried into the file.
    processor.model.engine.triggerPad(1, 1.0f);
    juce::AudioBuffer<float> live(2, 512);
    processor.model.engine.renderBlock(live, {});
    ASSERT_GT(processor.model.engine.countActiveVoices(), 0);

    auto request = stemsRequest();
    request.stems.push_back({0, temp.file("stems/01-A1.wav"), 0});
    request.stems.push_back({0, temp.file("stems/02-A2.wav"), 1});
    const auto result = render(request);
    ASSERT_TRUE(result.ok) << result.error;
    juce::StringArray expected;
    expected.add(temp.file("stems/01-A1.wav").getFullPathName());
    expected.add(temp.file("stems/02-A2.wav").getFullPathName());
    EXPECT_EQ(result.files, expected);
    // 52080 samples at 26040 Hz last 2 s, and 2 s at 44100 Hz are 88200 samples.
    EXPECT_EQ(result.outputLength, 88200);
    EXPECT_FLOAT_EQ(progress.load(), 1.0f);
    EXPECT_FALSE(temp.file("stems/master.wav").exists());

    const auto kick = decodeWav(temp.file("stems/01-A1.wav"));
    const auto never = decodeWav(temp.file("stems/02-A2.wav"));
    ASSERT_EQ(kick.audio.getNumSamples(), 88200);
    ASSERT_EQ(never.audio.getNumSamples(), 88200);
    EXPECT_GT(kick.audio.getMagnitude(0, 0, 3000), 0.05f);
    // The live voice was on pad 1, so any remainder of it would show in this stem; the comparison
    // is with exact zero.
    EXPECT_EQ(never.audio.getMagnitude(0, 0, 88200), 0.0f);
    EXPECT_EQ(never.audio.getMagnitude(1, 0, 88200), 0.0f);
}

TEST_F(DirectRender, AFileThatCannotBeOpenedStopsTheRenderWithItsMessage)
{
    // A plain file where a folder is needed makes blocker/sub impossible to create.
    ASSERT_TRUE(temp.file("blocker").replaceWithText("x"));
    auto request = stemsRequest();
    request.master = temp.file("stems/master.wav");
    request.stems.push_back({3, temp.file("blocker/sub/03-Group 3.wav"), -1});
    const auto result = render(request);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Could not create sub: blocker is a file, not a folder");
    EXPECT_TRUE(result.files.isEmpty());
    // The search goes into subfolders but counts files alone, so an empty stems folder may remain.
    EXPECT_EQ(temp.file("stems").findChildFiles(juce::File::findFiles, true).size(), 0)
        << "the master opened first leaves nothing behind";
}
