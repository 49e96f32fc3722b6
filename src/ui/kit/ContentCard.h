#pragma once

#include "ui/kit/OverlayCardDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
// A box that lays a panel of its own over a window (the audio device settings, About): a
// titled card with a close cross around the panel and, when given a text, a button under it
// that closes the card. It covers the whole content of the window it is for over a darkened
// backdrop and follows that window's size and the panel's; a panel larger than the window
// scrolls inside the card. Return and Escape close it (its one answer), as do the cross, the
// button and a press beside the card. It is made when it opens and goes once it has closed.
// Message thread only.
class ContentCard : public OverlayCardDialog, private juce::ComponentListener
{
public:
    // Opens the card inside the window of `around` with the keyboard; `closed` (may be empty)
    // runs when it closes. Returns the card, which deletes itself after closing.
    static ContentCard& open(juce::Component& around, BoxKind kind, const juce::String& title,
                             std::unique_ptr<juce::Component> panel, const juce::String& buttonText,
                             std::function<void()> closed = {});

    ~ContentCard() override;

    juce::Component& panel() noexcept { return *mPanel; }
    // The button under the panel; null without one.
    juce::Button* closeButton() noexcept { return mButton.get(); }
    // Closes the card (what its button, Return and Escape do).
    void close();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    ContentCard(BoxKind kind, const juce::String& title, std::unique_ptr<juce::Component> panel,
                const juce::String& buttonText, std::function<void()> closed);

    void accept() override { close(); }
    void dismiss() override { close(); }
    juce::Component& keyboardHome() override { return *this; }
    void componentMovedOrResized(juce::Component& component, bool moved, bool resized) override;
    // Its window gone (a host closed the plug-in's window), the card goes with it.
    void componentBeingDeleted(juce::Component& component) override;
    void followHost();

    std::unique_ptr<juce::Component> mPanel;
    juce::Viewport mViewport;
    std::unique_ptr<juce::Button> mButton;
    std::function<void()> mClosed;
    juce::Component::SafePointer<juce::Component> mHost;
    bool mClosing = false;
    bool mLayingOutPanel = false;
};
} // namespace ovra::ui
