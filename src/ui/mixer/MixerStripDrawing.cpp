// The strip's layout and drawing: children placed at the artwork's fractions, the artwork, the
// group tint, the texts, the LEDs, the run/stop button, the veil and the assign badges.
#include "ui/mixer/MixerStripComponent.h"

#include "ui/kit/AssignBadge.h"
#include "ui/kit/LampGlow.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MixerStripText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace ovra::ui
{
namespace
{
constexpr juce::uint32 lightText = 0xFF241E1A;
constexpr juce::uint32 darkText = 0xFFB9B2AB;
// Deep enough to read on the teal boxes.
constexpr juce::uint32 stripBoxText = 0xFF0A1A17;
constexpr juce::uint32 iconColour = 0xFFFFFFFF;
constexpr juce::uint8 padNameTint = 0x4C;
constexpr juce::uint8 groupNameTint = 0x8C;
constexpr juce::uint8 groupDisplayTint = 0x73;
constexpr juce::uint8 veilAlpha = 0x40;
constexpr juce::uint8 plainFaceAlpha = 0x73;
constexpr float nameHeightFactor = 0.55f;
constexpr float masterFxHeightFactor = 0.52f;

enum class TextFont
{
    regular = 0,
    mono = 1,
    name = 2,
};

MachineImage artworkOf(assignTargets::DeskTier tier, bool dark)
{
    if (tier == assignTargets::DeskTier::master)
        return dark ? MachineImage::mixermasterstripdark_jpg : MachineImage::mixermasterstrip_jpg;
    if (tier == assignTargets::DeskTier::group)
        return dark ? MachineImage::mixerstripgroupdark_jpg : MachineImage::mixerstripgroup_jpg;
    return dark ? MachineImage::mixerstripdark_jpg : MachineImage::mixerstrip_jpg;
}

juce::Font stripFont(TextFont kind, float height)
{
    return kind == TextFont::mono ? MachineAssets::monoFont(height) : MachineAssets::regularFont(height);
}

// One text of the strip, centred in its box at a share of the box's height; a text too wide for
// the box is drawn smaller, down to a readable size, and only then shortened in its middle.
mixerstrip::FittedText fitStripBox(const juce::String& text, juce::Rectangle<float> area, TextFont kind,
                                   float heightFactor)
{
    return mixerstrip::fitStripText(text, area.getWidth(), area.getHeight() * heightFactor,
                                    [kind](float height) { return stripFont(kind, height); });
}

void drawStripText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Colour colour, TextFont kind, float heightFactor)
{
    if (text.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || !MachineAssets::isLoaded())
        return;
    const auto fitted = fitStripBox(text, area, kind, heightFactor);
    g.setColour(colour);
    g.setFont(stripFont(kind, fitted.height));
    g.drawText(fitted.text, area.toNearestInt(), juce::Justification::centred, false);
}
} // namespace

juce::String MixerStripComponent::shownName() const
{
    const auto area = zoneBounds(Zone::Name);
    const auto& text = mState.displayName;
    if (text.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || !MachineAssets::isLoaded())
        return text;
    return fitStripBox(text, area, TextFont::name, nameHeightFactor).text;
}

juce::String MixerStripComponent::shownFxSummary() const
{
    const auto& summary = mState.fxSummary;
    if (summary.isEmpty())
        return "ADD FX";
    const auto area = mixerstrip::masterFxBox(mDarkMode, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || !MachineAssets::isLoaded())
        return summary;
    const auto fits = [&](const juce::String& text)
    { return fitStripBox(text, area, TextFont::mono, masterFxHeightFactor).text == text; };
    const auto names = juce::StringArray::fromLines(summary.replace(" > ", "\n"));
    for (const auto& candidate :
         {summary, names.size() > 1 ? names[0] + " +" + juce::String(names.size() - 1) : juce::String(),
          juce::String(names.size()) + " FX"})
        if (candidate.isNotEmpty() && fits(candidate))
            return candidate;
    return juce::String(names.size()) + " FX";
}

