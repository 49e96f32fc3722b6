#pragma once

#include "ui/editor/SectionTitle.h"
#include "ui/face/DialogStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra
{
// The question asked when one pad is dropped on another: copy it there, or swap the two. It
// dims what lies behind it and hides itself when answered; its actions are cleared after every
// answer, so the owner sets them again before each show.
class CopySwapPadDialog : public juce::Component
{
public:
    using OutlineButton = dialogStyle::DialogOutlineButton;

    CopySwapPadDialog();

    std::function<void()> onCopy;
    std::function<void()> onSwap;
    std::function<void()> onClose;

    void show(const juce::String& fromPad, const juce::String& toPad);

    SectionTitle& title() noexcept { return mTitle; }
    const juce::String& message() const noexcept { return mMessage; }
    OutlineButton& copyButton() noexcept { return mCopy; }
    OutlineButton& swapButton() noexcept { return mSwap; }
    juce::Rectangle<int> panelBounds() const noexcept { return mPanel; }

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

private:
    void answer(std::function<void()> CopySwapPadDialog::*action);

    SectionTitle mTitle{"Copy/Swap"};
    juce::String mMessage;
    OutlineButton mCopy{"Copy", juce::Colour(0xFFFDCB6E)};
    OutlineButton mSwap{"Swap", juce::Colour(0xFF0984E3)};
    juce::Rectangle<int> mPanel;
};
} // namespace ovra
