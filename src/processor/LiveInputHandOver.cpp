/*
 * Passes audio from the input device's thread to the render through a ring with one writer and one
 * reader. pushInputBlock fills the ring and publishes frames by advancing mWrite; deliver takes
 * them in pieces of at most blockFrames and frees the room by advancing mRead. Both indices run on
 * past the ring's size and are masked only on access, so their unsigned difference is the fill
 * level even after they wrap. processPiece sends each piece through the live sampler, then to the
 * monitor directly or through mConverter. pause never touches mRead: it leaves a mark that the
 * next deliver skips to.
 */
#include "processor/LiveInputHandOver.h"

#include "engine/InputMonitorRing.h"
#include "engine/LiveSampler.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr uint32_t ringMask = static_cast<uint32_t>(LiveInputHandOver::ringFrames - 1);
static_assert((LiveInputHandOver::ringFrames & (LiveInputHandOver::ringFrames - 1)) == 0,
              "the ring's size is a power of two");

// Sizes a buffer, clearing it only when it was re-allocated.
void sizeBuffer(juce::AudioBuffer<float>& buffer, int channels, int samples)
{
    if (buffer.getNumChannels() == channels && buffer.getNumSamples() == samples)
        return;
    buffer.setSize(channels, samples);
    buffer.clear();
}
} // namespace

LiveInputHandOver::LiveInputHandOver()
    : mRingLeft(static_cast<size_t>(ringFrames), 0.0f)
    , mRingRight(static_cast<size_t>(ringFrames), 0.0f)
{
    // Gives every buffer a size before a device is known; equal rates also mean that no conversion
    // is needed.
    prepare(2, LiveSampler::defaultRate, LiveSampler::defaultRate);
}

void LiveInputHandOver::prepare(int channels, double deviceRate, double machineRate)
{
    mChannels = channels == 1 ? 1 : 2;
    sizeBuffer(mInputPiece, mChannels, blockFrames);
    sizeBuffer(mProcessed, mChannels, blockFrames);

    // The block grows only when the machine rate is the higher one: 44100 to 48000 gives
    // ceil(1.0884 * 8192) = 8917, plus 16 samples of headroom. A lower machine rate keeps 8192.
    const double ratio = deviceRate > 0.0 ? std::max(machineRate / deviceRate, 1.0) : 1.0;
    const int block = static_cast<int>(std::ceil(ratio * blockFrames));
    mConverter.prepare(mChannels, block + converterHeadroom, deviceRate, machineRate);
    sizeBuffer(mConverted, mChannels, block + converterHeadroom);
}

void LiveInputHandOver::pause() noexcept
{
    // New blocks are refused before the mark is taken. The mark itself can be stored relaxed
    // because the release store of the request after it publishes it to the render.
    mAccepting.store(false, std::memory_order_release);
    mDiscardMark.store(mWrite.load(std::memory_order_acquire), std::memory_order_relaxed);
    mDiscardRequested.store(true, std::memory_order_release);
}

int LiveInputHandOver::waitingFrames() const noexcept
{
    return static_cast<int>(mWrite.load(std::memory_order_acquire) - mRead.load(std::memory_order_acquire));
}

void LiveInputHandOver::pushInputBlock(const float* const* inputs, int numChannels, int numSamples) noexcept
{
    if (inputs == nullptr || numChannels < 1 || numSamples < 1 || inputs[0] == nullptr)
        return;
    if (!mAccepting.load(std::memory_order_acquire))
    {
        mPausedDrops.fetch_add(1, std::memory_order_relaxed);
        return;
    }

    const uint32_t write = mWrite.load(std::memory_order_relaxed);
    const uint32_t read = mRead.load(std::memory_order_acquire);
    // Unsigned subtraction survives the wrap: write 5 and read 4294967290 give 11 waiting frames,
    // so 65525 are free. A block that does not fit is dropped whole, never cut.
    const auto freeFrames = static_cast<int64_t>(ringFrames) - static_cast<int64_t>(write - read);
    if (numSamples > freeFrames)
    {
        mOverflowDrops.fetch_add(1, std::memory_order_relaxed);
        return;
    }

    const float* left = inputs[0];
    const float* right = numChannels > 1 && inputs[1] != nullptr ? inputs[1] : left;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto slot = static_cast<size_t>((write + static_cast<uint32_t>(i)) & ringMask);
        mRingLeft[slot] = left[i];
        mRingRight[slot] = right[i];
    }
    // Stored last and with release, so a render that sees the new index also sees the samples
    // behind it.
    mWrite.store(write + static_cast<uint32_t>(numSamples), std::memory_order_release);
}

