/*
 * Draws a faceplate knob and routes its mouse events, leaving the value, range and notifications
 * to the framework's slider. In assign mode a press is offered to the assign controller first; if
 * it is claimed, pressTaken keeps the rest of that gesture away from the slider. Painting turns
 * the value into a proportion and an angle, puts a drawn body under the pointer where one is
 * needed, then draws by style, falling back to a plain pointer line when a picture style has no
 * picture. The style 4 picture is reduced for its size on screen and kept until the picture or
 * that size changes.
 */
#include "ui/effects/FaceplateKnob.h"

#include "ui/effects/PlateControls.h"
#include "ui/kit/ScaledImageCache.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
// Radians, from a quarter pi to seven quarters pi, which is 270 degrees of travel. They set up the
// slider only; paint takes its angles from halfAngle or from the picture's sweep.
constexpr float knobStartAngle = 0.7853982f;
constexpr float knobEndAngle = 5.4977875f;
constexpr int knobDragPixels = 150;
// Without custom angles a rotating picture turns through 270 degrees, 135 to either side of its
// unturned position, before angleOffset is taken off.
constexpr float pictureSweep = 4.712389f;
constexpr float pictureHalfSweep = 2.3561945f;

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundTiesToEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

// One channel of an area-weighted reduction from `from` samples to `to` (to < from).
struct Span
{
    // The source samples one target sample covers. The weights tell how much of the two end
    // samples falls inside; those between count fully.
    int first = 0;
    int last = 0; // inclusive
    float firstWeight = 1.0f;
    float lastWeight = 1.0f;
};

// Maps target sample `index` to the source stretch from index * scale to (index + 1) * scale.
// Reducing 5 samples to 2 has scale 2.5: index 0 covers samples 0 to 2 with sample 2 at weight
// 0.5, and index 1 covers 2 to 4 with sample 2 again at 0.5, so the shared sample is split between
// them.
Span spanOf(int index, double scale)
{
    const double start = index * scale;
    const double end = (index + 1) * scale;
    Span span;
    span.first = static_cast<int>(std::floor(start));
    span.last = static_cast<int>(std::ceil(end)) - 1;
    span.firstWeight = static_cast<float>((span.first + 1) - start);
    span.lastWeight = static_cast<float>(end - span.last);
    // Here both end weights describe the same sample, so both become the covered length. A side of
    // 1 pixel, which halving leaves at 1, comes this way with weight 1.
    if (span.first == span.last)
        span.firstWeight = span.lastWeight = static_cast<float>(end - start);
    return span;
}

float weightAt(const Span& span, int i)
{
    if (i == span.first)
        return span.firstWeight;
    if (i == span.last)
        return span.lastWeight;
    return 1.0f;
}

// Halves both sides, rounding down but never below 1, so an odd side is reduced by slightly more
// than two. Each target pixel is the weighted mean of the source pixels it covers.
juce::Image halved(const juce::Image& source)
{
    const int w = source.getWidth();
    const int h = source.getHeight();
    const int nw = std::max(1, w / 2);
    const int nh = std::max(1, h / 2);
    // The loops read the pixels as PixelARGB, so the source has to be in that layout. Its colours
    // are premultiplied by alpha, so a plain average keeps the colour of transparent pixels from
    // bleeding into the edges.
    const auto argb = source.convertedToFormat(juce::Image::ARGB);
    juce::Image out(juce::Image::ARGB, nw, nh, false);
    const juce::Image::BitmapData in(argb, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst(out, juce::Image::BitmapData::writeOnly);
    const double sx = static_cast<double>(w) / nw;
    const double sy = static_cast<double>(h) / nh;
    for (int y = 0; y < nh; ++y)
    {
        const auto rows = spanOf(y, sy);
        for (int x = 0; x < nw; ++x)
        {
            const auto cols = spanOf(x, sx);
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            float total = 0.0f;
            // The limits h - 1 and w - 1 keep the reads inside the picture should rounding in the
            // scale carry a span's end past it.
            for (int yy = rows.first; yy <= std::min(rows.last, h - 1); ++yy)
                for (int xx = cols.first; xx <= std::min(cols.last, w - 1); ++xx)
                {
                    const float weight = weightAt(rows, yy) * weightAt(cols, xx);
                    const auto* pixel = reinterpret_cast<const juce::PixelARGB*>(in.getPixelPointer(xx, yy));
                    sum[0] += weight * pixel->getAlpha();
                    sum[1] += weight * pixel->getRed();
                    sum[2] += weight * pixel->getGreen();
                    sum[3] += weight * pixel->getBlue();
                    total += weight;
                }
            // Dividing by the weight actually gathered, not by sx * sy, keeps the mean right even
            // for a span cut at the edge.
            auto channel = [total](float value)
            {
                return static_cast<juce::uint8>(
                    std::clamp(static_cast<int>(std::lround(total > 0.0f ? value / total : 0.0f)), 0, 255));
            };
            auto* target = reinterpret_cast<juce::PixelARGB*>(dst.getPixelPointer(x, y));
            target->setARGB(channel(sum[0]), channel(sum[1]), channel(sum[2]), channel(sum[3]));
        }
    }
    return out;
}
} // namespace

