// Read: a bundle becomes the running project.
#include "project/BundleSanitiser.h"
#include "project/IProjectProcessor.h"
#include "project/MigrationChain.h"
#include "project/MissingAudioPass.h"
#include "project/ProjectMetadata.h"
#include "project/ProjectSerializer.h"
#include "project/ReplaceLiveChild.h"
#include "project/StockReferences.h"
#include "project/TurntableState.h"

#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "model/EditHistory.h"
#include "model/HostParams.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"
#include "processor/settings/OutputRouting.h"

#include <cmath>
#include <set>

namespace ovra::project
{
namespace
{
// Reads a mixer value into the range 0 to 1: 1.7 gives 1 and -0.5 gives 0. The fallback passes
// through the same limits.
float clampUnit(const juce::ValueTree& tree, const juce::Identifier& id, double fallback)
{
    const auto value = readDouble(tree, id, fallback);
    // Has to come before std::min, which would hand a NaN in its first argument straight on.
    if (!(value > 0.0)) // negative and NaN give 0
        return 0.0f;
    return static_cast<float>(std::min(value, 1.0));
}

bool readFlag(const juce::ValueTree& tree, const juce::Identifier& id, bool fallback)
{
    return tree.hasProperty(id) ? static_cast<bool>(tree.getProperty(id)) : fallback;
}

// Brings the old project to rest before its tree is replaced. What is taken down here is put back
// by bringEngineInLine, which rebinds the chains and rebuilds the pad instruments once the new
// tree stands.
void quiesce(IProjectProcessor& processor)
{
    auto& engine = processor.getEngine();
    processor.stopLiveSampling();
    if (processor.isRecorderRecording())
        processor.stopRecorder();
    // An external transport is left running; the internal one is stopped and set back to 0.
    if (!engine.isTransportExternal())
    {
        auto& transport = engine.getInternalTransport();
        transport.playing.store(false);
        transport.position.store(0.0);
    }
    for (int pad = 0; pad < AudioEngine::numPads; ++pad)
        engine.cutPad(pad);
    processor.restoreMachineOutputStage();
    // The tree changes that follow pass a null undo manager and record no step, so the history of
    // the old tree is dropped here.
    processor.getEditHistory().clear();
    processor.detachAllChains();
    if (processor.hasInstrumentController())
        for (int pad = 0; pad < AudioEngine::numPads; ++pad)
            processor.dropPadInstrument(pad);
    processor.advanceSampleCacheGeneration();
}

// Works with two trees: the live project gets the bundle's settings as they are, while `working`
// also takes the rate and mode this load needs and goes to the processor as an override. The
// additions therefore do not show up in the live settings.
void applySettings(const ProjectBundle& bundle, IProjectProcessor& processor)
{
    auto& live = processor.getProjectState();
    if (auto existing = live.getChildWithName(ids::settings); existing.isValid())
        live.removeChild(existing, nullptr);

    // A ValueTree is a handle to shared data, so this needs a copy of its own; without it the
    // additions below would land in the live tree or the bundle.
    juce::ValueTree working;
    if (const auto settings = bundle.state.getChildWithName(ids::settings); settings.isValid())
    {
        live.appendChild(settings.createCopy(), nullptr);
        working = settings.createCopy();
    }
    else
    {
        working = juce::ValueTree(ids::settings);
    }

    const auto engineRate = processor.getEngineRate();
    // NaN, infinity and values from 2147483647 up give 0, which the next test takes as no rate;
    // casting them to int would be undefined. A fraction is cut off.
    const auto bundleRate = std::isfinite(bundle.engineRate) && bundle.engineRate < 2147483647.0
                                ? static_cast<int>(bundle.engineRate)
                                : 0;
    // When it differs from the engine's current rate, the bundle's rate replaces one given in its
    // settings.
    if (bundleRate > 0 && bundleRate != engineRate)
    {
        auto engineNode = ensureChild(working, ids::engine);
        engineNode.setProperty(ids::sp1200SampleRate, bundleRate, nullptr);
    }
    // A project that names no mode gets mode 0, so the mode left by the previous project does not
    // carry over. An absent engine child counts as naming none, since an invalid tree has no
    // properties.
    if (!working.getChildWithName(ids::engine).hasProperty(ids::sp1200Mode) && processor.getSp1200Mode() != 0)
    {
        auto engineNode = ensureChild(working, ids::engine);
        engineNode.setProperty(ids::sp1200Mode, 0, nullptr);
    }
    if (working.getNumProperties() > 0 || working.getNumChildren() > 0)
        processor.applyProjectOutputStageOverride(working);

    // Half a hertz of tolerance for comparing a whole-number rate with a double: 44100 against
    // 44100.3 asks for nothing, 44100 against 48000 asks for a new prepare.
    if (std::abs(static_cast<double>(processor.getEngineRate()) - processor.getLastPreparedRate()) > 0.5)
        processor.requestReprepare();
    // Done here so that a change of rate is dealt with before applyPads fills the cache and the
    // later steps push values to the engine.
    processor.applyPendingPrepare();
}

// Moves a decoded buffer into the sample cache under `key`; true when the cache took it.
bool putInCache(SampleCache& cache, const juce::String& key, const std::shared_ptr<AudioBufferF>& owned, double rate)
{
    if (owned == nullptr)
        return false;
    // A current entry of the same key (the previous project's) would make the cache keep it
    // and ignore the new buffer.
    if (cache.isCurrent(key))
        cache.evictWithPrefix(key, [&key](const juce::String& id) { return id != key; });
    // A buffer with no other owner is moved out, which leaves the caller's object emptied; a
    // shared one is copied so that its other owners keep their audio.
    auto buffer = owned.use_count() == 1 ? std::make_unique<AudioBufferF>(std::move(*owned))
                                         : std::make_unique<AudioBufferF>(*owned);
    return cache.insertProcessed(key, buffer, rate).ok;
}

// The sample id ties tree and cache together: it is built from the pad key and the edit layers,
// once for the pad node and once as the cache key, and both must come out the same. The order is
// nodes, live tree, cache, eviction, then the pad manager's rebuild.
void applyPads(ProjectBundle& bundle, IProjectProcessor& processor, ProjectReadReport& report)
{
    auto& live = processor.getProjectState();
    const auto bundlePads = bundle.state.getChildWithName(ids::pads);
    for (const auto& record : bundle.pads)
    {
        auto node = findPadNode(bundlePads, record.bank, record.pad);
        if (!node.isValid())
            continue;
        // Must be set before the nodes are handed to the live tree below, or the live pads would
        // carry the ids from the file instead of the cache keys.
        node.setProperty(ids::sampleId, withEditTags(padKey(record.bank, record.pad), record.layers), nullptr);
        node.setProperty(ids::sampleSource, record.source, nullptr);
    }

    auto livePads = replaceLiveChild(live, ids::pads, bundlePads);
    ensureProperty(livePads, ids::activeBank, 0);
    ensureProperty(livePads, ids::midiTriggerMode, "bankRelative");

    auto& cache = processor.getEngine().getSampleCache();
    // A host state keeps the kit's sounds as references to the kit the program carries.
    for (const int silent : loadReferencedStockSounds(cache, livePads))
    {
        // missingPadLabel takes a pad entry, so one is filled from the index: 13 gives bank 1, pad
        // 5, the reverse of bank * 8 + pad.
        PadAudioEntry named;
        named.bank = silent / 8;
        named.pad = silent % 8;
        named.source = findPadNode(livePads, named.bank, named.pad).getProperty(ids::sampleId).toString();
        report.missingPads.add(missingPadLabel(named, livePads));
        ++report.silentPads;
    }
    // The ids this load put into the cache, which the eviction at the end spares.
    std::set<juce::String> kept;
    for (auto& record : bundle.pads)
    {
        const auto key = padKey(record.bank, record.pad);
        // A source rate that is 0, negative or NaN fails the comparison and gives way to the
        // bundle's engine rate.
        const auto rate = record.sourceRate > 0.0 ? record.sourceRate : bundle.engineRate;
        if (!record.missing && record.ownedAudio != nullptr)
        {
            const auto padId = withEditTags(key, record.layers);
            if (putInCache(cache, padId, record.ownedAudio, rate))
            {
                // Noted only when the cache took the buffer, so padsLoaded counts pads that have
                // their sound.
                kept.insert(padId);
                ++report.padsLoaded;
            }
            // Let go even when the cache refused it; the bundle holds no audio for this pad
            // afterwards.
            record.ownedAudio.reset();
        }
        else if (!record.receiptBacked)
        {
            // A pad with no usable audio and no receipt behind it skips its base as well; a
            // receipt-backed pad goes on, so its base can still reach the cache.
            continue;
        }

        if (record.base.has_value() && !record.base->missing && record.base->ownedAudio != nullptr)
        {
            // The same pad key with the base's own layers, so the edit tags are what tells the
            // base's id from the pad's.
            const auto baseId = withEditTags(key, record.base->layers);
            const auto baseRate = record.base->sourceRate > 0.0 ? record.base->sourceRate : rate;
            if (putInCache(cache, baseId, record.base->ownedAudio, baseRate))
                kept.insert(baseId);
            record.base->ownedAudio.reset();
        }
    }
    // Clears out entries under this prefix that this load did not add. It has to follow the loop:
    // with `kept` half filled it would throw out the new sounds.
    cache.evictWithPrefix("ovra:", [&kept](const juce::String& id) { return kept.count(id) != 0; });
    processor.getPadManager().rebuild();
}

void applyTurntable(IProjectProcessor& processor)
{
    auto& live = processor.getProjectState();
    ensureTurntableState(live);
    const auto turntable = live.getChildWithName(ids::turntable);
    namespace d = turntableDefaults;

    TurntableMixerValues values;
    // Keeps a stored pad number within the 32 pads: 40 becomes 31.
    values.selectedPad = juce::jlimit(0, 31, readInt(turntable, ids::turntableSelectedPad, d::selectedPad));
    values.crossfaderPosition = clampUnit(turntable, ids::crossfaderPosition, d::crossfaderPosition);
    values.crossfaderCurve = clampUnit(turntable, ids::crossfaderCurve, d::crossfaderCurve);
    values.upfaderCh1 = clampUnit(turntable, ids::turntableUpfaderCh1, d::upfader);
    values.upfaderCh2 = clampUnit(turntable, ids::turntableUpfaderCh2, d::upfader);
    // Listed in the order of values.eq, channel 0 before channel 1, so index 4 is the middle band
    // of channel 1. The loop runs over values.eq, so the list must not be shorter.
    const juce::Identifier* eqIds[] = {&ids::eqCh0Hi, &ids::eqCh0Mid, &ids::eqCh0Low,
                                       &ids::eqCh1Hi, &ids::eqCh1Mid, &ids::eqCh1Low};
    for (size_t i = 0; i < values.eq.size(); ++i)
        values.eq[i] = clampUnit(turntable, *eqIds[i], d::eqBand);
    values.crossfaderHamster = readFlag(turntable, ids::crossfaderHamster, d::crossfaderHamster);
    processor.applyTurntableToEngine(values);
}

// Swaps the remaining known children one at a time. Where an object of the processor works on a
// child, its reattach or ensure call follows the swap directly, before anything reads through it.
void applyOtherChildren(const ProjectBundle& bundle, IProjectProcessor& processor)
{
    auto& live = processor.getProjectState();
    const auto from = [&bundle](const juce::Identifier& type) { return bundle.state.getChildWithName(type); };

    replaceLiveChild(live, ids::sequencer, from(ids::sequencer));
    processor.getSequencerState().reattach();

    replaceLiveChild(live, ids::songs, from(ids::songs));
    processor.getSongState().reattach();

    replaceLiveChild(live, ids::mixes, from(ids::mixes));
    processor.getStoredMixes().ensure();
    processor.getStoredMixes().resetNextMixId();

    replaceLiveChild(live, ids::channelRouting, from(ids::channelRouting));
    OutputRouting::findChannelRouting(live);

    replaceLiveChild(live, ids::channelEffects, from(ids::channelEffects));
    replaceLiveChild(live, ids::masterEffects, from(ids::masterEffects));

    replaceLiveChild(live, ids::groups, from(ids::groups));
    processor.getMixerGroups().ensure();

    replaceLiveChild(live, ids::master, from(ids::master));
    processor.getMasterStrip().ensure();
    processor.getMasterStrip().ensureDefaults();

    const auto hostParams = replaceLiveChild(live, ids::hostParams, from(ids::hostParams));
    if (!from(ids::hostParams).isValid())
        HostParams::ensure(live);
    // Read from the live tree, not the bundle, so that what HostParams::ensure has just added for
    // a bundle without this child is seen too.
    processor.setMacroMap(HostParams::readSlots(live.getChildWithName(ids::hostParams)));
    processor.pushOutputRoutingToEngine();
    juce::ignoreUnused(hostParams);

    replaceLiveChild(live, ids::metadata, from(ids::metadata));
    // Comes before the tempo call, so a bundle without a bpm has the default of 90 in the tree by
    // then.
    ensureMetadata(live);
    processor.applyProjectTempoToEngine();

    replaceLiveChild(live, ids::turntable, from(ids::turntable));
    applyTurntable(processor);
}

// Handles what the earlier steps left: children of unknown types and the root's own properties.
// The old project's unknown children go and the bundle's are taken over unchanged, so data this
// build does not understand stays in the live tree.
void reconcileTopLevel(const ProjectBundle& bundle, juce::ValueTree& live)
{
    // Counts down because a removal shifts the later children; counting up would skip the one
    // after it.
    for (int i = live.getNumChildren(); --i >= 0;)
        if (!isKnownTopLevelType(live.getChild(i).getType()))
            live.removeChild(i, nullptr);

    // Appends copies because a tree node has one parent: appending the child itself would take it
    // out of the bundle during the loop.
    for (const auto& child : bundle.state)
        if (!isKnownTopLevelType(child.getType()))
            live.appendChild(child.createCopy(), nullptr);

    // ProjectSerializer::read has already written these two with default and lower limit applied.
    // Copying the bundle's values over them would undo that, for example by bringing back a gain
    // of -0.5 that was set to 0.
    const auto isEngineProperty = [](const juce::Identifier& name) {
        return name == ids::outputStageEnabled || name == ids::masterMixGain;
    };
    for (int i = live.getNumProperties(); --i >= 0;)
    {
        const auto name = live.getPropertyName(i);
        if (!isEngineProperty(name) && !bundle.state.hasProperty(name))
            live.removeProperty(name, nullptr);
    }
    for (int i = 0; i < bundle.state.getNumProperties(); ++i)
    {
        const auto name = bundle.state.getPropertyName(i);
        if (!isEngineProperty(name))
            live.setProperty(name, bundle.state.getProperty(name), nullptr);
    }
}

// Pushes the finished live tree into the engine, and so must run after the last change to the
// tree's children and properties.
void bringEngineInLine(IProjectProcessor& processor)
{
    auto& engine = processor.getEngine();
    auto& sequencer = processor.getSequencerState();
    processor.applyActiveSegmentTimeSignature();
    processor.publishSequence();
    for (int pad = 0; pad < AudioEngine::numPads; ++pad)
    {
        engine.setPadMuted(pad, sequencer.isPadMuted(pad));
        engine.setPadSoloed(pad, sequencer.isPadSoloed(pad));
    }
    engine.applyMetronomeSettings(sequencer.getRecorderTree());
    processor.pushMixStateToEngine(true);
    processor.rebindAllChains();
    processor.rebuildAllPadInstruments();

    // Walks the stored mixes down to their effect slots so that the processor's next instance id
    // can move past the ids they hold. Children of other types are skipped, and a slot without an
    // id reports 0.
    for (const auto& mix : processor.getProjectState().getChildWithName(ids::mixes))
    {
        if (!mix.hasType(ids::mix))
            continue;
        for (const auto& chain : mix)
        {
            if (!chain.hasType(ids::mixFx))
                continue;
            for (const auto& slot : chain)
                if (slot.hasType(ids::effectSlot))
                    processor.raiseNextEffectInstanceId(
                        slot.hasProperty(ids::effectInstanceId) ? toInt64Saturating(slot.getProperty(ids::effectInstanceId))
                                                                : 0);
        }
    }
}
} // namespace

// The refusals come before beginStateRestore, so a refused bundle leaves the running project as it
// was; after them no path returns before endStateRestore. The bundle is used up on the way: it is
// migrated and sanitised in place, and its decoded audio is moved out or released.
LoadResult ProjectSerializer::read(ProjectBundle& bundle, IProjectProcessor& processor, ReadReport* report,
                                   bool notifyHost)
{
    if (bundle.minReaderVersion >= readerFormatVersion + 1)
        return LoadResult::failure(newerFormatMessage(bundle.minReaderVersion));
    if (!bundle.state.isValid() || !bundle.state.hasType(ids::projectState))
        return LoadResult::failure("Not an Ovra project\n(no projectState)");
    // Refuses negative versions only; 0, which parseManifestJson turns down in manifest text, goes
    // on from here.
    if (bundle.formatVersion < 0)
        return LoadResult::failure("Bad project.json\nbad formatVersion");

    processor.beginStateRestore();
    ReadReport local;
    // Noted before the migration chain gets the bundle, so the report tells the versions the
    // project came with.
    local.formatVersion = bundle.formatVersion;
    local.minReaderVersion = bundle.minReaderVersion;
    local.appVersion = bundle.appVersion;
    local.appBuild = bundle.appBuild;
    local.newerFormat = bundle.formatVersion >= readerFormatVersion + 1;

    if (bundle.formatVersion < currentFormatVersion)
        local.updated = runMigrationChain(bundle, local.migrationNotes);

    // Runs after the migration, so that what the migration steps produce is checked as well.
    local.sanitiserReport = sanitiseBundle(bundle);

    quiesce(processor);

    auto& live = processor.getProjectState();
    const bool outputStage = readFlag(bundle.state, ids::outputStageEnabled, true);
    processor.setOutputStageEnabled(outputStage);
    live.setProperty(ids::outputStageEnabled, outputStage, nullptr);

    // The order of the arguments matters: std::max keeps the first unless the second is greater,
    // so NaN gives 0 as -0.5 does. A missing gain gives 1, and there is no upper limit.
    const auto gain = std::max(0.0f, static_cast<float>(readDouble(bundle.state, ids::masterMixGain, 1.0)));
    processor.setMasterMixGain(gain);
    live.setProperty(ids::masterMixGain, static_cast<double>(gain), nullptr);

    // Settings go first because they can change the engine's rate and mode; the pads, the other
    // children and the engine push build on that.
    applySettings(bundle, processor);
    applyPads(bundle, processor, local);
    applyOtherChildren(bundle, processor);
    reconcileTopLevel(bundle, live);
    bringEngineInLine(processor);

    processor.setHoldsProjectSettings(bundle.embedSettings);
    processor.setHeldOriginals({bundle.sp12Original, bundle.originalsFlag, bundle.hfeOriginal});
    // Asked after applySettings, which may have changed the mode, and with the project's pads and
    // children already in place.
    if (processor.getSp1200Mode() != 0)
        processor.conformProjectToMachineMode();
    processor.syncHostSlotsFromTargets(notifyHost);

    // Works on the finished project but still inside the restore, and before the report is copied
    // out, so that its findings reach the caller.
    runMissingAudioPass(bundle, processor, local);
    // Reached only by a completed read; after a refusal the caller's report is unchanged.
    if (report != nullptr)
        *report = local;

    processor.endStateRestore();
    return LoadResult::success();
}
} // namespace ovra::project
