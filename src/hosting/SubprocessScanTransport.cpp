#include "hosting/SubprocessScanTransport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovra
{
namespace
{
constexpr int waitStepMs = 100;
constexpr int startStepMs = 10;
constexpr int pingIntervalMs = 1000;
constexpr int reapAttempts = 100;
constexpr int reapStepMs = 10;
// How long the pipe may stay silent before the connection counts as lost. The child pings
// every second once it is up; before that it may be slow to start, so the start limit, not
// this, is what gives up on a child that never comes up.
constexpr int childSilenceLimitMs = 2 * SubprocessScanTransport::childStartLimitMs;
constexpr int pipeNameAttempts = 4;

// The framework's worker protocol (ChildProcessWorker, the child's side): every message is
// framed with this header, and these eight-byte messages start the worker and keep it alive.
constexpr juce::uint32 workerConnectionHeader = 0x712baf04;
constexpr const char* startMessage = "__ipc_st";
constexpr const char* pingMessage = "__ipc_p_";
constexpr size_t specialMessageSize = 8;

bool isPing(const juce::MemoryBlock& message)
{
    return message.getSize() == specialMessageSize && message.matches(pingMessage, specialMessageSize);
}

// Starts the child through the C library's spawn, whose child runs nothing of this process
// (no allocation, no lock) before the exec: a child forked while another thread held the
// allocator's lock would wait for it for ever. Its output goes nowhere: a pipe nobody reads
// could stall it.
pid_t spawnChild(const juce::File& executable, const juce::String& argument)
{
    std::string path = executable.getFullPathName().toStdString();
    std::string arg = argument.toStdString();
    char* argv[] = {path.data(), arg.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (posix_spawnattr_init(&attributes) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The calling thread's blocked signals and its ignored SIGPIPE are no business of the child.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}
} // namespace

SubprocessScanTransport::Superprocess::Superprocess()
    : juce::InterprocessConnection(false, workerConnectionHeader)
{
}

SubprocessScanTransport::Superprocess::~Superprocess()
{
    stopPinging();
    endChild();
    disconnect(-1, Notify::no);
}

bool SubprocessScanTransport::Superprocess::start(const juce::File& executable)
{
    juce::String pipeName;
    bool created = false;
    for (int attempt = 0; attempt < pipeNameAttempts && !created; ++attempt)
    {
        pipeName = "p" + juce::String::toHexString(juce::Random().nextInt64());
        // A name another connection holds is never shared: a new one is drawn.
        created = createPipe(pipeName, childSilenceLimitMs, true);
    }
    if (!created)
        return false;
    const auto pid = spawnChild(executable, juce::String("--") + pluginScanWorkerId + ":" + pipeName);
    if (pid <= 0)
        return false;
    childId.store(pid);
    return true;
}

bool SubprocessScanTransport::Superprocess::send(const juce::MemoryBlock& message)
{
    // A long request goes out in several writes: a ping between two of them would cut it.
    const std::lock_guard<std::mutex> lock(mSendMutex);
    return sendMessage(message);
}

bool SubprocessScanTransport::Superprocess::greet()
{
    greeted = true;
    if (!send(juce::MemoryBlock(startMessage, specialMessageSize)))
        return false;
    // The child ends itself after some seconds without a message.
    mPinger = std::thread(
        [this]
        {
            std::unique_lock<std::mutex> lock(mPingMutex);
            while (!mPingWake.wait_for(lock, std::chrono::milliseconds(pingIntervalMs), [this] { return mPingStop; }))
            {
                lock.unlock();
                const bool sent = send(juce::MemoryBlock(pingMessage, specialMessageSize));
                lock.lock();
                if (!sent)
                    break;
            }
        });
    return true;
}

void SubprocessScanTransport::Superprocess::stopPinging()
{
    {
        const std::lock_guard<std::mutex> lock(mPingMutex);
        mPingStop = true;
    }
    mPingWake.notify_all();
    if (mPinger.joinable())
        mPinger.join();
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
    if (childEnded.load())
        return true;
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

void SubprocessScanTransport::Superprocess::messageReceived(const juce::MemoryBlock& message)
{
    childSpoke.store(true);
    if (isPing(message) || scanprotocol::readProcessIdMessage(message))
        return;
    {
        const std::lock_guard<std::mutex> lock(replyMutex);
        replyBytes = message;
        lostConnection = false;
    }
    replyEvent.signal();
}

void SubprocessScanTransport::Superprocess::connectionLost()
{
    {
        const std::lock_guard<std::mutex> lock(replyMutex);
        lostConnection = true;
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
    mCoordinator.reset();
    auto next = std::make_unique<Superprocess>();
    if (next->start(mHelper))
        mCoordinator = std::move(next);
    return mCoordinator != nullptr;
}

void SubprocessScanTransport::close()
{
    mCoordinator.reset();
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
    auto& child = *mCoordinator;
    const auto lost = [&child]
    {
        const std::lock_guard<std::mutex> lock(child.replyMutex);
        return child.lostConnection;
    };
    if (!child.greeted)
    {
        // A child starting on a busy machine may take many seconds to open its end of the pipe;
        // nothing is written to it before that (a write would wait for it).
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32)childStartLimitMs;
        while (!child.childSpoke.load())
        {
            if (cancelled())
                return ScanStatus::cancelled;
            if (child.reapIfEnded() || lost() || juce::Time::getMillisecondCounter() >= until)
                return ScanStatus::noHelper;
            juce::Thread::sleep(startStepMs);
        }
        if (child.reapIfEnded() || !child.greet())
            return ScanStatus::noHelper;
    }
    if (child.reapIfEnded() || lost())
        return ScanStatus::noHelper;
    child.replyEvent.reset();
    if (!child.send(request))
        return child.reapIfEnded() ? ScanStatus::helperDied : ScanStatus::noHelper;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)std::max(0, timeoutMs);
    for (;;)
    {
        if (cancelled())
            return ScanStatus::cancelled;
        if (child.replyEvent.wait(waitStepMs))
            break;
        // The pipe does not tell when the child is gone; its exit does.
        if (child.reapIfEnded())
            return ScanStatus::helperDied;
        if (juce::Time::getMillisecondCounter() >= deadline)
            return ScanStatus::timedOut;
    }

    const std::lock_guard<std::mutex> lock(child.replyMutex);
    if (child.lostConnection)
        return ScanStatus::helperDied;
    reply = child.replyBytes;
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