EffectFaceplateComponent::FaceplateKnob::FaceplateKnob() = default;

void EffectFaceplateComponent::FaceplateKnob::applyStandardSetup()
{
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setRotaryParameters(knobStartAngle, knobEndAngle, true);
    setMouseDragSensitivity(knobDragPixels);
    // An interval of 0 leaves the value unstepped.
    setRange(0.0, 1.0, 0.0);
    setDoubleClickReturnValue(true, 1.0, juce::ModifierKeys::altModifier);
    setOpaque(false);
    setViewportIgnoreDragFlag(true);
}

// Goes after applyStandardSetup, whose rotary style it replaces. The slider does not own
// faderLook, so the caller keeps it alive while the knob uses it.
void EffectFaceplateComponent::FaceplateKnob::makeFader(juce::LookAndFeel& faderLook)
{
    setSliderStyle(juce::Slider::LinearVertical);
    setSliderSnapsToMousePosition(true);
    setPaintingIsUnclipped(true);
    setLookAndFeel(&faderLook);
}

//==============================================================================
bool EffectFaceplateComponent::FaceplateKnob::assignApplies() const
{
    return assign.controller != nullptr && assign.controller->isAssignMode();
}

// Needs a controller, so callers ask assignApplies first. An assigned macro claims the press
// outright; otherwise the address must resolve in the registry before the controller is offered
// the click. In mouseDown, a press that is not claimed goes on to the slider.
bool EffectFaceplateComponent::FaceplateKnob::pressClaimed() const
{
    auto* controller = assign.controller;
    if (controller->isMacroAssigned())
        return true;
    return controller->registry().resolve(assign.address) != nullptr && controller->targetClicked(assign.address);
}

// isEnabled already answers for the parents: it is false when one of them is disabled.
bool EffectFaceplateComponent::FaceplateKnob::enabledUpTheTree() const
{
    return isEnabled();
}

void EffectFaceplateComponent::FaceplateKnob::mouseDown(const juce::MouseEvent& event)
{
    if (assignApplies() && pressClaimed())
    {
        // The slider never saw this press, so the drag and release that follow must be kept from
        // it as well.
        pressTaken = true;
        if (auto* parent = getParentComponent())
            parent->repaint();
        return;
    }
    pressTaken = false;
    juce::Slider::mouseDown(event);
    // The framework reports the double-click only after the second release, when the gesture
    // the second press began has ended: the reset goes in at the press, so that the gesture's
    // end carries it to the owner, who stores it.
    if (event.getNumberOfClicks() >= 2 && enabledUpTheTree() && isDoubleClickReturnEnabled())
        setValue(getDoubleClickReturnValue(), juce::sendNotificationSync);
}

void EffectFaceplateComponent::FaceplateKnob::mouseDrag(const juce::MouseEvent& event)
{
    if (pressTaken || !enabledUpTheTree())
        return;
    if (!invertDrag)
    {
        juce::Slider::mouseDrag(event);
        return;
    }
    // Reflects the pointer about the height of the press, so the slider sees the opposite
    // movement: a press at y 100 dragged down to 130 is passed on as 70, and the value rises.
    const float mirrored = 2.0f * static_cast<float>(juce::roundToInt(event.mouseDownPosition.y)) - event.position.y;
    juce::Slider::mouseDrag(event.withNewPosition(juce::Point<float>(event.position.x, mirrored)));
}

void EffectFaceplateComponent::FaceplateKnob::mouseUp(const juce::MouseEvent& event)
{
    if (pressTaken)
    {
        pressTaken = false;
        return;
    }
    juce::Slider::mouseUp(event);
}

// Does not call the slider's own handler, which would make the reset a second time.
void EffectFaceplateComponent::FaceplateKnob::mouseDoubleClick(const juce::MouseEvent&)
{
    if (assignApplies() && pressClaimed())
    {
        if (auto* parent = getParentComponent())
            parent->repaint();
        return;
    }
    // The value was reset at the second press (mouseDown), inside that press's gesture; no
    // gesture of its own.
}

