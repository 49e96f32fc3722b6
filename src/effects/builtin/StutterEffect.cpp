/*
 * Cuts the running sample position into slices and either records the slice while it passes or
 * replays the last finished capture over it. For each block planBlock reads the parameters and
 * sets the position, then findSegment supplies the slice, again at each slice end. Every sample
 * goes through replaySample or recordSample and then declickSample, which must come last because
 * it compares with what was really output. Recording and playback use separate buffers that trade
 * places when a capture is complete, so an unfinished recording never reaches the output.
 */
#include "effects/builtin/StutterEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra
{
namespace
{
// Marks that no recording is under way; it differs from any real slice start, so the next recorded
// sample begins a new capture.
constexpr int64_t noSlice = std::numeric_limits<int64_t>::min();

// Slice lengths in quarter notes: "1/4", "1/8", "1/8t", "1/16", "1/16t", "1/32", "1/32t".
constexpr double sliceQuarters[7] = { 1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125, 1.0 / 12.0 };

// The integer J with llround(J E) <= x < llround((J + 1) E).
int64_t gridPosition(int64_t x, double e) noexcept
{
    // The division is only a first guess, because slice borders are rounded to whole samples. With
    // e = 10.3 and x = 10 it gives 0, yet slice 1 starts at llround(10.3) = 10, so the second loop
    // moves on to 1.
    auto j = static_cast<int64_t>(std::floor(static_cast<double>(x) / e));
    while (std::llround(static_cast<double>(j) * e) > x)
        --j;
    while (std::llround(static_cast<double>(j + 1) * e) <= x)
        ++j;
    return j;
}

// Scrambles the bits so that neighbouring beats get unrelated values; it keeps no state, so the
// same input gives the same cut each time.
uint64_t splitMix(uint64_t h) noexcept
{
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 31;
    return h;
}

int64_t nonNegativeModulo(int64_t a, int64_t m) noexcept
{
    // The remainder takes the sign of a, and positions before the song start are negative: -1
    // modulo 4 is -1 here and 3 after the correction.
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}
} // namespace

int StutterEffect::getType() const
{
    return static_cast<int>(EffectType::stutter);
}

// The slice choice has no effect while a seed is set, since each beat then picks its own slice
// length.
bool StutterEffect::isParameterEnabled(int index) const
{
    if (index != sliceParam)
        return true;
    return effectmath::choiceIndex(getValueById("seed"), 127) <= 0;
}

void StutterEffect::prepare(double sampleRate, int maxBlockSize)
{
    Effect::prepare(sampleRate, maxBlockSize);
    // Holds the longest slice there can be: planBlock keeps the tempo at 40 bpm or more, where a
    // quarter note lasts 1.5 s. Lowering that limit or adding longer slices needs a larger
    // capacity.
    mCapacity = std::max(static_cast<int>(std::ceil(1.5 * sampleRate)), 0) + 8;
    for (int c = 0; c < 2; ++c)
    {
        mPlay[c].assign(static_cast<size_t>(mCapacity), 0.0f);
        mRecord[c].assign(static_cast<size_t>(mCapacity), 0.0f);
    }
    resetSliceState();
}

void StutterEffect::clearBuffers() noexcept
{
    Effect::clearBuffers();
    clearCaptures();
    resetSliceState();
}

void StutterEffect::clearCaptures() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill(mPlay[c].begin(), mPlay[c].end(), 0.0f);
        std::fill(mRecord[c].begin(), mRecord[c].end(), 0.0f);
    }
}

void StutterEffect::resetSliceState() noexcept
{
    mRecordingStart = noSlice;
    mRecordedCount = 0;
    mPosition = mSliceNumber = mSliceStart = mSliceEnd = mStoredPosition = 0;
    // Must be at least 1, because replaySample divides by it even before anything was captured.
    mCapturedLength = 1;
    mTempo = 120.0;
    mWasPlaying = false;
    // With -1 here, the first block after a reset doesn't count as a parameter change and starts
    // no declick.
    mLastSlice = mLastSeed = mLastRepeats = -1;
    mDeclickPending = false;
    mDeclickRemaining = 0;
    mPreviousOutput[0] = mPreviousOutput[1] = 0.0f;
    mDeclickOffset[0] = mDeclickOffset[1] = 0.0f;
}

