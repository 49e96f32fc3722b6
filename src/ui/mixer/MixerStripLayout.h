#pragma once

#include "controls/AssignAddresses.h"
#include "model/StripField.h"
#include "ui/mixer/MixerMeterComponent.h"

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui::mixerstrip
{
using assignTargets::DeskTier;

// The clickable areas of a strip.
enum class Zone : int
{
    None = 0,
    Fx = 1,
    Meter = 2,
    RunStop = 3,
    GroupDown = 4,
    GroupUp = 5,
    GroupLcd = 6,
    Name = 7,
    Mute = 8,
    Solo = 9,
};

// The strip artwork's places, as fractions of the strip's width and height, per tier (and, on
// the master, per light or dark artwork); every artwork puts its controls exactly there.

// A knob's centre (x of W, y of H) and radius (of W).
struct KnobPlace
{
    float x = 0.0f;
    float y = 0.0f;
    float r = 0.0f;
};
KnobPlace knobPlace(DeskTier tier, StripField field, bool dark);
// The distance to the nearest other knob row, which bounds how large a knob's hit area grows.
float knobRowGap(DeskTier tier, StripField field);
// A knob's bounds in a strip w x h, and the part of them (size scale) the drawn knob fills.
struct KnobBox
{
    juce::Rectangle<int> bounds;
    float sizeScale = 1.0f;
};
KnobBox knobBox(DeskTier tier, StripField field, bool dark, float w, float h);

// The fader: the cap centre's travel (cx of W, top and bottom of H) and the fader's width.
struct FaderTrack
{
    float cx = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float widthFactor = 0.0f;
};
FaderTrack faderTrack(DeskTier tier, bool dark);
// The fader's bounds in a strip w x h and its cap's half height in pixels.
struct FaderBox
{
    juce::Rectangle<int> bounds;
    float capHalfHeight = 0.0f;
};
FaderBox faderBox(DeskTier tier, bool dark, float w, float h);

// The meter's segments per tier.
MixerMeterComponent::SegmentLayout meterSegments(DeskTier tier);

// A zone of a strip w x h in pixels; empty where the tier has none.
juce::Rectangle<float> zoneArea(DeskTier tier, Zone zone, float w, float h);
// The first zone that holds the point (left and top edges inside, right and bottom outside).
Zone zoneAtPoint(DeskTier tier, juce::Point<float> p, float w, float h);

// Boxes of the artwork that are drawn on, not clicked: the number box at the top, the group
// display's inside (pads), the master's effects box and the mute and solo LEDs.
juce::Rectangle<float> numberBox(float w, float h);
juce::Rectangle<float> groupDisplayBox(float w, float h);
juce::Rectangle<float> masterFxBox(bool dark, float w, float h);
juce::Rectangle<float> muteLedBox(float w, float h);
juce::Rectangle<float> soloLedBox(float w, float h);
} // namespace ovra::ui::mixerstrip
