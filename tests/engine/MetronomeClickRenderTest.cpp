/*
 * Drives the metronome's click renderer with hand-built block contexts and checks on which sample
 * clicks start, which are accented and how a block is cut up around them. The renderer talks to a
 * voice: it asks for a span of samples, then starts a click, then asks for the next span. A
 * recording voice turns those calls into absolute sample positions, so runs with different block
 * lengths can be compared. Transport clicks are tested first, then the preview that plays without
 * a transport, then the cases that must stay silent, idle or free of allocation.
 */
#include "engine/MetronomeClickRender.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct Click
{
    int64_t at; // absolute sample
    ovra::MetronomeClickRender::ClickStart start;
};

// Records every span and click in absolute samples and checks that the spans tile every
// block exactly once.
class RecordingVoice : public ovra::MetronomeClickRender::Voice
{
public:
    // Must come before the block's render call: clicks are stored relative to blockStart, and the
    // span check restarts from sample 0.
    void beginBlock(int64_t blockStart, int n)
    {
        mBlockStart = blockStart;
        mExpectedFrom = 0;
        mBlockLength = n;
    }
    // Catches a block whose last span stops short: 0-240 alone in a block of 512 leaves
    // mExpectedFrom at 240 and fails.
    void endBlock() { tiled = tiled && mExpectedFrom == mBlockLength; }

    // Each span has to begin where the previous one ended, be non-empty and stay inside the block,
    // so gaps, overlaps and zero-length spans all clear the flag.
    void renderSpan(int from, int to) noexcept override
    {
        tiled = tiled && from == mExpectedFrom && to > from && to <= mBlockLength;
        mExpectedFrom = to;
    }
    // A click arrives without an offset, so its place is the end of the last span. The renderer
    // therefore has to render up to the click before starting it: span 0-240, then a click,
    // records sample 240 of the block.
    void startClick(const ovra::MetronomeClickRender::ClickStart& click) noexcept override
    {
        // Clicks beyond the reserved 4096 are dropped instead of growing the vector, as growth
        // would count as an allocation in the long run below.
        if (clicks.size() < clicks.capacity())
            clicks.push_back({mBlockStart + mExpectedFrom, click});
    }

    std::vector<Click> clicks = []
    {
        std::vector<Click> v;
        v.reserve(4096);
        return v;
    }();
    // Only ever goes from true to false, so one bad block still shows at the end of a run.
    bool tiled = true;

private:
    int64_t mBlockStart = 0;
    int mExpectedFrom = 0;
    int mBlockLength = 0;
};

// Describes one block of a running transport with a click per quarter at gain 0.5; tests override
// single fields afterwards. clickHasSound has to be true, or the renderer starts nothing.
ovra::MetronomeClickRender::BlockContext playingContext(double position, double tempo, int n, double rate)
{
    ovra::MetronomeClickRender::BlockContext ctx;
    ctx.position.playing = true;
    ctx.position.positionQuarters = position;
    ctx.position.tempo = tempo;
    ctx.numSamples = n;
    ctx.sampleRate = rate;
    ctx.settings.mode = ovra::MetronomeSettings::whileSequencerRuns;
    ctx.settings.rateIndex = 1;
    ctx.settings.gain = 0.5f;
    ctx.clickHasSound = true;
    return ctx;
}

// Runs a playing transport from a position through blocks of the given lengths.
RecordingVoice runPlaying(ovra::MetronomeClickRender& render, double start, double tempo, double rate,
                          const std::vector<int>& blocks, int rateIndex = 1, int numerator = 4,
                          int denominator = 4)
{
    RecordingVoice voice;
    int64_t done = 0;
    for (int n : blocks)
    {
        // The position comes from the total of samples done, not from adding up block lengths in
        // quarters, so rounding doesn't build up. At 120 bpm and 48000 Hz, 24000 samples done move
        // it on by exactly one quarter.
        auto ctx = playingContext(start + double(done) / rate * tempo / 60.0, tempo, n, rate);
        ctx.settings.rateIndex = rateIndex;
        ctx.position.numerator = numerator;
        ctx.position.denominator = denominator;
        voice.beginBlock(done, n);
        render.render(voice, ctx);
        voice.endBlock();
        done += n;
    }
    return voice;
}
} // namespace

