/*
 * Turns fractions of a strip's width and height into pixel boxes for its knobs, fader, meter,
 * buttons and displays. The functions keep no state, so they can be called in any order and again
 * after each resize. knobBox and faderBox look up a place for the tier and grow it into a larger
 * hit area, and they also report the size of the drawn part within it. Hit testing goes through
 * zoneAtPoint, which asks zoneArea for the rectangles, so changing a zone there moves its click
 * area as well.
 */
#include "ui/mixer/MixerStripLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ovra::ui::mixerstrip
{
namespace
{
// The knob rows of the pad and group artwork, in StripField order (gain, the four bands, comp).
constexpr std::array<KnobPlace, 6> channelKnobs{{{0.398658f, 0.079063f, 0.105705f},
                                                 {0.397651f, 0.257948f, 0.105705f},
                                                 {0.397651f, 0.319751f, 0.105705f},
                                                 {0.398322f, 0.381198f, 0.105705f},
                                                 {0.396644f, 0.442408f, 0.105705f},
                                                 {0.397987f, 0.166963f, 0.105705f}}};
constexpr float masterKnobRadius = 0.103896f;
// The smaller of the two master row distances: 0.276691 - 0.175326 = 0.101365 in light artwork,
// against 0.279062 - 0.177106 = 0.101956 in dark. One value therefore keeps the two hit boxes
// apart in both.
constexpr float masterRowGap = 0.101365f;
constexpr float thumbHeightFactor = 0.0569395f;
constexpr float thinnestFaderPerThumb = 0.453125f;

// Fractions (x, y, width, height) of the strip.
juce::Rectangle<float> part(float x, float y, float width, float height, float w, float h)
{
    return {x * w, y * h, width * w, height * h};
}

// Takes two opposite corners where part takes a corner and a size; swapping the two helpers still
// compiles but gives a wrong box.
juce::Rectangle<float> corners(float x0, float y0, float x1, float y1, float w, float h)
{
    return juce::Rectangle<float>::leftTopRightBottom(x0 * w, y0 * h, x1 * w, y1 * h);
}

// Half-open edges give a point on a border shared by two boxes to just one of them. An empty box
// holds no point.
bool holds(const juce::Rectangle<float>& r, juce::Point<float> p)
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && p.x >= r.getX() && p.y >= r.getY() &&
           p.x < r.getRight() && p.y < r.getBottom();
}
} // namespace

KnobPlace knobPlace(DeskTier tier, StripField field, bool dark)
{
    const int f = stripFieldIndex(field);
    // A field past the six knob rows gets an empty place with radius 0, which knobBox turns into
    // an empty box.
    if (tier != DeskTier::master)
        return f <= 5 ? channelKnobs[static_cast<size_t>(f)] : KnobPlace{};
    if (field == StripField::gain)
        return {0.508117f, dark ? 0.177106f : 0.175326f, masterKnobRadius};
    if (field == StripField::compressor)
        return {dark ? 0.508117f : 0.50487f, dark ? 0.279062f : 0.276691f, masterKnobRadius};
    return {};
}

// Compares against every row, not the next index, because the compressor is last in the table but
// lies between gain and the top band. For index 1 the gaps are 0.061803 to index 2 and 0.090985 to
// the compressor, so 0.061803 wins.
float knobRowGap(DeskTier tier, StripField field)
{
    if (tier == DeskTier::master)
        return masterRowGap;
    const int f = stripFieldIndex(field);
    if (f > 5)
        return 0.0f;
    const auto y = channelKnobs[static_cast<size_t>(f)].y;
    auto gap = std::numeric_limits<float>::max();
    for (size_t k = 0; k < channelKnobs.size(); ++k)
        if (static_cast<int>(k) != f)
            gap = std::min(gap, std::abs(channelKnobs[k].y - y));
    return gap;
}

