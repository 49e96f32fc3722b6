// The waveform editor's sample edits as operations on buffers: for each selection and edit, the
// samples that come out, the undo step's name and the refusals.
#include "padedit/SelectionEdits.h"

#include "engine/SampleCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ovra::SelectionSpan;

// Channel c, frame i holds base + c * 100 + i.
juce::AudioBuffer<float> countingFrames(int channels, int frames, int base = 0)
{
    // With fewer than 100 frames and base 0 no two samples are equal, so a wrong value tells which
    // channel and frame it came from: 103 is channel 1, frame 3.
    juce::AudioBuffer<float> buffer(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, static_cast<float>(base + c * 100 + i));
    return buffer;
}

std::vector<float> framesOf(const juce::AudioBuffer<float>& buffer, int channel)
{
    std::vector<float> out;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        out.push_back(buffer.getSample(channel, i));
    return out;
}

// A silent buffer with the listed frames at the level in channel 1.
juce::AudioBuffer<float> silentExcept(int frames, std::vector<int> loud, float level)
{
    juce::AudioBuffer<float> buffer(2, frames);
    // Needed because JUCE leaves the samples of a newly sized buffer uninitialised. The
    // setSample() calls below then take the cleared mark off again, so the scan has to look at the
    // samples themselves.
    buffer.clear();
    // Channel 0 stays silent, so a scan that looked at the first channel alone would find nothing.
    for (const int i : loud)
        buffer.setSample(1, i, level);
    return buffer;
}
} // namespace

TEST(SampleEditUndoNames, EachEditHasTheNameItsUndoStepShows)
{
    EXPECT_STREQ(ovra::undoNameOf(ovra::SampleEdit::cut), "Cut");
    EXPECT_STREQ(ovra::undoNameOf(ovra::SampleEdit::remove), "Delete");
    EXPECT_STREQ(ovra::undoNameOf(ovra::SampleEdit::paste), "Paste");
    EXPECT_STREQ(ovra::undoNameOf(ovra::SampleEdit::trim), "Trim");
    EXPECT_STREQ(ovra::undoNameOf(ovra::SampleEdit::trimSilence), "Trim Silence");
}

TEST(SampleEditOperations, CopyAndRemoveOfASelection)
{
    struct Case
    {
        // Both ends are inclusive here: 2 and 4 name three frames, and 0 and 0 name one.
        int64_t start, end;
        std::vector<float> copied;
        std::vector<float> left;
    };
    const Case cases[] = {
        {2, 4, {2, 3, 4}, {0, 1, 5, 6, 7}},
        {0, 0, {0}, {1, 2, 3, 4, 5, 6, 7}},
        {7, 7, {7}, {0, 1, 2, 3, 4, 5, 6}},
        {0, 6, {0, 1, 2, 3, 4, 5, 6}, {7}},
    };
    const auto source = countingFrames(2, 8);
    for (const auto& c : cases)
    {
        // copyFrames() takes a start and a count while removeFrames() takes the last frame, hence
        // the + 1: for 2..4 the count is 4 - 2 + 1 = 3.
        const auto copied = ovra::copyFrames(source, c.start, c.end - c.start + 1);
        EXPECT_EQ(framesOf(copied, 0), c.copied) << c.start << ".." << c.end;
        const auto left = ovra::removeFrames(source, c.start, c.end);
        ASSERT_TRUE(left.has_value()) << c.start << ".." << c.end;
        EXPECT_EQ(framesOf(*left, 0), c.left) << c.start << ".." << c.end;
        ASSERT_EQ(left->getNumChannels(), 2);
        // Shows that the second channel was cut at the same place as the first. After removing
        // 0..6 the first frame left is 7, so channel 1 must begin with 107.
        EXPECT_EQ(left->getSample(1, 0), 100.0f + c.left[0]);
    }
    // Nothing would be left: no result, and the source is as it was.
    EXPECT_FALSE(ovra::removeFrames(source, 0, 7).has_value());
    EXPECT_EQ(framesOf(source, 0), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7}));

    // A source marked clear gives a cleared copy.
    juce::AudioBuffer<float> cleared(1, 8);
    // clear() zeroes the samples and also sets the mark that hasBeenCleared() reads; zeros written
    // one by one would not set it.
    cleared.clear();
    const auto copy = ovra::copyFrames(cleared, 2, 3);
    EXPECT_EQ(copy.getNumSamples(), 3);
    EXPECT_TRUE(copy.hasBeenCleared());
}