TEST(MetronomeClickRender, DownbeatFallsOnItsSampleAndIsAccented)
{
    ovra::MetronomeClickRender render;
    // Quarter 4 lies 0.01 quarters ahead, which at 120 bpm is 0.005 s or 240 samples. It opens the
    // second 4/4 bar, hence the accent and the 12 semitones.
    auto voice = runPlaying(render, 3.99, 120.0, 48000.0, {512});
    ASSERT_EQ(voice.clicks.size(), 1u);
    EXPECT_EQ(voice.clicks[0].at, 240);
    EXPECT_TRUE(voice.clicks[0].start.accented);
    EXPECT_FLOAT_EQ(voice.clicks[0].start.pitchSemitones, 12.0f);
    EXPECT_TRUE(voice.tiled);
}

TEST(MetronomeClickRender, SixteenthsInSixEightAccentEveryThreeQuarters)
{
    ovra::MetronomeClickRender render;
    const double rate = 48000.0, tempo = 120.0;
    // Eight quarters at 120 bpm = 4 s.
    auto voice = runPlaying(render, 0.0, tempo, rate, std::vector<int>(375, 512), 3, 6, 8);
    // 375 blocks of 512 are 192000 samples. Sixteenths are 6000 samples apart, so clicks 0 to 31
    // fit and the one at quarter 8 would fall on sample 192000, just after the run.
    ASSERT_EQ(voice.clicks.size(), 32u);
    for (size_t i = 0; i < voice.clicks.size(); ++i)
    {
        const double quarters = double(i) * 0.25;
        EXPECT_EQ(voice.clicks[i].at, std::llround(quarters * 60.0 / tempo * rate)) << i;
        // A 6/8 bar is three quarters long, so clicks 0, 12 and 24 are accented. Quarters in steps
        // of 0.25 are exact in a double, which makes the comparison with 0.0 sound.
        EXPECT_EQ(voice.clicks[i].start.accented, std::fmod(quarters, 3.0) == 0.0) << i;
    }
    EXPECT_TRUE(voice.tiled);
}

TEST(MetronomeClickRender, GridClicksLandOnTheSameSamplesForAnyBlockSplit)
{
    // These values put the eighths about 13639.18 samples apart, so no click interval is a whole
    // number of samples and rounding matters.
    const double rate = 44100.0, tempo = 97.0;
    const int total = 44100 * 20;
    ovra::MetronomeClickRender reference;
    const auto expected = runPlaying(reference, 0.3, tempo, rate, std::vector<int>(total / 441, 441), 2);
    for (uint32_t seed = 1; seed <= 5; ++seed)
    {
        // A new renderer for each split, so that nothing carried between blocks leaks from one
        // seed into the next. The one-sample tolerance below allows for a fractional position
        // rounding differently when the block start differs.
        ovra::MetronomeClickRender render;
        const auto voice =
            runPlaying(render, 0.3, tempo, rate, ovra::test::randomSplits(total, 1024, seed), 2);
        ASSERT_EQ(voice.clicks.size(), expected.clicks.size()) << seed;
        for (size_t i = 0; i < voice.clicks.size(); ++i)
            ASSERT_NEAR(double(voice.clicks[i].at), double(expected.clicks[i].at), 1.0) << seed << " " << i;
        EXPECT_TRUE(voice.tiled);
    }
}

TEST(MetronomeClickRender, VelocityAndAccentLevels)
{
    // An accent multiplies the gain by 1.15 and then caps it at 1: 0.5 becomes 0.575, while 0.9
    // reaches the cap.
    const auto plain = ovra::MetronomeClickRender::makeClick(0.9f, false);
    const auto accent = ovra::MetronomeClickRender::makeClick(0.9f, true);
    EXPECT_FLOAT_EQ(plain.velocity, 0.9f);
    EXPECT_FLOAT_EQ(accent.velocity, 1.0f); // 1.035 clamped
    EXPECT_FLOAT_EQ(ovra::MetronomeClickRender::makeClick(0.5f, true).velocity, 0.575f);
    EXPECT_FLOAT_EQ(plain.pitchSemitones, 0.0f);
}

