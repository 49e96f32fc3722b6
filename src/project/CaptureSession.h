#pragma once

#include "processor/conversion/RateConverter.h"
#include "project/ExportWavWriter.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace ovra
{
class CaptureTap;
}

namespace ovra::project
{
// How a real-time capture ended.
struct CaptureResult
{
    bool ok = false;
    juce::String message;
    juce::String filePath;       // the written file; empty when nothing was kept
    juce::StringArray warnings;
    int64_t clippedSamples = 0;
    bool cancelled = false;      // a cancel, an abort or an empty recording rather than an error
};

// After the transport stops a capture keeps the sound's tail: until the output has stayed
// below the tap's silence level for captureTailQuietSeconds, for at most
// captureTailLimitSeconds. A tail still sounding at the limit ends there with tailCutWarning.
inline constexpr double captureTailQuietSeconds = 0.5;
inline constexpr double captureTailLimitSeconds = 10.0;
inline constexpr const char* tailCutWarning = "Tail cut at 10 s";
static_assert(captureTailLimitSeconds == 10.0, "the warning names the limit");

// What a capture session is started with.
struct CaptureSettings
{
    CaptureTap* tap = nullptr;
    juce::File target;
    double outputRate = 44100.0;
    int bitDepth = 24;
    double engineRate = 26040.0;
    int converterMode = RateConverter::Lagrange;
    // Runs on the message thread with the outcome.
    std::function<void(CaptureResult)> completion;
};

// The writer thread of a real-time capture: drains the engine's capture ring while the
// transport plays, converts from the engine rate to the export rate and writes the file; when
// the recording ends (or is cancelled, aborted or fails) it hands exactly one result to the
// message thread and ends.
class CaptureSession final : public juce::Thread
{
public:
    explicit CaptureSession(CaptureSettings settings);
    ~CaptureSession() override;

    // Message thread: the thread ends with "Export cancelled" within one poll (20 ms).
    void requestStop() noexcept { mStopRequested.store(true, std::memory_order_release); }

    void run() override;

private:
    // Moves one chunk from the ring into the file; false when the ring was empty.
    bool drainStep();
    void writeConverted(int inputFrames, int outputFrames);
    void writeFrames(const juce::AudioBuffer<float>& source, int start, int count);
    void deliver(CaptureResult result);

    CaptureSettings mSettings;
    RateConverter mConverter;
    ExportWavWriter mWriter;
    std::atomic<bool> mStopRequested{false};

    static constexpr int workFrames = 8192;
    juce::AudioBuffer<float> mInput;
    juce::AudioBuffer<float> mOutput;
    bool mConverting = false;
    int mLatency = 0;
    int64_t mWritten = 0;
    int64_t mSkipped = 0;
    bool mFailed = false;
};
} // namespace ovra::project
