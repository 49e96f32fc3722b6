// The document controller's imports (SP-1200 disks and memory images, legacy projects) with
// the load dialog that shows them running, and the report of every load.
#include "ui/mainview/DocumentController.h"

#include "disk/Sp12Import.h"
#include "engine/AudioEngine.h"
#include "hosting/MissingPlugins.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/OpenedFileKind.h"
#include "ui/mainview/ProjectLoadDialog.h"
#include "ui/mainview/ProjectLoadReport.h"

namespace ovra::ui::mainview
{
// An SP-1200 image enters through beginSp12Import and a legacy archive through startLegacyImport.
// Both give their work to runImportAfterDialogShows, which posts it to the message loop so that
// the load dialog can appear before the import holds the thread. The result then goes two ways: a
// short line to the panel through finishLegacyImport, and a full report to the dialog through
// showLoadReportDialog. importSp1200File skips the posted steps and imports at once. Posted steps
// hold the controller weakly, since the view can close before they run.
void DocumentController::showLoadProgress(const juce::String& name)
{
    // A dialog that is already working keeps its own kind, name and step; beginning again here
    // would replace them.
    if (mParts.projectLoadDialog->isWorking())
        return;
    mParts.projectLoadDialog->setBounds(mServices.area());
    mParts.projectLoadDialog->begin(0, name);
}

void DocumentController::beginSp12Import(const juce::File& image)
{
    const auto name = image.getFileNameWithoutExtension();
    auto* panel = mServices.panel();
    // A refusal goes to the panel alone, so the dialog goes on showing the load that is already
    // running.
    if (document().isLoading() || (panel != nullptr && panel->isLoadingOnPanel()) ||
        mState.legacyImportRunning)
        return finishLegacyImport(ovra::LoadResult::failure("A load is in progress"), name, {});
    // Marked now because the import is still two posted steps away; until then the document does
    // not count as loading, and this mark is what a second request meets in the check above.
    if (panel != nullptr)
        panel->setLoadingOnPanel(true);
    runImportAfterDialogShows(
        1, name,
        [weak = juce::WeakReference<DocumentController>(this), path = image.getFullPathName()]
        {
            if (weak != nullptr)
                weak->importSp12Disk(path);
        });
}

// Begins the dialog (unless one is already working), then two posted steps let it show and move
// to its second step before the import itself runs.
void DocumentController::runImportAfterDialogShows(int kind, const juce::String& name,
                                                   std::function<void()> import)
{
    if (!mParts.projectLoadDialog->isWorking())
    {
        mParts.projectLoadDialog->setBounds(mServices.area());
        mParts.projectLoadDialog->begin(kind, name);
    }
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<DocumentController>(this), kind, import = std::move(import)]
        {
            // With the controller gone the import is dropped here and never posted.
            if (weak == nullptr)
                return;
            auto& dialog = *weak->mParts.projectLoadDialog;
            // Another load may have taken the dialog since this step was posted. The step moves
            // only when the kind matches, so that load's progress is not disturbed.
            if (dialog.isWorking() && dialog.state().kind == kind)
                dialog.setImportStep(2);
            // Posted again rather than called, which gives the message loop a turn to paint the
            // second step; called directly, the import would hold the thread before the change
            // could show. The import checks its own weak reference, as the controller can also go
            // between these two posts.
            juce::MessageManager::callAsync(import);
        });
}

void DocumentController::startLegacyImport(const juce::File& archive)
{
    const auto name = archive.getFileNameWithoutExtension();
    if (document().isLoading() || mState.legacyImportRunning)
        return finishLegacyImport(ovra::LoadResult::failure("A load is in progress"), name, {});
    // Raised before anything is posted, so that a second import asked for while this one waits is
    // refused.
    mState.legacyImportRunning = true;
    runImportAfterDialogShows(2, name,
                              [weak = juce::WeakReference<DocumentController>(this), archive]
                              {
                                  if (weak == nullptr)
                                      return;
                                  // Lowered before the import runs, so no outcome, a failure
                                  // included, can leave later imports barred.
                                  weak->mState.legacyImportRunning = false;
                                  juce::StringArray notes;
                                  const auto result = weak->document().importLegacy(archive, &notes);
                                  const auto imported = weak->document().projectName();
                                  weak->finishLegacyImport(result, imported, notes);
                                  // A success is titled with the project name read after the
                                  // import, a failure with the archive's name. finishLegacyImport
                                  // can take the project name either way, since it uses it only on
                                  // success.
                                  weak->showLoadReportDialog(
                                      result, 2, result.ok ? imported : archive.getFileNameWithoutExtension(),
                                      notes, false);
                              });
}

void DocumentController::importSp12Disk(const juce::String& path)
{
    const juce::File file(path);
    juce::StringArray notes;
    const auto result = document().importSamplerFile(file, &notes);
    if (result.ok)
    {
        // Stored only after a success, so a failed import leaves the mode setting alone: 2 for a
        // memory image, 1 for other files.
        storeSp1200Mode(isSp12MemoryImage(file) ? 2 : 1);
        if (mProcessor.getEngine().getMachineMode() != 0)
            mProcessor.applyPadFilterTypes();
    }
    const auto name = document().projectName();
    finishLegacyImport(result, name, notes);
    showLoadReportDialog(result, 1, result.ok ? name : file.getFileNameWithoutExtension(), notes, false);
}

