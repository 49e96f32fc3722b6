#pragma once

#include "ui/kit/ModalBox.h"
#include "ui/kit/SectionTitle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
// The card laid over the main view when a MIDI controller is plugged in: it names the device,
// says whether a mapping exists for it and offers "Load" (only with a mapping), "Map it", "Load
// from file" and "Not now", with the toggle "Don't ask again for this device". It only asks and
// reports one answer per question; what the answer does is its owner's. Hidden until
// setDevice; the same object serves every question. A box (ModalBox): Return gives the first
// answer, drawn as the default ("Load", or "Map it" without a mapping), Escape "Not now".
//
// Message thread only.
class MidiConnectPromptComponent : public ModalBox
{
public:
    enum class Outcome
    {
        load = 0,
        mapIt = 1,
        loadFromFile = 2,
        notNow = 3
    };

    MidiConnectPromptComponent();
    ~MidiConnectPromptComponent() override;

    // Called at most once a question, after the prompt has hidden itself, with the toggle's state.
    std::function<void(Outcome, bool dontAskAgain)> onOutcome;

    // Asks a new question: title, text and the buttons (with "Load" only when canLoad), the
    // toggle off; shows the prompt in front with the keyboard focus. Set onOutcome and the bounds
    // first.
    void setDevice(const juce::String& title, const juce::String& message, bool canLoad);
    // Hides the prompt without an answer; a later click or key reports nothing.
    void withdraw();
    bool isResolved() const noexcept { return mResolved; }

    // For the owner's tests and layout checks.
    const juce::String& titleText() const noexcept { return mTitle.text; }
    juce::String messageText() const { return mMessage.getText(); }
    juce::TextButton& loadButton() noexcept { return mLoadButton; }
    juce::TextButton& mapItButton() noexcept { return mMapItButton; }
    juce::TextButton& loadFromFileButton() noexcept { return mLoadFromFileButton; }
    juce::TextButton& notNowButton() noexcept { return mNotNowButton; }
    juce::ToggleButton& dontAskAgainToggle() noexcept { return mDontAskAgain; }
    const std::vector<juce::TextButton*>& visibleButtons() const noexcept { return mVisibleButtons; }
    juce::Rectangle<int> cardBounds() const noexcept { return mCardBounds; }
    juce::Rectangle<int> closeBounds() const noexcept { return mCloseBounds; }
    int buttonRows() const noexcept { return mButtonRows; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    void pressDefault() override { answer(mReturnOutcome); }
    void pressCancel() override { answer(Outcome::notNow); }

private:
    juce::Component& keyboardHome() override { return *this; }
    class PromptLookAndFeel;
    void answer(Outcome outcome);
    void setCloseHovered(bool hovered);

    std::unique_ptr<PromptLookAndFeel> mLook;
    SectionTitle mTitle{"MIDI Controller"};
    juce::Label mMessage;
    juce::ToggleButton mDontAskAgain{"Don't ask again for this device"};
    juce::TextButton mLoadButton{"Load"};
    juce::TextButton mMapItButton{"Map it"};
    juce::TextButton mLoadFromFileButton{"Load from file"};
    juce::TextButton mNotNowButton{"Not now"};
    std::vector<juce::TextButton*> mVisibleButtons;
    Outcome mReturnOutcome = Outcome::mapIt;
    int mButtonRows = 1;
    juce::Rectangle<int> mCardBounds;
    juce::Rectangle<int> mCloseBounds;
    bool mCloseHovered = false;
    bool mResolved = true;
};
} // namespace ovra::ui
