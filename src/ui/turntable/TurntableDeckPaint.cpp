// The deck's painting: the artwork, the turning record with the pad's name and its BPM and KEY
// read-outs on the label, the tonearm, the pitch fader's cap, the lit lamps and the assign
// badges; and the screen-sized copies of the pictures that painting draws from.
#include "ui/turntable/TurntableComponent.h"

#include "model/PadParameters.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/turntable/PrintedLabels.h"
#include "ui/turntable/TurntableArt.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::turntable
{
namespace
{
namespace design = turntable::deckDesign;

constexpr juce::uint32 viewBackground = 0xFF1E1E1E;
constexpr juce::uint32 labelInk = 0xFF222222;
constexpr juce::uint32 markColour = 0xFFFF7A18;
// The first two hex digits are the alpha: the glow covers at about 35 % (0x59 of 255) and the
// highlight at about 45 % (0x73), so both blend with what lies beneath, while the lamp's body is
// opaque.
constexpr juce::uint32 lampGlow = 0x59E23B2E;
constexpr juce::uint32 lampBody = 0xFFFF3B2E;
constexpr juce::uint32 lampHighlight = 0x73FFFFFF;

// The record label's type: its design height at this size, but never with capitals smaller than
// the printed labels' readable size.
juce::Font labelFont(const juce::String& style, float height)
{
    // The clamp keeps the font's height above zero when the deck is scaled down to almost nothing.
    const juce::Font font(juce::Font::getDefaultSansSerifFontName(), style,
                          std::clamp(height, 0.1f, 10000.0f));
    const auto readable = turntable::withCapHeight(font, turntable::minimumCapHeight);
    // The larger font wins, so on a small deck the type stops shrinking with the artwork. Callers
    // must therefore size their boxes from the font they get back, not from the height they asked
    // for.
    return readable.getHeight() > font.getHeight() ? readable : font;
}

// Unlike DeckLayout::deckRect this keeps fractions: lamp33, 45 x 28 design units, becomes 22.5 x
// 14 at scale 0.5, so a lamp stays exactly over its place in the artwork.
juce::Rectangle<float> designRect(const turntable::DeckLayout& layout, const design::Box& box)
{
    const auto a = layout.toDeckSpace(box.left, box.top);
    const auto b = layout.toDeckSpace(box.right, box.bottom);
    return juce::Rectangle<float>(a, b);
}

// Three layers from back to front, with every margin and corner in design units times s. For a
// lamp of 45 x 28 units the glow reaches 7 units past each side (59 x 42), and the highlight loses
// 28 % at each side, which leaves the middle 44 % (19.8 x 12.3).
void paintLamp(juce::Graphics& g, juce::Rectangle<float> lamp, float s)
{
    const auto glow = lamp.expanded(7.0f * s);
    g.setColour(juce::Colour(lampGlow));
    g.fillRoundedRectangle(glow.withSize(std::max(glow.getWidth(), 0.0f), std::max(glow.getHeight(), 0.0f)),
                           7.0f * s);
    g.setColour(juce::Colour(lampBody));
    g.fillRoundedRectangle(lamp, 4.0f * s);
    const auto highlight = lamp.reduced(0.28f * lamp.getWidth(), 0.28f * lamp.getHeight());
    g.setColour(juce::Colour(lampHighlight));
    g.fillRoundedRectangle(
        highlight.withSize(std::max(highlight.getWidth(), 0.0f), std::max(highlight.getHeight(), 0.0f)),
        2.4f * s);
}
} // namespace

//==============================================================================
juce::Image TurntableComponent::rotatedForDeck(const juce::Image& image) const
{
    // An unrotated deck gets the same image back, sharing its pixels rather than copying them.
    if (!mRotated || !image.isValid())
        return image;
    // An RGB picture has no alpha, so the turned copy takes ARGB to start out transparent instead
    // of black.
    const auto format = image.getFormat() == juce::Image::RGB ? juce::Image::ARGB : image.getFormat();
    // Width and height change places: a picture 100 wide and 200 high turns into one 200 wide and
    // 100 high, its corner (0, 0) landing at (200, 0) and (100, 200) at (0, 100).
    juce::Image turned(format, image.getHeight(), image.getWidth(), true);
    juce::Graphics g(turned);
    // (x, y) -> (height - y, x): a quarter turn clockwise.
    const auto transform =
        juce::AffineTransform(0.0f, -1.0f, static_cast<float>(image.getHeight()), 1.0f, 0.0f, 0.0f);
    if (!g.getClipBounds().isEmpty())
        g.drawImageTransformed(image, transform, false);
    return turned;
}

namespace
{
// The box of the picture's pixels that are not fully transparent; empty when there is none.
juce::Rectangle<int> drawnBoxOf(const juce::Image& image)
{
    // The scan below reads the pixels as PixelARGB, which fits no other format; such pictures
    // count as drawn all over.
    if (image.getFormat() != juce::Image::ARGB)
        return image.getBounds();
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    int left = image.getWidth();
    int top = image.getHeight();
    // right stays -1 until a pixel with some alpha turns up, which is how the end of the method
    // recognises an empty picture.
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*>(pixels.getLinePointer(y));
        for (int x = 0; x < image.getWidth(); ++x)
            if (line[x].getAlpha() != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // right and bottom name the last drawn pixel, whereas a rectangle's far edges are exclusive,
    // hence the + 1: pixels 3 to 7 give the edges 3 and 8, a width of 5.
    return right < 0 ? juce::Rectangle<int>()
                     : juce::Rectangle<int>::leftTopRightBottom(left, top, right + 1, bottom + 1);
}

// The centred circle of a square picture, of a fraction of its side, on a transparent square.
juce::Image labelOf(const juce::Image& record, float radiusFraction)
{
    // A fraction of the radius is the same fraction of the side: a record 1000 pixels wide gives a
    // label of 345, cut from x = 327. At least one pixel is kept so that the image can be created.
    const int side = std::max(1, juce::roundToInt(static_cast<float>(record.getWidth()) * radiusFraction));
    const int x = (record.getWidth() - side) / 2;
    const int y = (record.getHeight() - side) / 2;
    juce::Image label(juce::Image::ARGB, side, side, true);
    juce::Graphics g(label);
    juce::Path circle;
    circle.addEllipse(0.0f, 0.0f, static_cast<float>(side), static_cast<float>(side));
    // The clip has to be set before the record is drawn; it is what leaves the corners outside the
    // circle transparent.
    g.reduceClipRegion(circle);
    g.drawImageAt(record, -x, -y);
    return label;
}
} // namespace

// Remakes the screen-sized copies from the loaded pictures, using mLayout and mPixelScale, so both
// must be up to date first. Areas and sizes are kept in component pixels, while the copies hold ps
// times as many pixels each way, to match the screen's physical ones.
void TurntableComponent::rebuildScaledImages()
{
    const float s = mLayout.scale;
    // Without room for even one pixel the former copies and sizes stay as they are, and the
    // rebuild is not counted.
    if (s <= 0.0f || juce::roundToInt(design::height * s) < 1 || juce::roundToInt(design::width * s) < 1)
        return;
    const float ps = mPixelScale > 0.0f ? mPixelScale : 1.0f;
    // The deck's bounds as they appear in the component: at scale 0.5 they are 880 x 1049 upright
    // and 1049 x 880 when rotated.
    mDeckAreaSize =
        mRotated
            ? juce::Point<int>(juce::roundToInt(design::height * s), juce::roundToInt(design::width * s))
            : juce::Point<int>(juce::roundToInt(design::width * s), juce::roundToInt(design::height * s));
    if (mBase.isValid())
    {
        auto base = ui::resampledToCover(mBase, design::width * s * ps, design::height * s * ps);
        // The labels are rewritten while the picture is still upright, and the turn comes last so
        // that they turn with the artwork. The base copy is thus already in the component's
        // orientation, unlike the other copies, which are drawn through deckTransform.
        turntable::rewriteSmallLabels(base, mBase, turntable::deckLabels(), ps);
        mBaseCache = rotatedForDeck(base);
    }
    // The overlay covers the whole artwork, but draws only where it has pixels: its drawn part
    // is kept and drawn in deck space.
    if (mOverlay.isValid())
    {
        // The box is in the overlay's own pixels and does not depend on the scale, so the scan
        // over the whole picture is not repeated once it has found something.
        if (mOverlayBox.isEmpty())
            mOverlayBox = drawnBoxOf(mOverlay);
        // Design units per overlay pixel: an overlay 880 wide gives 2, so a box starting at x =
        // 100 starts at design x 200, which is 100 component pixels from the image's origin at
        // scale 0.5.
        const float unit = design::width / static_cast<float>(mOverlay.getWidth());
        const auto box = mOverlayBox.toFloat() * unit;
        mOverlayArea = {mLayout.imageOrigin.x + box.getX() * s, mLayout.imageOrigin.y + box.getY() * s,
                        box.getWidth() * s, box.getHeight() * s};
        mOverlayCache = mOverlayBox.isEmpty() ? juce::Image()
                                              : ui::resampledToCover(mOverlay.getClippedImage(mOverlayBox),
                                                                     mOverlayArea.getWidth() * ps,
                                                                     mOverlayArea.getHeight() * ps);
    }
    if (const float side = 2.0f * design::platterRadius * s; mRecord.isValid() && side > 0.0f)
    {
        mRecordCache = ui::resampledToCover(mRecord, side * ps, side * ps);
        // Cut from the copy just made, so the label has the same pixel density as the grooves
        // around it and must follow each remake of the record.
        mLabelCache = labelOf(mRecordCache, design::labelRadiusFraction);
    }
    mCapSize = {design::capWidth * s, design::capHeight * s};
    if (mCapSize.x > 0.0f && mCapSize.y > 0.0f && mFaderCap.isValid())
        mCapCache = ui::resampledToCover(mFaderCap, mCapSize.x * ps, mCapSize.y * ps);
    ++mCacheRebuilds;
}

void TurntableComponent::followPixelScale(float scale)
{
    // Differences up to 0.01 are ignored, so a scale that wavers slightly does not resample every
    // picture on each paint; going from 1 to 1.25 does.
    const float s = scale > 0.0f ? scale : 1.0f;
    if (std::abs(s - mPixelScale) > 0.01f)
    {
        // Stored before anything else, since rebuildScaledImages reads it.
        mPixelScale = s;
        if (mArtLoaded)
            return rebuildScaledImages();
    }
    // A deck drawn before it was shown (a snapshot) decodes its pictures now.
    loadArt();
}

//==============================================================================
void TurntableComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(viewBackground));
    if (mLayout.scale <= 0.0f)
        return;
    // Has to come before the drawing below, because it may replace the cached pictures and
    // mDeckAreaSize.
    followPixelScale(turntable::physicalPixelScale(g));

    const float s = mLayout.scale;
    // Centre and radius are in unrotated deck space, so they hold only under deckTransform, in the
    // block below.
    const auto c = mLayout.toDeckSpace(design::platterX, design::platterY);
    const float r = design::platterRadius * s;
    const juce::Rectangle<float> deckArea(mLayout.deckAreaPosition.x, mLayout.deckAreaPosition.y,
                                          static_cast<float>(mDeckAreaSize.x),
                                          static_cast<float>(mDeckAreaSize.y));

    // Drawn before the transform is added: this copy is already turned, and deckTransform would
    // turn it a second time.
    if (mBaseCache.isValid())
        turntable::drawScreenImage(g, mBaseCache, deckArea);

    {
        juce::Graphics::ScopedSaveState deckSpace(g);
        g.addTransform(mLayout.deckTransform);
        // paintRecord uses mViewModel without checking it, so the null test here is its
        // precondition.
        if (mViewModel != nullptr && mViewModel->selectedPad() >= 0 && boundPadHoldsSample())
            paintRecord(g, c, r);
        paintTonearm(g);
        // Over the tonearm: the overlay's drawn part.
        if (mOverlayCache.isValid())
            turntable::drawScreenImage(g, mOverlayCache, mOverlayArea);
        paintFaderCapAndLamps(g);
    }

    // Back in component coordinates, the deck transform having been dropped with the saved state.
    mHotspots.paintBadges(g);
}

