#pragma once

#include "ui/help/HelpBubbleGeometry.h"
#include "ui/help/HelpContext.h"
#include "ui/help/HelpModeViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra::ui::help
{
// A bubble waiting to show or on screen: the help id as found, the area it points at (in the
// overlay's coordinates) and its filled-in title and text.
struct HelpBubble
{
    juce::String id;
    juce::Rectangle<int> anchorArea;
    juce::String title;
    juce::String text;

    bool isSameBubble(const HelpBubble& other) const
    {
        return id == other.id && anchorArea == other.anchorArea;
    }
    bool isIdentical(const HelpBubble& other) const
    {
        return isSameBubble(other) && title == other.title && text == other.text;
    }
};

// The transparent layer over the whole editor that shows help bubbles. While help mode is on it
// follows the pointer through a global mouse listener, finds the control under it (a
// HelpTargetProvider's target or a component id with help) and, after the pointer has rested
// on it for 300 ms, draws its help beside it. It never takes a click: it is transparent to the
// mouse except over the intro bubble, the first-run explanation of help mode with its "Got it"
// button. Message thread only.
class HelpBubbleOverlay : public juce::Component, public HelpModeViewModel::Listener, private juce::Timer
{
public:
    enum IntroWording
    {
        pointerWording = 0,
        viewsButtonWording = 2,
    };

    explicit HelpBubbleOverlay(HelpModeViewModel& viewModel);
    ~HelpBubbleOverlay() override;

    std::function<void()> onIntroDismissed;
    std::function<void()> onOpenManual;
    std::function<HelpContext()> contextProvider;

    // While suppressed (a panel or dialog covers the machine) no bubble can show.
    void setSuppressed(bool suppressed);
    bool isSuppressed() const noexcept { return mSuppressed; }
    // Re-evaluates the bubble under the last pointer position, so that it follows the machine.
    void refresh();

    bool showIntro(juce::Component* anchor, bool showManualLink, IntroWording wording);
    void layoutIntro();
    // The cards up over the view (in this overlay's coordinates), which the intro keeps clear of:
    // it takes the first side of its anchor where it covers none, and gives way while there is
    // none.
    void layoutIntro(std::vector<juce::Rectangle<int>> cardsToKeepClear);
    void hideIntro();
    juce::Component* introAnchor() const { return mIntroAnchor.getComponent(); }
    juce::Component* introBubble() const;

    // The bubble for a point of the overlay, or none.
    std::optional<HelpBubble> findHelpAt(juce::Point<int> point);

    const std::optional<HelpBubble>& shownBubble() const noexcept { return mShown; }
    const std::optional<HelpBubble>& pendingBubble() const noexcept { return mPending; }
    const BubbleGeometry& shownGeometry() const noexcept { return mShownGeometry; }

    static constexpr int restDelayMs = 300;
    static juce::String introText(IntroWording wording);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void parentHierarchyChanged() override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void helpModeChanged(bool isOn) override;

private:
    class IntroBubble;

    void timerCallback() override;
    void updateGlobalListener();
    // Stops the timer, drops the pending bubble and hides the shown one.
    void clearBubbles();
    bool isFromOurWindow(const juce::MouseEvent& event) const;
    void handlePointer(const juce::MouseEvent& event);
    void pointerMovedTo(juce::Point<int> point);
    void showBubble(const HelpBubble& bubble);
    void hideBubble();
    void repaintAround(juce::Rectangle<int> bounds);
    HelpContext currentContext() const;

    HelpModeViewModel& mViewModel;
    bool mSuppressed = false;
    bool mSearchingOwnHits = false;
    bool mGlobalListener = false;
    std::optional<HelpBubble> mPending;
    std::optional<HelpBubble> mShown;
    BubbleGeometry mShownGeometry;
    std::optional<juce::Point<int>> mLastPointer;
    juce::String mLastAnnouncement;
    std::unique_ptr<IntroBubble> mIntro;
    std::unique_ptr<IntroBubble> mRetiredIntro;
    juce::Component::SafePointer<juce::Component> mIntroAnchor;
    BubbleGeometry mIntroGeometry;
    std::vector<juce::Rectangle<int>> mCardsToKeepClear;
};
} // namespace ovra::ui::help
