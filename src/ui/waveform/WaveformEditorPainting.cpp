// What the editor draws itself, under its child components: the ground (WaveformGround), the header's title, the
// grid's step arrow and the chop name's label; and the texts of the read-outs. The controls, their
// labels and lamps and the assign badges over them are child components.
#include "ui/waveform/WaveformEditorComponent.h"

#include "dsp/KeyNames.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/TempoText.h"
#include "ui/waveform/WaveformToolButton.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// The title stands on the header band, which the machine's art makes dark: it takes the light
// ink of the labels.
const juce::Colour titleInk{0xffcccccc};

} // namespace

struct WaveformEditorComponent::PaintCtx
{
    bool assets = false;
    float scale = 1.0f;
    bool multi = false;
    bool editable = false;
};

//==============================================================================
// The texts of the read-outs.
float WaveformEditorComponent::readoutPitch() const
{
    const int pad = selectedPad();
    if (pad < 0 || pad != mPad)
        return 0.0f;
    const auto& mirror = editableParameters(pad).mirror();
    const float pitch =
        mirror.getFloat(PadMirrorField::pitch) + mirror.getFloat(PadMirrorField::turntableCleanPitch);
    return std::isfinite(pitch) ? pitch : 0.0f;
}

double WaveformEditorComponent::shownPadTempo() const
{
    const int pad = selectedPad();
    if (pad < 0 || pad != mPad || mPadManager == nullptr)
        return 0.0;
    const double bpm = mPadManager->padParameters(pad).getPadBpm();
    if (!std::isfinite(bpm) || !(bpm > 0.0))
        return 0.0;
    const double shown = bpm * std::pow(2.0, static_cast<double>(readoutPitch()) / 12.0);
    return std::isfinite(shown) && shown > 0.0 ? shown : 0.0;
}

juce::String WaveformEditorComponent::bpmReadoutText() const
{
    const int pad = selectedPad();
    if (pad < 0 || pad != mPad)
        return "BPM --";
    const auto& params = mPadManager->padParameters(pad);
    const double bpm = params.getPadBpm();
    if (std::isfinite(bpm) && bpm > 0.0)
    {
        const double shown = shownPadTempo();
        if (!(shown > 0.0))
            return "BPM --";
        return "BPM " + tempoText(shown) + (params.isPadBpmManual() ? "*" : "");
    }
    if (std::isfinite(bpm) && mAnalysisController != nullptr && mAnalysisController->isInFlight(pad))
        return "BPM ...";
    return "BPM --";
}

juce::String WaveformEditorComponent::keyReadoutText() const
{
    const int pad = selectedPad();
    if (pad < 0 || pad != mPad)
        return "KEY --";
    const auto& params = mPadManager->padParameters(pad);
    const auto key = params.getPadKey();
    if (key.isNotEmpty())
        return "KEY " + transposeKeyName(key, juce::roundToInt(readoutPitch())) +
               (params.isPadKeyManual() ? "*" : "");
    if (mAnalysisController != nullptr && mAnalysisController->isInFlight(pad))
        return "KEY ...";
    return "KEY --";
}

//==============================================================================
void WaveformEditorComponent::paint(juce::Graphics& g)
{
    PaintCtx ctx;
    ctx.assets = MachineAssets::isLoaded();
    ctx.scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    ctx.multi = selectedBankHasMultiMode();
    ctx.editable = canEditSelectedPad();

    mGround.draw(g, getWidth(), getHeight(), ctx.scale, ctx.assets);
    paintHeader(g, ctx);
    if (ctx.assets)
    {
        paintBottomRow(g, ctx);
        paintReadouts(g, ctx);
    }
}

void WaveformEditorComponent::paintHeader(juce::Graphics& g, const PaintCtx& ctx)
{
    if (ctx.assets)
    {
        const auto bold = MachineAssets::boldFont(27.0f);
        const auto regular = MachineAssets::regularFont(27.0f);
        const float baseline = 10.0f + (44.0f - bold.getHeight()) / 2.0f + bold.getAscent();
        float x = 24.0f;
        g.setColour(titleInk);
        const auto words = juce::StringArray::fromTokens(editorTitle, " ", "");
        for (int i = 0; i < words.size(); ++i)
        {
            const auto& word = words[i];
            if (word.isEmpty())
                continue;
            const auto first = word.substring(0, 1);
            auto rest = word.substring(1);
            if (i < words.size() - 1)
                rest << " ";
            g.setFont(bold);
            g.drawSingleLineText(first, juce::roundToInt(x), juce::roundToInt(baseline));
            x += bold.getStringWidthFloat(first);
            g.setFont(regular);
            g.drawSingleLineText(rest, juce::roundToInt(x), juce::roundToInt(baseline));
            x += regular.getStringWidthFloat(rest);
        }
    }
}

void WaveformEditorComponent::paintBottomRow(juce::Graphics& g, const PaintCtx& ctx)
{
    // The grid's step arrow between its division and Grid Chop.
    if (ctx.multi)
        return;
    if (const auto r = mControls.gridStep.toFloat(); !r.isEmpty())
    {
        const bool gridUsable = ctx.editable && mSound.length >= 2;
        const float cy = r.getCentreY();
        g.setColour(waveformButtons::legendPlate.withAlpha(gridUsable ? 1.0f : 0.4f));
        g.drawLine(r.getX() + 2.0f, cy, r.getRight() - 2.0f, cy, 1.6f);
        juce::Path head;
        head.addTriangle(r.getRight() - 2.0f, cy, r.getRight() - 6.5f, cy - 3.5f, r.getRight() - 6.5f, cy + 3.5f);
        g.fillPath(head);
    }
}

void WaveformEditorComponent::paintReadouts(juce::Graphics& g, const PaintCtx&)
{
    if (mChopNameEditor.isVisible())
    {
        const auto field = mChopNameEditor.getBounds();
        waveformButtons::drawLegend(g, "Chop Name", field.getCentreX(), field.getY() - 20);
    }
}
} // namespace ovra::ui