// What one block works with: the parameters read once, the tempo's lengths and the channels.
struct StutterEffect::Block
{
    int repeats = 1;
    int seed = 0;
    int fade = 0;
    int declickLength = 1;
    int channels = 1;
    double fs = 44100.0;
    double quarter = 0.0;
    double sliceLength = 0.0;
    bool playing = false;
    float* data[2] = {};
};

// The slice the position lies in, and which of its repeats (0 records it, 1 and up replay it).
struct StutterEffect::Segment
{
    int64_t start = 0;
    int64_t end = 0;
    int64_t slot = 0;
    bool first = true;
};

void StutterEffect::planBlock(Block& block, juce::AudioBuffer<float>& buffer, int n,
                              const EffectTransportInfo* transport) noexcept
{
    updateSmoothingTargets();
    const float smooth = smoother(smoothParam).skip(n);
    const int slice = effectmath::choiceIndex(getValue(sliceParam), 6);
    const float rawRepeats = getValue(repeatsParam);
    block.repeats =
        std::abs(rawRepeats) < 1.0e9f ? std::clamp(static_cast<int>(std::lround(rawRepeats)), 1, 16) : 1;
    block.seed = effectmath::choiceIndex(getValue(seedParam), 127);

    const bool hasTempo = transport != nullptr && transport->bpm > 0.0 && std::isfinite(transport->bpm);
    if (hasTempo)
        mTempo = transport->bpm;
    // The last known tempo stays in use when the transport gives none.
    const double bpm = std::max(mTempo, 40.0);
    const double fs = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;
    block.fs = fs;
    const double quartersPerSample = bpm / 60.0 / fs;
    // Samples per quarter note: 120 bpm at 48 kHz gives 24000, so a 1/16 slice is 6000 samples
    // long.
    block.quarter = 1.0 / quartersPerSample;
    block.playing = transport != nullptr && transport->isPlaying;
    // A playing transport sets the position anew for each block, so loops and jumps are followed
    // at once. At 24000 samples per quarter, position 2.5 quarters is sample 60000.
    if (hasTempo && block.playing && std::isfinite(transport->ppqPosition))
        mPosition = std::llround(transport->ppqPosition / quartersPerSample);
    else
        mPosition = mStoredPosition;

    // A length in samples, 20 ms at full Smooth: 50 % at 48 kHz gives about 480.
    block.fade = static_cast<int>(std::clamp(smooth * 0.01f, 0.0f, 1.0f) * 20.0f * static_cast<float>(fs) * 0.001f);
    block.declickLength = std::max(static_cast<int>(fs * 0.003), 1);

    // A changed setting can move the output to another slice or another part of the capture in
    // mid-sound, so the next sample is declicked.
    if (mLastSlice >= 0 && (slice != mLastSlice || block.seed != mLastSeed || block.repeats != mLastRepeats))
        mDeclickPending = true;
    mLastSlice = slice;
    mLastSeed = block.seed;
    mLastRepeats = block.repeats;

    block.channels = std::min(buffer.getNumChannels(), 2);
    block.data[0] = buffer.getWritePointer(0);
    block.data[1] = block.channels > 1 ? buffer.getWritePointer(1) : nullptr;
    block.sliceLength = sliceQuarters[slice] / quartersPerSample;
}

