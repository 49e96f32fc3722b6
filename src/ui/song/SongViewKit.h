#pragma once

#include "ui/kit/MachineAssets.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::songkit
{
// The look both song views share: their colours, the machine fonts with the framework's
// fallbacks, the frame each paint starts with, and the toolbar controls drawn as machine
// buttons and green value boxes. Nothing here keeps state; hover and pressed looks come from
// the live mouse at paint time. Message thread only.
namespace colours
{
inline constexpr juce::uint32 background = 0xff3a3a3a;
inline constexpr juce::uint32 panel = 0xff1e1e1e;
inline constexpr juce::uint32 accent = 0xff2796dd;
inline constexpr juce::uint32 light = 0xffcccccc;
inline constexpr juce::uint32 valueFace = 0xff459a90;
inline constexpr juce::uint32 valueText = 0xff0b1f1b;
inline constexpr juce::uint32 dark = 0xff343434;
inline constexpr juce::uint32 buttonFace = 0xfffdfdfd;
inline constexpr juce::uint32 veil = 0x8cbdc3c7;
inline constexpr juce::uint32 deleteOff = 0xff333333;
inline constexpr juce::uint32 deleteOn = 0xffc0392b;
// The ink of the header band and of the labels on the dark texture.
inline constexpr juce::uint32 frameInk = 0xffd6d6d6;
} // namespace colours

// The machine fonts while the assets are loaded, else the default typeface at the same height.
juce::Font boldFont(float height);
juce::Font regularFont(float height);
juce::Font monoFont(float height);

// A machine image or icon; an empty image while the assets are not loaded.
juce::Image machineImage(MachineImage slot);
juce::Image waveIcon(MachineAssets::WaveIcon icon);

// The mouse is over the component itself and its rounded position lies in the area.
bool isHovered(const juce::Component& component, juce::Rectangle<int> area);
// A button of a mouse source over the component is held down inside the area.
bool isPressed(const juce::Component& component, juce::Rectangle<int> area);

// The close corner's inset: the int property ovraCloseCornerInset of the component or its
// nearest ancestor that has it; 0 when none has it.
int closeCornerInset(const juce::Component& component);

// The view switch both views carry left of their help button.
struct ViewSwitchAreas
{
    juce::Rectangle<int> switchArea;
    juce::Rectangle<int> timelineLabel;
    juce::Rectangle<int> trackerLabel;
};
ViewSwitchAreas layoutViewSwitch(int helpX, int top, int height);

// The frame each song view paints first: background, header band, title, close cross and view
// switch (active 0 timeline, 1 tracker).
void drawFrame(juce::Graphics& g, const juce::Component& view, const juce::String& title,
               juce::Rectangle<int> closeArea, bool closeHovered, const ViewSwitchAreas& viewSwitch, int active);

void drawCross(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
// The machine button face, pressed or not; the plain light face without the images.
void drawButtonFace(juce::Graphics& g, juce::Rectangle<int> area, bool pressed);
void drawIconButton(juce::Graphics& g, juce::Rectangle<int> area, const juce::Image& icon, bool enabled,
                    bool hovered);
void drawTextButton(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool enabled,
                    bool hovered);
void drawValueBox(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool enabled);
void drawStepperArrows(juce::Graphics& g, const juce::Component& view, juce::Rectangle<int> previous,
                       juce::Rectangle<int> next, bool enabled);
// The tracker's own mode icon: a table of step rows, centred in the area.
void drawTrackerIcon(juce::Graphics& g, juce::Rectangle<int> area);
void drawViewSwitch(juce::Graphics& g, const ViewSwitchAreas& areas, int active, juce::Colour textColour);
void drawInsertButton(juce::Graphics& g, juce::Rectangle<int> area, bool hovered);
void drawDeleteButton(juce::Graphics& g, juce::Rectangle<int> area, bool enabled, bool hovered);
// A tracker arrow key: direction 0 up, 1 down, 2 left, 3 right.
void drawArrowButton(juce::Graphics& g, juce::Rectangle<int> area, int direction, bool hovered);
// The play/stop icon used as a mask over the area inset by 0.3 of its width, in white.
void drawTransportIcon(juce::Graphics& g, juce::Rectangle<int> area, bool playing, float opacity);

// Texts both views show.
juce::String twoDigits(int number);
juce::String signedText(int value);
// A step's mix: `unset` without one, its label, or "Missing" when the step names a mix that is
// no longer stored (its row has no label then).
juce::String mixText(bool set, const juce::String& label, const juce::String& unset);
} // namespace ovra::ui::songkit
