#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>

namespace ovra
{
class HostNotices;

// What the host hears of the processor: its latency, its parameters' new names and the edits of
// its session. Inside a host they go through the notices, on the host's own thread only
// (HostNotices.h); in the program, which has no host, at once. While a host state restore runs
// on the message thread, the latency a prepare reports waits for the end of the restore.
// Once the host began to destroy the plug-in it hears nothing more.
// Message thread, and the host's thread where a call says so.
class HostTelling
{
public:
    explicit HostTelling(juce::AudioProcessor& processor) noexcept;
    ~HostTelling();

    HostTelling(const HostTelling&) = delete;
    HostTelling& operator=(const HostTelling&) = delete;

    // Inside a host only, on the host's thread (where the host makes the plug-in).
    void createNotices();

    void tellLatency(int samples);
    void tellParameterInfoChanged();
    // At the end of a host's call: tells the host, on its thread, what waits.
    void tellWhatWaits();
    // An edit changed the host's session: one notice per turn of the event loop. The host's own
    // parameter writes reaching their targets are no change to its session.
    void tellSessionEdited();
    // Set while the host's own parameter writes reach their targets.
    bool& applyingHostWrites() noexcept { return mApplyingHostWrites; }

    // Whether the calling thread may call into the host's objects now (the framework's own
    // calls to its listeners among them): the host's own thread inside a host, the message
    // thread in the program; never after the host let the plug-in go.
    bool hostHearsNow() const noexcept;
    // The host began to destroy the plug-in: nothing more is told, nothing waits to be told.
    // Any thread.
    void letGo() noexcept;
    bool isLetGo() const noexcept { return mLetGo.load(); }

    // The latency a prepare arrived at: held back while a restore runs on the message thread.
    void tellLatencyOfPrepare(int samples);
    // The restore flag as the processor's setter writes it: its end reports a latency held back.
    void setRestoring(bool restoring);
    // The flag alone, as a restore sets and clears it around its own work.
    void markRestoring(bool restoring) noexcept { mRestoring = restoring; }
    bool isRestoring() const noexcept { return mRestoring; }
    void forgetHeldLatency() noexcept { mHeldLatency.reset(); }
    // Reports the latency held back, if any.
    void tellHeldLatency();

private:
    juce::AudioProcessor& mProcessor;
    std::unique_ptr<HostNotices> mNotices;
    bool mApplyingHostWrites = false;
    std::atomic<bool> mLetGo{false};
    bool mRestoring = false;
    std::optional<int> mHeldLatency;
};
} // namespace ovra