juce::String MixerStripComponent::tooltipAt(juce::Point<float> p) const
{
    // A shortened name or chain reads whole under the pointer.
    if (zoneAt(p) == Zone::Name && shownName() != mState.displayName)
        return mState.displayName;
    if (mTier == DeskTier::master && mState.fxSummary.isNotEmpty() && shownFxSummary() != mState.fxSummary &&
        mixerstrip::masterFxBox(mDarkMode, static_cast<float>(getWidth()), static_cast<float>(getHeight())).contains(p))
        return mState.fxSummary;
    return {};
}

juce::String MixerStripComponent::getTooltip()
{
    return tooltipAt(getMouseXYRelative().toFloat());
}

void MixerStripComponent::resized()
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    for (const auto& k : mKnobs)
    {
        const auto box = mixerstrip::knobBox(mTier, k->field(), mDarkMode, w, h);
        k->setBounds(box.bounds);
        k->setSizeScale(box.sizeScale);
    }
    const auto fader = mixerstrip::faderBox(mTier, mDarkMode, w, h);
    mFader->setCapHalfHeight(fader.capHalfHeight);
    mFader->setBounds(fader.bounds);
    mMeter.setBounds(zoneBounds(Zone::Meter).toNearestInt());
    updateMeterBackdrop();
}

void MixerStripComponent::updateMeterBackdrop()
{
    // While the strip's artwork lies behind the meter, the meter copies that part of the strip's
    // picture itself and is opaque: a level change then repaints the meter alone, not the strip
    // under it.
    bool artwork = mBackgroundImage != nullptr && mBackgroundImage->isValid();
    if (!artwork && MachineAssets::isLoaded())
        artwork = MachineAssets::image(artworkOf(mTier, mDarkMode)).isValid();
    if (!artwork)
    {
        mMeter.paintBackdrop = nullptr;
        mMeter.setOpaque(false);
        return;
    }
    mMeter.paintBackdrop = [this](juce::Graphics& g)
    {
        const auto offset = mMeter.getPosition();
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(
            juce::AffineTransform::translation(static_cast<float>(-offset.x), static_cast<float>(-offset.y)));
        drawStatic(g);
    };
    mMeter.setOpaque(true);
}

bool MixerStripComponent::copiesBackground(float k) const
{
    if (mBackgroundImage == nullptr || !mBackgroundImage->isValid() || !(k > 0.0f))
        return false;
    const auto spareWidth = static_cast<float>(mBackgroundImage->getWidth()) - static_cast<float>(getWidth()) * k;
    const auto spareHeight =
        static_cast<float>(mBackgroundImage->getHeight()) - static_cast<float>(getHeight()) * k;
    return spareWidth > -0.5f && spareWidth < 2.5f && spareHeight > -0.5f && spareHeight < 2.5f;
}

void MixerStripComponent::paintArtwork(juce::Graphics& g) const
{
    const auto bounds = getLocalBounds().toFloat();
    if (mBackgroundImage != nullptr && mBackgroundImage->isValid())
    {
        // The desk made it for this size at the pixels it lands on: drawn one image pixel to one
        // screen pixel, it is a plain copy with opaque edges, so neighbouring strips meet without
        // a seam. Art made for another size is stretched smoothly.
        const auto& image = *mBackgroundImage;
        const auto k = g.getInternalContext().getPhysicalPixelScaleFactor();
        juce::Graphics::ScopedSaveState state(g);
        if (copiesBackground(k))
        {
            g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / k));
        }
        else
        {
            g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
            g.drawImage(image, bounds);
        }
        return;
    }
    const auto& artwork = MachineAssets::image(artworkOf(mTier, mDarkMode));
    if (!artwork.isValid())
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    g.drawImage(artwork, bounds);
}

