#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace ovra::ui
{
// The static, immutable description of the drawn front plate of one built-in effect type: its
// pictures, where its knobs, faders, buttons and displays sit, and how they are drawn. Every
// area is a juce::Rectangle<float> in fractions (x and width of the plate's width W, y and
// height of its height H); an area whose width or height is 0 or less is absent. The pictures
// are shared machine assets, valid while the assets are loaded.

// One knob or fader.
struct FaceplateKnobSpec
{
    float x = 0.0f;      // the centre, fractions of W and H (a fader uses x as its line)
    float y = 0.0f;
    float radius = 0.0f; // a fraction of H
    // 0: the effect parameter named by key; 1: the slot's wet/dry mix; 2: a dry/wet crossfade
    // the owner splits into the effect's "dry" and "wet".
    int role = 0;
    juce::String key;
    int style = 0; // 0 pointer line, 1 pointer dot, 2 rotating picture, 3 fader, 4 pointer picture
    const juce::Image* image = nullptr;
    float angleOffset = 0.0f; // style 2
    float faderTop = 0.0f;    // style 3: the cap centre's travel, fractions of H (top = maximum)
    float faderBottom = 0.0f;
    float faderCapHeight = 0.0f;
    bool customAngles = false; // style 2: the picture turns from startAngle to endAngle
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    bool invertDrag = false; // dragging down raises the value
    int modeMask = 0;        // bit m: shown in mode m; 0: shown in every mode
    bool logarithmic = false;
    float halfAngle = 0.0f; // half the rotary sweep; 0 or less: the plate's default
};

// One mode button, with the pictures of its mode (null: the plate's).
struct FaceplateModeSpec
{
    const juce::Image* faceActive = nullptr;
    const juce::Image* faceBypassed = nullptr;
    juce::Rectangle<float> area;
};

// The VU needle: a picture turned about a pivot, linearly from dbLow to dbHigh.
struct FaceplateVuSpec
{
    const juce::Image* needle = nullptr;
    float pivotX = 0.0f; // on the plate, fractions of W and H
    float pivotY = 0.0f;
    float needlePivotX = 0.0f; // on the picture, fractions of its width and height
    float needlePivotY = 0.0f;
    float length = 0.0f; // the picture's drawn height, a fraction of H
    float angleLow = 0.0f;
    float angleHigh = 0.0f;
    float dbLow = 0.0f;
    float dbHigh = 0.0f;
};

struct FaceplateSpec
{
    const juce::Image* faceActive = nullptr;
    const juce::Image* faceBypassed = nullptr;
    juce::Rectangle<float> bypassArea;
    std::vector<FaceplateKnobSpec> knobs;
    uint32_t knobColour = 0xFFFFFFFF;
    float pointerInner = 0.25f;
    float pointerOuter = 0.8f;
    const FaceplateVuSpec* vuMeter = nullptr;
    juce::Rectangle<float> sidechainArea;
    juce::Rectangle<float> choiceArea;
    juce::String choiceParamKey; // read by the owner only
    juce::String modeParamKey;   // read by the owner only
    std::vector<FaceplateModeSpec> modes;
    int defaultMode = 0; // read by the owner only
    float defaultHalfAngle = 2.3561945f;
};
} // namespace ovra::ui
