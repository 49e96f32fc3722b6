#include "hosting/SubprocessScanTransport.h"
#include "platform/MessageThreadHandoff.h"

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>

namespace ovra
{
namespace
{
constexpr int waitStepMs = 100;
constexpr int reapAttempts = 100;
constexpr int reapStepMs = 10;
// How long the connection lets the child be silent, and how long a message waits for the
// child to open its end: a child starting on a busy machine (or a slow plug-in's load in it)
// may take many seconds before it reads or sends anything, and the framework's own eight
// seconds then lose the request and report a good child as not responding. A crash still
// ends every wait at once (its exit is seen, its pipe breaks); a child that hangs is still
// caught by each request's own time-out.
constexpr int childSilenceLimitMs = 60000;
// Once the child has opened its end (the launch waited for that), it names its process at
// once; a child that never does has not come up, and the request is not sent to it.
constexpr int childIntroductionLimitMs = 10000;

// The framework's coordinator keeps a connection whose ping thread reports a lost child
// through the message thread; that report may be running there at any moment, so the
// coordinator may only be destroyed on the message thread. A worker ends the child itself
// (plain system calls) and hands the rest over.
void retireOnMessageThread(std::unique_ptr<SubprocessScanTransport::Superprocess> coordinator)
{
    if (coordinator == nullptr)
        return;
    using Handoff = util::MessageThreadHandoff;
    if (!Handoff::messageThreadExists() || Handoff::callerIsMessageThread())
        return; // destroyed here: no other thread can be inside its report
    coordinator->endChild();
    // Moved all the way into the posted message: the last owner is the message thread, or
    // this thread when the manager is shutting down and refuses the post.
    juce::MessageManager::callAsync(
        [owned = std::shared_ptr<SubprocessScanTransport::Superprocess>(std::move(coordinator))]() mutable
        { owned.reset(); });
}
} // namespace

SubprocessScanTransport::Superprocess::~Superprocess()
{
    killWorkerProcess();
    endChild();
}

void SubprocessScanTransport::Superprocess::endChild()
{
    const auto pid = childId.exchange(0);
    if (pid <= 0)
        return;
    // Only a child of ours that has not been reaped yet may get the signal: once it has been
    // reaped its id may already belong to another process.
    int status = 0;
    if (::waitpid((pid_t)pid, &status, WNOHANG) != 0)
        return;
    ::kill((pid_t)pid, SIGKILL);
    for (int attempt = 0; attempt < reapAttempts; ++attempt)
    {
        if (::waitpid((pid_t)pid, &status, WNOHANG) != 0)
            return;
        juce::Thread::sleep(reapStepMs);
    }
}

bool SubprocessScanTransport::Superprocess::reapIfEnded()
{
    const auto pid = childId.load();
    if (pid <= 0)
        return false;
    int status = 0;
    if (::waitpid((pid_t)pid, &status, WNOHANG) != (pid_t)pid)
        return false;
    childId.store(0); // reaped: the id may soon name another process
    childEnded.store(true);
    return true;
}

void SubprocessScanTransport::Superprocess::handleMessageFromWorker(const juce::MemoryBlock& message)
{
    if (const auto pid = scanprotocol::readProcessIdMessage(message))
    {
        childId.store(*pid);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(replyMutex);
        replyBytes = message;
        connectionLost = false;
    }
    replyEvent.signal();
}

void SubprocessScanTransport::Superprocess::handleConnectionLost()
{
    {
        const std::lock_guard<std::mutex> lock(replyMutex);
        connectionLost = true;
    }
    replyEvent.signal();
}

//==============================================================================
SubprocessScanTransport::SubprocessScanTransport(const std::atomic<bool>* cancelFlag,
                                                 juce::File helperExecutable)
    : mCancelFlag(cancelFlag)
    , mHelper(std::move(helperExecutable))
{
}

SubprocessScanTransport::~SubprocessScanTransport()
{
    close();
}

bool SubprocessScanTransport::launch()
{
    auto next = std::make_unique<Superprocess>();
    // No streams are captured: a pipe nobody reads could stall the child.
    next->launched = next->launchWorkerProcess(mHelper, pluginScanWorkerId, childSilenceLimitMs, 0);
    retireOnMessageThread(std::move(mCoordinator));
    if (next->launched)
        mCoordinator = std::move(next);
    return mCoordinator != nullptr;
}

void SubprocessScanTransport::close()
{
    retireOnMessageThread(std::move(mCoordinator));
}

juce::int64 SubprocessScanTransport::childProcessId() const noexcept
{
    return mCoordinator != nullptr ? mCoordinator->childId.load() : 0;
}

ScanStatus SubprocessScanTransport::exchange(const juce::MemoryBlock& request, int timeoutMs,
                                             juce::MemoryBlock& reply)
{
    if (mCoordinator == nullptr)
        return ScanStatus::noHelper;
    // The child's process id comes first: without it a child that dies could not be told from
    // one that thinks.
    const auto introduced = juce::Time::getMillisecondCounter() + (juce::uint32)childIntroductionLimitMs;
    while (mCoordinator->childId.load() <= 0)
    {
        if (mCoordinator->childEnded.load())
            return ScanStatus::noHelper;
        if (mCancelFlag != nullptr && mCancelFlag->load())
            return ScanStatus::cancelled;
        {
            const std::lock_guard<std::mutex> lock(mCoordinator->replyMutex);
            if (mCoordinator->connectionLost)
                return ScanStatus::noHelper;
        }
        if (juce::Time::getMillisecondCounter() >= introduced)
            return ScanStatus::noHelper;
        juce::Thread::sleep(10);
    }
    mCoordinator->replyEvent.reset();
    {
        const std::lock_guard<std::mutex> lock(mCoordinator->replyMutex);
        if (mCoordinator->connectionLost)
            return ScanStatus::noHelper;
    }
    if (!mCoordinator->sendMessageToWorker(request))
        return ScanStatus::noHelper;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)std::max(0, timeoutMs);
    for (;;)
    {
        if (mCancelFlag != nullptr && mCancelFlag->load())
            return ScanStatus::cancelled;
        if (mCoordinator->replyEvent.wait(waitStepMs))
            break;
        // The pipe does not tell when the child is gone; its exit does.
        if (mCoordinator->reapIfEnded())
            return ScanStatus::helperDied;
        if (juce::Time::getMillisecondCounter() >= deadline)
            return ScanStatus::timedOut;
    }

