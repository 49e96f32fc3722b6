// The export verbs of the main view and how a finished export is reported.
#include "ui/mainview/DocumentController.h"

#include "model/PadManager.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/ExportChooser.h"
#include "ui/mainview/MainViewToast.h"

namespace ovra::ui::mainview
{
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
    lcd({"Export failed", message}, 2000);
}

void DocumentController::exportStarted(const juce::String& jobName, const juce::String& detail)
{
    lcd({jobName, detail}, 2000);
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
    const auto note = exportNote(result);
    if (result.ok)
        lcd({result.jobName + " done", note.isNotEmpty() ? note : result.detail}, 2500);
    else if (result.cancelled)
        lcd({result.jobName, "Cancelled"}, 2000);
    else
        lcd({result.jobName + " failed", result.error}, 2500);
    if (const auto notice = exportNoticeText(result); notice.isNotEmpty())
        mParts.toast->show(notice);
}
} // namespace ovra::ui::mainview
