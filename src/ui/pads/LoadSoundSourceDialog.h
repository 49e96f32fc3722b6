#pragma once

#include "ui/kit/OverlayCardDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace ovra::ui
{
// Asks where a sound should come from: the sample library, files, or videos. An overlay over
// its host with a darkened backdrop and a rounded card of large tiles, each chosen by pressing
// and releasing on it. A press beside the card, on the close cross or Escape dismisses it
// without a report. Message thread only.
class LoadSoundSourceDialog : public OverlayCardDialog
{
public:
    enum Choice
    {
        library = 0,
        files = 1,
        photos = 2,
    };

    LoadSoundSourceDialog();

    std::function<void(int choice)> onSourceChosen;
    // An optional one-line prompt under the title.
    juce::String mPrompt;
    // Which choices are offered; a change takes effect at the next layout.
    bool mShowLibrary = true;
    bool mShowFiles = true;
    bool mShowPhotos = true;

    juce::Rectangle<int> choiceBounds(int choice) const;
    juce::Rectangle<int> titleBounds() const { return mTitle.getBounds(); }
    int pressedChoice() const noexcept { return mPressedChoice; }
    bool hasIcon(int choice) const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    int choiceAt(juce::Point<int> p) const;
    // No source is the default: Return chooses none.
    void accept() override {}
    void dismiss() override;
    juce::Component& keyboardHome() override { return *this; }
    void cardPressed(const juce::MouseEvent& e) override;

    std::array<juce::Image, 3> mIcons;
    std::array<juce::Rectangle<int>, 3> mChoiceBounds;
    int mPressedChoice = -1;
};
} // namespace ovra::ui