std::uint64_t MixerStripComponent::staticLayerKey() const
{
    // Everything the picture is drawn from besides the strip's size and the pixel scale.
    auto key = ui::mixLayerKey(ui::layerKeySeed, static_cast<std::uint64_t>(mTier));
    key = ui::mixLayerKey(key, mDarkMode ? 1u : 0u);
    key = ui::mixLayerKey(key, ui::layerKeyBits(textScale()));
    key = ui::mixLayerKey(key, mBackgroundImage != nullptr ? ui::layerKeyOf(*mBackgroundImage) : 0u);
    key = ui::mixLayerKey(key, ui::layerKeyOf(MachineAssets::image(artworkOf(mTier, mDarkMode))));
    key = ui::mixLayerKey(key, mState.groupColour);
    key = ui::mixLayerKey(key, (mState.muted ? 1u : 0u) | (mState.soloed ? 2u : 0u) | (mState.running ? 4u : 0u));
    for (const auto* text : {&mState.shortLabel, &mState.displayName, &mState.fxSummary, &mState.groupLabel})
        key = ui::mixLayerKey(key, static_cast<std::uint64_t>(text->hashCode64()));
    return key;
}

void MixerStripComponent::paint(juce::Graphics& g)
{
    ++mPaintCount;
    drawStatic(g);
}

void MixerStripComponent::drawStatic(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0 || !MachineAssets::isLoaded())
        return;
    // Where the desk's artwork is copied onto every pixel the picture is kept without alpha: it is
    // then copied in turn; otherwise its edges keep the alpha that stretching the artwork leaves.
    mStaticLayer.draw(
        g, this, getLocalBounds(), staticLayerKey(), [this](juce::Graphics& layer) { paintStatic(layer); },
        copiesBackground(ui::physicalScaleOf(g)));
}

void MixerStripComponent::paintStatic(juce::Graphics& g) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    paintArtwork(g);
    const juce::Colour group(mState.groupColour);
    if (mTier != DeskTier::master && group.getAlpha() != 0 && w >= 1.0f && h >= 1.0f)
    {
        const bool pad = mTier == DeskTier::pad;
        g.setColour(group.withAlpha(pad ? padNameTint : groupNameTint));
        g.fillRect(zoneBounds(Zone::Name));
        if (pad)
        {
            g.setColour(group.withAlpha(groupDisplayTint));
            g.fillRect(mixerstrip::groupDisplayBox(w, h));
        }
    }
    paintTexts(g);
    paintLeds(g);
    paintRunStop(g);
}

