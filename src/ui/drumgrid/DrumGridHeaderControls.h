#pragma once

#include "ui/kit/MachineAssets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ovra::ui::drumgrid
{
// The LCD box the header's read-outs and the grid's velocity read-out show their text in.
void drawLcdBox(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text);
// The cross of the close and clear buttons and of a note's delete button, in the current colour.
void drawCross(juce::Graphics& g, juce::Rectangle<float> area);

// A control of the drum grid's header: it paints itself from what its hooks read when it paints,
// hit-tests its own bounds and reports a press on it, the drag that follows and the release, in
// its own coordinates. A click leaves the keyboard where the owner puts it. Message thread only.
class HeaderControl : public juce::Component
{
public:
    HeaderControl();

    std::function<void(const juce::MouseEvent&)> onPress;
    std::function<void(const juce::MouseEvent&)> onDrag;
    std::function<void(const juce::MouseEvent&)> onRelease;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) final;

protected:
    // Paints the control at its area in the owner's coordinates: resampled art and the edges of
    // paths then fall on the pixels they fall on wherever the owner paints at that place.
    virtual void paintAt(juce::Graphics& g, juce::Rectangle<int> area) = 0;

    // A press held on the owner or any of its controls while the pointer is over this one: the
    // face shows pressed, as a drawn button does under a held pointer.
    bool isHeldDown() const;

private:
    // Paints the face as held or not, as the pointer now is.
    void showHeld();

    bool mShownHeld = false;
};

// A read-out in an LCD box (segment, length, bank or pad, division, swing, tempo).
class LcdReadout final : public HeaderControl
{
public:
    std::function<juce::String()> text;

protected:
    void paintAt(juce::Graphics& g, juce::Rectangle<int> area) override;
};

// A button with a face from the machine's art: a plain face (pressed while held), a red one, the
// pad's face, or none; a glyph over it; a veil while it does nothing; a lamp in its middle.
class FaceButton final : public HeaderControl
{
public:
    enum class Face
    {
        none,
        plain,
        red,
        pad
    };
    enum class Glyph
    {
        none,
        stepLeft,
        stepRight,
        cross,
        icon,
        tintedIcon
    };
    struct Look
    {
        Face face = Face::plain;
        // Whether the face follows a held press (a red face without its pressed art keeps still).
        bool showsPress = true;
        // The face where the art is missing: a filled rectangle of the plain face's colour, or a
        // rounded one of this colour for the red and pad faces.
        juce::Colour fallback;
        Glyph glyph = Glyph::none;
        juce::Colour glyphColour;
        // The icon's inset, as a part of the width.
        double iconInset = 0.22;
        // A disabled button's face still follows a press.
        bool faceFollowsPressWhenDisabled = false;
    };

    explicit FaceButton(Look look);

    // Each may stay empty: enabled, not latched, no lamp.
    std::function<bool()> enabled;
    std::function<bool()> latched;
    std::function<bool()> lampLit;
    std::function<MachineAssets::WaveIcon()> icon;

protected:
    void paintAt(juce::Graphics& g, juce::Rectangle<int> area) override;

private:
    void paintFace(juce::Graphics& g, juce::Rectangle<int> area, bool down) const;
    void paintGlyph(juce::Graphics& g, juce::Rectangle<int> area) const;

    Look mLook;
};

// One of the transport's lamps: lit or not, with its glow. Takes no clicks; its bounds leave room
// for the glow around the lamp.
class HeaderLamp final : public juce::Component
{
public:
    static constexpr int glowMargin = 4;

    HeaderLamp();
    std::function<bool()> lit;

    // The lamp's own area (its glow reaches around it).
    void setLampBounds(juce::Rectangle<int> lamp);
    void paint(juce::Graphics& g) override;
};

// The switch between the two views, with the "Grid" and "Piano" labels and their lamps either
// side of it; the labels take clicks too, each showing its own view.
class ViewSwitch final : public HeaderControl
{
public:
    static constexpr int labelReach = 58;

    enum class Part
    {
        left,
        toggle,
        right
    };

    std::function<bool()> showsPianoRoll;

    // The switch's own area (the labels lie either side of it).
    void setSwitchBounds(juce::Rectangle<int> toggle);
    // The part of the switch under a point of its own.
    Part partAt(juce::Point<int> point) const noexcept;

protected:
    void paintAt(juce::Graphics& g, juce::Rectangle<int> area) override;
};

// Where the editor's layout puts each control of the header (empty: not shown). The help button
// is a child of its own; the lamps' areas are the lamps', without their glow.
struct HeaderAreas
{
    juce::Rectangle<int> close, help, modeSwitch, undo, redo, segmentDown, segmentReadout, segmentUp, lengthDown,
        lengthReadout, lengthUp, zoomIn, zoomOut, scroll, clear, copy, paste, select, bankReadout, divisionReadout,
        swingReadout, tempoReadout, play, record, playLamp, recordLamp, songLamp;
};

// The header's controls with their looks, children of the editor, each placed at its area. What
// they show and what a press on them does is the editor's to wire.
struct HeaderControls
{
    HeaderControls();

    FaceButton close, undo, redo, segmentDown, segmentUp, lengthDown, lengthUp, zoomIn, zoomOut, scroll, clear, copy,
        paste, select, play, record;
    LcdReadout segment, length, bank, division, swing, tempo;
    ViewSwitch viewSwitch;
    // The song lamp: lit while Run/Stop plays the song, not the segment shown.
    HeaderLamp playLamp, recordLamp, songLamp;

    // Adds every control to the owner, behind the children it already has.
    void addTo(juce::Component& owner);
    void place(const HeaderAreas& areas);
    // The controls that take presses.
    std::vector<HeaderControl*> pressable();
};
} // namespace ovra::ui::drumgrid