KnobBox knobBox(DeskTier tier, StripField field, bool dark, float w, float h)
{
    const auto place = knobPlace(tier, field, dark);
    // Half the box side as a fraction of the width: half the row gap, converted from height to
    // width, but at most twice the knob radius. Neighbouring boxes thus meet without overlapping,
    // apart from rounding. At 100 x 600, index 1 gives 6 * 0.061803 * 0.5 = 0.1854, below 0.2114,
    // so the box side is about 37 pixels. The floor of 1 on the width avoids a division by zero.
    const auto half = std::min(h / std::max(w, 1.0f) * knobRowGap(tier, field) * 0.5f, 2.0f * place.r);
    const auto pixels = half * w;
    KnobBox box;
    box.bounds = {juce::roundToInt(place.x * w - pixels), juce::roundToInt(place.y * h - pixels),
                  juce::roundToInt(2.0f * pixels), juce::roundToInt(2.0f * pixels)};
    // Shrinks the drawn knob back to its artwork radius inside the grown box: 10.57 / 18.54 = 0.57
    // in the example above. An empty box keeps 1 and skips the division.
    box.sizeScale = pixels > 0.0f ? std::clamp(place.r * w / pixels, 0.05f, 1.0f) : 1.0f;
    return box;
}

FaderTrack faderTrack(DeskTier tier, bool dark)
{
    // At the top of the pad's travel the cap reaches up to about 0.5845 of the height, just under
    // the group buttons, which end at 0.5807.
    if (tier == DeskTier::pad)
        return {0.627517f, 0.612989f, 0.821471f, 0.1946309f};
    if (tier == DeskTier::group)
        return {0.627517f, 0.554448f, 0.817082f, 0.1946309f};
    return dark ? FaderTrack{0.608766f, 0.563167f, 0.828944f, 0.1883117f}
                : FaderTrack{0.603896f, 0.560973f, 0.823606f, 0.1883117f};
}

FaderBox faderBox(DeskTier tier, bool dark, float w, float h)
{
    const auto track = faderTrack(tier, dark);
    const auto thumb = thumbHeightFactor * h;
    // On narrow strips the cap's height sets the width. At a height of 600 the thumb is 34.2
    // pixels, so a pad fader stays at least 15.5 wide, although a strip 60 wide would give 11.7.
    const auto fw = std::max(track.widthFactor * w, thinnestFaderPerThumb * thumb);
    FaderBox box;
    box.capHalfHeight = thumb / 2.0f;
    // The box extends half a thumb beyond both ends of the track, so the cap stays inside it when
    // its centre is at either end.
    box.bounds = {juce::roundToInt(track.cx * w - fw / 2.0f), juce::roundToInt(track.top * h - thumb / 2.0f),
                  juce::roundToInt(fw), juce::roundToInt(track.bottom * h - track.top * h + thumb)};
    return box;
}

MixerMeterComponent::SegmentLayout meterSegments(DeskTier tier)
{
    // The values are matched by position, so their order must follow SegmentLayout.
    if (tier == DeskTier::pad)
        return {21, 0.2258067f, 0.435483f, 0.596773f, 0.8064541f, 0.06516251f, 0.02756756f, 0.04235702f};
    if (tier == DeskTier::group)
        return {27, 0.2499969f, 0.4305558f, 0.5972203f, 0.777775f, 0.08000001f, 0.02095135f, 0.03194086f};
    return {27, 0.2499979f, 0.4305545f, 0.5972211f, 0.7777777f, 0.08000027f, 0.02095142f, 0.03194096f};
}

