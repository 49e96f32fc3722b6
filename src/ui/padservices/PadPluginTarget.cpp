/*
 * Checks the pad number and passes the drop on to the plug-in placement. An invalid pad does not
 * reach the placement and gets the answer for a drop that changed nothing: 0 for an effect, false
 * for an instrument.
 */
#include "ui/padservices/PadPluginTarget.h"

#include "model/EffectChainTarget.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "processor/IPluginPlacement.h"

namespace ovra::ui
{
IPadManager& ProcessorPadPluginTarget::padManager()
{
    return mPads;
}

int64_t ProcessorPadPluginTarget::addHostedEffect(int pad, const juce::PluginDescription& description)
{
    if (!isValidPadNumber(pad))
        return 0;
    return mPlacement.addHostedEffect(EffectChainTarget::Pad, pad, description);
}

bool ProcessorPadPluginTarget::setInstrument(int pad, const juce::PluginDescription& description)
{
    if (!isValidPadNumber(pad))
        return false;
    return mPlacement.setPadInstrument(pad, description);
}
} // namespace ovra::ui