namespace
{
struct KnobLegend
{
    StripField field;
    const char* text;
};
constexpr KnobLegend knobLegends[] = {{StripField::gain, "GAIN"},       {StripField::compressor, "COMP"},
                                      {StripField::eqHigh, "HI"},        {StripField::eqHighMid, "HI-MID"},
                                      {StripField::eqLowMid, "LO-MID"}, {StripField::eqLow, "LOW"}};
constexpr KnobLegend masterKnobLegends[] = {{StripField::gain, "TRIM"}, {StripField::compressor, "COMP"}};
// The fader's marks, bottom to top, as the artwork writes them.
constexpr const char* faderMarkLegends[MixerFaderScale::markCount] = {
    "-\xe2\x88\x9e", "-40", "-30", "-20", "-15", "-10", "-5", "0", "+5", "+10"};
// The artwork's own legend beside a knob: from this fraction of the strip's width to the
// knob's tick ring, this fraction of the strip's height high about the knob's centre. The
// legends drawn over it have capitals 9 pixels tall; where one does not fit left of its knob
// at that size it stands right of the knob, on the plain plate up to this fraction of the
// strip's width (the gain knob's right has the effects box: its legend stays left, narrowed).
constexpr float legendLeft = 0.02f;
constexpr float legendTickRing = 1.3f;
constexpr float legendPatchHeight = 0.012f;
constexpr float legendFontHeight = 14.0f;
constexpr float legendSmallestFont = 9.0f;
constexpr float legendNarrowest = 0.7f;
constexpr float legendSlightlyNarrowed = 0.85f;
constexpr float legendRightEdge = 0.975f;
constexpr float legendGap = 2.0f;
// The artwork's other legends, as fractions of the strip: EQ centred on its rule; a group
// strip's GROUP over its meter; the master's knob legends this many knob radii under the
// knob's centre; RUN / STOP this far under its button; the fader's numbers from this far right
// of the track's centre to the plate's edge, each about as high as the artwork's own.
constexpr float eqCentreX = 0.79f;
constexpr float eqRuleY = 0.2135f;
constexpr float eqBoxWidth = 0.34f;
constexpr float groupTitleY = 0.505f;
constexpr float groupTitleWidth = 0.88f;
constexpr float bakedTitleWidth = 0.22f;
constexpr float masterLegendDrop = 1.2f;
constexpr float masterBakedDrop = 1.3f;
constexpr float masterBakedHeight = 0.009f;
constexpr float runStopLegendDrop = 0.01246f;
constexpr float faderPatchFromTrack = 0.168f;
constexpr float faderTextFromTrack = 0.172f;
constexpr float plateInnerEdge = 0.985f;
constexpr float faderBakedHeight = 0.009f;
// The ground beside the numbers: right of the longest, left of the plate's edge.
constexpr float faderGroundX = 0.95f;
constexpr float groundLeft = 0.12f;

// The artwork's ground at a point given as fractions of its size: the mean of a small block.
juce::Colour artworkGround(const juce::Image& artwork, float fx, float fy)
{
    const int cx = juce::roundToInt(fx * static_cast<float>(artwork.getWidth()));
    const int cy = juce::roundToInt(fy * static_cast<float>(artwork.getHeight()));
    int r = 0, gr = 0, b = 0, n = 0;
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x)
            if (x >= 0 && y >= 0 && x < artwork.getWidth() && y < artwork.getHeight())
            {
                const auto c = artwork.getPixelAt(x, y);
                r += c.getRed();
                gr += c.getGreen();
                b += c.getBlue();
                ++n;
            }
    if (n == 0)
        return juce::Colours::transparentBlack;
    return juce::Colour(static_cast<juce::uint8>(r / n), static_cast<juce::uint8>(gr / n),
                        static_cast<juce::uint8>(b / n));
}

// A patch centred on (x, y), wide enough for the text drawn over it and for the artwork's own.
juce::Rectangle<float> centredPatch(const juce::String& text, float x, float y, float bakedWidth, float height,
                                    float fontHeight)
{
    const float width = std::max(MachineAssets::boldFont(fontHeight).getStringWidthFloat(text) + 6.0f,
                                 bakedWidth);
    return {x - width * 0.5f, y - height * 0.5f, width, height};
}
} // namespace

float MixerStripComponent::textScale() const
{
    // A desk shown scaled down (upright, to keep its header's width) draws its texts larger by
    // as much, so that they keep their size on the screen.
    const float global = juce::Desktop::getInstance().getGlobalScaleFactor();
    const float k = juce::Component::getApproximateScaleFactorForComponent(const_cast<MixerStripComponent*>(this)) /
                    (global > 0.0f ? global : 1.0f);
    return k > 0.25f && k < 1.0f ? 1.0f / k : 1.0f;
}

juce::Rectangle<float> MixerStripComponent::knobLegendArea(StripField field, float w, float h) const
{
    const auto place = mixerstrip::knobPlace(mTier, field, mDarkMode);
    const float left = legendLeft * w;
    const float right = (place.x - legendTickRing * place.r) * w;
    const float height = std::max(legendPatchHeight * h, legendFontHeight * textScale() + 2.0f);
    return {left, place.y * h - height * 0.5f, std::max(0.0f, right - left), height};
}

