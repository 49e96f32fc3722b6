/*
 * Each read asks the pad manager afresh and keeps nothing between calls. Pitch and gating come
 * from a pad's parameter mirror, the instrument and its name from the pad's value tree. The reads
 * that take a pad number check it themselves, so a caller may pass one unchecked, while pianoLanes
 * gets its pad from pianoRollPad and hands it to the other reads.
 */
#include "ui/drumgrid/DrumGridPadReads.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/SampleSourceLabels.h"
#include "ui/drumgrid/DrumGridGestureModel.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::drumgrid
{
int PadReads::pianoRollPad() const
{
    if (mPads == nullptr)
        return 0;
    int pad = std::clamp(mPads->getSelectedPad(), 0, numPads - 1);
    if (const auto* multi = mPads->bankMultiMode(bankOfPad(pad)); multi != nullptr && multi->getActiveMode() != 0)
    {
        // A source outside 0 to padsPerBank - 1 leaves the selected pad in place. Otherwise the
        // full pad number is taken, not this value.
        const int source = multi->getSourcePad();
        if (source >= 0 && source < padsPerBank)
            pad = std::clamp(multi->getSourcePadNumber(), 0, numPads - 1);
    }
    return pad;
}

float PadReads::pitch(int pad) const
{
    if (mPads == nullptr || !isValidPadNumber(pad))
        return 0.0f;
    const float pitch = mPads->padParameters(pad).mirror().getFloat(PadMirrorField::pitch);
    // NaN and infinity read as 0, so no caller computes with them.
    return std::isfinite(pitch) ? pitch : 0.0f;
}

bool PadReads::hostsInstrument(int pad) const
{
    if (mPads == nullptr || !isValidPadNumber(pad))
        return false;
    return mPads->padParameters(pad).getTree().getChildWithName(ids::padInstrument).isValid();
}

bool PadReads::isGated(int pad) const
{
    if (mPads == nullptr || !isValidPadNumber(pad))
        return false;
    return mPads->padParameters(pad).mirror().getInt(PadMirrorField::triggerMode) == 1;
}

juce::String PadReads::displayName(int pad) const
{
    if (mPads == nullptr || !isValidPadNumber(pad))
        return {};
    const auto& params = mPads->padParameters(pad);
    // A sample wins over an instrument when a pad has both.
    if (params.sampleIdSnapshot().isNotEmpty())
    {
        const auto name = params.getPadName();
        return name.isNotEmpty() ? name : padSourceLabel(params);
    }
    const auto instrument = params.getTree().getChildWithName(ids::padInstrument);
    if (!instrument.isValid())
        return {};
    const auto plugin = instrument.getChildWithName(ids::hostedPlugin);
    const auto name = plugin.isValid() ? plugin.getProperty(ids::pluginName).toString() : juce::String();
    // An instrument whose plugin child or name is absent still gets a label.
    return name.isNotEmpty() ? name : juce::String("Instrument");
}

PianoLanes PadReads::pianoLanes(bool limited) const
{
    const int pad = pianoRollPad();
    return {pitch(pad), hostsInstrument(pad), limited};
}
} // namespace ovra::ui::drumgrid
