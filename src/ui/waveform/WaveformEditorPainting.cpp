// What the editor draws itself, under its child components: the ground, the header with its
// title, close cross and pad selector, the bottom row with the play pad, the read-outs and their
// captions. The toolbar's buttons and the assign badges over them are child components.
#include "ui/waveform/WaveformEditorComponent.h"

#include "dsp/KeyNames.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"
#include "ui/kit/KeyColours.h"
#include "ui/kit/LampGlow.h"
#include "ui/kit/MachineAssets.h"
#include "ui/padedit/TempoText.h"
#include "ui/waveform/WaveformPalette.h"
#include "ui/waveform/WaveformToolButton.h"

#include <cmath>

namespace ovra::ui
{
namespace wp = ovra::ui::waveformPalette;
} // namespace ovra::ui

namespace ovra::ui
{
namespace
{
// The title and the close cross stand on the header band, which the machine's art makes dark:
// they take the light ink of the labels (black while the cross is under the pointer would vanish,
// so it turns white).
const juce::Colour titleInk{0xffcccccc};
const juce::Colour titleInkHovered{0xffffffff};
const juce::Colour keyBoxBase{0xff333333};
const juce::Colour flatGround{0xff3a3a3a};
constexpr juce::uint8 veilAlpha = 0x9e;

using Wave = MachineAssets::WaveIcon;

const juce::Image& waveArt(Wave icon)
{
    return MachineAssets::waveIcon(icon);
}

// The part of a read-out's text after its first blank ("BPM 120.0" shows "120.0").
juce::String readoutValue(const juce::String& text)
{
    const int blank = text.indexOfChar(' ');
    return blank < 0 ? text : text.substring(blank + 1);
}

} // namespace

struct WaveformEditorComponent::PaintCtx
{
    bool assets = false;
    float scale = 1.0f;
    bool pointerOver = false;
    juce::Point<int> pointer;
    bool multi = false;
    bool shownSelected = false;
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
    ctx.pointerOver = isMouseOver(true);
    ctx.pointer = ctx.pointerOver ? getMouseXYRelative() : juce::Point<int>();
    ctx.multi = selectedBankHasMultiMode();
    const int pad = selectedPad();
    ctx.shownSelected = pad >= 0 && pad == mPad;
    ctx.editable = canEditSelectedPad();