void EffectFaceplateComponent::FaceplateKnob::mouseEnter(const juce::MouseEvent& event)
{
    juce::Slider::mouseEnter(event);
    // getBounds is in the parent's coordinates. Growing it by a full width and height on each side
    // takes in the surroundings: a 40 by 40 knob at (100, 100) repaints 120 by 120 from (60, 60).
    if (auto* parent = getParentComponent())
        parent->repaint(getBounds().expanded(getWidth(), getHeight()));
}

void EffectFaceplateComponent::FaceplateKnob::mouseExit(const juce::MouseEvent& event)
{
    juce::Slider::mouseExit(event);
    if (auto* parent = getParentComponent())
        parent->repaint(getBounds().expanded(getWidth(), getHeight()));
}

//==============================================================================
float EffectFaceplateComponent::FaceplateKnob::bodyRadius(float r) const
{
    // A pointer that reaches past the body's edge from far out is a mark beside the body; any
    // other lies on it.
    if (pointerInner >= 0.5f && pointerOuter > 0.9f)
        return std::min(0.95f * pointerInner, 0.84f) * r;
    // A dot is centred at pointerOuter with radius pointerInner, so it reaches to their sum. With
    // the defaults 0.25 and 0.8 a line gives 0.84 and a dot 1.09, which is cut to 0.84.
    const float reach = style == 1 ? pointerOuter + pointerInner : pointerOuter;
    return std::clamp(reach + 0.04f, 0.6f, 0.84f) * r;
}

float EffectFaceplateComponent::FaceplateKnob::proportion() const
{
    // The negated test also turns away NaN limits, and it keeps the mapping below from dividing by
    // an empty range.
    if (!(getMaximum() > getMinimum()))
        return 0.0f;
    // The framework's mapping is not const, though it changes nothing.
    auto& slider = const_cast<FaceplateKnob&>(*this);
    return std::clamp(static_cast<float>(slider.valueToProportionOfLength(getValue())), 0.0f, 1.0f);
}

float EffectFaceplateComponent::FaceplateKnob::pointerAngle() const
{
    return halfAngle * (2.0f * proportion() - 1.0f);
}

