#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

namespace ovra
{
// What the plug-in tells its host about itself: that its parameters' names changed, that its
// session holds an edit to save, its latency. The framework's plug-in wrapper passes each on to
// the host (restartComponent, setDirty) from the plug-in's message thread, and hosts take them
// on their own event loop's thread only: one may crash or wait for ever on a call from another.
// Until a host lends the plug-in its event loop (it opens an editor), the framework runs the
// plug-in's messages on a thread of its own, so the message thread is not always the host's.
//
// A notice is noted from any thread but the audio thread's render, without a lock; like ones
// are told as one (new parameter names at once on the host's event loop, the rest on its next
// turn or at the end of the host's call). It is told on the host's thread only: on the message thread while the host
// drives it, or in one of the host's own calls on the thread it made the plug-in on (prepare,
// state), with the framework's thread held inside a message meanwhile so that the wrapper
// passes it on there. Until then it waits.
class HostNotices final : private juce::AsyncUpdater, private juce::Timer
{
public:
    // Made on the host's thread: where the host makes the plug-in.
    explicit HostNotices(juce::AudioProcessor& processor);
    ~HostNotices() override;
    HostNotices(const HostNotices&) = delete;
    HostNotices& operator=(const HostNotices&) = delete;

    void noteParameterInfoChanged();
    void noteSessionChanged();
    void noteLatency(int samples);

    // At the end of one of the host's own calls (no lock of the processor held): tells what
    // waits when the caller is the host's thread.
    void tellFromHostCall();

    // Drops what waits and tells nothing more (the host let the plug-in go). Any thread.
    void forget() noexcept;

    // Whether anything waits to be told.
    bool isPending() const noexcept { return mPending.load() != 0; }

    // Whether the calling thread may tell the host now: the message thread, run by the host
    // (not by the framework's own thread).
    static bool onHostsEventLoop();

    // How long a host's call waits at most for the framework's thread to hold still.
    static constexpr int meetingLimitMs = 1000;
    // How often notices that wait for the host's event loop look for it.
    static constexpr int lookIntervalMs = 100;

private:
    enum Pending : int
    {
        parameterInfo = 1,
        session = 2,
        latency = 4
    };

    void note(int what);
    void handleAsyncUpdate() override;
    void timerCallback() override;
    // On the host's thread, as the message thread: the wrapper calls the host from here.
    void tellNow();

    juce::AudioProcessor& mProcessor;
    const std::thread::id mHostThread;
    std::atomic<int> mPending{0};
    std::atomic<int> mLatency{0};
    std::atomic<bool> mForgotten{false};
};
} // namespace ovra
