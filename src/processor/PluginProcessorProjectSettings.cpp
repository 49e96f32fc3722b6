#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"

namespace ovra
{
// A project's own output-stage settings laid over the machine's come with the project
// settings work; until then the engine's own value is the effective one, no override is
// ever active, and no project-scoped settings or hardware originals are held.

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
}

void PluginProcessor::applyProjectOutputStageOverride(const juce::ValueTree&)
{
}

bool PluginProcessor::holdsProjectSettings()
{
    return false;
}

void PluginProcessor::setHoldsProjectSettings(bool)
{
}

project::HeldOriginals PluginProcessor::getHeldOriginals()
{
    return {};
}

void PluginProcessor::setHeldOriginals(const project::HeldOriginals&)
{
}
} // namespace ovra
