/*
 * Drains a capture ring into a WAV file on its own thread. run() opens the writer and then repeats
 * drainStep(), which passes frames straight to writeFrames() or through the converter when the
 * rates differ. After the recording ends it empties the ring, pushes the converter's last frames
 * out with silence, finishes the file and posts the outcome through deliver(). A failed write sets
 * mFailed, which stops further writing and ends in a discard.
 */
#include "project/CaptureSession.h"

#include "engine/CaptureTap.h"

#include <juce_events/juce_events.h>

#include <cmath>

namespace ovra::project
{
CaptureSession::CaptureSession(CaptureSettings settings)
    : juce::Thread("Ovra capture writer")
    , mSettings(std::move(settings))
{
}

CaptureSession::~CaptureSession()
{
    // The flag makes run() leave its loop, and the writer is discarded only after the wait for the
    // thread that uses it.
    requestStop();
    stopThread(5000);
    mWriter.discard();
}

void CaptureSession::writeFrames(const juce::AudioBuffer<float>& source, int start, int count)
{
    if (count <= 0 || mFailed)
        return;
    if (mWriter.write(source, start, count))
        mWritten += count;
    else
        mFailed = true;
}

// Converts `inputFrames` of the input buffer (already counted into the converter's fill by
// the caller's choice of outputFrames) and writes what is left after the latency skip.
void CaptureSession::writeConverted(int inputFrames, int outputFrames)
{
    const float* const input[2] = {mInput.getReadPointer(0), mInput.getReadPointer(1)};
    mConverter.process(input, 2, inputFrames, mOutput, outputFrames);
    // The converter's delay is cut from the start of the file. With mLatency 100 and blocks of 60
    // frames, the first block skips 60, the second skips 40 and writes 20, and later blocks skip
    // nothing.
    const int skip = static_cast<int>(std::clamp<int64_t>(mLatency - mSkipped, 0, outputFrames));
    mSkipped += skip;
    writeFrames(mOutput, skip, outputFrames - skip);
}

bool CaptureSession::drainStep()
{
    auto& tap = *mSettings.tap;
    // Take from the ring only what the converter can queue: at low engine rates its queue is
    // shorter than a chunk, and frames read but not fed would be lost.
    const int chunk = mConverting ? std::min(2048, mConverter.freeInputSamples()) : workFrames;
    const int n = tap.read(mInput.getWritePointer(0), mInput.getWritePointer(1), chunk);
    if (n <= 0)
        return false;
    if (!mConverting)
    {
        writeFrames(mInput, 0, n);
        return true;
    }
    const int k = n;
    // m is how many output frames the queued input covers: 512 frames at a ratio of 0.5 give 1024.
    // One fewer, 1023, is requested, and never more than mOutput holds.
    const auto m = static_cast<int64_t>(std::floor((mConverter.waitingSamples() + k)
                                                   / std::max(mConverter.ratio(), 1e-9)));
    const int c = m <= 0 ? 0 : static_cast<int>(std::min<int64_t>(workFrames, m - 1));
    writeConverted(k, c);
    return true;
}

void CaptureSession::run()
{
    const juce::ScopedNoDenormals noDenormals;
    auto& tap = *mSettings.tap;

    mConverting = std::abs(mSettings.engineRate - mSettings.outputRate) > 1e-9;
    if (mConverting)
    {
        mConverter.setMode(mSettings.converterMode);
        mConverter.prepare(2, workFrames, mSettings.engineRate, mSettings.outputRate);
        mLatency = mConverter.latencySamples();
    }

    const auto opened = mWriter.open(mSettings.target, mSettings.bitDepth, 2, mSettings.outputRate);
    if (!opened.ok)
    {
        deliver({false, opened.error, {}, {}, 0, false});
        return;
    }
    mInput.setSize(2, workFrames);
    mInput.clear();
    mOutput.setSize(2, workFrames);

    const auto stopped = [this] { return mStopRequested.load(std::memory_order_acquire); };
    while (!stopped() && !tap.wasAborted())
    {
        if (!drainStep())
        {
            // Frames that arrive between the empty read and this check are picked up by the drain
            // loop after the stop tests.
            if (tap.getState() == CaptureTap::finished)
                break;
            juce::Thread::sleep(20);
        }
        if (stopped() || mFailed || tap.wasAborted())
            break;
    }

    // A write failure is tested before a stop, so it is reported as an error even when both
    // happened.
    if (mFailed)
    {
        // The file and the system's reason, read before the staging file goes.
        const auto reason = mWriter.failureText();
        mWriter.discard();
        deliver({false, reason, {}, {}, 0, false});
        return;
    }
    if (stopped() || tap.wasAborted())
    {
        mWriter.discard();
        // An abort takes precedence when a cancel was requested too.
        if (tap.wasAborted())
            deliver({false, "Capture aborted", {}, juce::StringArray("Capture aborted"), 0, true});
        else
            deliver({false, "Export cancelled", {}, {}, 0, true});
        return;
    }

    while (!mFailed && drainStep())
    {
    }
    if (mConverting && !mFailed)
    {
        // The converter still holds the last frames: push silence until the file has the
        // captured length at the output rate.
        const auto total = static_cast<int64_t>(std::floor(static_cast<double>(tap.getCapturedFrames())
                                                           * mSettings.outputRate / mSettings.engineRate));
        // mInput still holds the last chunk from the ring, which would otherwise be fed again.
        mInput.clear();
        // The round limit ends the loop even if the converter yields nothing.
        for (int rounds = 0; mWritten < total && !mFailed && rounds < 100000; ++rounds)
        {
            const int k = std::min(512, mConverter.freeInputSamples());
            const auto m = static_cast<int64_t>(std::floor((mConverter.waitingSamples() + k)
                                                           / std::max(mConverter.ratio(), 1e-9)));
            const int c = m - 1 <= 0 ? 0 : static_cast<int>(std::min<int64_t>(workFrames, m - 1));
            const float* const input[2] = {mInput.getReadPointer(0), mInput.getReadPointer(1)};
            mConverter.process(input, 2, k, mOutput, c);
            const int skip = static_cast<int>(std::clamp<int64_t>(mLatency - mSkipped, 0, c));
            mSkipped += skip;
            // The last block is cut to what is left: with total 1000 and 900 written, a block of
            // 300 adds 100.
            writeFrames(mOutput, skip, static_cast<int>(std::min<int64_t>(total - mWritten, c - skip)));
        }
    }

    if (mFailed)
    {
        // The file and the system's reason, read before the staging file goes.
        const auto reason = mWriter.failureText();
        mWriter.discard();
        deliver({false, reason, {}, {}, 0, false});
        return;
    }
    if (mWritten > 0)
    {
        const auto finished = mWriter.finish();
        CaptureResult result{finished.ok, finished.error, {}, {}, mWriter.clippedSamples(), false};
        // A file that could not be finished has no path, but its warnings are still passed on.
        if (finished.ok)
            result.filePath = mSettings.target.getFullPathName();
        if (tap.getDroppedFrames() > 0)
            result.warnings.add("Dropped audio");
        if (tap.wasTailCut())
            result.warnings.add(tailCutWarning);
        deliver(std::move(result));
        return;
    }
    mWriter.discard();
    deliver({false, "Nothing captured", {}, juce::StringArray("Nothing captured"), 0, true});
}

void CaptureSession::deliver(CaptureResult result)
{
    if (!mSettings.completion)
        return;
    // While the application shuts down there may be no message loop left to run the callback, so
    // the result is dropped.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->hasStopMessageBeenSent())
        return;
    // The lambda holds its own callback and result, so it does not depend on this session still
    // existing.
    juce::MessageManager::callAsync([completion = mSettings.completion, result = std::move(result)]() mutable
                                    { completion(std::move(result)); });
}
} // namespace ovra::project
