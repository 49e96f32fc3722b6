#include "app/PluginScannerSubprocess.h"

#include "platform/Utf8Text.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace ovra
{
namespace
{
constexpr const char* processIdPrefix = "__ovra_pid_";
constexpr size_t processIdPrefixLength = 11;

extern "C" void endOnFatalSignal(int)
{
    std::_Exit(PluginScannerSubprocess::fatalSignalExitStatus);
}

void installFatalSignalHandlers()
{
    for (int signalNumber : {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE})
        std::signal(signalNumber, endOnFatalSignal);
}
} // namespace

// Ends the child when its parent has died and the system adopted it.
class PluginScannerSubprocess::OrphanWatchdog : public juce::Thread
{
public:
    explicit OrphanWatchdog(pid_t parent) : juce::Thread("ovra-scan-orphan-watchdog"), mParent(parent) {}

    void run() override
    {
        while (!threadShouldExit())
        {
            if (::getppid() != mParent)
                std::_Exit(0);
            wait(500);
        }
    }

private:
    const pid_t mParent;
};

PluginScannerSubprocess::PluginScannerSubprocess()
{
    mWatchdog = std::make_unique<OrphanWatchdog>(::getppid());
    installFatalSignalHandlers();
    // There are no Audio Units here: requests for them get an empty answer.
    mFormats.addFormat(new juce::VST3PluginFormat());
}

PluginScannerSubprocess::~PluginScannerSubprocess()
{
    cancelPendingUpdate();
    mWatchdog->stopThread(2000);
}

PluginScannerSubprocess::Request PluginScannerSubprocess::parseRequest(const juce::MemoryBlock& message)
{
    const auto* bytes = static_cast<const char*>(message.getData());
    const size_t size = message.getSize();
    Request request;
    size_t start = 0;
    for (auto* text : {&request.formatName, &request.fileOrIdentifier})
    {
        if (start >= size)
            break;
        const void* nul = std::memchr(bytes + start, 0, size - start);
        const size_t end = nul != nullptr ? (size_t) (static_cast<const char*>(nul) - bytes) : size;
        // The coordinator's bytes: a field that is not UTF-8 text stays empty.
        *text = util::utf8TextFromBytes(bytes + start, end - start).value_or(juce::String());
        start = end + 1;
    }
    return request;
}

juce::String PluginScannerSubprocess::makeReply(const juce::OwnedArray<juce::PluginDescription>& found)
{
    juce::XmlElement list("LIST");
    for (auto* description : found)
        list.addChildElement(description->createXml().release());
    return list.toString();
}

juce::MemoryBlock PluginScannerSubprocess::makeProcessIdMessage(juce::int64 processId)
{
    juce::MemoryBlock message(processIdPrefix, processIdPrefixLength);
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian((juce::uint64) processId);
    message.append(&littleEndian, sizeof(littleEndian));
    return message;
}

bool PluginScannerSubprocess::scan(const juce::MemoryBlock& message, juce::OwnedArray<juce::PluginDescription>& found)
{
    const auto request = parseRequest(message);
    if (request.formatName.isEmpty())
        return true;
    for (auto* format : mFormats.getFormats())
    {
        if (format->getName() != request.formatName)
            continue;
        juce::PluginDescription description;
        description.fileOrIdentifier = request.fileOrIdentifier;
        const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        if (!onMessageThread && format->requiresUnblockedMessageThreadDuringCreation(description))
            return false;
        format->findAllTypesForFile(found, request.fileOrIdentifier);
        return true;
    }
    return true;
}

void PluginScannerSubprocess::reply(const juce::OwnedArray<juce::PluginDescription>& found)
{
    const auto text = makeReply(found).toStdString();
    sendMessageToCoordinator(juce::MemoryBlock(text.data(), text.size()));
}

void PluginScannerSubprocess::handleMessageFromCoordinator(const juce::MemoryBlock& message)
{
    if (message.getSize() == 0)
        return;
    const std::lock_guard<std::mutex> lock(mMutex);
    juce::OwnedArray<juce::PluginDescription> found;
    if (scan(message, found))
    {
        reply(found);
        return;
    }
    mQueue.push_back(message);
    triggerAsyncUpdate();
}

void PluginScannerSubprocess::handleAsyncUpdate()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mQueue.empty())
    {
        juce::OwnedArray<juce::PluginDescription> found;
        scan(mQueue.front(), found);
        reply(found);
        mQueue.pop_front();
        lock.unlock();
        lock.lock();
    }
}

void PluginScannerSubprocess::handleConnectionMade()
{
    sendMessageToCoordinator(makeProcessIdMessage((juce::int64) ::getpid()));
    mWatchdog->startThread(juce::Thread::Priority::low);
}

void PluginScannerSubprocess::handleConnectionLost()
{
    std::_Exit(0);
}
} // namespace ovra
