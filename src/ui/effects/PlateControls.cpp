/*
 * Draws knob bodies, fader slots, bypass switches and button faces, and darkens band colours until
 * white text reads on them. A knob body goes through a cache: paintKnobBody finds the device
 * scale, knobBodyPicture looks for a matching image or has paintKnobBodyDirect draw one, and the
 * image is then copied into place. The other painters draw straight into the context at each call.
 * The cached images live in a singleton without locking, so the knob code must stay on the message
 * thread.
 */
#include "ui/effects/PlateControls.h"

#include "ui/effects/RecentlyUsed.h"
#include "ui/kit/ColourContrast.h"
#include "ui/kit/StaticLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ovra::ui::platecontrols
{
namespace
{
// Measures scale with r, apart from minimum line widths. Angles run clockwise from straight up, so
// -halfAngle is the left end of the sweep.
void paintKnobBodyDirect(juce::Graphics& g, juce::Point<float> c, float r, juce::Colour pointer, float ringRadius,
                         float halfAngle)
{
    // A light pointer sits on a dark body, a dark pointer on a cream one.
    const bool lightPointer = pointer.getPerceivedBrightness() > 0.5f;
    const auto top = lightPointer ? juce::Colour(0xFF4A4B50) : juce::Colour(0xFFE2DCCB);
    const auto bottom = lightPointer ? juce::Colour(0xFF1C1C1F) : juce::Colour(0xFFB3AC99);
    const auto rim = lightPointer ? juce::Colour(0xFF0A0A0A) : juce::Colour(0xFF2A2823);

    // With less than one unit between body and ring, the ticks would be too short to see and are
    // left out.
    if (ringRadius > r + 1.0f)
    {
        // Scale ticks over the sweep.
        g.setColour(juce::Colour(0xFFB8B4AA));
        const int ticks = 11;
        for (int i = 0; i < ticks; ++i)
        {
            // Dividing by ticks - 1 puts a tick on both ends: i = 0 gives -halfAngle, i = 5 gives
            // 0 and i = 10 gives halfAngle.
            const float a = -halfAngle + 2.0f * halfAngle * static_cast<float>(i) / static_cast<float>(ticks - 1);
            // Since y grows downwards, angle 0 gives (0, -1), the top, and a quarter turn gives
            // (1, 0), the right.
            const juce::Point<float> u(std::sin(a), -std::cos(a));
            // Ticks start a quarter of the way into the gap: with r = 20 and ringRadius = 28 they
            // run from 22 to 28.
            g.drawLine(juce::Line<float>(c + u * (r + 0.25f * (ringRadius - r)), c + u * ringRadius),
                       std::max(1.0f, 0.04f * r));
        }
    }

    // A drop shadow, the skirt and the cap.
    g.setColour(juce::Colour(0x66000000));
    // Drawn first and shifted down by 0.08 r, so the body covers all but a thin crescent at the
    // bottom.
    g.fillEllipse(c.x - r, c.y - r + 0.08f * r, 2.0f * r, 2.0f * r);
    g.setGradientFill(juce::ColourGradient(top, c.x, c.y - r, bottom, c.x, c.y + r, false));
    g.fillEllipse(c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    const float cap = 0.78f * r;
    g.setGradientFill(juce::ColourGradient(top.brighter(0.15f), c.x, c.y - cap, bottom.brighter(0.1f), c.x, c.y + cap,
                                           false));
    g.fillEllipse(c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap);
    g.setColour(rim);
    g.drawEllipse(c.x - r, c.y - r, 2.0f * r, 2.0f * r, std::max(1.0f, 0.05f * r));
}

// The bodies drawn so far, each an image at the physical size it was shown at: a knob's body is
// the same at every paint, so it is drawn once and copied after (the last few are kept).
struct KnobBodyPicture
{
    // The fields from radius to scale form the key a picture is found by. extent is half the side
    // of the picture in unscaled units, and paintKnobBody needs it to place the copy.
    float radius = 0.0f;
    float ringRadius = 0.0f;
    float halfAngle = 0.0f;
    juce::uint32 pointer = 0;
    float scale = 0.0f;
    float extent = 0.0f;
    juce::Image image;
    std::uint64_t lastUse = 0;
};

// DeletedAtShutdown frees the images while JUCE is still running rather than in static
// destruction. Clearing the instance pointer keeps it from dangling afterwards.
struct KnobBodyPictures : juce::DeletedAtShutdown
{
    ~KnobBodyPictures() override { clearSingletonInstance(); }

    effectsview::RecentlyUsed<KnobBodyPicture> pictures;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(KnobBodyPictures)
};
} // namespace

JUCE_IMPLEMENT_SINGLETON(KnobBodyPictures)

namespace
{
constexpr size_t knobBodiesKept = 48;

// The reference points into the cache and may be invalid after the next call, so it must be used
// at once.
const KnobBodyPicture& knobBodyPicture(float r, juce::Colour pointer, float ringRadius, float halfAngle, float scale)
{
    auto& pictures = KnobBodyPictures::getInstance()->pictures;
    const auto matches = [&](const KnobBodyPicture& picture)
    {
        // Each input of paintKnobBodyDirect that can change the picture must be compared here and
        // stored in make, or a knob would be given another knob's body. Exact float comparison is
        // enough: a slightly different size only costs a new picture.
        return picture.radius == r && picture.ringRadius == ringRadius && picture.halfAngle == halfAngle &&
               picture.pointer == pointer.getARGB() && picture.scale == scale;
    };
    const auto make = [&]
    {
        KnobBodyPicture picture;
        picture.radius = r;
        picture.ringRadius = ringRadius;
        picture.halfAngle = halfAngle;
        picture.pointer = pointer.getARGB();
        picture.scale = scale;
        // The ring, the drop shadow below the body and the rim's stroke, with a pixel to spare.
        picture.extent = std::max(ringRadius, 1.1f * r) + 2.0f;
        // With r = 20, ringRadius = 28 and scale = 2, extent is max(28, 22) + 2 = 30 and the side
        // is 120 pixels. The limits keep the image from being empty or huge.
        const int side = juce::jlimit(1, 2048, static_cast<int>(std::ceil(2.0f * picture.extent * scale)));
        picture.image = juce::Image(juce::Image::ARGB, side, side, true);
        {
            juce::Graphics ig(picture.image);
            // Lets the body be drawn in the same units as on the plate, while the pixels are
            // device pixels.
            ig.addTransform(juce::AffineTransform::scale(scale));
            paintKnobBodyDirect(ig, {picture.extent, picture.extent}, r, pointer, ringRadius, halfAngle);
        }
        return picture;
    };
    return pictures.find(knobBodiesKept, matches, make);
}
} // namespace

void paintKnobBody(juce::Graphics& g, juce::Point<float> c, float r, juce::Colour pointer, float ringRadius,
                   float halfAngle)
{
    // Written as a negation so that a NaN radius is rejected too.
    if (!(r > 1.0f))
        return;
    auto scale = ui::physicalScaleOf(g);
    // An unusable scale only affects sharpness: the copy is scaled back by the same factor, so the
    // knob keeps its size.
    if (!(scale > 0.0f) || !std::isfinite(scale) || scale > 16.0f)
        scale = 1.0f;
    const auto& picture = knobBodyPicture(r, pointer, ringRadius, halfAngle, scale);
    // On whole device pixels, so that the copy is not resampled.
    const auto snap = [scale](float v) { return std::round(v * scale) / scale; };
    // Restores the caller's resampling quality on return.
    const juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    // Scaling by 1 / scale shows a 120 pixel image at scale 2 as 60 units wide. Subtracting extent
    // puts its centre near c; the corner is rounded to the device grid, so at scale 2 a position
    // of 10.3 becomes 10.5.
    g.drawImageTransformed(picture.image, juce::AffineTransform::scale(1.0f / scale)
                                              .translated(snap(c.x - picture.extent), snap(c.y - picture.extent)));
}

void paintFaderSlot(juce::Graphics& g, float x, float top, float bottom, float width)
{
    if (!(bottom > top) || !(width > 0.0f))
        return;
    const juce::Rectangle<float> slot(x - width / 2.0f, top, width, bottom - top);
    g.setColour(juce::Colour(0xFF0B0B0C));
    // A radius of half the width makes the ends of the slot round.
    g.fillRoundedRectangle(slot, width / 2.0f);
    g.setColour(juce::Colour(0xFF6A6A70));
    g.drawRoundedRectangle(slot, width / 2.0f, 1.0f);
    g.setColour(juce::Colour(0xFFB8B4AA));
    // Ticks reach this far from the slot's edge and start 1 away from it: a width of 6 gives 15,
    // and a width of 1 gives the minimum of 4.
    const float tick = std::max(4.0f, 2.5f * width);
    for (const float y : {top, (top + bottom) / 2.0f, bottom})
    {
        g.drawLine(x - width / 2.0f - tick, y, x - width / 2.0f - 1.0f, y, 1.0f);
        g.drawLine(x + width / 2.0f + 1.0f, y, x + width / 2.0f + tick, y, 1.0f);
    }
}

void paintBypassSwitch(juce::Graphics& g, juce::Rectangle<float> area, bool running, bool faulty)
{
    if (!(area.getWidth() > 2.0f) || !(area.getHeight() > 2.0f))
        return;
    // A square area counts as tall, with the lamp on top.
    const bool wide = area.getWidth() > area.getHeight();
    // A switch keeps a switch's proportions, its long side at most 1.8 times its short one,
    // centred in the area it answers clicks in: a tall or wide area does not stretch it.
    const float shortSide = std::min(area.getWidth(), area.getHeight());
    // An area of 100 x 20 has a longest side of 36 and becomes 36 x 20 around the same centre.
    if (const float longest = 1.8f * shortSide; wide && area.getWidth() > longest)
        area = area.withSizeKeepingCentre(longest, area.getHeight());
    else if (!wide && area.getHeight() > longest)
        area = area.withSizeKeepingCentre(area.getWidth(), longest);
    // The lamp takes the first part, the toggle the rest.
    const float lampShare = 0.36f;
    auto rest = area;
    const auto lampBox = wide ? rest.removeFromLeft(area.getWidth() * lampShare) : rest.removeFromTop(area.getHeight() * lampShare);
    const float lampR = 0.36f * std::min(lampBox.getWidth(), lampBox.getHeight());
    const auto lc = lampBox.getCentre();
    // Bypassed is tested first, so faulty has no effect on a switch that is off.
    const auto lamp = !running ? juce::Colour(0xFF3A2A22) : faulty ? faultyLampColour : juce::Colour(0xFF46E06A);
    if (running)
    {
        // The glow goes under the lamp, at 1.8 times its radius, and so must be drawn before it.
        g.setColour(lamp.withAlpha(0.35f));
        g.fillEllipse(lc.x - 1.8f * lampR, lc.y - 1.8f * lampR, 3.6f * lampR, 3.6f * lampR);
    }
    g.setColour(lamp);
    g.fillEllipse(lc.x - lampR, lc.y - lampR, 2.0f * lampR, 2.0f * lampR);
    g.setColour(juce::Colour(0xFF050505));
    g.drawEllipse(lc.x - lampR, lc.y - lampR, 2.0f * lampR, 2.0f * lampR, 1.0f);

    // The toggle: a dark slot with a bright lever at one end.
    const auto slot = rest.reduced(wide ? 0.1f * rest.getWidth() : 0.18f * rest.getWidth(),
                                   wide ? 0.18f * rest.getHeight() : 0.06f * rest.getHeight());
    const float corner = 0.3f * std::min(slot.getWidth(), slot.getHeight());
    g.setColour(juce::Colour(0xFF0B0B0C));
    g.fillRoundedRectangle(slot, corner);
    g.setColour(juce::Colour(0xFF8A8A90));
    g.drawRoundedRectangle(slot, corner, 1.0f);
    // The inset keeps at least 1.5 of the dark slot visible around the lever.
    auto lever = slot.reduced(std::max(1.5f, 0.12f * std::min(slot.getWidth(), slot.getHeight())));
    // The removeFrom calls return the part cut off, which becomes the lever: 55% of the length at
    // the end that shows the state. The remaining 45% stays dark.
    if (wide)
        lever = running ? lever.removeFromLeft(lever.getWidth() * 0.55f) : lever.removeFromRight(lever.getWidth() * 0.55f);
    else
        lever = running ? lever.removeFromTop(lever.getHeight() * 0.55f) : lever.removeFromBottom(lever.getHeight() * 0.55f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFFF2F0EA), lever.getX(), lever.getY(), juce::Colour(0xFFA8A59C),
                                           lever.getRight(), lever.getBottom(), false));
    g.fillRoundedRectangle(lever, corner * 0.8f);
}

