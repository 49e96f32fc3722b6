#include "processor/PluginProcessor.h"

#include "controls/EffectTargetRegistrar.h"
#include "effects/EffectChain.h"
#include "effectcontrol/EffectsController.h"
#include "effectcontrol/InstrumentController.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "processor/PadLoadState.h"
#include "processor/Recorder.h"
#include "project/History.h"
#include "project/ProjectDocument.h"
#include "project/TurntableState.h"

namespace ovra
{
// What the project document asks of the processor while it captures or applies a project.

float PluginProcessor::getMasterMixGain()
{
    return mEngine->getMasterOutputGain();
}

void PluginProcessor::setMasterMixGain(float gain)
{
    mEngine->setMasterOutputGain(gain);
}

int PluginProcessor::getEngineRate()
{
    const double prepared = mEngine->getEngineRate();
    return prepared > 0.0 ? static_cast<int>(prepared) : static_cast<int>(mEngine->getEngineSettings().machineRate);
}

// The project keeps a pad 0..31 for the turntable. Until the deck has been given a pad
// (-1), the turntable's default pad stands in, so saving and opening keeps the same pad.
int PluginProcessor::getTurntablePad()
{
    const int deckPad = mEngine->getTurntableDeck().getDeckPad();
    return isValidPadNumber(deckPad) ? deckPad : project::turntableDefaults::selectedPad;
}

void PluginProcessor::applyTurntableToEngine(const project::TurntableMixerValues& values)
{
    auto& deck = mEngine->getTurntableDeck();
    deck.setDeckPad(values.selectedPad);
    deck.setCrossfader(values.crossfaderPosition);
    deck.setCrossfaderCurve(values.crossfaderCurve);
    deck.setCrossfaderReverse(values.crossfaderHamster);
    deck.setUpfader(0, values.upfaderCh1);
    deck.setUpfader(1, values.upfaderCh2);
    for (int channel = 0; channel < 2; ++channel)
        for (int band = 0; band < 3; ++band)
            deck.setEq(channel, band, values.eq[static_cast<size_t>(channel * 3 + band)]);
    // The mix is engaged only while the turntable is on screen, never by a project: a project
    // saved with the turntable open opens with the machine sounding.
}

bool PluginProcessor::isRecorderRecording()
{
    return mRecorder->isRecording();
}

void PluginProcessor::stopRecorder()
{
    mRecorder->stop();
}

void PluginProcessor::advanceSampleCacheGeneration()
{
    mEngine->getSampleCache().advanceSettingsGeneration();
}

// The running chains hold their trees: while the project content is replaced every chain
// runs empty, until rebindAllChains binds the new trees.
void PluginProcessor::detachAllChains()
{
    mEffectsController->detachAllChains();
}

void PluginProcessor::dropPadInstrument(int pad)
{
    mEngine->getInstrumentHost().rebuildPad(pad, juce::ValueTree());
}

void PluginProcessor::rebindAllChains()
{
    mEffectsController->rebindAllChains();
    mEngine->republishAllChains();
    if (mEffectTargets != nullptr)
        mEffectTargets->registerAll();
}

void PluginProcessor::rebuildAllPadInstruments()
{
    mInstrumentController->rebuildAllPads();
}

void PluginProcessor::raiseNextEffectInstanceId(int64_t atLeast)
{
    mEffectsController->raiseInstanceCounter(atLeast);
}

std::shared_ptr<const project::UnresolvedReceipts> PluginProcessor::getUnresolvedReceipts()
{
    return mProjectDocument->unresolvedReceipts();
}

std::shared_ptr<const project::History> PluginProcessor::getHistory()
{
    return mProjectDocument->history();
}

void PluginProcessor::adoptReadResults(std::shared_ptr<const project::UnresolvedReceipts> receipts,
                                       std::set<juce::String> keptReceipts,
                                       std::shared_ptr<const project::History> history)
{
    mProjectDocument->setUnresolvedReceipts(std::move(receipts), std::move(keptReceipts));
    mProjectDocument->replaceHistory(std::move(history));
}

int PluginProcessor::countRestorableCheckpoints(const project::History& history)
{
    int count = 0;
    for (const auto& checkpoint : history.checkpoints)
        if (checkpoint != nullptr && history.blobsAvailableFor(*checkpoint))
            ++count;
    return count;
}

bool PluginProcessor::padLoadInFlight()
{
    return anyPadLoadInFlight(*mPadManager, mEngine->getSampleCache());
}

bool PluginProcessor::anyPadBusy()
{
    return anyPadLoading(*mPadManager);
}
} // namespace ovra