TEST(SampleEditOperations, APasteGoesOverTheSelectionOrAtTheCursor)
{
    struct Case
    {
        const char* what;
        // -1 stands for no selection or no cursor.
        int64_t start, end, cursor;
        std::optional<SelectionSpan> span;
    };
    const Case cases[] = {
        {"a selection", 2, 4, -1, SelectionSpan{2, 5}},
        {"a selection and a cursor", 2, 4, 6, SelectionSpan{2, 5}},
        {"a cursor", -1, -1, 3, SelectionSpan{3, 3}},
        {"a cursor at the end", -1, -1, 8, SelectionSpan{8, 8}},
        {"a cursor past the end", -1, -1, 20, SelectionSpan{8, 8}},
        {"neither", -1, -1, -1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::pasteSpan(c.start, c.end, c.cursor, 8), c.span) << c.what;

    // The frames from first up to, but not including, second give way to the clip. Over {2, 5} the
    // length is 8 - 3 + 2 = 7; at {3, 3} it is 8 + 2 = 10.
    struct Paste
    {
        const char* what;
        SelectionSpan span;
        std::vector<float> result;
        int64_t inserted;
    };
    const auto target = countingFrames(2, 8);
    // 50, 51 in one channel, which both of the target's get.
    const auto clip = countingFrames(1, 2, 50);
    const Paste pastes[] = {
        {"over frames 2..4", {2, 5}, {0, 1, 50, 51, 5, 6, 7}, 2},
        {"at the cursor 3", {3, 3}, {0, 1, 2, 50, 51, 3, 4, 5, 6, 7}, 2},
        {"at the end", {8, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 50, 51}, 2},
    };
    for (const auto& p : pastes)
    {
        // Both rates are equal, so no rate conversion alters the values and they can be compared
        // exactly.
        const auto result = ovra::pasteFrames(target, 26040.0, p.span.first, p.span.second, clip, 26040.0);
        ASSERT_TRUE(result.audio.has_value()) << p.what;
        EXPECT_EQ(result.failure, nullptr) << p.what;
        EXPECT_EQ(framesOf(*result.audio, 0), p.result) << p.what;
        auto second = p.result;
        // Builds channel 1 from channel 0: target frames, all below 50, gain 100, while the clip's
        // 50 and 51 stay because its one channel goes to both. {0, 1, 50, 51, 5, 6, 7} becomes
        // {100, 101, 50, 51, 105, 106, 107}.
        for (auto& v : second)
            v += v < 50.0f ? 100.0f : 0.0f;
        EXPECT_EQ(framesOf(*result.audio, 1), second) << p.what;
        EXPECT_EQ(result.inserted, p.inserted) << p.what;
    }
}

// A refusal has no audio and a text in failure; a successful paste, as checked above, has audio
// and a null failure.
TEST(SampleEditOperations, APasteIsRefusedWithTheReasonItShows)
{
    const auto target = countingFrames(1, 8);
    const auto clip = countingFrames(1, 4);
    struct Case
    {
        const char* what;
        double targetRate, clipRate;
        const juce::AudioBuffer<float>* clip;
        const char* failure;
    };
    const juce::AudioBuffer<float> empty(1, 0);
    // Far more frames than the sample cache holds once brought up to the target rate.
    const Case cases[] = {
        {"no target rate", 0.0, 26040.0, &clip, "Paste failed"},
        {"no clip rate", 26040.0, 0.0, &clip, "Paste failed"},
        {"a clip without frames", 26040.0, 26040.0, &empty, "Paste failed"},
        {"a clip too long at the target rate", 1.0e9, 1.0, &clip, "Paste failed: sample too long"},
    };
    for (const auto& c : cases)
    {
        // The span {2, 2} is valid in the 8-frame target, so the refusal can come from nothing but
        // the rates or the clip.
        const auto result = ovra::pasteFrames(target, c.targetRate, 2, 2, *c.clip, c.clipRate);
        EXPECT_FALSE(result.audio.has_value()) << c.what;
        EXPECT_STREQ(result.failure, c.failure) << c.what;
    }
}

// cropSpan() limits the start to the last frame and the end to the length, and keeps at least one
// frame: 150..200 of 100 frames gives {99, 100}, and 40..20 gives {40, 41}. A negative start or an
// empty sample gives no span instead of being corrected.
TEST(SampleEditOperations, TrimAndTrimSilenceKeepTheirStretch)
{
    struct Crop
    {
        int64_t length, start, end;
        std::optional<SelectionSpan> kept;
    };
    const Crop crops[] = {
        {100, 10, 50, SelectionSpan{10, 50}}, {100, 0, 100, SelectionSpan{0, 100}},
        {100, 10, 500, SelectionSpan{10, 100}}, {100, 150, 200, SelectionSpan{99, 100}},
        {100, 40, 40, SelectionSpan{40, 41}}, {100, 40, 20, SelectionSpan{40, 41}},
        {100, -3, 20, std::nullopt},          {0, 0, 1, std::nullopt},
    };
    for (const auto& c : crops)
        EXPECT_EQ(ovra::cropSpan(c.length, c.start, c.end), c.kept) << c.length << " " << c.start << " " << c.end;

    // The threshold itself counts as loud, and a level one percent lower does not. The pair pins
    // the comparison to at or above.
    const float loud = ovra::trimSilenceThreshold;
    const float quiet = ovra::trimSilenceThreshold * 0.99f;
    struct Silence
    {
        const char* what;
        juce::AudioBuffer<float> buffer;
        std::optional<SelectionSpan> kept;
    };
    juce::AudioBuffer<float> cleared(2, 10);
    cleared.clear();
    // The span runs from the first loud frame to one past the last, and silence between them is
    // kept: loud frames 3 and 6 give {3, 7}. The sign of a sample does not matter. There is no
    // span when nothing is loud, and none when both ends are loud, since nothing could be trimmed.
    const Silence cases[] = {
        {"sound in the middle", silentExcept(10, {3, 6}, loud), SelectionSpan{3, 7}},
        {"one loud frame", silentExcept(10, {5}, -loud), SelectionSpan{5, 6}},
        {"loud from the start", silentExcept(10, {0, 4}, loud), SelectionSpan{0, 5}},
        {"loud to the end", silentExcept(10, {4, 9}, loud), SelectionSpan{4, 10}},
        {"loud at both ends", silentExcept(10, {0, 9}, loud), std::nullopt},
        {"just below the level", silentExcept(10, {3, 6}, quiet), std::nullopt},
        {"marked clear", cleared, std::nullopt},
        {"no frames", juce::AudioBuffer<float>(2, 0), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::loudSpan(c.buffer), c.kept) << c.what;
}
