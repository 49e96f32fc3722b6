#pragma once

#include "controls/assign/MidiAssignController.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The sign of MIDI assign mode over the whole main view and the way out of it. While the assign
// controller is in assign mode the overlay tints the view orange, frames it and shows a banner at
// the top centre ("MIDI LEARN", or "MACRO n" while a Macro waits for its control) with a close
// cross; the cross leaves assign mode, or ends the Macro assignment and returns to the mode that
// was on before it. Out of assign mode it draws nothing and shows no cross. The overlay itself
// never takes a click: clicks reach the controls underneath, which is how a control is picked.
//
// The controller must outlive the overlay. Message thread only.
class MidiAssignToggle : public juce::Component, private MidiAssignController::Listener
{
public:
    explicit MidiAssignToggle(MidiAssignController& controller);
    ~MidiAssignToggle() override;

    // The distance from the overlay's top to the area in which the banner sits; negative is 0.
    void setTopInset(int inset);
    int topInset() const noexcept { return mTopInset; }

    juce::ShapeButton& closeButton() noexcept { return mCloseButton; }
    // The banner's box for a given overlay size (the close cross sits at its right end).
    juce::Rectangle<int> bannerBounds() const;
    // Whether the banner, a card over the view, is drawn now (assign mode on, the overlay shown
    // with a size).
    bool showsBanner() const { return mController.isAssignMode() && isVisible() && getWidth() > 0; }
    // The title the banner shows: "MIDI LEARN" or "MACRO " and the waiting slot.
    juce::String titleText() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void assignStateChanged() override;
    void onCloseClicked();
    int bannerX() const noexcept { return (getWidth() - bannerWidth) / 2; }

    static constexpr int bannerWidth = 240;
    static constexpr int bannerHeight = 52;

    MidiAssignController& mController;
    int mTopInset = 0;
    juce::ShapeButton mCloseButton;
};
} // namespace ovra::ui