    const std::lock_guard<std::mutex> lock(mCoordinator->replyMutex);
    if (mCoordinator->connectionLost)
        return ScanStatus::helperDied;
    reply = mCoordinator->replyBytes;
    return ScanStatus::ok;
}

ScanStatus SubprocessScanTransport::scanOne(const juce::String& formatName,
                                            const juce::String& fileOrIdentifier, int timeoutMs,
                                            juce::OwnedArray<juce::PluginDescription>& results)
{
    juce::MemoryBlock reply;
    const auto status =
        exchange(scanprotocol::makeScanRequest(formatName, fileOrIdentifier), timeoutMs, reply);
    if (status == ScanStatus::ok)
        scanprotocol::readScanReply(reply, results);
    return status;
}

ScanStatus SubprocessScanTransport::trialOne(const juce::String& formatName,
                                             const juce::String& fileOrIdentifier,
                                             const scanprotocol::TrialSettings& settings, int timeoutMs,
                                             scanprotocol::TrialReply& result)
{
    juce::MemoryBlock reply;
    const auto status =
        exchange(scanprotocol::makeTrialRequest(formatName, fileOrIdentifier, settings), timeoutMs, reply);
    if (status == ScanStatus::ok)
        result = scanprotocol::readTrialReply(reply);
    return status;
}
} // namespace ovra
