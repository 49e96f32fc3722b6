#pragma once

#include "hosting/IPluginScanTransport.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace ovra
{
// The parent's end of one scanner child: a second process of the program (or of the given
// helper executable) started with the scan worker id, one request at a time.
//
// The child is started without running any code of this process between its fork and its
// exec, so another thread that holds a lock of the allocator at that moment cannot leave it
// stuck; its process id is known from the start. A request waits first for the child to come
// up (its first message on the pipe), then for the reply. A crashed child ends either wait at
// once (its exit is seen); a child that never comes up is given up after a limit far above
// any start on a loaded machine; one that does not answer in time is closed by the caller.
// Closing ends the child with SIGKILL unless it has already ended and reaps it within about a
// second, on the closing thread, which may be any thread. Every wait checks the cancel flag at
// least every 100 ms, and no step blocks longer than that.
class SubprocessScanTransport : public IPluginScanTransport
{
public:
    // cancelFlag may be null; it must outlive the transport.
    SubprocessScanTransport(const std::atomic<bool>* cancelFlag, juce::File helperExecutable);
    ~SubprocessScanTransport() override;

    SubprocessScanTransport(const SubprocessScanTransport&) = delete;
    SubprocessScanTransport& operator=(const SubprocessScanTransport&) = delete;

    ScanStatus scanOne(const juce::String& formatName, const juce::String& fileOrIdentifier, int timeoutMs,
                       juce::OwnedArray<juce::PluginDescription>& results) override;
    void close() override;
    bool launch() override;
    ScanStatus trialOne(const juce::String& formatName, const juce::String& fileOrIdentifier,
                        const scanprotocol::TrialSettings& settings, int timeoutMs,
                        scanprotocol::TrialReply& reply) override;

    // The running child's process id (0 when none is known).
    juce::int64 childProcessId() const noexcept;

    // How long a child may take to come up before it is given up as not responding.
    static constexpr int childStartLimitMs = 120000;

    // The connection to one child.
    class Superprocess;

private:
    // Sends the request and waits for its reply; the reply bytes on ok.
    ScanStatus exchange(const juce::MemoryBlock& request, int timeoutMs, juce::MemoryBlock& reply);
    bool cancelled() const noexcept { return mCancelFlag != nullptr && mCancelFlag->load(); }

    const std::atomic<bool>* mCancelFlag;
    juce::File mHelper;
    std::unique_ptr<Superprocess> mCoordinator;
};

// Speaks the framework's worker protocol (ChildProcessWorker) from the parent's side: the pipe,
// the start message, and a ping every second, without which the child ends itself.
class SubprocessScanTransport::Superprocess : public juce::InterprocessConnection
{
public:
    Superprocess();
    ~Superprocess() override;

    // Makes the pipe and starts the child on it; false when either fails.
    bool start(const juce::File& executable);
    // Sends the start message once the child has come up; then pings it until closed.
    bool greet();
    bool send(const juce::MemoryBlock& message);

    void connectionMade() override {}
    void connectionLost() override;
    void messageReceived(const juce::MemoryBlock& message) override;
    // Reaps the child when it has ended; true then (and on every later call).
    bool reapIfEnded();
    // Kills the child unless it has ended, and reaps it (up to about a second).
    void endChild();

    std::atomic<juce::int64> childId{0};
    std::atomic<bool> childEnded{false}; // reaped
    std::atomic<bool> childSpoke{false}; // a first message came: its end of the pipe is open
    bool greeted = false;
    std::mutex replyMutex;
    juce::WaitableEvent replyEvent; // auto-reset
    juce::MemoryBlock replyBytes;
    bool lostConnection = false;

private:
    void stopPinging();

    std::mutex mSendMutex;
    std::mutex mPingMutex;
    std::condition_variable mPingWake;
    bool mPingStop = false;
    std::thread mPinger;
};
} // namespace ovra
