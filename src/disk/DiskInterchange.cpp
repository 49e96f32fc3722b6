#include "disk/DiskInterchange.h"

#include "disk/DiskImageBuilders.h"
#include "disk/Sp12ExportPlan.h"
#include "disk/Sp12Import.h"

namespace ovra::disk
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
    return disk::isSp12PayloadFile(file);
}

bool DiskInterchange::isHfeImageFile(const juce::File& file)
{
    return disk::isHfeImageFile(file);
}

LoadResult DiskInterchange::importSp12Disk(const juce::File& file, project::ProjectBundle& bundle, juce::StringArray* notes)
{
    return toLoadResult(disk::importSp12Disk(file, bundle, notes, 1));
}

LoadResult DiskInterchange::importHfeDisk(const juce::File& file, project::ProjectBundle& bundle, juce::StringArray* notes)
{
    return toLoadResult(disk::importHfeDisk(file, bundle, notes));
}

LoadResult DiskInterchange::buildSp12Payload(const project::ProjectBundle& bundle, juce::MemoryBlock& out,
                                             project::Sp12ExportReport& report, bool notModeOne)
{
    return toLoadResult(disk::buildSp12Payload(bundle, out, nullptr, &report, notModeOne));
}

LoadResult DiskInterchange::buildHfeImage(const project::ProjectBundle& bundle, juce::MemoryBlock& out,
                                          project::Sp12ExportReport& report)
{
    return toLoadResult(disk::buildHfeImage(bundle, out, nullptr, &report));
}

project::Sp12ExportReport DiskInterchange::summarizeSp12Export(const project::ProjectBundle& bundle, bool notModeOne)
{
    return disk::summarizeSp12Export(bundle, notModeOne);
}
} // namespace ovra::disk