void TurntableComponent::paintRecord(juce::Graphics& g, juce::Point<float> c, float r) const
{
    // The grooves are drawn still, as a turning record shows them (and its sheen stays with the
    // light); the label turns, with the pad's name, the read-outs and the mark.
    if (mRecordCache.isValid())
        turntable::drawScreenImage(g, mRecordCache, {c.x - r, c.y - r, 2.0f * r, 2.0f * r});
    juce::Graphics::ScopedSaveState turning(g);
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    g.addTransform(juce::AffineTransform::rotation(mPlatterAngle, c.x, c.y));
    if (mLabelCache.isValid())
    {
        const float rl = design::labelRadiusFraction * r;
        g.drawImage(mLabelCache, {c.x - rl, c.y - rl, 2.0f * rl, 2.0f * rl},
                    juce::RectanglePlacement::stretchToFit, false);
    }

    // The label's texts are laid out for a record of radius 740, not the platter's 730; at layout
    // scale 1, k is about 0.986.
    const float k = r / 740.0f;
    g.setColour(juce::Colour(labelInk));
    if (const auto name = mViewModel->padLabel(); name.isNotEmpty())
    {
        const auto font = labelFont("Bold", 46.0f * k);
        g.setFont(font);
        // Two lines of the name fit above the read-outs whatever the type's size.
        const float height = std::max(190.0f * k, 2.2f * font.getHeight());
        // The box's bottom stays at 40 k above the centre, where the read-outs begin, so a taller
        // box for enlarged type grows upwards and never into them.
        const auto box =
            juce::Rectangle<float>(c.x - 190.0f * k, c.y - 40.0f * k - height, 380.0f * k, height);
        g.drawFittedText(name, box.toNearestInt(), juce::Justification::centred, 2, 0.75f);
    }
    // Each read-out is 150 wide, so the two span -240 to -90 and 90 to 240: mirrored about the
    // centre, with the middle left clear.
    drawReadout(g, "BPM", mViewModel->bpmText(), -240.0f, c, k);
    drawReadout(g, "KEY", mViewModel->keyText(), 90.0f, c, k);

    g.setColour(juce::Colour(markColour));
    // The mark runs from about 0.417 r to 0.303 r from the centre and so straddles the label's
    // edge at 0.345 r. Drawn under the rotation, it shows the platter's angle.
    g.fillRoundedRectangle(c.x - 0.022f * r, c.y - 0.4166892f * r, 0.044f * r, 0.113446f * r, 0.011f * r);
}