void StutterEffect::findSegment(const Block& block, Segment& segment) noexcept
{
    if (block.seed == 0)
    {
        const double sliceLength = block.sliceLength;
        // The first call in a block searches the grid because the position may have jumped; later
        // calls just step on from the slice before.
        if (segment.first)
        {
            mSliceNumber = gridPosition(mPosition, sliceLength);
            mSliceStart = std::llround(static_cast<double>(mSliceNumber) * sliceLength);
            mSliceEnd = std::llround(static_cast<double>(mSliceNumber + 1) * sliceLength);
        }
        while (mPosition >= mSliceEnd)
        {
            ++mSliceNumber;
            mSliceStart = mSliceEnd;
            mSliceEnd = std::llround(static_cast<double>(mSliceNumber + 1) * sliceLength);
            // Without a fade two unrelated samples meet at the border; with one, both sides are
            // already near zero.
            if (block.fade == 0)
                mDeclickPending = true;
        }
        segment.start = mSliceStart;
        segment.end = mSliceEnd;
        // With 3 repeats the slots run 0, 1, 2, 3: slot 0 records, the others replay.
        segment.slot = nonNegativeModulo(mSliceNumber, block.repeats + 1);
    }
    else
    {
        if (!segment.first && block.fade == 0)
            mDeclickPending = true;
        const double quarter = block.quarter;
        const int64_t beat = gridPosition(mPosition, quarter);
        const int64_t e = std::llround(static_cast<double>(beat) * quarter);
        const int64_t f = std::llround(static_cast<double>(beat + 1) * quarter);
        // The hash depends on nothing but seed and beat number, so a beat is cut the same way each
        // time the song passes it.
        const uint64_t h =
            splitMix(static_cast<uint64_t>(block.seed + 1) * 0x9e3779b97f4a7c15ull + static_cast<uint64_t>(beat));
        // Gives 1, 2, 3, 4, 6, 8 or 12 pieces per beat.
        const auto pieces = static_cast<int64_t>(std::llround(1.0 / sliceQuarters[h % 7]));
        const double piece = static_cast<double>(f - e) / static_cast<double>(pieces);
        const auto t = std::clamp(static_cast<int64_t>(std::floor(static_cast<double>(mPosition - e) / piece)),
                                  int64_t{ 0 }, pieces - 1);
        segment.start = e + std::llround(static_cast<double>(t) * piece);
        // The last piece ends exactly on the next beat, so rounding leaves no gap or overlap
        // there.
        segment.end = t + 1 < pieces ? e + std::llround(static_cast<double>(t + 1) * piece) : f;
        // Counting restarts on each beat, so its first piece is always a recorded one.
        segment.slot = t % (block.repeats + 1);
    }
    segment.first = false;
}

// The smoothing fade of sample o of a slice of the given length.
static inline float stutterSliceGain(int fade, int64_t o, int64_t length) noexcept
{
    float g = 1.0f;
    if (fade >= 1 && length >= 2)
    {
        // Each ramp gets at most half the slice, so the two can't overlap. For length 10 and fade
        // 4, sample 0 has gain 0, sample 2 has 0.5, sample 6 has 0.75 and sample 9 has 0.
        const int64_t c = std::min<int64_t>(length / 2, fade);
        if (o < c)
            g = static_cast<float>(o) / static_cast<float>(c);
        else if (o >= length - c)
            g = static_cast<float>(length - 1 - o) / static_cast<float>(c);
        g = std::clamp(g, 0.0f, 1.0f);
    }
    return g;
}

inline void StutterEffect::replaySample(const Block& block, int i, int64_t o, float g) noexcept
{
    // A slice can be longer than the capture, by a rounded sample or after a tempo change; the
    // capture then starts over, and that jump is declicked below.
    const auto at = static_cast<size_t>(nonNegativeModulo(o, mCapturedLength));
    for (int c = 0; c < block.channels; ++c)
        block.data[c][i] = mPlay[c][at] * g;
    if (o > 0 && o % mCapturedLength == 0)
        mDeclickPending = true;
}

