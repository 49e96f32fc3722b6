#include "disk/DiskInterchange.h"

#include "disk/DiskImageBuilders.h"
#include "disk/Sp12ExportPlan.h"
#include "disk/Sp12Import.h"

namespace ovra::project
{
namespace
{
LoadResult toLoadResult(const DiskResult& result)
{
    return result.ok ? LoadResult::success() : LoadResult::failure(result.message);
}
} // namespace

bool DiskInterchange::isSp12PayloadFile(const juce::File& file)
{
    return project::isSp12PayloadFile(file);
}

bool DiskInterchange::isHfeImageFile(const juce::File& file)
{
    return project::isHfeImageFile(file);
}

LoadResult DiskInterchange::importSp12Disk(const juce::File& file, ProjectBundle& bundle, juce::StringArray* notes)
{
    return toLoadResult(project::importSp12Disk(file, bundle, notes, 1));
}

LoadResult DiskInterchange::importHfeDisk(const juce::File& file, ProjectBundle& bundle, juce::StringArray* notes)
{
    return toLoadResult(project::importHfeDisk(file, bundle, notes));
}

LoadResult DiskInterchange::buildSp12Payload(const ProjectBundle& bundle, juce::MemoryBlock& out,
                                             Sp12ExportReport& report, bool notModeOne)
{
    return toLoadResult(project::buildSp12Payload(bundle, out, nullptr, &report, notModeOne));
}

LoadResult DiskInterchange::buildHfeImage(const ProjectBundle& bundle, juce::MemoryBlock& out,
                                          Sp12ExportReport& report)
{
    return toLoadResult(project::buildHfeImage(bundle, out, nullptr, &report));
}

Sp12ExportReport DiskInterchange::summarizeSp12Export(const ProjectBundle& bundle, bool notModeOne)
{
    return project::summarizeSp12Export(bundle, notModeOne);
}
} // namespace ovra::project
