#pragma once

#include "hosting/ScanProtocol.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ovra
{
// How one request to a scanner child ended.
enum class ScanStatus
{
    ok = 0,        // a reply arrived
    noHelper = 1,  // no helper, or the request could not be sent: the item was never examined
    timedOut = 2,  // no reply within the time-out
    cancelled = 3, // the cancel flag was set while waiting
    helperDied = 4 // the helper's connection was lost after the request went out
};

// One scanner child as the scan runner and the creation trials drive it: one transport per
// worker thread, used by that thread only.
class IPluginScanTransport
{
public:
    virtual ~IPluginScanTransport() = default;

    // Asks the helper for every plug-in in the file or identifier; appends what it found.
    virtual ScanStatus scanOne(const juce::String& formatName, const juce::String& fileOrIdentifier,
                               int timeoutMs, juce::OwnedArray<juce::PluginDescription>& results) = 0;
    // Stops the helper process.
    virtual void close() = 0;
    // Starts the helper, replacing a running one.
    virtual bool launch() = 0;
    // Runs a plug-in once in the helper (see scanprotocol). ok with reply.ok false: the plug-in
    // failed in an orderly way (reply.error says how).
    virtual ScanStatus trialOne(const juce::String& formatName, const juce::String& fileOrIdentifier,
                                const scanprotocol::TrialSettings& settings, int timeoutMs,
                                scanprotocol::TrialReply& reply) = 0;
};
} // namespace ovra