TEST(MetronomeClickRender, PreviewPlaysFourClicksHalfASecondApart)
{
    // Mode never, and mode 2 with a stopped transport, both let the preview play.
    for (int mode : {0, 2})
    {
        ovra::MetronomeClickRender render;
        render.requestPreview();
        RecordingVoice voice;
        // 200 blocks are 102400 samples. A fifth click at 88200 would still fall inside them, so
        // the count of four shows that the preview ends by itself.
        for (int block = 0; block < 200; ++block)
        {
            ovra::MetronomeClickRender::BlockContext ctx;
            ctx.numSamples = 512;
            ctx.sampleRate = 44100.0;
            ctx.settings.mode = mode;
            ctx.settings.gain = 0.9f;
            ctx.clickHasSound = true;
            voice.beginBlock(int64_t(block) * 512, 512);
            render.render(voice, ctx);
            voice.endBlock();
        }
        ASSERT_EQ(voice.clicks.size(), 4u) << mode;
        // Half a second at 44100 Hz is 22050 samples. The second click falls in block 43, which
        // starts at 22016, at offset 34, so the wait has to carry across blocks.
        const int64_t expectedAt[] = {0, 22050, 44100, 66150};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(voice.clicks[i].at, expectedAt[i]) << i;
        EXPECT_TRUE(voice.clicks[0].start.accented);
        EXPECT_FLOAT_EQ(voice.clicks[0].start.velocity, 1.0f);
        EXPECT_FALSE(voice.clicks[1].start.accented);
        EXPECT_FLOAT_EQ(voice.clicks[1].start.velocity, 0.9f);
        EXPECT_TRUE(voice.tiled);
    }
}

TEST(MetronomeClickRender, PreviewIsCancelledByAnActiveModeOrOffline)
{
    // Mode 1 is active while recording, and an offline render refuses the preview whatever the
    // mode.
    const struct
    {
        int mode;
        bool recording;
        bool offline;
    } cases[] = {{1, true, false}, {0, false, true}};
    for (const auto& c : cases)
    {
        ovra::MetronomeClickRender render;
        render.requestPreview();
        ovra::MetronomeClickRender::BlockContext ctx;
        ctx.numSamples = 512;
        ctx.sampleRate = 44100.0;
        ctx.settings.mode = c.mode;
        ctx.recording = c.recording;
        ctx.offline = c.offline;
        ctx.clickHasSound = true;
        RecordingVoice voice;
        voice.beginBlock(0, 512);
        render.render(voice, ctx);
        EXPECT_TRUE(voice.clicks.empty()) << c.mode;
        // The request is used up, not postponed: neither a pending request nor remaining clicks
        // may survive, or the preview would start later, once the mode or the offline render
        // ended.
        EXPECT_EQ(render.previewClicksLeft(), 0);
        EXPECT_FALSE(render.previewRequested());
    }
}

TEST(MetronomeClickRender, WithoutASoundNothingRunsAndThePreviewWaits)
{
    ovra::MetronomeClickRender render;
    render.requestPreview();
    auto ctx = playingContext(0.0, 120.0, 512, 48000.0);
    ctx.clickHasSound = false;
    RecordingVoice voice;
    voice.beginBlock(0, 512);
    render.render(voice, ctx);
    EXPECT_TRUE(voice.clicks.empty());
    EXPECT_EQ(voice.tiled, true);
    // Unlike a cancelled preview, one that meets a missing sound stays pending and can still play
    // when a sound arrives. A sample rate of 0 is treated the same way below.
    EXPECT_TRUE(render.previewRequested());

    ctx.clickHasSound = true;
    ctx.sampleRate = 0.0;
    render.render(voice, ctx);
    EXPECT_TRUE(voice.clicks.empty());
    EXPECT_TRUE(render.previewRequested());
}

TEST(MetronomeClickRender, UnusableTempoGivesNoGridClicks)
{
    // Position 0 is on the grid and would click at once with a usable tempo, so an empty list
    // shows that zero, negative, NaN and infinite tempos are turned away. The block must still be
    // covered by spans.
    for (double tempo : {0.0, -10.0, std::nan(""), HUGE_VAL})
    {
        ovra::MetronomeClickRender render;
        RecordingVoice voice;
        voice.beginBlock(0, 512);
        render.render(voice, playingContext(0.0, tempo, 512, 48000.0));
        voice.endBlock();
        EXPECT_TRUE(voice.clicks.empty()) << tempo;
        EXPECT_TRUE(voice.tiled);
    }
}