void EffectFaceplateComponent::FaceplateKnob::paintPointerLine(juce::Graphics& g, float r, juce::Point<float> c,
                                                               juce::Point<float> u) const
{
    if (r <= 0.0f)
        return;
    juce::Path line;
    line.startNewSubPath(c + u * (pointerInner * r));
    line.lineTo(c + u * (pointerOuter * r));
    g.setColour(juce::Colour(colour));
    // The line thins with the knob but not below 2 pixels: r = 40 gives 2.4, while r = 20 would
    // give 1.2 and is raised to 2.
    g.strokePath(line, juce::PathStrokeType(std::max(0.06f * r, 2.0f), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}

// Stops once the height is at most twice the target, leaving the last, smaller reduction to the
// drawing. For target 30, a height of 200 goes to 100 and then 50. A picture 1 pixel wide is not
// halved, as only its height could still shrink.
juce::Image EffectFaceplateComponent::FaceplateKnob::reducedForPointer(const juce::Image& source, int target)
{
    auto picture = source;
    while (std::max(1, 2 * target) < picture.getHeight() && picture.getWidth() >= 2)
        picture = halved(picture);
    return picture;
}

void EffectFaceplateComponent::FaceplateKnob::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float r = std::min(w, h) / 2.0f;
    const juce::Point<float> c(w / 2.0f, h / 2.0f);
    const float pc = proportion();
    const float a = pointerAngle();
    // Unit vector of the pointer. Screen y grows downwards, hence the minus: angle 0 gives (0,
    // -1), straight up.
    const juce::Point<float> u(std::sin(a), -std::cos(a));
    const bool hasPicture = image != nullptr && image->isValid();
    // Every pointer sits on a drawn body; a rotating picture is its own body and a fader runs in
    // a slot.
    const bool pictureIsBody = style == 2 && hasPicture;
    // Style 2 without a valid picture gets the body too, because it ends as a pointer line.
    if (style != 3 && !pictureIsBody && r > 0.0f)
        platecontrols::paintKnobBody(g, c, bodyRadius(r), juce::Colour(colour), 0.98f * r, halfAngle);

    switch (style)
    {
        case 1:
            if (r <= 0.0f)
                return;
            g.setColour(juce::Colour(colour));
            {
                const float radius = std::max(pointerInner * r, 1.5f);
                const auto centre = c + u * (pointerOuter * r);
                g.fillEllipse(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
            }
            return;
        case 2:
        {
            // Leaving the switch with break reaches the pointer line at the end; the returns mean
            // the style has finished or has no room to draw.
            if (!hasPicture)
                break;
            const auto pw = static_cast<float>(image->getWidth());
            const auto ph = static_cast<float>(image->getHeight());
            if (std::min(w, h) <= 0.0f || pw <= 0.0f || ph <= 0.0f)
                return;
            const float b = customAngles ? startAngle + (endAngle - startAngle) * pc
                                         : pictureSweep * pc - pictureHalfSweep - angleOffset;
            const float s = std::min(w, h) / pw;
            const juce::Graphics::ScopedSaveState state(g);
            g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
            // The order matters: the scaled picture is first centred on the origin, so that it
            // turns about its own middle, and only then moved to the knob's centre.
            g.drawImageTransformed(*image, juce::AffineTransform::scale(s)
                                               .translated(-pw * s / 2.0f, -ph * s / 2.0f)
                                               .rotated(b)
                                               .translated(c.x, c.y));
            return;
        }
        case 3:
        {
            const float t = thumbRadius;
            if (w < 1.0f || h < 1.0f || t <= 0.0f)
                return;
            // The cap's centre runs from h - t at the minimum up to t at the maximum, so the cap
            // stays inside the knob. With h = 120 and t = 10, a proportion of 0.25 gives 110 - 25
            // = 85.
            const float yc = (h - t) + (t - (h - t)) * pc;
            platecontrols::paintFaderSlot(g, w / 2.0f, t, h - t, std::clamp(0.12f * w, 3.0f, 6.0f));
            if (hasPicture && image->getHeight() > 0)
            {
                // Width that keeps the picture's proportions at a height of 2t: a 60 by 30 picture
                // with t = 10 is drawn 40 wide.
                const float cw = static_cast<float>(image->getWidth()) / static_cast<float>(image->getHeight()) * 2.0f * t;
                g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
                g.drawImage(*image, juce::Rectangle<float>(w / 2.0f - cw / 2.0f, yc - t, cw, 2.0f * t),
                            juce::RectanglePlacement::stretchToFit);
            }
            else
            {
                g.setColour(juce::Colour(0xFF808080));
                g.fillRoundedRectangle(juce::Rectangle<float>(0.0f, yc - t, w, 2.0f * t), 3.0f);
            }
            return;
        }
        case 4:
        {
            if (!hasPicture || image->getWidth() <= 0 || image->getHeight() <= 0)
                break;
            if (r <= 0.0f)
                return;
            const float k = ui::physicalScaleOf(*this);
            // The pointer's length in physical pixels: from 0.25 to 0.8 at r = 40 is 22, which
            // makes 44 at a scale of 2.
            const int n = std::max(1, roundTiesToEven((pointerOuter - pointerInner) * r * k));
            // The picture is recognised by its address, so its pixels are taken to stay the same
            // while the address does.
            if (mCacheSource != image || mCacheSize != n || !mCache.isValid())
            {
                mCache = reducedForPointer(*image, n);
                mCacheSource = image;
                mCacheSize = n;
            }
            const auto cw = static_cast<float>(mCache.getWidth());
            const auto ch = static_cast<float>(mCache.getHeight());
            if (!mCache.isValid() || !(pointerInner < pointerOuter) || cw <= 0.0f || ch <= 0.0f)
                return;
            const float length = (pointerOuter - pointerInner) * r;
            const float s = length / ch;
            const juce::Graphics::ScopedSaveState state(g);
            g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
            // Before the turn the picture stands above the origin, its bottom edge at pointerInner
            // * r and its top at pointerOuter * r, so rotating about the origin swings it round
            // the knob's centre.
            g.drawImageTransformed(mCache, juce::AffineTransform::scale(s)
                                               .translated(-cw * s / 2.0f, -pointerInner * r - length)
                                               .rotated(a)
                                               .translated(c.x, c.y));
            return;
        }
        default:
            break;
    }
    paintPointerLine(g, r, c, u);
}

//==============================================================================
int EffectFaceplateComponent::FaderLookAndFeel::getSliderThumbRadius(juce::Slider& slider)
{
    // The slider needs whole pixels, so a thumbRadius of 9.6 counts as 10, and one not yet set
    // counts as 1.
    if (auto* knob = dynamic_cast<FaceplateKnob*>(&slider))
        return std::max(1, static_cast<int>(std::lround(knob->thumbRadius)));
    return juce::LookAndFeel_V4::getSliderThumbRadius(slider);
}
} // namespace ovra::ui