void TurntableComponent::drawReadout(juce::Graphics& g, const juce::String& caption, const juce::String& text,
                                     float dx, juce::Point<float> c, float k) const
{
    g.setColour(juce::Colour(labelInk));
    const float x = c.x + dx * k;
    const float y = c.y - 40.0f * k;
    const int width = juce::roundToInt(150.0f * k);
    const auto captionFont = labelFont("Regular", 24.0f * k);
    const auto valueFont = labelFont("Bold", 42.0f * k);
    // The caption's row grows with its font when that is held at the readable size, and the value
    // below moves down by the same amount, so the two do not overlap.
    const float captionHeight = std::max(28.0f * k, captionFont.getHeight());
    g.setFont(captionFont);
    g.drawText(caption, juce::roundToInt(x), juce::roundToInt(y), width, juce::roundToInt(captionHeight),
               juce::Justification::centred, false);
    g.setFont(valueFont);
    g.drawFittedText(text, juce::roundToInt(x), juce::roundToInt(y + captionHeight), width,
                     juce::roundToInt(std::max(52.0f * k, valueFont.getHeight())),
                     juce::Justification::centred, 1, 0.7f);
}

void TurntableComponent::paintTonearm(juce::Graphics& g) const
{
    if (!mTonearm.isValid())
        return;
    const auto pivot = mLayout.toDeckSpace(design::pivotX, design::pivotY);
    const float t = mLayout.scale * mTonearmScale;
    const float a = juce::degreesToRadians(mTonearmAngle);
    // The order matters: the picture's point (309, 86) goes to the origin first, so scaling and
    // turning leave it there, and the last step sets it on the pivot. Placing the arm before
    // turning it would swing it about the deck's origin instead.
    const auto transform = juce::AffineTransform::translation(-design::armPictureX, -design::armPictureY)
                               .scaled(t)
                               .rotated(a)
                               .translated(pivot.x, pivot.y);
    juce::Graphics::ScopedSaveState arm(g);
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    if (!g.getClipBounds().isEmpty())
        g.drawImageTransformed(mTonearm, transform, false);
}

