/*
 * Works out what to show for a selected pad: the pad itself or, when its bank plays one sound in
 * multi mode, the bank's source pad, which then supplies the sound, name and channel mode.
 */
#include "ui/waveform/WaveformShownPad.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/SampleSourceLabels.h"
#include "ui/waveform/WaveformMenus.h"

#include <algorithm>

namespace ovra::ui::waveform
{
WaveformShownPad WaveformShownPad::of(IPadManager& pads, int selected)
{
    WaveformShownPad shown;
    shown.source = selected;
    if (const auto* mode = pads.bankMultiMode(bankOfPad(selected));
        mode != nullptr && WaveformMenus::multiInstanceParameters(&pads, selected) != nullptr)
    {
        shown.source = mode->getSourcePadNumber();
        shown.multi = true;
    }
    const auto& sourcePad = pads.padParameters(shown.source);
    shown.sampleId = sourcePad.sampleIdSnapshot();
    // A stored mode outside 0 to 3 is pulled to the nearer end, so 5 becomes 3.
    shown.channelMode = std::clamp(sourcePad.mirror().getInt(PadMirrorField::audioMode), 0, 3);

    auto name = sourcePad.getPadName();
    if (name.isEmpty())
        name = padSourceLabel(sourcePad);
    // With pad 20 selected and pad 5 as source, pad 5's name follows pad 20's number.
    shown.title = padDisplayName(selected) + (name.isNotEmpty() ? " - " + name : juce::String());
    if (shown.multi)
        shown.title << " (Multi)";
    return shown;
}
} // namespace ovra::ui::waveform
