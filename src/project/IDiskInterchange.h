#pragma once

#include "engine/LoadResult.h"
#include "project/ProjectBundle.h"
#include "project/Sp12ExportReport.h"

#include <juce_core/juce_core.h>

namespace ovra::project
{
// What the document needs of the machine's disk formats, which sit in a layer above it: telling
// its files apart, reading them into a bundle and building them from one. The disk layer
// implements it (DiskInterchange); the processor hands it to the document. Message thread.
class IDiskInterchange
{
public:
    virtual ~IDiskInterchange() = default;

    // An existing regular file of exactly 824546 bytes (a .sp12 memory image).
    virtual bool isSp12PayloadFile(const juce::File& file) = 0;
    // An existing regular file of exactly 2540544 bytes beginning with "HXCPICFE".
    virtual bool isHfeImageFile(const juce::File& file) = 0;

    // Fill the bundle from the file and append conversion notes; nothing else is touched.
    virtual LoadResult importSp12Disk(const juce::File& file, ProjectBundle& bundle, juce::StringArray* notes) = 0;
    virtual LoadResult importHfeDisk(const juce::File& file, ProjectBundle& bundle, juce::StringArray* notes) = 0;

    // Plan and build the image of a bundle. The report is filled in every case; on failure
    // `out` is left alone and the result carries the first error of the plan or the
    // builder's message. `notModeOne` is false when the machine runs in its first mode.
    virtual LoadResult buildSp12Payload(const ProjectBundle& bundle, juce::MemoryBlock& out,
                                        Sp12ExportReport& report, bool notModeOne) = 0;
    virtual LoadResult buildHfeImage(const ProjectBundle& bundle, juce::MemoryBlock& out,
                                     Sp12ExportReport& report) = 0;

    // The plan's report without building anything.
    virtual Sp12ExportReport summarizeSp12Export(const ProjectBundle& bundle, bool notModeOne) = 0;
};
} // namespace ovra::project
