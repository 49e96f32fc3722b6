#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// Keeps a box drawn inside the window modal for as long as it is on screen: while it shows,
// every key goes to it (or to what inside it has the keyboard), wherever the keyboard focus was
// left behind it, and nothing behind it takes a click. It enters the framework's modal state
// when the box comes on screen (shown, or its window shown) and leaves it when the box goes
// (hidden, its window hidden); a box deleted while modal leaves the state as it goes. The
// framework passes a key the box does not use on to the box's parents, modal or not: the box
// itself uses up every key (ModalBox). A member of the box it watches. Message thread only.
class ModalWhileShowing : private juce::ComponentMovementWatcher
{
public:
    // `cameOnScreen` (may be empty) runs each time the box comes on screen, once it is modal.
    explicit ModalWhileShowing(juce::Component& box, std::function<void()> cameOnScreen = {});

    ModalWhileShowing(const ModalWhileShowing&) = delete;
    ModalWhileShowing& operator=(const ModalWhileShowing&) = delete;

private:
    // Brings the modal state in line with whether the box shows.
    void follow();

    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override { follow(); }
    void componentVisibilityChanged() override { follow(); }
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    juce::Component& mBox;
    std::function<void()> mCameOnScreen;
};
} // namespace ovra::ui
