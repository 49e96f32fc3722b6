// The export verbs of the main view and how a finished export is reported.
#include "ui/mainview/DocumentController.h"

#include "model/PadManager.h"
#include "processor/PluginProcessor.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/ExportChooser.h"
#include "ui/mainview/ExportStatus.h"
#include "ui/mainview/MainViewToast.h"

namespace ovra::ui::mainview
{
namespace
{
// The notices of an export stay long enough to be read whole (about 4 s).
constexpr int noticeTicks = 250;
} // namespace

void DocumentController::exportMixdownVerb()
{
    runExportVerb(
        {ovra::project::exportKindBeats, "Record Beat", "wav", exportBaseName(document().projectName())},
        false,
        [](ovra::project::ProjectDocument& doc, const juce::File& file) { return doc.startCapture(file); });
}

void DocumentController::exportStemsVerb()
{
    runExportVerb(
        {ovra::project::exportKindStems, "Export Stems", "zip", document().defaultStemsArchiveName()}, false,
        [](ovra::project::ProjectDocument& doc, const juce::File& file) { return doc.exportStems(file); });
}

void DocumentController::exportSp12Verb()
{
    runExportVerb({ovra::project::exportKindSp12, "Save as SP1200 Disk (.sp12)", "sp12",
                   exportBaseName(document().projectName())},
                  true,
                  [](ovra::project::ProjectDocument& doc, const juce::File& file)
                  { return doc.exportSp12(file); });
}

void DocumentController::exportHfeVerb()
{
    runExportVerb({ovra::project::exportKindHfe, "Save as SP1200 Disk (.HFE)", "hfe",
                   exportBaseName(document().projectName())},
                  true,
                  [](ovra::project::ProjectDocument& doc, const juce::File& file)
                  { return doc.exportHfe(file); });
}

void DocumentController::exportThroughPadManager()
{
    const auto result = document().exportPadToExportsFolder(mProcessor.getPadManager().getSelectedPad());
    if (!result.ok)
        reportExportRefusal(result.error);
}

void DocumentController::runExportVerb(const ExportVerb& verb, bool focusAfter, ExportWriter write)
{
    const auto blocked = document().exportBlockedReason();
    if (!blocked.ok)
        return reportExportRefusal(blocked.error);

    const juce::WeakReference<DocumentController> safe(this);
    chooseExportFile(
        *mParts.dialogs, verb,
        [safe, write](const juce::File& file)
        {
            if (safe == nullptr)
                return;
            const auto result = write(safe->document(), file);
            if (!result.ok)
                safe->reportExportRefusal(result.error);
        },
        [safe](const juce::File& file, std::function<void()> replace)
        {
            if (safe != nullptr)
                safe->confirmOverwriteThen(file.getFileName(), std::move(replace));
        },
        [safe, focusAfter]
        {
            if (safe != nullptr && focusAfter)
                safe->mServices.restoreFocus();
        });
}

void DocumentController::reportExportRefusal(const juce::String& message)
{
    if (auto* panel = mServices.panel())
        panel->onExportFinished(false, false, {}, {}, message);
    // The LCD's rows may cut the reason; the notice holds it whole.
    mParts.toast->show(message, noticeTicks);
}

// The panel's export page stays on the LCD for as long as the export runs: a capture shows
// "Press Play" until the transport plays, then the time it records, then "Finishing..." while
// the tail rings out, with "0=Cancel" under it.
void DocumentController::exportStarted(const juce::String& jobName, const juce::String& detail)
{
    if (auto* panel = mServices.panel())
        panel->onExportStarted(jobName, detail);
    if (document().captureStatus().phase == ovra::project::CaptureStatus::Phase::waiting)
        mParts.toast->show("Record Beat is waiting for Play: press Play to record, Stop to end", noticeTicks);
}

void DocumentController::exportFinished(const ovra::project::ExportResult& result)
{
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync(
            [safe = juce::WeakReference<DocumentController>(this), result]
            {
                if (safe != nullptr)
                    safe->exportFinished(result);
            });
        return;
    }
    if (auto* panel = mServices.panel())
        panel->onExportFinished(result.ok, result.cancelled, result.detail, exportNote(result), result.error);
    auto notice = exportNoticeText(result);
    // The notice says where the file went: the user waited for it, perhaps for minutes.
    if (result.ok && !result.files.isEmpty())
        notice << " in " << exportFolderText(juce::File(result.files[0]));
    if (notice.isNotEmpty())
        mParts.toast->show(notice, noticeTicks);
}
} // namespace ovra::ui::mainview