inline void StutterEffect::recordSample(const Block& block, int64_t start, int i, int64_t o, int64_t length,
                                        float g) noexcept
{
    if (mRecordingStart != start)
    {
        mRecordingStart = start;
        mRecordedCount = 0;
    }
    const auto at = static_cast<size_t>(std::clamp<int64_t>(o, 0, mCapacity - 1));
    for (int c = 0; c < block.channels; ++c)
    {
        const float x = block.data[c][i];
        // The capture may be replayed many times, so a broken sample is stored as silence.
        mRecord[c][at] = std::isfinite(x) ? x : 0.0f;
        block.data[c][i] = x * g;
    }
    // Counts on only while samples arrive without a gap from offset 0. A slice entered halfway,
    // say at offset 100, leaves the count at 0, so it never completes and the older capture keeps
    // playing.
    if (mRecordedCount == o)
        mRecordedCount = static_cast<int>(o + 1);
    if (mRecordedCount >= length && o == length - 1)
    {
        // Swapping exchanges the storage without copying or allocating, which suits the audio
        // thread. Both sides are swapped even for a mono buffer.
        for (int c = 0; c < 2; ++c)
            std::swap(mPlay[c], mRecord[c]);
        mCapturedLength = static_cast<int>(std::min<int64_t>(mCapacity, length));
        mRecordingStart = noSlice;
    }
}

inline void StutterEffect::declickSample(const Block& block, int i) noexcept
{
    const int channels = block.channels;
    const int declickLength = block.declickLength;
    if (mDeclickPending)
    {
        // The offset makes the first sample after a jump equal the last output: from 0.5 to a new
        // -0.1 it is 0.6, and -0.1 + 0.6 = 0.5.
        for (int c = 0; c < channels; ++c)
            mDeclickOffset[c] = mPreviousOutput[c] - block.data[c][i];
        mDeclickRemaining = declickLength;
        mDeclickPending = false;
    }
    if (mDeclickRemaining > 0)
    {
        // The weight is 1 on the first sample, 0.5 halfway and close to 0 at the end.
        const float w = (std::cos(static_cast<float>(declickLength - mDeclickRemaining)
                                  * juce::MathConstants<float>::pi / static_cast<float>(declickLength))
                         + 1.0f)
                        * 0.5f;
        for (int c = 0; c < channels; ++c)
            block.data[c][i] += mDeclickOffset[c] * w;
        --mDeclickRemaining;
    }
    for (int c = 0; c < channels; ++c)
    {
        // Taken after the correction, so a jump during a running declick starts from the level
        // actually reached.
        mPreviousOutput[c] = effectmath::flushed(block.data[c][i]);
        mDeclickOffset[c] = effectmath::flushed(mDeclickOffset[c]);
    }
}

void StutterEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                            const float*) noexcept
{
    const int n = effectmath::blockLength(buffer, numSamples);
    if (n < 1 || buffer.getNumChannels() < 1 || mCapacity == 0)
        return;
    Block block;
    planBlock(block, buffer, n, transport);
    Segment segment;
    findSegment(block, segment);

    for (int i = 0; i < n; ++i)
    {
        if (mPosition >= segment.end)
            findSegment(block, segment);
        const int64_t o = mPosition - segment.start;
        int64_t length = segment.end - segment.start;
        if (length < 2)
            length = 1;

        const float g = stutterSliceGain(block.fade, o, length);
        if (segment.slot >= 1)
            replaySample(block, i, o, g);
        else
            recordSample(block, segment.start, i, o, length, g);
        declickSample(block, i);
        ++mPosition;
    }
    // Lets the next block carry on from here when no playing transport gives a position.
    mStoredPosition = mPosition;

    if (block.playing && !mWasPlaying)
    {
        // When the transport starts, the output rises from zero over 5 ms, 240 samples at 48 kHz,
        // or over the block if that is shorter. This covers all channels, also those beyond the
        // two that are sliced.
        const int fadeIn = std::min(static_cast<int>(0.005 * block.fs), n);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            float* x = buffer.getWritePointer(c);
            for (int j = 0; j < fadeIn; ++j)
                x[j] *= static_cast<float>(j) / static_cast<float>(fadeIn);
        }
    }
    mWasPlaying = block.playing;
}
} // namespace ovra