juce::Rectangle<float> zoneArea(DeskTier tier, Zone zone, float w, float h)
{
    const bool master = tier == DeskTier::master;
    const bool pad = tier == DeskTier::pad;
    switch (zone)
    {
        case Zone::Fx:
            return master ? part(0.097403f, 0.352313f, 0.827922f, 0.05219498f, w, h)
                          : part(0.671141f, 0.058126f, 0.265101f, 0.049229f, w, h);
        case Zone::Meter:
            if (pad)
                return corners(0.144295f, 0.597865f, 0.352349f, 0.83452f, w, h);
            if (master)
                return corners(0.11039f, 0.532622f, 0.344156f, 0.844009f, w, h);
            return corners(0.127517f, 0.524318f, 0.369128f, 0.835706f, w, h);
        case Zone::RunStop:
        {
            if (!master || w <= 0.0f || h <= 0.0f)
                return {};
            const auto s = 0.04745f * h;
            const auto lamp = 0.010676f * h;
            const auto gap = 0.003559f * h;
            // Centres the stack of lamp, gap and button between the meter's bottom edge (0.844009)
            // and 0.925267, then steps over lamp and gap, since the zone is the button alone. At a
            // height of 1000 the button starts at about 868 and is 47.45 high.
            const auto y = std::max(0.0f, (0.925267f * h - 0.844009f * h - (lamp + gap + s)) / 2.0f) +
                           0.844009f * h + lamp + gap;
            return {w / 2.0f - s / 2.0f, y, s, s};
        }
        case Zone::GroupDown:
            return pad ? part(0.09396f, 0.553381f, 0.157718f, 0.02728295f, w, h) : juce::Rectangle<float>();
        case Zone::GroupUp:
            return pad ? part(0.765101f, 0.553381f, 0.157718f, 0.02728295f, w, h) : juce::Rectangle<float>();
        case Zone::GroupLcd:
            return pad ? part(0.080537f, 0.494069f, 0.855705f, 0.05219397f, w, h) : juce::Rectangle<float>();
        case Zone::Name:
            return master ? juce::Rectangle<float>()
                          : part(0.077181f, 0.909846f, 0.838926f, 0.05160099f, w, h);
        case Zone::Mute:
            return master ? juce::Rectangle<float>()
                          : part(0.201342f, 0.852313f, 0.251678f, 0.04092503f, w, h);
        case Zone::Solo:
            return master ? juce::Rectangle<float>()
                          : part(0.543624f, 0.852313f, 0.258389f, 0.04092503f, w, h);
        case Zone::None:
            break;
    }
    return {};
}

Zone zoneAtPoint(DeskTier tier, juce::Point<float> p, float w, float h)
{
    // The zones of any one tier do not overlap, so this order decides nothing until a zone is
    // moved or enlarged.
    for (const auto zone : {Zone::Fx, Zone::Meter, Zone::RunStop, Zone::GroupDown, Zone::GroupUp,
                            Zone::GroupLcd, Zone::Mute, Zone::Solo, Zone::Name})
        if (holds(zoneArea(tier, zone, w, h), p))
            return zone;
    return Zone::None;
}

juce::Rectangle<float> numberBox(float w, float h)
{
    return part(0.667785f, 0.019573f, 0.265101f, 0.024911f, w, h);
}

juce::Rectangle<float> groupDisplayBox(float w, float h)
{
    return part(0.144295f, 0.505338f, 0.728188f, 0.02906299f, w, h);
}

// Both variants lie inside the master's Fx zone, which is the same for light and dark artwork.
juce::Rectangle<float> masterFxBox(bool dark, float w, float h)
{
    return dark ? part(0.152597f, 0.366548f, 0.714286f, 0.030249f, w, h)
                : part(0.159091f, 0.362989f, 0.704545f, 0.02965599f, w, h);
}

// Starts at the bottom edge of the Mute zone (0.852313 + 0.040925 = 0.893238), so a click on the
// LED does not hit Mute.
juce::Rectangle<float> muteLedBox(float w, float h)
{
    return part(0.288591f, 0.893238f, 0.08053699f, 0.01423502f, w, h);
}

juce::Rectangle<float> soloLedBox(float w, float h)
{
    return part(0.627517f, 0.893238f, 0.08053702f, 0.01423502f, w, h);
}
} // namespace ovra::ui::mixerstrip