juce::Rectangle<float> MixerStripComponent::groupLegendArea(float w, float h) const
{
    const auto down = mixerstrip::zoneArea(mTier, Zone::GroupDown, w, h);
    const auto up = mixerstrip::zoneArea(mTier, Zone::GroupUp, w, h);
    if (down.isEmpty() || up.isEmpty())
        return {};
    const float height = std::max(down.getHeight(), legendFontHeight * textScale() + 2.0f);
    return {down.getRight() + 2.0f, down.getCentreY() - height * 0.5f,
            std::max(0.0f, up.getX() - down.getRight() - 4.0f), height};
}

std::vector<MixerStripComponent::Legend> MixerStripComponent::legends(float w, float h) const
{
    std::vector<Legend> out;
    if (w <= 0.0f || h <= 0.0f)
        return out;
    const float patchHeight = legendPatchHeight * h;
    const float fontHeight = legendFontHeight * textScale();
    const float boxHeight = fontHeight + 2.0f;
    const float tallPatch = std::max(patchHeight, boxHeight);
    const auto add = [&out, fontHeight](juce::String text, juce::Rectangle<float> area, juce::Rectangle<float> patch,
                            juce::Point<float> groundAt, juce::Justification justification)
    { out.push_back({std::move(text), area, patch, groundAt, justification, fontHeight}); };
    if (mTier == DeskTier::master)
    {
        // Under each knob, centred on it.
        for (const auto& legend : masterKnobLegends)
        {
            const auto place = mixerstrip::knobPlace(mTier, legend.field, mDarkMode);
            const float top = place.y * h + masterLegendDrop * place.r * w;
            const float bakedTop = place.y * h + masterBakedDrop * place.r * w;
            const float bottom = std::max(top + boxHeight, bakedTop + masterBakedHeight * h);
            const auto area = juce::Rectangle<float>(place.x * w - 0.4f * w, top, 0.8f * w, boxHeight);
            add(legend.text, area,
                centredPatch(legend.text, place.x * w, (top + bottom) * 0.5f, bakedTitleWidth * 0.7f * w,
                             bottom - top, fontHeight),
                {groundLeft, (top + bottom) * 0.5f / h}, juce::Justification::centred);
        }
        const auto button = zoneBounds(Zone::RunStop);
        if (!button.isEmpty())
        {
            const float y = button.getBottom() + runStopLegendDrop * h;
            add("RUN / STOP", {0.05f * w, y - boxHeight * 0.5f, 0.9f * w, boxHeight},
                centredPatch("RUN / STOP", 0.5f * w, y, bakedTitleWidth * 1.1f * w, tallPatch, fontHeight), {groundLeft, y / h},
                juce::Justification::centred);
        }
    }
    else
    {
        // Left of the knobs as the artwork has them when every one of them fits there whole at
        // the readable size, else (all but the gain's) right of their knobs.
        bool allFitLeft = true;
        for (const auto& legend : knobLegends)
            allFitLeft = allFitLeft && MachineAssets::boldFont(fontHeight).getStringWidthFloat(legend.text) <=
                                           knobLegendArea(legend.field, w, h).getWidth();
        for (const auto& legend : knobLegends)
        {
            const auto place = mixerstrip::knobPlace(mTier, legend.field, mDarkMode);
            const auto baked = knobLegendArea(legend.field, w, h);
            if (place.r <= 0.0f)
                continue;
            auto area = baked;
            if (!allFitLeft && legend.field != StripField::gain)
            {
                const float left = (place.x + legendTickRing * place.r) * w + legendGap;
                area = {left, baked.getY(), std::max(0.0f, legendRightEdge * w - left), baked.getHeight()};
            }
            add(legend.text, area, {baked.getX(), place.y * h - patchHeight * 0.5f, baked.getWidth(), patchHeight},
                {legendLeft * 0.5f, place.y}, juce::Justification::centredLeft);
        }
        // EQ, with the rule it sits on broken for it.
        add("EQ", {(eqCentreX - eqBoxWidth * 0.5f) * w, eqRuleY * h - boxHeight * 0.5f, eqBoxWidth * w, boxHeight},
            centredPatch("EQ", eqCentreX * w, eqRuleY * h, 0.1f * w, tallPatch, fontHeight), {groundLeft, eqRuleY + 0.012f},
            juce::Justification::centred);
        if (mTier == DeskTier::pad)
        {
            // GROUP, between the group's minus and plus.
            const auto area = groupLegendArea(w, h);
            add("GROUP", area,
                {area.getX(), area.getCentreY() - patchHeight * 0.5f, area.getWidth(), patchHeight},
                {0.5f, (area.getY() - 0.004f * h) / h}, juce::Justification::centred);
        }
        else
        {
            add("GROUP",
                {(1.0f - groupTitleWidth) * 0.5f * w, groupTitleY * h - boxHeight * 0.5f, groupTitleWidth * w,
                 boxHeight},
                centredPatch("GROUP", 0.5f * w, groupTitleY * h, bakedTitleWidth * w, tallPatch, fontHeight),
                {groundLeft, groupTitleY}, juce::Justification::centred);
        }
    }
    // The fader's numbers, right of their ticks, each at most as tall as the marks are apart.
    const auto track = mixerstrip::faderTrack(mTier, mDarkMode);
    const auto& scale = faderScale();
    const auto rowOf = [&](int k)
    { return (track.bottom - scale.positions[static_cast<size_t>(k)] * (track.bottom - track.top)) * h; };
    for (int k = 0; k < MixerFaderScale::markCount; ++k)
    {
        const float y = rowOf(k);
        float spacing = boxHeight;
        if (k > 0)
            spacing = std::min(spacing, rowOf(k - 1) - y);
        if (k + 1 < MixerFaderScale::markCount)
            spacing = std::min(spacing, y - rowOf(k + 1));
        const float font = std::clamp(spacing - 2.0f, legendSmallestFont * textScale(), fontHeight);
        const float left = (track.cx + faderTextFromTrack) * w;
        const float patchLeft = (track.cx + faderPatchFromTrack) * w;
        const float patchTall = std::max(faderBakedHeight * h, std::min(spacing, font + 2.0f));
        out.push_back({juce::String::fromUTF8(faderMarkLegends[k]),
                       {left, y - (font + 2.0f) * 0.5f, std::max(0.0f, plateInnerEdge * w - left), font + 2.0f},
                       {patchLeft, y - patchTall * 0.5f, std::max(0.0f, plateInnerEdge * w - patchLeft), patchTall},
                       {faderGroundX, y / h},
                       juce::Justification::centredLeft,
                       font});
    }
    return out;
}

