#pragma once

#include "project/IDiskInterchange.h"

namespace ovra::disk
{
// The machine's disk formats as the document uses them: the .sp12 and HFE importers, the
// export planner and the image builders of this layer.
class DiskInterchange final : public project::IDiskInterchange
{
public:
    bool isSp12PayloadFile(const juce::File& file) override;
    bool isHfeImageFile(const juce::File& file) override;
    LoadResult importSp12Disk(const juce::File& file, project::ProjectBundle& bundle, juce::StringArray* notes) override;
    LoadResult importHfeDisk(const juce::File& file, project::ProjectBundle& bundle, juce::StringArray* notes) override;
    LoadResult buildSp12Payload(const project::ProjectBundle& bundle, juce::MemoryBlock& out, project::Sp12ExportReport& report,
                                bool notModeOne) override;
    LoadResult buildHfeImage(const project::ProjectBundle& bundle, juce::MemoryBlock& out, project::Sp12ExportReport& report) override;
    project::Sp12ExportReport summarizeSp12Export(const project::ProjectBundle& bundle, bool notModeOne) override;
};
} // namespace ovra::disk
