/*
 * Builds the ledger of derived samples and the undoable loader, then connects the loader to the
 * processor through callbacks and plain pointers. The ledger comes first because the performance
 * mode and the loader both receive its address. The engine, the pad manager and the performance
 * mode are dereferenced here and must exist before the call.
 */
#include "processor/PluginProcessor.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "effectcontrol/InstrumentController.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/UndoableSampleLoader.h"
#include "performance/PerformanceModeManager.h"
#include "project/ProjectDocument.h"

#include <limits>

namespace ovra
{
// The pads' undoable loader around the engine's, with its checkpoints, its memory hooks and
// the ledger of derived sounds that every pad edit shares.
void PluginProcessor::createPadEditing()
{
    mDerivedSamples = std::make_unique<DerivedSampleLedger>(mEngine->getSampleCache(), *mPadManager);
    // A truncate of the faders keeps its pad's source cached while its undo step lives.
    mPerformanceMode->setDerivedSamples(mDerivedSamples.get());

    mSampleLoader = std::make_unique<UndoableSampleLoader>(*mEngine, *mPadManager, mEngine.get());
    auto& loader = *mSampleLoader;
    loader.createCheckpoint = [this](const juce::String& name) -> std::optional<int>
    {
        // The document is looked up when the checkpoint is asked for, not when the loader is
        // wired, so without one the loader simply gets no checkpoint id.
        if (mProjectDocument == nullptr)
            return std::nullopt;
        return mProjectDocument->createCheckpoint(name, false);
    };
    loader.discardCheckpoint = [this](int id)
    {
        if (mProjectDocument != nullptr)
            mProjectDocument->deleteCheckpoint(id);
    };
    loader.hooks.spModeActive = [this] { return mEngine->getMachineMode(); };
    loader.hooks.allowanceSamples = [this](int pad)
    {
        const int allowance = sp1200RegionAllowanceSpSamples(pad);
        // A negative allowance means no limit, expressed as the largest int so that callers can
        // compare lengths against it directly.
        return allowance < 0 ? std::numeric_limits<int>::max() : allowance;
    };
    loader.hooks.sampleLength = [this](int pad)
    {
        // An invalid pad number never reaches padParameters(), and a pad whose sample is not in
        // the cache also reports length 0.
        if (!isValidPadNumber(pad))
            return 0;
        const auto* sound =
            mEngine->getSampleCache().getBuffer(mPadManager->padParameters(pad).sampleIdSnapshot());
        return sound != nullptr ? sound->getNumSamples() : 0;
    };
    loader.hooks.machineRate = [this]
    { return static_cast<double>(mEngine->getEngineSettings().machineRate); };
    loader.hooks.loadGeneration = [this](int pad) { return mEngine->getPadLoadGeneration(pad); };
    loader.history = &mEditHistory;
    // These pointers are copied now, so a controller created or replaced after this call would not
    // reach the loader.
    loader.instrumentApplier = mInstrumentController.get();
    loader.effects = mEffectsController.get();
    loader.derived = mDerivedSamples.get();
}
} // namespace ovra