    paintGround(g, ctx);
    paintHeader(g, ctx);
    if (ctx.assets)
    {
        paintBottomRow(g, ctx);
        paintReadouts(g, ctx);
    }
}

void WaveformEditorComponent::paintGround(juce::Graphics& g, const PaintCtx& ctx)
{
    const int W = getWidth();
    const int H = getHeight();
    const float scale = ctx.scale > 0.0f ? ctx.scale : 1.0f;
    const int pw = std::max(1, juce::roundToInt(static_cast<float>(W) * scale));
    const int ph = std::max(1, juce::roundToInt(static_cast<float>(H) * scale));
    if (!mGround.isValid() || mGround.getWidth() != pw || mGround.getHeight() != ph || mGroundScale != scale ||
        mGroundAssets != ctx.assets)
    {
        mGround = juce::Image(juce::Image::RGB, pw, ph, false);
        mGroundScale = scale;
        mGroundAssets = ctx.assets;
        juce::Graphics ground(mGround);
        ground.addTransform(juce::AffineTransform::scale(static_cast<float>(pw) / static_cast<float>(std::max(W, 1)),
                                                         static_cast<float>(ph) / static_cast<float>(std::max(H, 1))));
        ground.fillAll(juce::Colours::black);
        ground.fillAll(juce::Colours::black.withAlpha(veilAlpha));
        const auto& texture = MachineAssets::image(MachineImage::bgtexture_png);
        if (ctx.assets && texture.isValid())
        {
            ground.setTiledImageFill(texture, 0, 0, 1.0f);
            ground.fillRect(getLocalBounds());
        }
        else
        {
            ground.setColour(flatGround);
            ground.fillRect(getLocalBounds());
        }
        if (ctx.assets)
        {
            if (const auto& band = MachineAssets::image(MachineImage::headerfooterbg_png); band.isValid())
            {
                ground.setTiledImageFill(band, 0, 0, 1.0f);
                ground.fillRect(0, 0, W, 54);
            }
            if (const auto& screw = MachineAssets::image(MachineImage::screw_png); screw.isValid())
            {
                ground.setOpacity(1.0f);
                ground.drawImage(screw, juce::Rectangle<float>(5.0f, static_cast<float>(H / 2 - 8), 16.0f, 16.0f));
                ground.drawImage(screw, juce::Rectangle<float>(static_cast<float>(W - 21), static_cast<float>(H / 2 - 8),
                                                               16.0f, 16.0f));
            }
        }
    }
    // At the device's pixels the picture lands one to one, which the renderer copies.
    g.drawImageTransformed(mGround, juce::AffineTransform::scale(static_cast<float>(W) / static_cast<float>(pw),
                                                                 static_cast<float>(H) / static_cast<float>(ph)));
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
        const auto words = juce::StringArray::fromTokens(mTitle, " ", "");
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

    if (const auto close = mControls.close.toFloat(); !close.isEmpty())
    {
        const float i = 0.32f * close.getWidth();
        const float w = std::max(close.getWidth() - 2.0f * i, 0.0f);
        const float h = std::max(close.getHeight() - 2.0f * i, 0.0f);
        const float thickness = std::max(0.09f * close.getWidth(), 2.0f);
        g.setColour(mHover[static_cast<size_t>(Hover::close)] ? titleInkHovered : titleInk);
        g.drawLine(close.getX() + i, close.getY() + i, close.getX() + i + w, close.getY() + i + h, thickness);
        g.drawLine(close.getX() + i + w, close.getY() + i, close.getX() + i, close.getY() + i + h, thickness);
    }

    if (const auto& box = mControls.padSelector; ctx.assets && !box.isEmpty())
    {
        g.setColour(waveformButtons::readoutFill);
        g.fillRect(box);
        g.setColour(juce::Colours::black);
        g.drawRect(box, 1);
        g.setColour(waveformButtons::readoutInk);
        // At the read-outs' size and more: the title is what the header is for.
        g.setFont(MachineAssets::monoFont(16.0f));
        g.drawText(mPadTitle, box.getX() + 8, box.getY(), std::max(std::max(box.getWidth() - 16, 0) - 18, 0),
                   box.getHeight(), juce::Justification::centredLeft, true);
        const float cx = static_cast<float>(box.getX() + box.getWidth() - 11);
        const float cy = static_cast<float>(box.getY()) + static_cast<float>(box.getHeight()) / 2.0f;
        juce::Path arrow;
        arrow.addTriangle(cx - 4.0f, cy - 2.5f, cx + 4.0f, cy - 2.5f, cx, cy + 3.0f);
        g.fillPath(arrow);
    }
}

void WaveformEditorComponent::paintBottomRow(juce::Graphics& g, const PaintCtx& ctx)
{
    const waveformButtons::ButtonPainter paint{g, mArt, ctx.assets, ctx.scale, ctx.pointerOver, ctx.pointer};
    const auto& c = mControls;

    // The play pad, its lamp above it.
    ui::drawLampGlow(g, mPadSounding, c.playingLamp.toFloat());
    if (!c.play.isEmpty())
    {
        if (const auto& padImage = MachineAssets::image(MachineImage::pad_jpg); padImage.isValid())
            mArt.draw(g, padImage, c.play.toFloat(), ctx.scale);
        paint.icon(c.play, &waveArt(mPadSounding ? Wave::Stop : Wave::Play), 0.3f,
                   juce::Colours::white.withAlpha(ctx.shownSelected ? 1.0f : 0.4f));
    }

    // Loop: lamp, button and its circular arrow.
    ui::drawLampGlow(g, mLoopPlayback, c.loopLamp.toFloat());
    if (!c.loop.isEmpty())
    {
        paint.button(c.loop, nullptr, true, "Loop");
        const auto r = c.loop.toFloat();
        const float i = 0.3f * r.getWidth();
        const juce::Rectangle<float> box(r.getX() + i, r.getY() + i, std::max(r.getWidth() - 2.0f * i, 0.0f),
                                         std::max(r.getHeight() - 2.0f * i, 0.0f));
        const float radius = box.getWidth() / 2.0f;
        const auto centre = box.getCentre();
        juce::Path arc;
        arc.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, 0.610865f, 5.585053f, true);
        g.setColour(juce::Colours::black);
        g.strokePath(arc, juce::PathStrokeType(1.8f));
        const float ax = centre.x + 0.573576f * radius;
        const float ay = centre.y - 0.819152f * radius;
        juce::Path head;
        head.addTriangle(ax + 3.2f, ay - 0.5f, ax - 2.8f, ay - 3.0f, ax - 1.0f, ay + 3.4f);
        g.fillPath(head);
    }

