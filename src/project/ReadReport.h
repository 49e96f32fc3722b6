#pragma once

#include "project/SanitiseReport.h"

#include <cstdint>
#include <set>

namespace ovra::project
{
// What a read found and changed. Declared at namespace level and known as
// ProjectSerializer::ReadReport.
struct ProjectReadReport
{
    SanitiseReport sanitiserReport;
    int32_t formatVersion = 0;    // as read, before migration
    int32_t minReaderVersion = 0; // as read
    juce::String appVersion;
    juce::String appBuild;
    bool updated = false;     // a migration step that is not silent ran
    bool newerFormat = false; // written by a newer format; unknown content was kept
    juce::StringArray migrationNotes;
    juce::StringArray missingPads; // labels of pads and gain bases whose audio is missing
    int32_t silentPads = 0;
    bool missingExplained = false;   // a missing audio was to come from a store receipt
    bool audioOnOtherDevice = false; // ... and the file was read without the store
    std::set<juce::String> storeReceipts;
    bool historyDropped = false;
    int32_t restorableCheckpoints = 0;
    int32_t padsLoaded = 0;
};

// A sentence for a notice; empty when no audio is missing.
juce::String describeMissingAudio(const ProjectReadReport& report);
// "1 pad missing", "<N> pads missing", or empty.
juce::String missingPadsSummary(const ProjectReadReport& report);
} // namespace ovra::project
