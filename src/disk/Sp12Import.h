#pragma once

#include "disk/DiskResult.h"
#include "project/ProjectBundle.h"

#include <juce_core/juce_core.h>

// Turns a machine disk (a .sp12 memory image or an HFE floppy image) into a new project bundle,
// with a note for every conversion decision the user should know about.
namespace ovra::disk
{
// A file of exactly 824,546 bytes (the content is not read).
bool isSp12PayloadFile(const juce::File& file);

// A file of exactly 2,540,544 bytes beginning with "HXCPICFE".
bool isHfeImageFile(const juce::File& file);

DiskResult importSp12Disk(const juce::File& file, project::ProjectBundle& bundle, juce::StringArray* notes, int fromSp12File);
DiskResult importHfeDisk(const juce::File& file, project::ProjectBundle& bundle, juce::StringArray* notes);

// The bundle is replaced only on success; fromSp12File is 1 when the payload came from a .sp12
// file (then the bundle's originals flag is set).
DiskResult importSp12Image(const juce::MemoryBlock& payload, project::ProjectBundle& bundle, juce::StringArray* notes,
                           int fromSp12File);
} // namespace ovra::disk