// The first steps of every load result on the LCD: the view takes the focus back, and a failure
// shows its reason. Returns the panel when a success is still to be shown.
MasterControlComponent* DocumentController::panelForLoadSuccess(const ovra::LoadResult& result)
{
    // The focus goes back before the panel is looked for, so it returns even when there is no
    // panel. A null result covers both a missing panel and a failure already shown; callers just
    // stop.
    mServices.restoreFocus();
    auto* panel = mServices.panel();
    if (panel == nullptr || result.ok)
        return panel;
    panel->onLoadFinished(false, result.error, 0, {}, {});
    return nullptr;
}

void DocumentController::finishLegacyImport(const ovra::LoadResult& result, const juce::String& name,
                                            const juce::StringArray& notes)
{
    auto* panel = panelForLoadSuccess(result);
    if (panel == nullptr)
        return;
    const auto& read = document().readReport();
    // The panel gets one total: 2 repaired, 1 dropped and 4 notes make 7, while the text beside it
    // says "4 items converted". Without notes the text stays empty.
    const int fixed = read.sanitiserReport.repaired + read.sanitiserReport.dropped;
    const int n = notes.size();
    panel->onLoadFinished(true, name, fixed + n,
                          n > 0 ? juce::String(n) + " items converted" : juce::String(), {});
}

void DocumentController::presentLoadReport(const ovra::LoadResult& result, const juce::String& path)
{
    auto* panel = panelForLoadSuccess(result);
    if (panel == nullptr)
        return;
    const auto& read = document().readReport();
    // Only one detail fits, so the order decides: missing pads first, then an update, then a newer
    // format. A project of format 3 that was updated and misses no pads reads "Updated from v3".
    auto detail = ovra::project::missingPadsSummary(read);
    if (detail.isEmpty())
        detail = read.updated       ? "Updated from v" + juce::String(read.formatVersion)
                 : read.newerFormat ? juce::String("Newer format kept")
                                    : juce::String();
    panel->onLoadFinished(true, juce::File(path).getFileNameWithoutExtension(),
                          read.sanitiserReport.repaired + read.sanitiserReport.dropped, detail, {});
}

// Builds the report from the result and, on success, from the project as it now stands, so it must
// run after the load. The kind is 0 for a project, 1 for a sampler file and 2 for a legacy
// archive. With onlyIfIdle a working dialog is left alone; otherwise the report takes its place.
void DocumentController::showLoadReportDialog(const ovra::LoadResult& result, int kind,
                                              const juce::String& name, const juce::StringArray& lines,
                                              bool onlyIfIdle)
{
    if (onlyIfIdle && mParts.projectLoadDialog->isWorking())
        return;
    mParts.projectLoadDialog->setBounds(mServices.area());
    ProjectLoadOutcome outcome;
    outcome.result = result;
    outcome.notes = lines;
    outcome.kind = kind;
    outcome.name = name;
    // The pending copy mark belongs to opening a project, so imports ignore it.
    outcome.copy = kind == 0 && mState.pendingOpenIsCopy;
    if (result.ok)
    {
        // Points into the document's own report instead of copying it; the outcome lives only
        // until the end of this call.
        outcome.readReport = &document().readReport();
        outcome.checkpointCount = static_cast<int>(document().listCheckpoints().size());
        // A segment counts once it holds at least one event: 8 segments of which 3 have events
        // give 3. A missing branch of the state tree has no children and gives 0. Songs are
        // counted the same way by their steps.
        int segments = 0;
        for (const auto& segment : mProcessor.getProjectState()
                                       .getChildWithName(ovra::ids::sequencer)
                                       .getChildWithName(ovra::ids::segments))
            segments += segment.getChildWithName(ovra::ids::events).getNumChildren() > 0 ? 1 : 0;
        int songs = 0;
        for (const auto& song : mProcessor.getProjectState().getChildWithName(ovra::ids::songs))
            songs += song.getChildWithName(ovra::ids::steps).getNumChildren() > 0 ? 1 : 0;
        outcome.counts = countLoadedSegmentsAndSongs(segments, songs);
        outcome.missingPlugins = ovra::hosted::missingPluginNames(mProcessor.getProjectState(),
                                                                  mProcessor.getPluginSettings().hostContext());
    }
    mParts.projectLoadDialog->showReport(buildProjectLoadReport(outcome));
}

void DocumentController::reportRecoveredWork(const juce::String& name)
{
    // The recovery line is added only to a report already on screen. With the dialog hidden or
    // still working nothing is shown.
    if (!mParts.projectLoadDialog->isVisible() || mParts.projectLoadDialog->isWorking())
        return;
    showLoadReportDialog(ovra::LoadResult::success(), 0, name, {"Unsaved work recovered (not saved yet)"}, false);
}

void DocumentController::setOnLoadReportDismissedOnce(std::function<void()> action)
{
    if (!action)
        return;
    // With no report on screen there is no dismissal to wait for, so the action runs at once.
    if (!mParts.projectLoadDialog->isVisible())
        return action();
    // Later actions are chained behind the earlier ones: after A, B and C are set, they run in
    // that order. The old action is moved into the capture before the new one is assigned over it.
    if (mParts.loadReportDismissedAction)
        mParts.loadReportDismissedAction =
            [first = std::move(mParts.loadReportDismissedAction), second = std::move(action)]
        {
            first();
            second();
        };
    else
        mParts.loadReportDismissedAction = std::move(action);
}

// An empty answer means the import was run, not that it succeeded; importSp12Disk reports its
// result on the panel and in the dialog. A text is the reason it was not begun.
juce::String DocumentController::importSp1200File(const juce::File& file)
{
    if (document().isLoading() || mState.legacyImportRunning)
        return "A load is in progress";
    importSp12Disk(file.getFullPathName());
    return {};
}
} // namespace ovra::ui::mainview
