// The export verbs of the main view and how a finished export is reported.
#include "model/PadManager.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/ExportChooser.h"
#include "ui/mainview/MachineView.h"

namespace ovra::ui
{
void MachineView::exportMixdownVerb()
{
    // The braces give the export's kind, dialog title, file extension and suggested name. The
    // lambda starts the writing and is called only once a file has been chosen.
    runExportVerb({ovra::project::exportKindBeats, "Record Beat", "wav",
                   ovra::ui::mainview::exportBaseName(document().projectName())},
                  false,
                  [](ovra::project::ProjectDocument& doc, const juce::File& file)
                  { return doc.startCapture(file); });
}

void MachineView::exportStemsVerb()
{
    // The suggested name comes from the document itself here, not from exportBaseName as in the
    // other export verbs.
    runExportVerb(
        {ovra::project::exportKindStems, "Export Stems", "zip", document().defaultStemsArchiveName()}, false,
        [](ovra::project::ProjectDocument& doc, const juce::File& file) { return doc.exportStems(file); });
}

void MachineView::exportSp12Verb()
{
    // The true asks for the keyboard focus to return to the view afterwards, which the beat and
    // stems exports do not.
    runExportVerb({ovra::project::exportKindSp12, "Save as SP1200 Disk (.sp12)", "sp12",
                   ovra::ui::mainview::exportBaseName(document().projectName())},
                  true,
                  [](ovra::project::ProjectDocument& doc, const juce::File& file)
                  { return doc.exportSp12(file); });
}

void MachineView::exportHfeVerb()
{
    runExportVerb({ovra::project::exportKindHfe, "Save as SP1200 Disk (.HFE)", "hfe",
                   ovra::ui::mainview::exportBaseName(document().projectName())},
                  true,
                  [](ovra::project::ProjectDocument& doc, const juce::File& file)
                  { return doc.exportHfe(file); });
}

void MachineView::exportThroughPadManager()
{
    // No chooser is involved: the pad selected at this moment goes to the exports folder, and only
    // a refusal is shown here.
    const auto result = document().exportPadToExportsFolder(mProcessor.getPadManager().getSelectedPad());
    if (!result.ok)
        reportExportRefusal(result.error);
}

void MachineView::runExportVerb(const ovra::ui::mainview::ExportVerb& verb, bool focusAfter,
                                ExportWriter write)
{
    // Asked before the chooser opens, so that nobody picks a file for an export that cannot start.
    const auto blocked = document().exportBlockedReason();
    if (!blocked.ok)
        return reportExportRefusal(blocked.error);

    // The three callbacks below can run after this method has returned, so they share a weak
    // reference and do nothing once the view is gone.
    const juce::WeakReference<MachineView> safe(this);
    ovra::ui::mainview::chooseExportFile(
        *mParts.dialogs, verb,
        [safe, write](const juce::File& file)
        {
            if (safe == nullptr)
                return;
            // The document may refuse even now, as its state can have changed while the chooser
            // was open. A success is not announced here; exportFinished tells how the export
            // ended.
            const auto result = write(safe->document(), file);
            if (!result.ok)
                safe->reportExportRefusal(result.error);
        },
        [safe](const juce::File& file, std::function<void()> replace)
        {
            // The replace action is passed on and not run here, so that overwriting waits for the
            // confirmation.
            if (safe != nullptr)
                safe->confirmOverwriteThen(file.getFileName(), std::move(replace));
        },
        [safe, focusAfter]
        {
            if (safe != nullptr && focusAfter)
                safe->grabFocusIfShowing();
        });
}

void MachineView::reportExportRefusal(const juce::String& message)
{
    lcdLines({"Export failed", message}, 2000);
}

void MachineView::exportStarted(const juce::String& jobName, const juce::String& detail)
{
    lcdLines({jobName, detail}, 2000);
}

void MachineView::exportFinished(const ovra::project::ExportResult& result)
{
    // The LCD and the toast belong to the message thread. From any other thread the method posts
    // itself with a copy of the result, and the second call passes this check.
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync(
            [safe = juce::WeakReference<MachineView>(this), result]
            {
                if (safe != nullptr)
                    safe->exportFinished(result);
            });
        return;
    }
    const auto note = ovra::ui::mainview::exportNote(result);
    // Success is tested first, then a cancel, and only what remains counts as a failure. A job
    // named "Stems" thus reads "Stems done", "Stems" with "Cancelled", or "Stems failed" with the
    // error. On success a note takes the place of the detail.
    if (result.ok)
        lcdLines({result.jobName + " done", note.isNotEmpty() ? note : result.detail}, 2500);
    else if (result.cancelled)
        lcdLines({result.jobName, "Cancelled"}, 2000);
    else
        lcdLines({result.jobName + " failed", result.error}, 2500);
    // The toast comes on top of the LCD lines, whatever the outcome, but only when there is a text
    // for it.
    if (const auto notice = ovra::ui::mainview::exportNoticeText(result); notice.isNotEmpty())
        mParts.toast->show(notice);
}
} // namespace ovra::ui
