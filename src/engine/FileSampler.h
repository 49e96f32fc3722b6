#pragma once

#include "realtime/AudioThreadWake.h"

#include "engine/EngineJobPool.h"
#include "engine/InputMonitorRing.h"
#include "engine/LiveSampler.h"
#include "realtime/RenderCounters.h"
#include "realtime/Retirer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ovra
{
// Samples from an audio file as if it were played into the machine's input, the way a record
// is sampled from a turntable: the file is decoded on the job pool, its speed changed, and the
// render plays it in an endless loop into the live sampler. Threshold, pre-roll, level,
// monitoring, maximum length and commit then work as for live input.
//
// The engine owns one, beside its live sampler, and drives it:
//  - prepare from its prepareToPlay (message thread, render stopped),
//  - renderFileStep from its block render, inside the render counters' pass (audio thread),
//  - collectRetired from its housekeeping.
//
// Threads: everything but renderFileStep runs on the message thread. The decoded source is
// published to the render through one atomic pointer. A source is never freed or swapped under
// the render: it is unpublished first, then the message thread waits until every render that
// could have read it has ended (the render counters) before the live sampler is prepared for
// the new source, and the old one goes to a retire list. Decode jobs own copies of what they
// use (the path, the formats, the rate) and reach this object only through a liveness token
// checked on the message thread, so a job that ends after its owner is gone does nothing.
class FileSampler
{
public:
    // Called on the message thread with (ok, message); never from within the call that asked.
    using Callback = std::function<void(bool ok, const juce::String& message)>;

    static constexpr int minimumScratchSamples = 8192;

    FileSampler(LiveSampler& sampler, InputMonitorRing& monitor, const RenderCounters& counters,
                EngineJobPool& jobPool, std::shared_ptr<const juce::AudioFormatManager> formats);
    ~FileSampler();

    FileSampler(const FileSampler&) = delete;
    FileSampler& operator=(const FileSampler&) = delete;

    // The engine's prepareToPlay, both steps below in one.
    void prepare(int blockSize, double engineRate);

    // First step of the engine's prepare: a change of the engine rate by more than 1 Hz from a
    // previous rate above 0 ends file sampling; the new rate is the one later requests use.
    void followEngineRate(double engineRate);

    // Later step of the engine's prepare: the scratch buffers hold 2 x max(8192, blockSize)
    // samples (while sampling they only grow).
    void prepareScratch(int blockSize);

    // Starts file sampling for the target pad. False while the input device is open for
    // sampling (the two exclude each other); true at once when already running.
    bool beginFileSampling(int targetPad, bool inputDeviceOpen);

    // Stops file sampling: the source stops playing, a recording or take is dropped and any
    // request still running reports "Cancelled".
    void endFileSampling();

    // Decodes the file in the background, changes its speed (clamped to 0.25..4) and installs
    // it as the source. Only the newest request is installed; older ones report "Cancelled",
    // as does one whose result arrives while file sampling is off.
    void startFileSamplingFromFileAsync(const juce::File& file, Callback callback, double speed);

    // True when no format of the engine claims the file's extension: it goes to the media
    // decoder.
    bool needsMediaDecoder(const juce::File& file) const;

    bool isActive() const noexcept { return mActive; }
    bool hasFileSource() const noexcept { return mPublished.load(std::memory_order_acquire) != nullptr; }
    int getGeneration() const noexcept { return mGeneration; }
    double getEngineRate() const noexcept { return mEngineRate; }

    // Audio thread, inside the render pass: plays the next numSamples of the looped source into
    // the live sampler and its processed output into the monitor ring. Allocates nothing.
    void renderFileStep(int numSamples) noexcept;

    // Housekeeping: frees retired sources that the render can no longer see.
    void collectRetired() { mRetired.collectAndFree(); }
    // Prepare: drops the hold time of retired sources (freeing what is free unless keep).
    void expireRetired(bool keep) { mRetired.expire(keep); }
    RetireList& getRetireList() noexcept { return mRetired; }

private:
    struct JobResult;

    void handleResult(JobResult result);
    void unpublishAndWaitForRender();
    static void post(std::weak_ptr<FileSampler*> alive, std::function<void(FileSampler&)> call);

    LiveSampler& mSampler;
    InputMonitorRing& mMonitor;
    const RenderCounters& mCounters;
    EngineJobPool& mJobPool;
    std::shared_ptr<const juce::AudioFormatManager> mFormats;

    std::unique_ptr<juce::AudioBuffer<float>> mFileSource;
    WakingAtomic<juce::AudioBuffer<float>*> mPublished{nullptr};
    int mPlayPosition = 0;
    juce::AudioBuffer<float> mInputScratch;
    juce::AudioBuffer<float> mMonitorScratch;
    int mGeneration = 0;
    bool mActive = false;
    double mEngineRate = 0.0;
    RetireList mRetired;

    std::shared_ptr<FileSampler*> mAlive;
};
} // namespace ovra
