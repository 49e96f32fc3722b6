#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"

namespace ovra
{
// A project that carries its own settings lays its engine and metronome values over the
// machine's while it is open; the machine's come back when the next project is read and when
// the processor goes. The settings file is never changed by this.

bool PluginProcessor::getEffectiveOutputStageEnabled()
{
    return mEngine->getEngineSettings().output.stageEnabled;
}

void PluginProcessor::setOutputStageEnabled(bool enabled)
{
    mEngine->applyEngineSetting(ids::outputStageEnabled, enabled);
}

void PluginProcessor::restoreMachineOutputStage()
{
    mOutputStageOverride.restore();
}

void PluginProcessor::applyProjectOutputStageOverride(const juce::ValueTree& projectSettings)
{
    mOutputStageOverride.apply(projectSettings, *mEngine);
}

bool PluginProcessor::holdsProjectSettings()
{
    return mHoldsProjectSettings;
}

void PluginProcessor::setHoldsProjectSettings(bool holds)
{
    mHoldsProjectSettings = holds;
}

project::HeldOriginals PluginProcessor::getHeldOriginals()
{
    return {};
}

void PluginProcessor::setHeldOriginals(const project::HeldOriginals&)
{
}
} // namespace ovra
