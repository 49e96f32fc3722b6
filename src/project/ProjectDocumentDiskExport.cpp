/*
 * Exports the project as an SP-1200 disk image or an HFE image, in one blocking call without the
 * export pool. The image is built in memory from a snapshot, then written over the target, and the
 * outcome goes through finishExport like that of the other exports. planSp12Export asks for the
 * number of notes such an export would give, without writing anything.
 */
#include "project/ProjectDocument.h"

#include "engine/AudioEngine.h"
#include "project/AtomicReplace.h"
#include "project/IDiskInterchange.h"
#include "project/IProjectProcessor.h"

namespace ovra::project
{
namespace
{
const char* const sp12JobName = "SP-1200 disk";
const char* const hfeJobName = "SP-1200 HFE";
} // namespace

bool ProjectDocument::notModeOne()
{
    return mProcessor.getSp1200Mode() != 1;
}

LoadResult ProjectDocument::exportDiskImage(const juce::File& target, bool hfe)
{
    if (auto refusal = exportBlockedReason(); !refusal.ok)
        return refusal;
    if (target.getFullPathName().isEmpty())
        return LoadResult::failure("No file");

    const juce::String jobName = hfe ? hfeJobName : sp12JobName;
    const auto detail = target.getFileNameWithoutExtension();
    auto snapshot = captureQuietly();

    Sp12ExportReport report;
    juce::MemoryBlock image;
    // Starts as a failure, so that without mDisks the export still runs through started and
    // finished and reports this error.
    LoadResult built = LoadResult::failure("Export failed");
    if (mDisks != nullptr)
        built = hfe ? mDisks->buildHfeImage(snapshot, image, report)
                    : mDisks->buildSp12Payload(snapshot, image, report, notModeOne());

    // Errors in the report refuse the export before it starts: listeners get exportFinished with
    // no exportStarted before it. The first error becomes the message, and the LCD prompts stand
    // in for the notes as warnings.
    if (!report.errors.isEmpty())
    {
        ExportResult refused;
        refused.ok = false;
        refused.error = report.errors[0];
        refused.jobName = jobName;
        refused.detail = detail;
        refused.warnings = report.lcdPrompts;
        finishExport(refused);
        return LoadResult::failure(report.errors[0]);
    }

    mExportProgress.store(0.0f, std::memory_order_relaxed);
    mExporting = true;
    callListeners([&jobName, &detail](Listener& l) { l.exportStarted(jobName, detail); });
    notifyDocumentStateChanged();

    ExportResult result;
    result.ok = true;
    result.jobName = jobName;
    result.detail = detail;
    result.warnings = report.notes;
    // A failed build leaves the target untouched, since the file is written only in the next
    // branch.
    if (!built.ok)
    {
        result.ok = false;
        result.error = built.error;
    }
    else if (!replaceFileContent(target, image.getData(), image.getSize()))
    {
        result.ok = false;
        result.error = "Cannot write file";
    }
    else
    {
        result.files.add(target.getFullPathName());
    }
    finishExport(result);
    return result.ok ? LoadResult::success() : LoadResult::failure(result.error);
}

LoadResult ProjectDocument::exportSp12(const juce::File& target)
{
    return exportDiskImage(target, false);
}

LoadResult ProjectDocument::exportHfe(const juce::File& target)
{
    return exportDiskImage(target, true);
}

int ProjectDocument::planSp12Export()
{
    if (mDisks == nullptr)
        return 0;
    const auto snapshot = captureQuietly();
    return mDisks->summarizeSp12Export(snapshot, notModeOne()).noteCount;
}
} // namespace ovra::project
