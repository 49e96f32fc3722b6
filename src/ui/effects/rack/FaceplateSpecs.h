#pragma once

#include "ui/effects/FaceplateSpec.h"
#include "ui/kit/MachineAssets.h"

#include <initializer_list>

namespace ovra::ui
{
// The drawn front plate of each built-in effect type: built once on first use and never changed;
// the same object on every call. Null for the types without a plate (mono maker, hosted
// plug-in) and for every number that names no effect. Any thread.
const FaceplateSpec* faceplateSpecFor(int effectType);

namespace faceplatespecs
{
// The builders of the plates with faders, modes or pictures of their own (one file).
FaceplateSpec graphicEq();
FaceplateSpec autoWah();
FaceplateSpec delay();
FaceplateSpec filter();
FaceplateSpec overCompensator();
FaceplateSpec trenShaper();
FaceplateSpec zavidevedo();
FaceplateSpec zavoz();

// Small makers the builders share.
const juce::Image* picture(MachineImage slot);
FaceplateSpec plate(MachineImage active, MachineImage bypassed, juce::Rectangle<float> bypassArea, uint32_t knobColour,
                    float pointerInner, float pointerOuter, float halfAngle = 2.3561945f);
FaceplateKnobSpec rotary(float x, float y, float radius, const juce::String& key, int style = 0);
FaceplateKnobSpec wetDry(float x, float y, float radius, int style = 0);
FaceplateKnobSpec fader(float x, float top, float bottom, float cap, const juce::String& key,
                        const juce::Image* capImage, int role = 0);

// A plate's knobs as a table, in order: where each sits, its size and its parameter key; an
// empty key is the wet/dry knob.
struct PlacedKnob
{
    float x, y, radius;
    const char* key;
};
void addKnobs(FaceplateSpec& spec, std::initializer_list<PlacedKnob> knobs, int style = 0);
} // namespace faceplatespecs
} // namespace ovra::ui
