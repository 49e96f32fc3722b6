#pragma once

#include "hosting/IPluginScanTransport.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace ovra
{
// The parent's end of one scanner child: a second process of the program (or of the given
// helper executable) started with the scan worker id, one request at a time.
//
// A crashed child ends the wait at once (its connection is lost); a child that does not
// answer in time is closed by the caller. A child slow to start (a busy machine) is waited
// for: the connection gives it a minute before it must first read or send. Closing ends the child with SIGKILL unless it has
// already ended, and reaps it within about a second, on the closing thread. The framework's
// side of the connection is destroyed on the message thread (at once when that is the
// closing thread or there is no message manager; otherwise when the message thread next
// runs). Every wait checks the cancel flag at least every 100 ms.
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

    // The coordinator of one child.
    class Superprocess;

private:
    // Sends the request and waits for its reply; the reply bytes on ok.
    ScanStatus exchange(const juce::MemoryBlock& request, int timeoutMs, juce::MemoryBlock& reply);

    const std::atomic<bool>* mCancelFlag;
    juce::File mHelper;
    std::unique_ptr<Superprocess> mCoordinator;
};

class SubprocessScanTransport::Superprocess : public juce::ChildProcessCoordinator
{
public:
    Superprocess() = default;
    ~Superprocess() override;

    void handleMessageFromWorker(const juce::MemoryBlock& message) override;
    void handleConnectionLost() override;
    // Reaps the child when it has ended; true then.
    bool reapIfEnded();
    // Kills the child unless it has ended, and reaps it (up to about a second).
    void endChild();

    bool launched = false;
    std::atomic<juce::int64> childId{0};
    std::atomic<bool> childEnded{false}; // reaped after it had named itself
    std::mutex replyMutex;
    juce::WaitableEvent replyEvent; // auto-reset
    juce::MemoryBlock replyBytes;
    bool connectionLost = false;
};
} // namespace ovra
