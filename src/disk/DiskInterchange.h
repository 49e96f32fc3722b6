#pragma once

#include "project/IDiskInterchange.h"

namespace ovra::project
{
// The machine's disk formats as the document uses them: the .sp12 and HFE importers, the
// export planner and the image builders of this layer.
class DiskInterchange final : public IDiskInterchange
{
public:
    bool isSp12PayloadFile(const juce::File& file) override;
    bool isHfeImageFile(const juce::File& file) override;
    LoadResult importSp12Disk(const juce::File& file, ProjectBundle& bundle, juce::StringArray* notes) override;
    LoadResult importHfeDisk(const juce::File& file, ProjectBundle& bundle, juce::StringArray* notes) override;
    LoadResult buildSp12Payload(const ProjectBundle& bundle, juce::MemoryBlock& out, Sp12ExportReport& report,
                                bool notModeOne) override;
    LoadResult buildHfeImage(const ProjectBundle& bundle, juce::MemoryBlock& out, Sp12ExportReport& report) override;
    Sp12ExportReport summarizeSp12Export(const ProjectBundle& bundle, bool notModeOne) override;
};
} // namespace ovra::project
