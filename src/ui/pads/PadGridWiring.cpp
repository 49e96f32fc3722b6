/*
 * Joins a pad grid to the model, engine and library by giving it handlers that turn its drops,
 * copies and menu verbs into calls on the shared services. Pad copies and renames go on the edit
 * history as commands, while hosted plug-in drops go through the plug-in target and library drops
 * through the sample loader. The handlers run long after attach returns and reach back into this
 * object, so it must outlive the grid's use of them. The library browser is held only weakly and
 * is looked up again at each use.
 */
#include "ui/pads/PadGridWiring.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "hosting/PluginSettings.h"
#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"
#include "midi/MidiRouter.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadTransferCommand.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/Recorder.h"
#include "ui/kit/PadSelectorMenu.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/pads/PadDropAuthoring.h"
#include "ui/pads/PadGridComponent.h"
#include "ui/pads/PadNameCommand.h"
#include "ui/padservices/ILibraryDropSource.h"
#include "ui/padservices/PadPluginTarget.h"
#include "ui/padservices/PluginDropAppliers.h"

#include <map>
#include <memory>

namespace ovra::ui
{
namespace
{
// The pads' sample edits over the pads, cache, history and derived-sound ledger.
PadSampleServices padVerbSampleServices(const PadGridServices& services)
{
    // The engine fills two roles here: it supplies the sample cache and is itself the committer.
    // All of these are plain pointers into the services, so nothing is owned.
    PadSampleServices sample;
    sample.padManager = &services.pads;
    sample.sampleCache = &services.engine.getSampleCache();
    sample.committer = &services.engine;
    sample.history = &services.history;
    sample.derived = &services.derivedSamples;
    return sample;
}
} // namespace

PadGridWiring::PadGridWiring(const PadGridServices& services, std::unique_ptr<IPadPluginTarget> pluginTarget,
                             ISampleLoadUI* ui)
    : mServices(services)
    , mUi(ui)
    , mPluginTarget(std::move(pluginTarget))
    , mVerbs(padVerbSampleServices(services), services.sampleLoader, services.sequencer, ui)
{
}

PadGridWiring::~PadGridWiring() = default;

void PadGridWiring::attach(ovra::ui::PadGridComponent& grid)
{
    // The lambdas below capture this reference, which binds to the member and not to a local, so
    // they stay valid after attach returns.
    auto& services = mServices;
    grid.setSampleLoadUi(mUi);
    grid.setEditHistory(&services.history);
    grid.setGroupResetContext({&services.groups, &services.effects, {}});
    grid.setSp1200ModeQuery([&services]
                            { return static_cast<int>(services.engine.getEngineSettings().machineMode); });
    // Notes reach every pad in the absolute trigger mode, else only the router's bank.
    grid.setPadReceivesMidiNotes(
        [&services](int pad)
        {
            // The map is read afresh on each call, so the answer follows a bank switch or a mode
            // change. With bank 2 active and absolute off, pad 19 (2 x 8 + 3) receives notes and
            // pad 5 does not.
            const auto map = services.midiRouter.getNoteMap();
            return map.absolute || bankOfPad(pad) == map.activeBank;
        });
    grid.setHostedEffectDropHandler(
        [this](int pad, juce::String id)
        {
            const auto result =
                applyHostedEffectDrop(*mPluginTarget, mServices.plugins.knownPlugins(), pad, id);
            // Both callbacks are optional, and the grid gets its answer from the result whether or
            // not they are set.
            if (result.added && onHostedEffectAdded)
                onHostedEffectAdded(pad, result.instanceId);
            if (result.refusal.isNotEmpty() && onHostedEffectRefused)
                onHostedEffectRefused(result.refusal);
            return result.added;
        });
    grid.setHostedInstrumentDropHandler(
        [this](int pad, juce::String id)
        { return applyHostedInstrumentDrop(*mPluginTarget, mServices.plugins.knownPlugins(), pad, id); });
    grid.setLibrarySamplesDropHandler([this](int pad, std::vector<int64_t> ids)
                                      { return dropLibrarySamples(pad, ids); });
    grid.setPadTransferHandler(
        [this](int from, int to)
        {
            auto& pads = mServices.pads;
            if (!PadTransferCommand::canTransfer(pads, from, to))
                return;
            // A null command leaves the history untouched. Otherwise release hands the raw pointer
            // over to the history, and the step is filed with the destination pad, not the source.
            if (auto command = PadTransferCommand::makeCopy(pads, from, to))
                mServices.history.perform(command.release(), to, "Copy Pad");
        });
    grid.attachContextActions(&mVerbs);
    // A running sequence or recording keeps the poll awake between its hits.
    grid.setActivityWake(&services.wake,
                         [&services]
                         {
                             // An external transport keeps the poll awake by itself, whatever the
                             // internal playing flag says.
                             auto& engine = services.engine;
                             return engine.getInternalTransport().playing.load() ||
                                    engine.isTransportExternal() || services.recorder.isRecording();
                         });
    grid.setActivitySource(&services.engine);
}

void PadGridWiring::openRename(RenamePadDialog& dialog, int pad)
{
    if (!isValidPadNumber(pad))
        return;
    // The old name is captured when the dialog opens, and the command receives it beside the new
    // one. It is the stored name, read separately from the display name the dialog is shown with.
    const auto current = mServices.pads.padParameters(pad).getPadName();
    dialog.onRename = [this, pad, current](const juce::String& name)
    { mServices.history.perform(new PadNameCommand(mServices.pads, pad, current, name), pad, "Rename Pad"); };
    dialog.show("Rename Pad " + padDisplayName(pad), PadSelectorMenu::displayName(mServices.pads, pad));
}

void PadGridWiring::setLibraryBrowser(ILibraryDropSource* browser)
{
    // A browser that has since been destroyed yields null, so every caller tests the result.
    mLibraryBrowser = [weak = juce::WeakReference<ILibraryDropSource>(browser)]
    { return weak.get(); };
}

// Returns true once at least one load was planned by the loader call; unknown ids alone, an empty
// list or no store give false.
bool PadGridWiring::dropLibrarySamples(int pad, const std::vector<int64_t>& ids)
{
    auto* store = mServices.libraryStore;
    if (store == nullptr || ids.empty())
        return false;
    std::vector<library::LibraryStore::Record> records;
    std::vector<juce::URL> sounds;
    // Ids with no record or an empty path are skipped in both lists, which keeps them index for
    // index. With ids 4, 9, 7 and 9 unknown, entry 1 of each belongs to 7.
    for (const auto id : ids)
        if (auto record = store->getRecord(id); record.has_value() && record->path.isNotEmpty())
        {
            // The path is read before the record is moved from on the next step.
            sounds.emplace_back(juce::File(record->path));
            records.push_back(std::move(*record));
        }
    if (sounds.empty())
        return false;

    // Which record each planned pad loads: filled once the drop is planned, read by the loads'
    // results.
    auto padRecords = std::make_shared<std::map<int, library::LibraryStore::Record>>();
    auto& pads = mServices.pads;
    auto* service = mServices.libraryImporter;
    // The lookup is copied so that the completion does not depend on this object, only on the pads
    // and the importer.
    auto browser = mLibraryBrowser;
    auto completion = [&pads, service, browser, padRecords](int loadedPad, const LoadResult& result)
    {
        const auto found = padRecords->find(loadedPad);
        if (found == padRecords->end())
            return;
        const auto& record = found->second;
        if (!result.ok)
        {
            // A file moved or deleted since the library found it: its row is marked missing.
            if (auto* target = browser ? browser() : nullptr; target != nullptr && !juce::File(record.path).exists())
                target->noteSampleFileMissing(record.id);
            return;
        }
        if (record.hash)
        {
            // The null undo manager keeps this write from becoming an undo step of its own.
            pads.padParameters(loadedPad).getTree().setProperty(ids::padContentHash,
                                                                static_cast<juce::int64>(*record.hash), nullptr);
            return;
        }
        if (service != nullptr)
            service->bumpAnalysisPriority(record.id);
        if (auto* target = browser ? browser() : nullptr)
            target->notePadLoadedFromLibrary(loadedPad, record.id, pads.padParameters(loadedPad).sampleIdSnapshot());
    };
    // Filled from the plan before the loads start (a load may report at once), then from what
    // was started.
    const auto fill = [&records, &padRecords](const std::vector<machine::PadAssignment>& assignments)
    {
        // Assignment i is taken to carry sound i, so its pad maps to record i. The completion
        // shares this map, so refilling it changes what later results find.
        padRecords->clear();
        for (size_t i = 0; i < assignments.size() && i < records.size(); ++i)
            (*padRecords)[assignments[i].first] = records[i];
    };
    fill(machine::planDropOntoPads(pad, sounds, pads));
    const auto planned =
        machine::authorDropOntoPads(pad, sounds, mServices.sampleLoader, pads, mUi, std::move(completion));
    // Drops pads that were planned but not started; a result that arrived during the call has
    // already used the first fill.
    fill(planned);
    if (!planned.empty())
        if (auto* target = mLibraryBrowser ? mLibraryBrowser() : nullptr)
            target->stopPreview();
    return !planned.empty();
}
} // namespace ovra::ui