TEST(MetronomeClickRender, LongRunsAllocateNothing)
{
    ovra::MetronomeClickRender render;
    RecordingVoice voice;
    int64_t count = 0;
    {
        // Counts only inside this scope. The voice reserves its storage before it, and the
        // expectations come after it, as test macros may allocate.
        ovra::test::AllocationCounter allocations;
        for (int block = 0; block < 100000; ++block)
        {
            auto ctx = playingContext(double(block) * 256.0 / 48000.0 * 2.0, 120.0, 256, 48000.0);
            // Changing the rate on each block makes the renderer find its grid again every time, a
            // path a steady rate would not take.
            ctx.settings.rateIndex = block % 4;
            voice.beginBlock(int64_t(block) * 256, 256);
            render.render(voice, ctx);
            voice.endBlock();
        }
        count = allocations.count();
    }
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(voice.tiled);
}

namespace
{
// Counts the spans a block asks the voice for.
class CountingVoice : public ovra::MetronomeClickRender::Voice
{
public:
    void renderSpan(int, int) noexcept override { ++spans; }
    void startClick(const ovra::MetronomeClickRender::ClickStart&) noexcept override { ++clicks; }
    int spans = 0;
    int clicks = 0;
};

// One transport and voice state, with the exact number of spans and clicks the block should ask
// for.
struct IdleCase
{
    const char* name;
    bool playing;
    bool voiceSounding;
    bool preview;
    int spans;
    int clicks;
};
} // namespace

TEST(MetronomeClickRender, ABlockWithNothingDueAsksTheSilentVoiceForNothing)
{
    const IdleCase cases[] = {
        {"stopped, silent voice, nothing waiting", false, false, false, 0, 0},
        {"stopped, a click still sounding", false, true, false, 1, 0},
        {"stopped, a preview requested", false, false, true, 1, 1},
        {"playing on the grid", true, false, false, 1, 1},
    };
    for (const auto& c : cases)
    {
        ovra::MetronomeClickRender render;
        if (c.preview)
            render.requestPreview();
        // Position 0 is on the grid, so a due click starts before the first span and the block
        // needs one span, not two.
        auto ctx = playingContext(0.0, 120.0, 512, 48000.0);
        ctx.position.playing = c.playing;
        ctx.voiceSounding = c.voiceSounding;
        CountingVoice voice;
        render.render(voice, ctx);
        EXPECT_EQ(voice.spans, c.spans) << c.name;
        EXPECT_EQ(voice.clicks, c.clicks) << c.name;
        // Holds for the preview case too: once its first click has started, the request is no
        // longer pending.
        EXPECT_EQ(render.previewRequested(), false) << c.name;
    }
}

// A block whose clock changes pace (a song step of another tempo starts in it) and then jumps
// back (the song loops): each stretch clicks on its own grid, at its own pace.
TEST(MetronomeClickRender, EachStretchOfTheBlocksClockClicksOnItsOwnGrid)
{
    ovra::MetronomeClickRender render;
    const double rate = 48000.0;
    const int n = 8192;
    ovra::BlockTimeline timeline;
    timeline.reset(3.9, 120.0 / 60.0 / rate);
    // The second stretch starts at 3.9 + 0.125 = 4.025 quarters, where the first has arrived, so
    // only the pace changes. The third sets the position back to 0.
    timeline.add(3000, 3.9 + 3000 * 120.0 / 60.0 / rate, 240.0 / 60.0 / rate);
    timeline.add(7000, 0.0, 240.0 / 60.0 / rate);
    ASSERT_EQ(timeline.count(), 3);

    auto ctx = playingContext(3.9, 120.0, n, rate);
    ctx.settings.rateIndex = 3; // sixteenths
    ctx.timeline = &timeline;
    RecordingVoice voice;
    voice.beginBlock(0, n);
    render.render(voice, ctx);
    voice.endBlock();
    // Quarter 4 is 0.1 quarters ahead at 24000 samples each: 2400. Quarter 4.25 is 0.225 past
    // sample 3000 at 12000 each: 5700. Quarter 4.5 would fall on 8700, but the jump at 7000 comes
    // first and clicks quarter 0; 0.25 would then need sample 10000, past the block.
    ASSERT_EQ(voice.clicks.size(), 3u);
    EXPECT_EQ(voice.clicks[0].at, 2400) << "quarter 4 at 120 bpm";
    EXPECT_TRUE(voice.clicks[0].start.accented);
    EXPECT_EQ(voice.clicks[1].at, 5700) << "quarter 4.25 at 240 bpm";
    EXPECT_FALSE(voice.clicks[1].start.accented);
    EXPECT_EQ(voice.clicks[2].at, 7000) << "the song's start again";
    EXPECT_TRUE(voice.clicks[2].start.accented);
    EXPECT_TRUE(voice.tiled);
}
