#pragma once

#include "disk/DiskResult.h"
#include "disk/Sp12ExportPlan.h"

#include <juce_core/juce_core.h>

// The two forms in which a project leaves for the machine: the .sp12 memory image and the HFE
// floppy image with its OS band tracks.
namespace ovra::project
{
struct ProjectBundle;

struct HfeExportPreparation
{
    Sp12ExportReport report;
    juce::MemoryBlock payload; // 824,546 bytes when set
    bool payloadReady = false;
    bool osBandCarried = false; // the imported HFE image supplies the OS band
    bool unchanged = false;     // the payload equals the imported one byte for byte
    juce::String error;
};

DiskResult buildSp12Payload(const ProjectBundle& bundle, juce::MemoryBlock& out, juce::StringArray* notes,
                            Sp12ExportReport* report, bool allSegments);
DiskResult buildHfeImage(const ProjectBundle& bundle, juce::MemoryBlock& out, juce::StringArray* notes,
                         Sp12ExportReport* report);
HfeExportPreparation applyOsBand(const ProjectBundle& bundle);
Sp12ExportReport osBandReport(const ProjectBundle& bundle);
} // namespace ovra::project
