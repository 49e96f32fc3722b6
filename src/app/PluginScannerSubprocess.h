#pragma once

#include "hosting/ScanProtocol.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <mutex>

namespace ovra::app
{
// The second process that examines plug-ins for the scan coordinator, one request at a time,
// so that a plug-in that crashes or hangs takes only this process down. It answers each scan
// request with the descriptions found and each trial request (create, prepare, restore the
// state, render one block) with its outcome, and ends itself when the connection is lost
// (status 0), when its parent process is gone (status 0) or on a fatal signal (status 70).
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

    using Request = scanprotocol::Request;
    static Request parseRequest(const juce::MemoryBlock& message)
    {
        return scanprotocol::parseRequest(message);
    }
    static juce::String makeReply(const juce::OwnedArray<juce::PluginDescription>& found)
    {
        return scanprotocol::makeScanReply(found);
    }
    static juce::MemoryBlock makeProcessIdMessage(juce::int64 processId)
    {
        return scanprotocol::makeProcessIdMessage(processId);
    }

    // Runs a trial in this process: the error text, empty when the plug-in came through.
    static juce::String runTrial(juce::AudioPluginFormat& format, const scanprotocol::TrialSettings& trial);

private:
    class OrphanWatchdog;

    void handleAsyncUpdate() override;
    // Handles one request; false when it must run on the message thread.
    bool handle(const juce::MemoryBlock& message, juce::String& reply);

    std::mutex mMutex;
    std::deque<juce::MemoryBlock> mQueue;
    juce::AudioPluginFormatManager mFormats;
    std::unique_ptr<OrphanWatchdog> mWatchdog;
};
} // namespace ovra::app
