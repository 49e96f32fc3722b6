// The processor's side of hosted plug-ins: plug-in effects and instruments put on pads, and
// their states captured before a save, through the effects and instrument controllers.
#include "processor/PluginProcessor.h"

#include "effectcontrol/EffectsController.h"
#include "effectcontrol/InstrumentController.h"

namespace ovra
{
void PluginProcessor::captureHostedStates()
{
    mEffectsController->captureHostedStates();
    mInstrumentController->captureInstrumentState();
}

int64_t PluginProcessor::addHostedEffect(EffectChainTarget target, int index,
                                         const juce::PluginDescription& description)
{
    if (description.fileOrIdentifier.isEmpty() && description.uniqueId == 0 && description.name.isEmpty())
        return 0;
    return mEffectsController->addHostedEffect(target, index, description, -1);
}

bool PluginProcessor::setPadInstrument(int pad, const juce::PluginDescription& description)
{
    return mInstrumentController->setInstrument(pad, description);
}
} // namespace ovra