void MixerStripComponent::paintLegends(juce::Graphics& g) const
{
    // The artwork's legends are drawn for its full size and shrink with it; they are covered with
    // the ground around them and drawn again at a size that reads, never cut: too wide, a legend
    // is narrowed a little, then drawn smaller, down to a readable size, and then narrowed more.
    const auto& artwork = MachineAssets::image(artworkOf(mTier, mDarkMode));
    if (!artwork.isValid())
        return;
    const juce::Colour ink(mDarkMode ? darkText : lightText);
    for (const auto& legend : legends(static_cast<float>(getWidth()), static_cast<float>(getHeight())))
    {
        if (legend.area.getWidth() < 4.0f)
            continue;
        g.setColour(artworkGround(artwork, legend.groundAt.x, legend.groundAt.y));
        g.fillRect(legend.patch);
        auto font = MachineAssets::boldFont(legend.fontHeight);
        const float width = font.getStringWidthFloat(legend.text) * legendSlightlyNarrowed;
        if (width > legend.area.getWidth())
            font = MachineAssets::boldFont(std::max(
                legendSmallestFont * textScale(), legend.fontHeight * legend.area.getWidth() / std::max(width, 1.0f)));
        g.setFont(font);
        g.setColour(ink);
        g.drawFittedText(legend.text, legend.area.toNearestInt(), legend.justification, 1, legendNarrowest);
    }
}

