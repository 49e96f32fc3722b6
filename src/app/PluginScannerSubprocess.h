#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <mutex>

namespace ovra
{
// The worker id the scan coordinator puts on a scanner child's command line.
inline constexpr const char* pluginScanWorkerId = "ovra-plugin-scan-v1";

// The second process that examines plug-ins for the scan coordinator, one request at a time,
// so that a plug-in that crashes or hangs takes only this process down. It answers each
// request with the descriptions found, and ends itself when the connection is lost (status 0),
// when its parent process is gone (status 0) or on a fatal signal (status 70).
//
// Building it installs the fatal-signal handlers; they stay in force in the main application
// when the process turns out not to be a scanner child.
class PluginScannerSubprocess : public juce::ChildProcessWorker, private juce::AsyncUpdater
{
public:
    static constexpr int fatalSignalExitStatus = 70;

    PluginScannerSubprocess();
    ~PluginScannerSubprocess() override;

    void handleMessageFromCoordinator(const juce::MemoryBlock& message) override;
    void handleConnectionMade() override;
    void handleConnectionLost() override;

    // The two texts of a request: format name and plug-in file or identifier. Each text ends
    // at a NUL byte or at the end of the message, whichever comes first.
    struct Request
    {
        juce::String formatName;
        juce::String fileOrIdentifier;
    };
    static Request parseRequest(const juce::MemoryBlock& message);

    // The reply text: an element "LIST" with one child per description.
    static juce::String makeReply(const juce::OwnedArray<juce::PluginDescription>& found);

    // The process id message: "__ovra_pid_" and the id as a 64-bit little-endian integer.
    static juce::MemoryBlock makeProcessIdMessage(juce::int64 processId);

private:
    class OrphanWatchdog;

    void handleAsyncUpdate() override;
    // Scans one request; false when it must run on the message thread.
    bool scan(const juce::MemoryBlock& message, juce::OwnedArray<juce::PluginDescription>& found);
    void reply(const juce::OwnedArray<juce::PluginDescription>& found);

    std::mutex mMutex;
    std::deque<juce::MemoryBlock> mQueue;
    juce::AudioPluginFormatManager mFormats;
    std::unique_ptr<OrphanWatchdog> mWatchdog;
};
} // namespace ovra
