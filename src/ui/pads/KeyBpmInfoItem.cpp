/*
 * Draws the pad's key and tempo as they sound at its current pitch. Nothing is cached: each paint
 * reads the pad parameters again, so a change report from the analysis controller needs no more
 * than a repaint. Both texts use the same pitch sum and fall back to a placeholder when the stored
 * value is missing. The controller may be null; otherwise the item listens to it from construction
 * to destruction.
 */
#include "ui/pads/KeyBpmInfoItem.h"

#include "dsp/KeyNames.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"
#include "ui/kit/KeyColours.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/PadPalette.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
juce::Font infoRowFont()
{
    if (MachineAssets::isLoaded())
        return MachineAssets::regularFont(18.0f);
    // Keeps the row readable at the same size when the machine's assets are not loaded.
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", 18.0f);
}

float playedPitch(const PadParameters& pad)
{
    // The sum is in semitones, as the division by 12 in bpmText shows.
    const auto& mirror = pad.mirror();
    return mirror.getFloat(PadMirrorField::pitch) + mirror.getFloat(PadMirrorField::turntableCleanPitch);
}
} // namespace

KeyBpmInfoItem::KeyBpmInfoItem(IPadManager& padManager, PadAnalysisController* analysis, int pad)
    : juce::PopupMenu::CustomComponent(false)
    , mPadManager(padManager)
    , mAnalysis(analysis)
    , mPad(pad)
{
    if (mAnalysis != nullptr)
        mAnalysis->addChangeListener(this);
}

KeyBpmInfoItem::~KeyBpmInfoItem()
{
    if (mAnalysis != nullptr)
        mAnalysis->removeChangeListener(this);
}

juce::String KeyBpmInfoItem::unknownText() const
{
    // Without a controller no analysis can be pending, so the answer is "--".
    return mAnalysis != nullptr && mAnalysis->isInFlight(mPad) ? "..." : "--";
}

juce::String KeyBpmInfoItem::keyText() const
{
    const auto& pad = mPadManager.padParameters(mPad);
    const auto key = pad.getPadKey();
    if (key.isEmpty())
        return unknownText();
    // Key names move in whole semitones, so the pitch is rounded here while bpmText uses it
    // exactly. A pitch of 1.4 moves the key by 1.
    auto text = transposeKeyName(key, juce::roundToInt(playedPitch(pad)));
    if (pad.isPadKeyManual())
        text << "*";
    return text;
}

juce::String KeyBpmInfoItem::bpmText() const
{
    const auto& pad = mPadManager.padParameters(mPad);
    const double bpm = pad.getPadBpm();
    // Zero or less stands for an unknown tempo.
    if (bpm <= 0.0)
        return unknownText();
    // Twelve semitones double the tempo. At pitch 1.4, a stored 120 shows as 120 * 2^(1.4/12) =
    // 130.1.
    auto text = juce::String(bpm * std::pow(2.0, playedPitch(pad) / 12.0), 1);
    if (pad.isPadBpmManual())
        text << "*";
    return text;
}

void KeyBpmInfoItem::paint(juce::Graphics& g)
{
    namespace pp = padPalette;
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    g.fillAll(pp::menuHeader);
    const auto font = infoRowFont();
    g.setFont(font);
    // Leaves a margin of 10 on both sides: 150 of the ideal width of 170.
    const float cw = juce::jmax(0.0f, w - 20.0f);
    const auto textWidth = [&font](const juce::String& t) { return std::ceil(font.getStringWidthFloat(t)); };

    const auto key = keyText();
    const float lw = juce::jmin(textWidth("Key: "), cw);
    g.setColour(pp::menuRowText);
    // The upward shift lines the label up with its box. At height 32 the label centres on -5 + 16
    // = 11, and the box, from 1 with height 20, on 11 too.
    g.drawText("Key: ", juce::Rectangle<float>(10.0f, -5.0f, lw, h), juce::Justification::centredLeft, false);
    const juce::Rectangle<float> keyBox(10.0f + lw, 1.0f,
                                        juce::jmax(0.0f, juce::jmin(cw - lw, textWidth(key) + 12.0f)),
                                        juce::jmax(0.0f, h - 12.0f));
    // The mark for a manual value is not part of the key name and has to go before parsing. A
    // fully transparent result means no box and the plain row colour.
    const auto colour = parseKeyName(key.endsWithChar('*') ? key.dropLastCharacters(1) : key);
    if (colour.getAlpha() != 0)
    {
        g.setColour(colour);
        g.fillRoundedRectangle(keyBox, 4.0f);
        g.setColour(juce::Colours::white);
    }
    else
    {
        g.setColour(pp::menuRowText);
    }
    g.drawText(key, keyBox, juce::Justification::centred, false);

    const auto bpm = bpmText();
    // The tempo is laid out from the right edge, value first. At width 170 a 40-wide text gives a
    // box of 52 from x = 108 to 160; the label then gets at most the 98 left over.
    const float bw = juce::jmin(textWidth(bpm) + 12.0f, cw);
    const juce::Rectangle<float> bpmBox(cw - bw + 10.0f, 1.0f, juce::jmax(0.0f, bw),
                                        juce::jmax(0.0f, h - 12.0f));
    g.setColour(pp::menuBpmBox);
    g.fillRoundedRectangle(bpmBox, 4.0f);
    g.setColour(juce::Colours::white);
    g.drawText(bpm, bpmBox, juce::Justification::centred, false);
    const float ll = juce::jmin(textWidth("BPM: "), cw - bw);
    g.setColour(pp::menuRowText);
    g.drawText("BPM: ", juce::Rectangle<float>(cw - bw - ll + 10.0f, -5.0f, ll, h),
               juce::Justification::centredLeft, false);
}

void KeyBpmInfoItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = 170;
    idealHeight = 32;
}

void KeyBpmInfoItem::changeListenerCallback(juce::ChangeBroadcaster*)
{
    repaint();
}
} // namespace ovra::ui
