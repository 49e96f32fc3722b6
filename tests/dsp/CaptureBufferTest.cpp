/*
 * Checks the life of a capture: prepare sizes and empties it, the state moves from idle to
 * recording to takeReady, and takeRecorded returns a copy of the recorded part. The tests drive
 * the state themselves with compare-and-exchange, since appending stores samples only in the
 * recording state.
 */
#include "dsp/CaptureBuffer.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{

TEST(CaptureBufferTest, PrepareSizesAndResets)
{
    CaptureBuffer capture;
    // Three channels are cut to two.
    capture.prepare(3, 48000.0, 60.0);
    EXPECT_EQ(capture.channelCount, 2);
    EXPECT_EQ(capture.capacity, 48000 * 60);
    EXPECT_EQ(capture.buffer.getNumChannels(), 2);
    EXPECT_EQ(capture.buffer.getNumSamples(), 48000 * 60);
    EXPECT_EQ(capture.state.load(), CaptureBuffer::idle);
    EXPECT_EQ(capture.recordedLength.load(), 0);
    EXPECT_TRUE(capture.prepared);

    capture.prepare(1, 22050.5, 2.0);
    EXPECT_EQ(capture.channelCount, 1);
    // 22050.5 Hz for 2 seconds is exactly 44101 samples, so the fractional rate must not be
    // truncated before the multiplication.
    EXPECT_EQ(capture.capacity, 44101);
}

TEST(CaptureBufferTest, NothingRecordedGivesAnEmptyBuffer)
{
    CaptureBuffer capture;
    capture.prepare(2, 48000.0, 1.0);
    const auto take = capture.takeRecorded();
    // An empty take has no channels either, although two were prepared.
    EXPECT_EQ(take.getNumChannels(), 0);
    EXPECT_EQ(take.getNumSamples(), 0);
}

TEST(CaptureBufferTest, RecordsOnlyWhileRecordingAndNeverBeyondCapacity)
{
    CaptureBuffer capture;
    capture.prepare(2, 100.0, 1.0); // 100 samples
    float left[64];
    float right[64];
    for (int i = 0; i < 64; ++i)
    {
        left[i] = static_cast<float>(i);
        right[i] = -static_cast<float>(i);
    }
    const float* channels[] = {left, right};

    EXPECT_EQ(capture.appendWhileRecording(channels, 2, 64), 0); // idle: ignored

    int32_t expected = CaptureBuffer::idle;
    ASSERT_TRUE(capture.state.compare_exchange_strong(expected, CaptureBuffer::recording));
    EXPECT_EQ(capture.appendWhileRecording(channels, 2, 64), 64);
    // Only 100 - 64 = 36 samples still fit; the return value tells the caller how many were
    // stored.
    EXPECT_EQ(capture.appendWhileRecording(channels, 2, 64), 36);
    EXPECT_EQ(capture.appendWhileRecording(channels, 2, 64), 0);
    EXPECT_EQ(capture.recordedLength.load(), 100);

    expected = CaptureBuffer::recording;
    ASSERT_TRUE(capture.state.compare_exchange_strong(expected, CaptureBuffer::takeReady));
    const auto take = capture.takeRecorded();
    ASSERT_EQ(take.getNumChannels(), 2);
    ASSERT_EQ(take.getNumSamples(), 100);
    EXPECT_EQ(take.getSample(0, 63), 63.0f);
    EXPECT_EQ(take.getSample(1, 64), 0.0f);
    // Sample 99 is index 35 of the second append, as 99 - 64 = 35.
    EXPECT_EQ(take.getSample(1, 99), -35.0f);
    EXPECT_EQ(capture.recordedLength.load(), 100); // taking does not change the capture
}

TEST(CaptureBufferTest, ClearedCaptureGivesAClearedCopy)
{
    CaptureBuffer capture;
    capture.prepare(1, 1000.0, 1.0);
    // The length is set without any append, so the take shows what prepare left in memory, which
    // must be zeros.
    capture.recordedLength.store(10);
    const auto take = capture.takeRecorded();
    ASSERT_EQ(take.getNumSamples(), 10);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(take.getSample(0, n), 0.0f);
}

TEST(CaptureBufferTest, BadDurationsGiveAnEmptyCaptureInsteadOfAHugeOne)
{
    CaptureBuffer capture;
    capture.prepare(2, 48000.0, -5.0);
    EXPECT_EQ(capture.capacity, 0);
    // Infinity times 60 has no integer value, so the capacity must fall to zero before any
    // conversion.
    capture.prepare(2, std::numeric_limits<double>::infinity(), 60.0);
    EXPECT_EQ(capture.capacity, 0);
}

} // namespace
} // namespace ovra