int LiveInputHandOver::deliver(LiveSampler& sampler, InputMonitorRing& monitor) noexcept
{
    uint32_t read = mRead.load(std::memory_order_relaxed);
    const uint32_t write = mWrite.load(std::memory_order_acquire);

    if (mDiscardRequested.exchange(false, std::memory_order_acq_rel))
    {
        // Frames from before the pause belong to the old preparation.
        const uint32_t mark = mDiscardMark.load(std::memory_order_relaxed);
        // With read 1000, mark 2500 and write 3000, 1500 frames are skipped and 500 remain. A mark
        // behind read wraps to a huge number and fails the range test.
        const uint32_t stale = mark - read;
        if (stale > 0 && stale <= write - read)
        {
            mDiscardedFrames.fetch_add(static_cast<int64_t>(stale), std::memory_order_relaxed);
            read = mark;
            mRead.store(read, std::memory_order_release);
        }
    }

    const int total = static_cast<int>(write - read);
    int taken = 0;
    while (taken < total)
    {
        // 20000 waiting frames go through as 8192, 8192 and 3616, since the piece buffers hold no
        // more than blockFrames. mRead moves after each piece, which gives the device's thread
        // room early.
        const int frames = std::min(total - taken, blockFrames);
        processPiece(sampler, monitor, read, frames);
        read += static_cast<uint32_t>(frames);
        taken += frames;
        mRead.store(read, std::memory_order_release);
    }
    return taken;
}

void LiveInputHandOver::processPiece(LiveSampler& sampler, InputMonitorRing& monitor, uint32_t read,
                                     int frames) noexcept
{
    const std::vector<float>* sides[2] = {&mRingLeft, &mRingRight};
    for (int ch = 0; ch < mChannels; ++ch)
    {
        float* out = mInputPiece.getWritePointer(ch);
        const auto& ring = *sides[ch];
        for (int i = 0; i < frames; ++i)
            out[i] = ring[static_cast<size_t>((read + static_cast<uint32_t>(i)) & ringMask)];
    }

    // Views over the first `frames` samples; fewer than 32 channels never allocate.
    juce::AudioBuffer<float> processed(mProcessed.getArrayOfWritePointers(), mChannels, frames);
    // Whatever the sampler leaves unwritten reaches the monitor as silence, not as the previous
    // piece.
    processed.clear();
    const LiveSampler::InputBlock block{mChannels, frames, mInputPiece.getArrayOfReadPointers()};
    sampler.processInputBlock(block, processed);

    const double ratio = mConverter.ratio();
    if (std::abs(ratio - 1.0) <= 1e-12)
    {
        monitor.pushMonitorBlock(processed, frames);
        return;
    }

    // The ratio is input samples per output sample. With 10 samples waiting, 512 new ones and a
    // ratio of 2, the quotient is 261 and 260 are requested, one fewer than the queued input
    // covers.
    const int waiting = mConverter.waitingSamples();
    const int length = std::min(std::max(0, mConverter.queueCapacity() - waiting), frames);
    int produced = static_cast<int>(std::floor((waiting + length) / std::max(ratio, 1e-9)));
    produced = produced < 1 ? 0 : std::min(produced - 1, mConverted.getNumSamples());
    // Called even when nothing is to be produced, so that a short piece still enters the
    // converter's queue.
    mConverter.process(processed.getArrayOfReadPointers(), mChannels, length, mConverted, produced);
    if (produced > 0)
        monitor.pushMonitorBlock(mConverted, produced);
}
} // namespace ovra