    // Normalize, Reverse, Delete Pad.
    paint.button(c.normalize, nullptr, ctx.editable, "Normalize");
    paint.icon(c.normalize, &waveArt(Wave::Normalize), 0.24f,
               juce::Colours::black.withAlpha(static_cast<juce::uint8>(ctx.editable ? 0xff : 0x66)));
    paint.button(c.reverse, nullptr, ctx.editable, "Reverse");
    paint.icon(c.reverse, &waveArt(Wave::Reverse), 0.24f,
               juce::Colours::black.withAlpha(static_cast<juce::uint8>(ctx.editable ? 0xff : 0x66)));
    if (!c.deletePad.isEmpty())
    {
        const bool deletable = canDeletePad();
        paint.button(c.deletePad, nullptr, deletable, "Delete Pad");
        paint.icon(c.deletePad, &MachineAssets::padIcon(MachineAssets::PadIcon::Delete), 0.24f,
                   juce::Colours::black.withAlpha(
                       static_cast<juce::uint8>(deletable ? 255 : juce::roundToInt(0.4f * 255.0f))));
    }

    // The grid tools.
    if (!ctx.multi)
    {
        const bool gridUsable = ctx.editable && mSampleLength >= 2;
        paint.readout(c.gridDivision, gridDivisionLabel(mGridDivision), ctx.editable);
        paint.caption(c.gridDivision, "Grid");
        if (const auto r = c.gridStep.toFloat(); !r.isEmpty())
        {
            const float cy = r.getCentreY();
            g.setColour(waveformButtons::legendPlate.withAlpha(gridUsable ? 1.0f : 0.4f));
            g.drawLine(r.getX() + 2.0f, cy, r.getRight() - 2.0f, cy, 1.6f);
            juce::Path head;
            head.addTriangle(r.getRight() - 2.0f, cy, r.getRight() - 6.5f, cy - 3.5f, r.getRight() - 6.5f,
                             cy + 3.5f);
            g.fillPath(head);
        }
        paint.button(c.gridChop, &waveArt(Wave::AutoChop), gridUsable, "Grid Chop");
    }
}

void WaveformEditorComponent::paintReadouts(juce::Graphics& g, const PaintCtx& ctx)
{
    const waveformButtons::ButtonPainter paint{g, mArt, ctx.assets, ctx.scale, ctx.pointerOver, ctx.pointer};
    const auto& c = mControls;

    paint.readout(c.bpmReadout, readoutValue(bpmReadoutText()), ctx.shownSelected);
    paint.caption(c.bpmReadout, "BPM");

    if (!c.keyReadout.isEmpty())
    {
        const auto value = readoutValue(keyReadoutText());
        const bool hovered = mHover[static_cast<size_t>(Hover::keyReadout)];
        const auto colour = parseKeyName(value.trimCharactersAtEnd("*"));
        juce::Colour ink;
        if (colour.getAlpha() != 0)
        {
            g.setColour(hovered ? wp::brightenedBy(colour, 0.15f) : colour);
            ink = juce::Colours::white;
        }
        else
        {
            const float f = ctx.shownSelected ? 1.0f : 0.4f;
            g.setColour(wp::brightenedBy(keyBoxBase, hovered ? 0.18f : 0.08f).withAlpha(f));
            ink = waveformButtons::captionInk.withAlpha(f);
        }
        g.fillRect(c.keyReadout);
        g.setColour(ink);
        g.setFont(MachineAssets::regularFont(15.0f));
        g.drawText(value, c.keyReadout, juce::Justification::centred, false);
        paint.caption(c.keyReadout, "Key");
    }

    if (mChopNameEditor.isVisible())
    {
        const auto field = mChopNameEditor.getBounds();
        waveformButtons::drawLegend(g, "Chop Name", field.getCentreX(), field.getY() - 20);
    }

    if (isInputStageOn())
    {
        const bool knobOn = mInputGainKnob.isEnabled();
        const auto& box = c.inputGainReadout;
        paint.readout(box, juce::String(juce::roundToInt(mInputGainKnob.getValue())) + "dB", knobOn);
        if (!box.isEmpty())
        {
            waveformButtons::drawLegend(g, "SP Input Gain", box.getCentreX(), box.getY() - 20, knobOn ? 1.0f : 0.5f);
        }
        ui::drawLampGlow(g, mMakeupGain, c.makeupLamp.toFloat());
        paint.button(c.makeupGain, nullptr, true, "Make-up Gain");
    }
}
} // namespace ovra::ui
