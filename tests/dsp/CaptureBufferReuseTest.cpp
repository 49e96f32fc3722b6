// A capture buffer prepared again keeps its memory: what an earlier take left there must
// never show through in a new take, whichever channels the new input has.
#include "dsp/CaptureBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra
{
namespace
{
void record(CaptureBuffer& capture, const float* const* channels, int numChannels, int numSamples)
{
    int32_t expected = CaptureBuffer::idle;
    ASSERT_TRUE(capture.state.compare_exchange_strong(expected, CaptureBuffer::recording));
    EXPECT_EQ(capture.appendWhileRecording(channels, numChannels, numSamples), numSamples);
    expected = CaptureBuffer::recording;
    ASSERT_TRUE(capture.state.compare_exchange_strong(expected, CaptureBuffer::takeReady));
}

TEST(CaptureBufferReuse, ChannelsWithoutInputRecordSilenceOverAnEarlierTake)
{
    CaptureBuffer capture;
    capture.prepare(2, 1000.0, 1.0);
    std::vector<float> loud(1000, 0.75f);
    const float* both[] = {loud.data(), loud.data()};
    record(capture, both, 2, 1000);

    // The same size again (the memory is kept): a mono input, then a null channel.
    capture.prepare(2, 1000.0, 1.0);
    std::vector<float> quiet(600, 0.125f);
    const float* mono[] = {quiet.data()};
    record(capture, mono, 1, 600);
    auto take = capture.takeRecorded();
    ASSERT_EQ(take.getNumSamples(), 600);
    EXPECT_EQ(take.getMagnitude(0, 0, 600), 0.125f);
    EXPECT_EQ(take.getMagnitude(1, 0, 600), 0.0f);

    capture.prepare(2, 1000.0, 1.0);
    const float* firstMissing[] = {nullptr, quiet.data()};
    record(capture, firstMissing, 2, 600);
    take = capture.takeRecorded();
    EXPECT_EQ(take.getMagnitude(0, 0, 600), 0.0f);
    EXPECT_EQ(take.getMagnitude(1, 0, 600), 0.125f);
}
} // namespace
} // namespace ovra