void paintButton(juce::Graphics& g, juce::Rectangle<float> area, bool lit)
{
    if (!(area.getWidth() > 2.0f) || !(area.getHeight() > 2.0f))
        return;
    // A button 12 high gets a corner of 2.4; from a height of 20 on it stays at 4.
    const float corner = std::min(4.0f, 0.2f * area.getHeight());
    g.setGradientFill(juce::ColourGradient(lit ? juce::Colour(0xFF2D6E9C) : juce::Colour(0xFF3C3D42), area.getX(),
                                           area.getY(), lit ? juce::Colour(0xFF1B4766) : juce::Colour(0xFF1E1F22),
                                           area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle(area, corner);
    g.setColour(lit ? juce::Colour(0xFF6FC2FF) : juce::Colour(0xFF8A8A90));
    // Moved in by half the line width, so that the stroke stays inside the area and is not
    // clipped.
    g.drawRoundedRectangle(area.reduced(0.5f), corner, 1.0f);
}

juce::Colour bandForWhiteText(juce::Colour band)
{
    // Made opaque first, so the result has no transparency whatever band comes in.
    auto colour = band.withAlpha(static_cast<juce::uint8>(0xFF));
    // Aims at 4.6, slightly above the promised 4.5. Each step divides the channels by 1.08, so 40
    // steps would bring 255 below 12; the count only bounds the loop, as the contrast is reached
    // earlier. A band that is dark enough comes back unchanged.
    for (int i = 0; i < 40 && ui::contrastRatio(colour, juce::Colours::white) < 4.6; ++i)
        colour = colour.darker(0.08f);
    return colour;
}
} // namespace ovra::ui::platecontrols