void TurntableComponent::paintFaderCapAndLamps(juce::Graphics& g) const
{
    const float s = mLayout.scale;
    // With no pad bound the deck shows its resting state: the cap at zero pitch and the 33 lamp
    // lit. The wide range needs only the view model, so its lamp may light without a pad.
    const bool bound =
        mViewModel != nullptr && mViewModel->padManager() != nullptr && mViewModel->selectedPad() >= 0;
    const bool wide = mViewModel != nullptr && mViewModel->isPitchWide();
    if (mCapCache.isValid())
    {
        const float range = wide ? TurntableViewModel::widePitchRange : TurntableViewModel::normalPitchRange;
        const float pitch = bound ? mViewModel->pitch() : 0.0f;
        // Maps -range..+range to 0..1: zero pitch gives 0.5, which puts the cap at design x 1206,
        // halfway between 935 and 1477. A pitch beyond the range, as may remain after switching
        // from wide to normal, stops at the fader's end.
        const float v = std::clamp((pitch + range) / (2.0f * range), 0.0f, 1.0f);
        const auto centre = mLayout.toDeckSpace(
            design::faderLeft + (design::faderRight - design::faderLeft) * v, design::faderY);
        g.drawImage(mCapCache,
                    {centre.x - mCapSize.x * 0.5f, centre.y - mCapSize.y * 0.5f, mCapSize.x, mCapSize.y},
                    juce::RectanglePlacement::stretchToFit, false);
    }

    const int rpm = bound ? mViewModel->baseRpm() : 33;
    // Any speed other than these three leaves all the speed lamps dark.
    if (rpm == 33)
        paintLamp(g, designRect(mLayout, design::lamp33), s);
    else if (rpm == 45)
        paintLamp(g, designRect(mLayout, design::lamp45), s);
    else if (rpm == 78)
        paintLamp(g, designRect(mLayout, design::lamp78), s);
    if (wide)
        paintLamp(g, designRect(mLayout, design::lampRange), s);
}
} // namespace ovra::ui::turntable
