#pragma once

#include "hosting/IPluginScanTransport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra
{
class PluginSettings;

// One format's share of a scan run.
struct ScanWork
{
    juce::String formatName;
    juce::StringArray items; // files or identifiers
};

struct ScanCallbacks
{
    // Items done, items total, the item being started (empty at the end of a run).
    std::function<void(int, int, const juce::String&)> onProgress;
    std::function<bool()> shouldCancel;
};

// The summary of a run.
struct ScanResult
{
    int32_t found = 0;  // descriptions new to the known list
    // Items a scanner child died on or did not answer in time (blacklisted), and items in which
    // it found no plug-in (a bundle whose library is not a library, say; not blacklisted, so a
    // mended bundle is found by the next scan).
    int32_t failed = 0;
    juce::StringArray failedItems; // the files or identifiers of those items, in the order they ended
    int32_t removed = 0; // known plug-ins dropped because their files are gone
    // Entries of the plug-in folders passed over because their names are not UTF-8 text (a
    // folder of such a name counts once, whatever it holds).
    int32_t namesNotText = 0;
    bool helperUnavailable = false;
    bool cancelled = false;
    bool standaloneOnly = false;
};

// The work of one scan run, on the scan controller's thread: which plug-ins to scan, one
// scanner child per transport, the items shared out one at a time, what was found added to the
// known list at the end of the run (in one pass: what addType one at a time would leave), every
// item a child died on or that timed out blacklisted, and a crash marker that
// names the items in progress so that a crash of the whole program blacklists them next time.
//
// Items that never reached a child (its relaunch failed) are neither blacklisted nor counted:
// the worker starts its child again and retries them, and stops the run once five relaunches in
// a row have failed.
class ScanRunner
{
public:
    static constexpr int itemTimeoutMs = 30000;
    static constexpr int relaunchLimit = 5;

    explicit ScanRunner(PluginSettings& settings);

    // Not standalone: only standaloneOnly. Otherwise applies the crash marker, drops the known
    // plug-ins whose files are gone, collects the work and runs it.
    ScanResult scanAll(bool standalone, bool onlyChanged,
                       const std::vector<IPluginScanTransport*>& transports, const ScanCallbacks& callbacks);
    // One item with one transport; the crash marker is not read.
    ScanResult scanSingle(bool standalone, const juce::String& fileOrIdentifier,
                          IPluginScanTransport* transport, const ScanCallbacks& callbacks);
    ScanResult runWork(const std::vector<ScanWork>& work,
                       const std::vector<IPluginScanTransport*>& transports, int timeoutMs, int relaunchLimit,
                       const ScanCallbacks& callbacks);

    std::vector<ScanWork> collectWork(bool onlyChanged, int* namesNotText = nullptr);
    // Drops from the known list every plug-in of a scanned format whose file or bundle is gone;
    // returns how many. Each full or changed-only run does this before it scans.
    int removeGoneTypes();
    std::vector<ScanWork> workForFile(const juce::String& fileOrIdentifier);

    juce::File crashMarkerFile() const;
    void setCrashMarkerOverride(const juce::File& file) { mCrashMarkerOverride = file; }
    // Blacklists every item the marker names with one write of the settings, then removes their
    // lines. shouldStop, when given, is asked before each line; the lines not reached stay in
    // the marker for the next scan.
    void applyCrashMarker(const std::function<bool()>& shouldStop = {});

private:
    PluginSettings& mSettings;
    juce::File mCrashMarkerOverride;
};
} // namespace ovra