void MixerStripComponent::paintTexts(juce::Graphics& g) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    paintLegends(g);
    if (mTier == DeskTier::master)
    {
        drawStripText(g, shownFxSummary(), mixerstrip::masterFxBox(mDarkMode, w, h), juce::Colour(stripBoxText),
                      TextFont::mono, masterFxHeightFactor);
        return;
    }
    const juce::Colour ink(mDarkMode ? darkText : lightText);
    drawStripText(g, mState.shortLabel, mixerstrip::numberBox(w, h), ink, TextFont::regular, 0.72f);
    drawStripText(g, mState.displayName, zoneBounds(Zone::Name), ink, TextFont::name, nameHeightFactor);
    if (mTier == DeskTier::pad)
        drawStripText(g, mState.groupLabel, mixerstrip::groupDisplayBox(w, h), juce::Colour(stripBoxText),
                      TextFont::mono, 0.52f);
}

void MixerStripComponent::paintLeds(juce::Graphics& g) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto& led = MachineAssets::image(MachineImage::solomuteled_png);
    if (mTier == DeskTier::master || !led.isValid() || w < 1.0f || h < 1.0f)
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    if (mState.muted)
        g.drawImage(led, mixerstrip::muteLedBox(w, h));
    if (mState.soloed)
        g.drawImage(led, mixerstrip::soloLedBox(w, h));
}

void MixerStripComponent::paintRunStop(juce::Graphics& g) const
{
    const auto square = zoneBounds(Zone::RunStop);
    if (mTier != DeskTier::master || square.isEmpty())
        return;
    const auto h = static_cast<float>(getHeight());
    const auto s = square.getWidth();
    const auto lamp = 0.010676f * h;
    ui::drawLampGlow(
        g, mState.running,
        {square.getX() + s / 2.0f - lamp / 2.0f, square.getY() - 0.003559f * h - lamp, lamp, lamp});
    const auto& face = MachineAssets::image(MachineImage::pad_jpg);
    if (face.isValid())
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        g.drawImage(face, square);
    }
    else
    {
        g.setColour(juce::Colours::black.withAlpha(plainFaceAlpha));
        g.fillRoundedRectangle(square, 0.08f * s);
    }
    const auto& icon = MachineAssets::waveIcon(mState.running ? MachineAssets::WaveIcon::Stop
                                                              : MachineAssets::WaveIcon::Play);
    if (icon.isValid() && icon.getWidth() > 0 && icon.getHeight() > 0)
    {
        g.setColour(juce::Colour(iconColour));
        g.drawImage(icon, square.reduced(0.3f * s), juce::RectanglePlacement::stretchToFit, true);
    }
}

namespace
{
// The value read-out: white capitals 9 pixels tall on a dark tab just above the control.
constexpr float readoutFontHeight = 14.0f;
constexpr float readoutPadding = 5.0f;
constexpr float readoutMargin = 2.0f;
constexpr juce::uint32 readoutGround = 0xE6101010;
constexpr juce::uint32 readoutInk = 0xFFFFFFFF;

juce::String decibelText(double db)
{
    const double tenths = std::round(db * 10.0) / 10.0;
    if (std::abs(tenths) < 0.05)
        return "0.0 dB";
    return (tenths > 0.0 ? "+" : "") + juce::String(tenths, 1) + " dB";
}

juce::String linearGainText(double gain)
{
    if (!(gain > 0.0))
        return juce::String::fromUTF8("-\xe2\x88\x9e dB");
    return decibelText(20.0 * std::log10(gain));
}
} // namespace

juce::String MixerStripComponent::readoutText() const
{
    if (mReadoutControl == nullptr)
        return {};
    const double value = mReadoutControl->getValue();
    if (mReadoutControl == mFader.get())
        return linearGainText(faderPositionToGain(static_cast<float>(value)));
    const auto* knob = dynamic_cast<const StripKnob*>(mReadoutControl);
    if (knob == nullptr)
        return {};
    if (knob->field() == StripField::compressor)
        return juce::String(juce::roundToInt(value * 100.0)) + "%";
    // A pad's level knob turns its linear volume; the others turn decibels.
    if (knob->field() == StripField::gain && mTier == DeskTier::pad)
        return linearGainText(value);
    return decibelText(value);
}

