/*
 * Draws a pad from the state its other methods keep, back to front: shadow, face, label, tints,
 * and last the key hint or assign badge. The face, and the label unless the pad is loading, come
 * from a cached layer that is looked up by a key. Whatever changes the look of that layer must
 * therefore go into the key. The spinner and the tints are drawn directly, so they can change
 * without making the layer again. The drag image is drawn apart from this and shares just the
 * label lines.
 */
#include "ui/pads/PadComponent.h"

#include "ui/kit/AssignBadge.h"
#include "ui/kit/KeyRim.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/PadPalette.h"
#include "ui/kit/RoundedDropShadow.h"
#include "ui/pads/PadFaceTexture.h"

namespace ovra::ui
{
namespace pp = ovra::ui::padPalette;

void PadComponent::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const bool sunk = mPressed || mLit;
    // Drawn before the transform below, which would otherwise scale it too.
    if (!sunk)
        paintShadow(g);
    // Stays in force for the rest of the paint, so label, tints and badge shrink with the face. A
    // pad 100 wide is drawn 98 wide, 1 in from either side.
    if (sunk)
        g.addTransform(juce::AffineTransform::scale(0.98f, 0.98f, bounds.getCentreX(), bounds.getCentreY()));

    // The face, the sunk veil and (unless the spinner turns between them and the label) the
    // label stay as one layer per look until the name, the badge or the size change.
    const bool labelInLayer = !mLoading;
    const auto& texture = ovra::ui::padFaceTexture();
    using ovra::ui::mixLayerKey;
    // Assign mode and the instrument flag are in the key because paintLabel shifts the lines for
    // them. A pad with an instrument outside assign mode has the bits 1 + 2 = 3, and 2 while it
    // loads.
    auto key = mixLayerKey(ovra::ui::layerKeySeed, ovra::ui::layerKeyOf(texture));
    key =
        mixLayerKey(key, (labelInLayer ? 1u : 0u) | (mHasInstrument ? 2u : 0u) | (isAssignMode() ? 4u : 0u));
    // While the pad loads, the label is drawn outside the layer, so a new name leaves the layer
    // valid.
    if (labelInLayer)
        for (const auto& line : mLabelLines)
            key = mixLayerKey(key, static_cast<std::uint64_t>(line.hashCode64()));
    // juce::Image shares its pixels by reference count, so this copy keeps the texture of the
    // current layers in existence.
    mFaceLayerTexture = texture;
    mFaceLayers[sunk ? 1 : 0].draw(g, sunk ? nullptr : this, getLocalBounds(), key,
                                   [&](juce::Graphics& face)
                                   {
                                       paintFace(face, bounds);
                                       if (sunk)
                                           paintSunkVeil(face);
                                       if (labelInLayer)
                                           paintLabelAndBadge(face);
                                   });
    if (!labelInLayer)
    {
        // The arc's diameter is 0.55 of the shorter side, so a side of 80 gives a radius of 22. It
        // spans 4.52 radians, 0.72 of a turn, and the gap makes the turning visible.
        const float radius = juce::jmin(bounds.getWidth(), bounds.getHeight()) * 0.55f / 2.0f;
        juce::Path arc;
        arc.addCentredArc(bounds.getCentreX(), bounds.getCentreY(), radius, radius, 0.0f, mSpinnerAngle,
                          mSpinnerAngle + 4.523894f, true);
        g.setColour(pp::spinner);
        g.strokePath(arc,
                     juce::PathStrokeType(2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // Drawn after the arc so that the name stays readable on top of it.
        paintLabelAndBadge(g);
    }
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();
    if (mMuted)
    {
        g.setColour(pp::muted);
        g.fillRoundedRectangle(bounds, 8.0f);
    }
    // Inset by 1 so that the outlines, 2 thick and centred on this edge, stay within the pad.
    const auto inner =
        juce::Rectangle<float>(1.0f, 1.0f, juce::jmax(0.0f, w - 2.0f), juce::jmax(0.0f, h - 2.0f));
    if (mDragHover)
    {
        g.setColour(pp::dragHoverFill);
        g.fillRoundedRectangle(bounds, 8.0f);
        g.setColour(pp::accent);
        g.drawRoundedRectangle(inner, 8.0f, 2.0f);
    }
    if (mHighlightOn)
    {
        g.setColour(pp::highlight);
        g.fillRoundedRectangle(bounds, 8.0f);
    }
    if (mRejectOn)
    {
        g.setColour(pp::rejectFill);
        g.fillRoundedRectangle(bounds, 8.0f);
        g.setColour(pp::rejectOutline);
        g.drawRoundedRectangle(inner, 8.0f, 2.0f);
    }
    const bool assignMode = isAssignMode();
    // The hint gives way to the assign badge and to a drag, even while the pointer is over the
    // pad.
    if (!assignMode && !mDragHover)
        ButtonComponent::drawLabel(mKeyHint, g, bounds);
    if (assignMode)
        ovra::ui::paintAssignBadge(g, mAssign.badgeText(), mAssign.highlightState(), 0, bounds);
}

void PadComponent::paintSunkVeil(juce::Graphics& g)
{
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    g.setColour(pp::padSunk);
    // The inset of 2 leaves a rim of the face uncovered; jmax keeps the size from going negative
    // on a pad smaller than 4.
    g.fillRoundedRectangle(2.0f, 2.0f, juce::jmax(0.0f, w - 4.0f), juce::jmax(0.0f, h - 4.0f), 4.0f);
}

void PadComponent::paintLabelAndBadge(juce::Graphics& g)
{
    paintLabel(g);
    if (mHasInstrument)
        paintInstrumentBadge(g);
}

void PadComponent::prepareShadow(const juce::Graphics& g, std::vector<ovra::ui::PendingLayerRender>& pending)
{
    // Sunk pads cast no shadow, as in paint(). The shape and style passed below must match those
    // in paintShadow, or the shadow prepared is not the one drawn.
    if (mPressed || mLit || !isVisible())
        return;
    ovra::ui::prepareRoundedDropShadow(g, *this, mShadowCache, getLocalBounds().toFloat(),
                                       ovra::ui::ShadowCache::buttonRoundedShadow, pending);
}

void PadComponent::paintShadow(juce::Graphics& g)
{
    ovra::ui::drawRoundedDropShadow(g, *this, mShadowCache, getLocalBounds().toFloat(),
                                    ovra::ui::ShadowCache::buttonRoundedShadow);
}

void PadComponent::paintFace(juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto& texture = ovra::ui::padFaceTexture();
    // Without a texture the face is a flat fill with no rim.
    if (!texture.isValid())
    {
        g.setColour(pp::padFace);
        g.fillRoundedRectangle(bounds, 8.0f);
        return;
    }
    // Restores the clip on return; the veil and label are drawn into the same context afterwards.
    juce::Graphics::ScopedSaveState state(g);
    juce::Path face;
    face.addRoundedRectangle(bounds, 8.0f);
    g.reduceClipRegion(face);
    // The copy is made at the physical pixel size this paint draws at (display and snapshot scale).
    mFaceImageCache.draw(g, texture, bounds, g.getInternalContext().getPhysicalPixelScaleFactor());
    ovra::ui::drawKeyRim(g, bounds, 8.0f);
}

void PadComponent::paintLabel(juce::Graphics& g)
{
    const int n = mLabelLines.size();
    if (n == 0)
        return;
    const auto font = ovra::ui::MachineAssets::regularFont(labelFontHeight);
    const float fh = font.getHeight();
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    // The room the badge needs at the top. The instrument case uses the same formula as
    // paintInstrumentBadge, so the two must change together.
    float top = 0.0f;
    if (isAssignMode())
        top = 18.0f;
    else if (mHasInstrument)
        top = juce::jlimit(8.0f, 14.0f, h * 0.16f);

    auto area = juce::Rectangle<float>(4.0f, 4.0f, juce::jmax(w - 8.0f, 0.0f), juce::jmax(h - 8.0f, 0.0f));
    // The block moves down when it would start above `top`; a single line stays centred. On a pad
    // 80 high with a font height of 14.4, three lines take 47.52 and start at 16.24. That clears
    // an instrument badge, but in assign mode it is above 18, so the area is cut to start at 22
    // and the lines start at 25.24.
    if (top > 0.0f && n >= 2 && area.getHeight() > 0.0f)
    {
        const float block = juce::jmin(area.getHeight(), (float)n * fh * 1.1f);
        if (area.getY() + (area.getHeight() - block) / 2.0f < top)
        {
            const float shift = juce::jmin(area.getHeight(), top);
            area = area.withTrimmedTop(shift);
        }
    }
    if (area.getHeight() <= 0.0f)
        return;
    // Lines close up when the area is too low for them: three lines in 30 get 10 each instead of
    // 15.84.
    const float lineHeight = juce::jmin(area.getHeight() / (float)n, fh * 1.1f);
    auto block =
        juce::Rectangle<float>(area.getX(), area.getY() + (area.getHeight() - (float)n * lineHeight) / 2.0f,
                               area.getWidth(), (float)n * lineHeight);
    g.setColour(pp::label);
    g.setFont(font);
    for (const auto& line : mLabelLines)
    {
        const auto strip = block.removeFromTop(lineHeight);
        g.drawText(line, strip, juce::Justification::centred, false);
    }
}

void PadComponent::paintInstrumentBadge(juce::Graphics& g)
{
    // A pad 80 high gives a badge 12.8 high and about 33 wide; the limits keep it between 8 and 14
    // high.
    const float b = juce::jlimit(8.0f, 14.0f, (float)getHeight() * 0.16f);
    g.setColour(pp::instrumentBadge);
    g.fillRoundedRectangle(3.0f, 3.0f, 2.6f * b, b, 0.3f * b);
    g.setColour(pp::instrumentBadgeText);
    g.setFont(ovra::ui::MachineAssets::regularFont(0.82f * b));
    g.drawFittedText("INST", juce::Rectangle<int>(3, 3, juce::roundToInt(2.6f * b), juce::roundToInt(b)),
                     juce::Justification::centred, 1);
}

juce::Image PadComponent::makeDragImage() const
{
    juce::Image image(juce::Image::ARGB, dragImageSize, dragImageSize, true);
    juce::Graphics g(image);
    const juce::Rectangle<float> card(2.0f, 2.0f, 68.0f, 68.0f);
    g.setColour(pp::dragImageFill);
    g.fillRoundedRectangle(card, 8.0f);
    g.setColour(pp::accent);
    g.drawRoundedRectangle(card, 8.0f, 2.0f);
    // The drag image can also be made before the machine's fonts are loaded, so it falls back to
    // the default sans serif.
    const auto font = ovra::ui::MachineAssets::isLoaded()
                          ? ovra::ui::MachineAssets::regularFont(labelFontHeight)
                          : juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", labelFontHeight);
    g.setColour(pp::label);
    g.setFont(font);
    const int n = mLabelLines.size();
    if (n > 0)
    {
        // The text area is the card less 2 on each side, 64 high. Lines share it evenly once they
        // no longer fit at their normal height.
        const float lineHeight = juce::jmin(64.0f / (float)n, 1.1f * font.getHeight());
        auto block = juce::Rectangle<float>(4.0f, 4.0f + (64.0f - (float)n * lineHeight) / 2.0f, 64.0f,
                                            (float)n * lineHeight);
        for (const auto& line : mLabelLines)
            g.drawText(line, block.removeFromTop(lineHeight), juce::Justification::centred, false);
    }
    return image;
}
} // namespace ovra::ui
