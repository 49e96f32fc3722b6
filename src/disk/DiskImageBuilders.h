#pragma once

#include "disk/DiskResult.h"
#include "disk/Sp12ExportPlan.h"

#include <juce_core/juce_core.h>

// The two forms in which a project leaves for the machine: the .sp12 memory image and the HFE
// floppy image with its OS band tracks.
namespace ovra::project
{
struct ProjectBundle;
}

namespace ovra::disk
{

struct HfeExportPreparation
{
    project::Sp12ExportReport report;
    juce::MemoryBlock payload; // 824,546 bytes when set
    bool payloadReady = false;
    bool osBandCarried = false; // the imported HFE image supplies the OS band
    bool unchanged = false;     // the payload equals the imported one byte for byte
    juce::String error;
};

DiskResult buildSp12Payload(const project::ProjectBundle& bundle, juce::MemoryBlock& out, juce::StringArray* notes,
                            project::Sp12ExportReport* report, bool allSegments);
DiskResult buildHfeImage(const project::ProjectBundle& bundle, juce::MemoryBlock& out, juce::StringArray* notes,
                         project::Sp12ExportReport* report);
HfeExportPreparation applyOsBand(const project::ProjectBundle& bundle);
project::Sp12ExportReport osBandReport(const project::ProjectBundle& bundle);
} // namespace ovra::disk