juce::Rectangle<float> MixerStripComponent::readoutArea() const
{
    const auto text = readoutText();
    if (text.isEmpty() || !MachineAssets::isLoaded())
        return {};
    const auto w = static_cast<float>(getWidth());
    const float fontHeight = readoutFontHeight * textScale();
    const float width = MachineAssets::boldFont(fontHeight).getStringWidthFloat(text) + 2.0f * readoutPadding;
    const float height = fontHeight + readoutPadding;
    // Centred over the control: over a knob's ring, over the fader's cap where it is now.
    const auto bounds = mReadoutControl->getBounds().toFloat();
    float centreX = bounds.getCentreX();
    float top = 0.0f;
    if (mReadoutControl == mFader.get())
    {
        const auto t = mFader->capHalfHeight();
        const auto v = static_cast<float>(juce::jlimit(0.0, 1.0, mFader->getValue()));
        const auto capY = bounds.getY() + (bounds.getHeight() - t) + v * (2.0f * t - bounds.getHeight());
        top = capY - t - readoutMargin - height;
    }
    else
    {
        const auto* knob = static_cast<const StripKnob*>(mReadoutControl);
        const auto r = std::min(bounds.getWidth(), bounds.getHeight()) / 2.0f * knob->sizeScale();
        top = bounds.getCentreY() - legendTickRing * r - readoutMargin - height;
    }
    const float left = std::clamp(centreX - width * 0.5f, readoutMargin, std::max(readoutMargin, w - readoutMargin - width));
    return {left, std::max(readoutMargin, top), width, height};
}

void MixerStripComponent::setReadoutControl(const AssignableSlider* control)
{
    if (control == mReadoutControl)
        return;
    mReadoutControl = control;
    refreshReadout();
}

void MixerStripComponent::readoutValueMoved(const AssignableSlider& control)
{
    if (&control == mReadoutControl)
        refreshReadout();
}

void MixerStripComponent::refreshReadout()
{
    const auto area = readoutArea();
    const auto now = area.isEmpty() ? juce::Rectangle<int>() : area.getSmallestIntegerContainer().expanded(1);
    if (!mReadoutPainted.isEmpty())
        repaint(mReadoutPainted);
    if (!now.isEmpty())
        repaint(now);
    mReadoutPainted = now;
}

void MixerStripComponent::paintReadout(juce::Graphics& g) const
{
    const auto area = readoutArea();
    if (area.isEmpty())
        return;
    g.setColour(juce::Colour(readoutGround));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(juce::Colour(readoutInk));
    g.setFont(MachineAssets::boldFont(readoutFontHeight * textScale()));
    g.drawText(readoutText(), area, juce::Justification::centred, false);
}

void MixerStripComponent::paintOverChildren(juce::Graphics& g)
{
    if (mState.silenced)
        g.fillAll(juce::Colours::black.withAlpha(veilAlpha));
    paintReadout(g);
    if (mAssignController == nullptr || !mAssignController->isAssignMode())
        return;
    for (const auto& k : mKnobs)
    {
        const auto bounds = k->getBounds().toFloat();
        const auto r = std::min(bounds.getWidth(), bounds.getHeight()) / 2.0f * k->sizeScale();
        const auto c = bounds.getCentre();
        paintAssignBadge(g, k->target.summary, k->target.state, 1,
                         {c.x - 1.27f * r, c.y + 0.22f * r - 1.27f * r, 2.54f * r, 2.54f * r});
    }
    paintAssignBadge(g, mFader->target.summary, mFader->target.state, 0, mFader->getBounds().toFloat());
    for (const auto& h : mHotspots)
    {
        const auto area = zoneBounds(h.zone);
        if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
            paintAssignBadge(g, h.target.summary, h.target.state, 0, area);
    }
}
} // namespace ovra::ui
