/*
 * Feeds a decoded file to the live sampler as though it came from an input, looping it for as long
 * as sampling is active. The message thread starts a decode on the job pool, and the posted result
 * comes back to handleResult, which swaps the new source in. The render reads the source through
 * one atomic pointer, mPublished. Before a source is replaced or the sampler stopped, the pointer
 * is cleared and the renders that might still hold it are waited out. A generation number marks
 * decodes that a later start or an end of sampling has overtaken.
 */
#include "engine/FileSampler.h"

#include "engine/FileAudioDecoder.h"
#include "engine/FileSpeedChange.h"
#include "library/MediaDecoder.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace ovra
{
struct FileSampler::JobResult
{
    int generation = 0;
    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    juce::String error;
    Callback callback;
};

FileSampler::FileSampler(LiveSampler& sampler, InputMonitorRing& monitor, const RenderCounters& counters,
                         EngineJobPool& jobPool, std::shared_ptr<const juce::AudioFormatManager> formats)
    : mSampler(sampler)
    , mMonitor(monitor)
    , mCounters(counters)
    , mJobPool(jobPool)
    , mFormats(std::move(formats))
    , mRetired(&counters)
    , mAlive(std::make_shared<FileSampler*>(this))
{
    // With no formats given, an empty manager claims no extension, so needsMediaDecoder answers
    // true for any file.
    if (mFormats == nullptr)
        mFormats = std::make_shared<const juce::AudioFormatManager>();
}

FileSampler::~FileSampler()
{
    // From here on no posted result reaches this object.
    mAlive.reset();
    unpublishAndWaitForRender();
}

// Callable from the pool's threads: the token is locked on the message thread, when the call is
// due. The lock keeps the token and not the object, so the object has to be destroyed on the
// message thread too.
void FileSampler::post(std::weak_ptr<FileSampler*> alive, std::function<void(FileSampler&)> call)
{
    juce::MessageManager::callAsync(
        [alive = std::move(alive), call = std::move(call)]
        {
            if (auto owner = alive.lock())
                call(**owner);
        });
}

//==============================================================================
void FileSampler::prepare(int blockSize, double engineRate)
{
    // The rate goes first because a change may end sampling, and prepareScratch sizes its buffers
    // by whether sampling is active.
    followEngineRate(engineRate);
    prepareScratch(blockSize);
}

void FileSampler::followEngineRate(double engineRate)
{
    const double previousRate = mEngineRate;
    // The source was converted for the old rate, so it can't play on at another. Differences up to
    // 1 Hz are let through: 44100 to 44100.5 carries on, 44100 to 48000 ends the sampling.
    if (mActive && previousRate > 0.0 && std::abs(engineRate - previousRate) > 1.0)
        endFileSampling();
    mEngineRate = engineRate;
}

void FileSampler::prepareScratch(int blockSize)
{
    const int wanted = std::max(minimumScratchSamples, blockSize);
    for (auto* scratch : {&mInputScratch, &mMonitorScratch})
    {
        // While sampling is active the scratch may grow but not shrink: with 1024 samples held and
        // 512 wanted it stays at 1024, and its contents are kept.
        const int length = mActive ? std::max(wanted, scratch->getNumSamples()) : wanted;
        if (scratch->getNumChannels() < 2 || scratch->getNumSamples() != length)
            scratch->setSize(2, length, mActive, true, false);
    }
}

bool FileSampler::beginFileSampling(int targetPad, bool inputDeviceOpen)
{
    if (inputDeviceOpen)
        return false;
    // Sampling that is already active goes on with the pad it began with; the pad given here is
    // not used.
    if (mActive)
        return true;
    mSampler.beginSampling(targetPad);
    mActive = true;
    return true;
}

void FileSampler::endFileSampling()
{
    if (!mActive)
        return;
    // The render must be out of its file step before the sampler is stopped, or a block still
    // in flight could start a recording behind the stop.
    unpublishAndWaitForRender();
    mRetired.retire(mFileSource);
    mSampler.endSampling();
    mActive = false;
    // Makes a decode still under way out of date, even if sampling begins again before its result
    // arrives.
    ++mGeneration;
}

void FileSampler::unpublishAndWaitForRender()
{
    mPublished.store(nullptr, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The stamp is read after the pointer was cleared, so a render that enters later finds no
    // source and needs no waiting for. This blocks its caller, and must not be called from inside
    // a render, which would be waiting for itself.
    const uint64_t stamp = mCounters.entries.load(std::memory_order_seq_cst);
    while (mCounters.renderMayStillSee(stamp))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

bool FileSampler::needsMediaDecoder(const juce::File& file) const
{
    return !formatsClaimExtension(*mFormats, file);
}

//==============================================================================
void FileSampler::startFileSamplingFromFileAsync(const juce::File& file, Callback callback, double speed)
{
    std::weak_ptr<FileSampler*> alive = mAlive;
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
    {
        // Posted and not called directly, so the caller gets its answer after this function has
        // returned, as it does for a decode. The generation is left alone here, so an earlier
        // decode still counts.
        if (callback)
            post(alive, [callback](FileSampler&) { callback(false, "File not found"); });
        return;
    }

    const int generation = ++mGeneration;
    const bool useMediaDecoder = needsMediaDecoder(file);
    const double clampedSpeed = clampFileSamplingSpeed(speed);
    const double targetRate = mEngineRate;
    const juce::File source(file.getFullPathName());

    // The job captures no pointer to this object, just the weak token and its own share of the
    // formats, so it can finish after the sampler has gone.
    mJobPool.addJob(std::function<void()>(
        [alive, generation, useMediaDecoder, clampedSpeed, targetRate, source, formats = mFormats,
         callback = std::move(callback)]() mutable
        {
            JobResult result;
            result.generation = generation;
            result.callback = std::move(callback);

            // The file is streamed from disk, never read whole into memory.
            std::unique_ptr<juce::AudioBuffer<float>> decoded;
            double sourceRate = 0.0;
            if (useMediaDecoder)
            {
                auto media = library::ffmpeg::decodeFile(source.getFullPathName(), kFileDecodeMaxChannels,
                                                kFileDecodeMaxSeconds);
                decoded = std::move(media.buffer);
                sourceRate = media.sampleRate;
                result.error = decoded != nullptr ? juce::String() : media.error;
            }
            else
            {
                auto file = decodeAudioFile(*formats, source, 0.0);
                decoded = std::move(file.buffer);
                sourceRate = file.rate;
                result.error = file.error;
            }
            if (decoded != nullptr && result.error.isEmpty())
            {
                auto changed = changeFileSpeed(*decoded, sourceRate, clampedSpeed, targetRate);
                if (changed != nullptr && changed->getNumSamples() > 0)
                    result.buffer = std::move(changed);
            }
            // Makes sure that a result without a buffer has a text to report, for instance when
            // the speed change yields no samples.
            if (result.buffer == nullptr && result.error.isEmpty())
                result.error = "Empty or unsupported file";

            // The result owns a buffer that can't be copied, while std::function needs a copyable
            // call, so it travels behind a shared pointer and is moved out on arrival.
            auto shared = std::make_shared<JobResult>(std::move(result));
            post(alive, [shared](FileSampler& owner) { owner.handleResult(std::move(*shared)); });
        }));
}

void FileSampler::handleResult(JobResult result)
{
    const auto report = [&result](bool ok, const juce::String& message)
    {
        if (result.callback)
            result.callback(ok, message);
    };

    // Comes before the look at the buffer, so an overtaken decode reports "Cancelled" even if it
    // also failed. If file A starts as generation 4 and file B as 5, A's result is turned away
    // whichever of them finishes first.
    if (result.generation != mGeneration || !mActive)
    {
        report(false, "Cancelled");
        return;
    }
    if (result.buffer == nullptr)
    {
        report(false, result.error.isNotEmpty() ? result.error : juce::String("Decode failed"));
        return;
    }

    // The render may be inside its file step with the old source: take the source away and let
    // every render that could have seen it finish before the sampler's buffers are replaced.
    unpublishAndWaitForRender();
    mRetired.retire(mFileSource);
    mSampler.prepare(result.buffer->getNumChannels(), mEngineRate);
    // The render also writes this position. It can be reset here because no render has a source at
    // this point, and it has to be done before the new source is published.
    mPlayPosition = 0;
    mFileSource = std::move(result.buffer);
    mPublished.store(mFileSource.get(), std::memory_order_seq_cst);
    report(true, {});
}

//==============================================================================
void FileSampler::renderFileStep(int numSamples) noexcept
{
    // Pairs with the fence of unpublishAndWaitForRender: either the message thread sees this
    // render's entry, or this render sees the source already gone.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Loaded once and used for the whole step. The pointer stays good because the message thread
    // waits for renders that have entered, so the render must be counted in the counters before it
    // calls this.
    const auto* source = mPublished.load(std::memory_order_seq_cst);
    if (source == nullptr || numSamples <= 0)
        return;
    const int length = source->getNumSamples();
    if (length <= 0 || source->getNumChannels() <= 0)
        return;

    // A block longer than the scratch is cut to what the scratch holds, since nothing may be
    // allocated here.
    const int n = std::min(numSamples, mInputScratch.getNumSamples());
    const int channels = std::min(source->getNumChannels(), mInputScratch.getNumChannels());
    if (n <= 0 || channels <= 0)
        return;
    const int start = mPlayPosition < length ? mPlayPosition : 0;

    for (int ch = 0; ch < channels; ++ch)
    {
        const float* from = source->getReadPointer(ch);
        float* to = mInputScratch.getWritePointer(ch);
        int done = 0;
        int position = start;
        while (done < n)
        {
            // Copies up to the end of the file and wraps. With 1000 samples, a start at 900 and a
            // block of 512, it copies 100, then 412 from the beginning. A file shorter than the
            // block simply goes round several times. The start lies below the length, so a run is
            // at least one sample and the loop ends.
            const int run = std::min(n - done, length - position);
            juce::FloatVectorOperations::copy(to + done, from + position, run);
            done += run;
            position = (position + run) % length;
        }
    }
    // Advanced once after the channels, so they all read from the same start: (900 + 512) % 1000
    // gives 412. The sum is made in 64 bits so that it can't overflow near the top of an int.
    mPlayPosition = static_cast<int>((static_cast<int64_t>(start) + n) % length);

    // Views over the scratch buffers: no allocation for one or two channels.
    juce::AudioBuffer<float> monitorView(mMonitorScratch.getArrayOfWritePointers(), channels, n);
    // The scratch still holds the last block, which would be heard again wherever the sampler
    // writes nothing.
    monitorView.clear();
    const LiveSampler::InputBlock input{channels, n, mInputScratch.getArrayOfReadPointers()};
    mSampler.processInputBlock(input, monitorView);
    mMonitor.pushMonitorBlock(monitorView, n);
}
} // namespace ovra
