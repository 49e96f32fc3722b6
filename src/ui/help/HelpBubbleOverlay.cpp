/*
 * Shows help for the control the pointer rests on while help mode is on, and a first-run intro
 * beside an anchor control. A global mouse listener feeds in pointer positions; a hit waits in
 * mPending until the timer fires and then moves to mShown, so at most one of the two is set. A
 * press, a scroll, leaving the window, a resize, suppression or the end of help mode clears both.
 * The intro is a separate child component: a dismissed or replaced one is parked in mRetiredIntro,
 * because its own button may still be running the call.
 */
#include "ui/help/HelpBubbleOverlay.h"

#include "framework/KestrowFonts.h"
#include "framework/KestrowLookAndFeel.h"
#include "framework/KestrowPalette.h"
#include "ui/help/HelpLookup.h"
#include "ui/kit/HelpTargetProvider.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::help
{
namespace
{
juce::uint8 alphaTimes(juce::Colour colour, float factor)
{
    return static_cast<juce::uint8>(
        std::min(255, static_cast<int>(std::lround(static_cast<float>(colour.getAlpha()) * factor))));
}

// The "Got it" button of the intro bubble: a deep accent pill with white bold text.
class GotItButton : public juce::TextButton
{
public:
    GotItButton()
        : juce::TextButton("Got it")
    {
    }

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override
    {
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        // The accent's hue, deep enough that the white label reads on it.
        const juce::Colour fill(0xFF1B6CA3);
        g.setColour(fill.withAlpha(alphaTimes(fill, down ? 0.7f : (highlighted ? 0.85f : 1.0f))));
        g.fillRoundedRectangle(0.5f, 0.5f, std::max(0.0f, w - 1.0f), std::max(0.0f, h - 1.0f), 5.0f);
        g.setColour(juce::Colours::white);
        g.setFont(gotItFont());
        g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, false);
        if (hasKeyboardFocus(false))
            g.drawRoundedRectangle(2.0f, 2.0f, std::max(0.0f, w - 4.0f), std::max(0.0f, h - 4.0f), 4.0f,
                                   1.5f);
    }
};
} // namespace

// The first-run explanation of help mode: a title, the text, an optional manual link and
// "Got it". The overlay draws its bubble shape beneath it.
class HelpBubbleOverlay::IntroBubble : public juce::Component
{
public:
    explicit IntroBubble(const juce::String& text)
        : mText(text)
    {
        setComponentID("helpIntroBubble");
        setTitle("Help");
        mManualLink.setComponentID("helpIntroManualLink");
        mManualLink.setButtonText("Read the full manual");
        mManualLink.setColour(juce::HyperlinkButton::textColourId, qoru::ui::palette::accent);
        mManualLink.setFont(bodyFont(), false, juce::Justification::centredLeft);
        mManualLink.setMouseClickGrabsKeyboardFocus(false);
        // Added hidden; showIntro decides whether the link shows.
        addChildComponent(mManualLink);
        mGotIt.setComponentID("helpIntroGotIt");
        mGotIt.setColour(juce::TextButton::buttonColourId, qoru::ui::palette::accent);
        mGotIt.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        mGotIt.setMouseClickGrabsKeyboardFocus(false);
        addAndMakeVisible(mGotIt);
    }

    void paint(juce::Graphics& g) override
    {
        const int innerWidth = std::max(0, getWidth() - 28);
        const int innerHeight = std::max(0, getHeight() - 22);
        const int titleHeight = std::min(innerHeight, static_cast<int>(std::ceil(titleFont().getHeight())));
        g.setColour(juce::Colours::white);
        g.setFont(titleFont());
        g.drawText("New here? Turn on Help", 14, 11, innerWidth, titleHeight,
                   juce::Justification::centredLeft, true);
        const int gap = std::min(innerHeight - titleHeight, 5);
        makeBodyLayout(mText, innerWidth)
            .draw(g, juce::Rectangle<float>(14.0f, static_cast<float>(11 + titleHeight + gap),
                                            static_cast<float>(innerWidth),
                                            static_cast<float>(innerHeight - titleHeight - gap)));
    }

    void resized() override
    {
        const int innerWidth = std::max(0, getWidth() - 28);
        const int innerHeight = std::max(0, getHeight() - 22);
        const int buttonWidth = std::min(innerWidth, 84);
        const int buttonHeight = std::min(innerHeight, 32);
        // In a bubble 340 px wide, 312 are inside the padding: the button takes 84 at x 242 and
        // the link 220 from x 14, with 8 px between them. Smaller bubbles shrink the parts to
        // zero, not below.
        const int rest = innerWidth - buttonWidth;
        mGotIt.setBounds(14 + rest, 11 + innerHeight - buttonHeight, buttonWidth, buttonHeight);
        mManualLink.setBounds(14, 11 + innerHeight - buttonHeight, rest - std::min(rest, 8), buttonHeight);
    }

    juce::String mText;
    juce::HyperlinkButton mManualLink;
    GotItButton mGotIt;
};

HelpBubbleOverlay::HelpBubbleOverlay(HelpModeViewModel& viewModel)
    : mViewModel(viewModel)
{
    setComponentID("helpBubbleOverlay");
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setInterceptsMouseClicks(true, true);
    // Help mode may be on already; the mouse listener is then attached by parentHierarchyChanged,
    // once the overlay gets a parent.
    mViewModel.addListener(this);
}

HelpBubbleOverlay::~HelpBubbleOverlay()
{
    stopTimer();
    if (mGlobalListener)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    mViewModel.removeListener(this);
    mIntroAnchor = nullptr;
    mIntro.reset();
    mRetiredIntro.reset();
}

juce::String HelpBubbleOverlay::introText(IntroWording wording)
{
    if (wording == viewsButtonWording)
        return "Tap VIEWS and choose Help mode, then tap any control to read what it does on the current "
               "screen. "
               "While Help is on, a tap explains a control instead of using it. Choose Help mode again to "
               "turn it off.";
    return "Click this button, then point at any control to read what it does on the current screen. Click "
           "it "
           "again, or press Esc, to turn Help off.";
}

juce::Component* HelpBubbleOverlay::introBubble() const
{
    return mIntro.get();
}

HelpContext HelpBubbleOverlay::currentContext() const
{
    return contextProvider ? contextProvider() : HelpContext{};
}

void HelpBubbleOverlay::updateGlobalListener()
{
    // mGlobalListener mirrors the registration, so calls that change nothing return early and each
    // add is paired with one remove, if need be the one in the destructor.
    const bool wanted = mViewModel.isHelpMode();
    if (wanted == mGlobalListener)
        return;
    mGlobalListener = wanted;
    if (wanted)
        juce::Desktop::getInstance().addGlobalMouseListener(this);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

void HelpBubbleOverlay::helpModeChanged(bool isOn)
{
    if (!isOn)
        clearBubbles();
    updateGlobalListener();
}

void HelpBubbleOverlay::parentHierarchyChanged()
{
    updateGlobalListener();
}

void HelpBubbleOverlay::setSuppressed(bool suppressed)
{
    if (suppressed == mSuppressed)
        return;
    // Lifting the suppression brings nothing back by itself; the next pointer move starts a new
    // wait.
    mSuppressed = suppressed;
    if (suppressed)
        clearBubbles();
}

void HelpBubbleOverlay::clearBubbles()
{
    stopTimer();
    mPending.reset();
    hideBubble();
}

bool HelpBubbleOverlay::isFromOurWindow(const juce::MouseEvent& event) const
{
    // While a modal component is up, events count as foreign, even those from the overlay's own
    // window.
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        return false;
    auto* top = getTopLevelComponent();
    return event.eventComponent != nullptr && top != nullptr &&
           event.eventComponent->getTopLevelComponent() == top;
}

void HelpBubbleOverlay::handlePointer(const juce::MouseEvent& event)
{
    if (!mViewModel.isHelpMode() || mSuppressed || event.source.isTouch())
        return;
    if (!isFromOurWindow(event))
    {
        // The global listener also hears other windows. Forgetting the last position keeps refresh
        // from looking up help at a place the pointer has left.
        mLastPointer.reset();
        clearBubbles();
        return;
    }
    // A drag leaves everything as it is; the press before it has cleared the bubbles.
    if (event.mods.isAnyMouseButtonDown())
        return;
    pointerMovedTo(event.getEventRelativeTo(this).getPosition());
}

void HelpBubbleOverlay::mouseMove(const juce::MouseEvent& event)
{
    handlePointer(event);
}

void HelpBubbleOverlay::mouseEnter(const juce::MouseEvent& event)
{
    handlePointer(event);
}

void HelpBubbleOverlay::mouseDown(const juce::MouseEvent& event)
{
    if (!mViewModel.isHelpMode() || mSuppressed || event.source.isTouch())
        return;
    if (!isFromOurWindow(event))
        mLastPointer.reset();
    clearBubbles();
}

void HelpBubbleOverlay::mouseExit(const juce::MouseEvent& event)
{
    if (!mViewModel.isHelpMode())
        return;
    // Leaving one control for another within the window keeps the bubbles.
    if (auto* top = getTopLevelComponent();
        top != nullptr && top->getScreenBounds().contains(event.getScreenPosition()))
        return;
    clearBubbles();
}

void HelpBubbleOverlay::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The base class passes the wheel on to the parent, which suits the overlay's own events. For
    // events overheard from other components it would scroll the parent as well.
    if (event.eventComponent == this)
        juce::Component::mouseWheelMove(event, wheel);
    clearBubbles();
}

void HelpBubbleOverlay::pointerMovedTo(juce::Point<int> point)
{
    mLastPointer = point;
    if (!getLocalBounds().contains(point))
    {
        clearBubbles();
        return;
    }
    const auto found = findHelpAt(point);
    if (!found)
    {
        clearBubbles();
        return;
    }
    if (mShown && mShown->isSameBubble(*found))
        return;
    // The timer is left running, so small moves over one control do not put the bubble off; a
    // different control starts the full wait again.
    if (mPending && mPending->isSameBubble(*found))
        return;
    hideBubble();
    mPending = found;
    startTimer(restDelayMs);
}

void HelpBubbleOverlay::timerCallback()
{
    stopTimer();
    if (!mPending)
        return;
    if (!mViewModel.isHelpMode() || mSuppressed)
    {
        mPending.reset();
        return;
    }
    // Copied before the reset, because showBubble takes a reference and *mPending is gone by then.
    const auto bubble = *mPending;
    mPending.reset();
    showBubble(bubble);
}

void HelpBubbleOverlay::refresh()
{
    // Looks again at the last pointer position, for when the help under it may have changed. With
    // nothing shown or pending it does nothing, so it cannot raise a bubble on its own.
    if (!mLastPointer || (!mShown && !mPending))
        return;
    if (!mViewModel.isHelpMode() || mSuppressed)
    {
        clearBubbles();
        return;
    }
    std::optional<HelpBubble> found;
    if (getLocalBounds().contains(*mLastPointer))
        found = findHelpAt(*mLastPointer);
    if (!found)
    {
        clearBubbles();
        return;
    }
    if (mShown)
    {
        if (!mShown->isIdentical(*found))
            showBubble(*found);
        return;
    }
    // The running timer is kept, so the replaced bubble still appears when the original wait ends.
    mPending = found;
}

std::optional<HelpBubble> HelpBubbleOverlay::findHelpAt(juce::Point<int> point)
{
    if (!mViewModel.isHelpMode() || mSuppressed)
        return std::nullopt;
    const auto context = currentContext();
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return std::nullopt;

    // Makes hitTest refuse the overlay for this one search, so getComponentAt finds the control
    // beneath. The flag has to drop straight afterwards, or the intro's buttons would get no
    // clicks.
    mSearchingOwnHits = true;
    auto* node = parent->getComponentAt(parent->getLocalPoint(this, point));
    mSearchingOwnHits = false;
    if (node == nullptr || node == this || isParentOf(node))
        return std::nullopt;

    // Climbs from the innermost component to the parent, both included, and the first help found
    // wins. On each level a provider's target at the point comes before the component's own id; an
    // id without an entry lets the climb go on.
    for (; node != nullptr; node = node->getParentComponent())
    {
        if (auto* provider = dynamic_cast<HelpTargetProvider*>(node))
        {
            const auto target = provider->helpTargetAt(node->getLocalPoint(this, point));
            if (target.id.isNotEmpty())
                if (const auto help = lookupHelp(target.id, context))
                    return HelpBubble{target.id, getLocalArea(node, target.area), help->title, help->text};
        }
        // A provider without a target here may still have help of its own by its id.
        if (const auto id = node->getComponentID(); id.isNotEmpty())
        {
            if (const auto help = lookupHelp(id, context))
            {
                auto area = node->getLocalBounds();
                if (auto* label = dynamic_cast<juce::Label*>(node);
                    label != nullptr && label->getJustificationType().testFlags(juce::Justification::left))
                {
                    // Narrows the area to the text, so the bubble is centred on the words and not
                    // on the blank space after them: a label 200 px wide with 60 px of text and
                    // borders of 5 and 5 gives 70.
                    const auto border = label->getBorderSize();
                    const int textWidth =
                        static_cast<int>(std::ceil(label->getFont().getStringWidthFloat(label->getText()))) +
                        border.getLeft() + border.getRight();
                    area.setWidth(std::max(1, std::min(label->getWidth(), textWidth)));
                }
                return HelpBubble{id, getLocalArea(node, area), help->title, help->text};
            }
        }
        if (node == parent)
            break;
    }
    return std::nullopt;
}

void HelpBubbleOverlay::repaintAround(juce::Rectangle<int> bounds)
{
    // The arrow reaches 9 px past the bounds and the shadow 2 px, so 12 px covers what
    // drawBubbleShape paints outside them.
    repaint(bounds.expanded(12).getIntersection(getLocalBounds()));
}

void HelpBubbleOverlay::showBubble(const HelpBubble& bubble)
{
    const bool wasShown = mShown.has_value();
    // Must run before mShownGeometry is overwritten, or the old bubble's area would not be
    // repainted.
    if (wasShown)
        repaintAround(mShownGeometry.bounds);

    const auto size = helpBubbleSize(bubble.text, getWidth());
    const auto area = getLocalBounds();
    auto geometry = placeBubble(area, bubble.anchorArea, size.x, size.y, BubbleSide::above);
    if (mLastPointer && !geometry.arrowShown)
    {
        // No side of the anchor has room, as with a control that fills the window, so a 28 px
        // square around the pointer is tried as the anchor. If that finds no side either, the
        // first placement stays.
        const juce::Rectangle<int> pointerSquare(mLastPointer->x - 14, mLastPointer->y - 14, 28, 28);
        if (const auto nearPointer = placeBubble(area, pointerSquare, size.x, size.y, BubbleSide::above);
            nearPointer.arrowShown)
            geometry = nearPointer;
    }
    mShownGeometry = geometry;
    mViewModel.setCurrentTarget(bubble.id, bubble.anchorArea);

    const auto announcement = bubble.title + ". " + bubble.text;
    // A bubble that merely moves or is redrawn with the same words is not read out again; one that
    // was hidden in between is.
    if (announcement != mLastAnnouncement || !wasShown)
    {
        mLastAnnouncement = announcement;
        juce::AccessibilityHandler::postAnnouncement(announcement,
                                                     juce::AccessibilityHandler::AnnouncementPriority::low);
    }
    mShown = bubble;
    repaintAround(mShownGeometry.bounds);
}

void HelpBubbleOverlay::hideBubble()
{
    if (!mShown)
        return;
    mShown.reset();
    mViewModel.setCurrentTarget({}, {});
    repaintAround(mShownGeometry.bounds);
}

bool HelpBubbleOverlay::showIntro(juce::Component* anchor, bool showManualLink, IntroWording wording)
{
    if (anchor == nullptr || !anchor->isVisible() || anchor->getWidth() < 1 || anchor->getHeight() < 1)
        return false;
    // Without a size there is nothing to place the intro in; false tells the caller it was not
    // shown.
    if (getWidth() == 0 && getHeight() == 0)
        return false;
    mIntroAnchor = anchor;
    if (mIntro != nullptr)
        removeChildComponent(mIntro.get());
    // Assigning here destroys the intro retired earlier, while the current one lives on until the
    // next change.
    mRetiredIntro = std::move(mIntro);
    mIntro = std::make_unique<IntroBubble>(introText(wording));
    mIntro->mManualLink.setVisible(showManualLink);
    mIntro->mGotIt.onClick = [this]
    {
        // Called through a copy, so the function stays alive if its own call replaces or clears
        // onIntroDismissed.
        if (auto dismissed = onIntroDismissed)
            dismissed();
    };
    mIntro->mManualLink.onClick = [this]
    {
        if (auto open = onOpenManual)
            open();
    };
    addAndMakeVisible(*mIntro);
    // Reset so that the early return in layoutIntro does not take the new intro as already placed.
    mIntroGeometry = {};
    layoutIntro();
    return true;
}

void HelpBubbleOverlay::layoutIntro()
{
    if (mIntro == nullptr || mIntroAnchor == nullptr)
        return;
    const auto anchor = getLocalArea(mIntroAnchor.getComponent(), mIntroAnchor->getLocalBounds());
    const auto size = introBubbleSize(mIntro->mText, getWidth());
    const auto clear = [this](const BubbleGeometry& placed)
    {
        for (const auto& card : mCardsToKeepClear)
            if (placed.bounds.intersects(card))
                return false;
        return true;
    };
    std::optional<BubbleGeometry> found;
    // placeBubble tries the other sides by itself, so a later preference counts when the earlier
    // result touches a card. A placement without an arrow is accepted too if it is clear.
    for (const auto side : {BubbleSide::left, BubbleSide::right, BubbleSide::below, BubbleSide::above})
        if (const auto placed = placeBubble(getLocalBounds(), anchor, size.x, size.y, side); clear(placed))
        {
            found = placed;
            break;
        }
    // No side is clear of the cards: the intro gives way until one is.
    if (mIntro->isVisible() != found.has_value())
    {
        mIntro->setVisible(found.has_value());
        repaint();
    }
    if (!found)
        return;
    const auto geometry = *found;
    if (geometry == mIntroGeometry && mIntro->getBounds() == geometry.bounds)
        return;
    mIntroGeometry = geometry;
    mIntro->setBounds(geometry.bounds);
    repaint();
}

void HelpBubbleOverlay::layoutIntro(std::vector<juce::Rectangle<int>> cardsToKeepClear)
{
    mCardsToKeepClear = std::move(cardsToKeepClear);
    layoutIntro();
}

void HelpBubbleOverlay::hideIntro()
{
    if (mIntro != nullptr)
        removeChildComponent(mIntro.get());
    // "Got it" may be the caller: the bubble goes at the next change, not under its own click.
    mRetiredIntro = std::move(mIntro);
    // A button clicked before it painted itself down flashes until its next paint, which a
    // retired bubble never gets: hidden, its buttons let go (and their timers stop) now.
    if (mRetiredIntro != nullptr)
    {
        mRetiredIntro->mGotIt.setVisible(false);
        mRetiredIntro->mManualLink.setVisible(false);
    }
    mIntroAnchor = nullptr;
    repaint();
}

bool HelpBubbleOverlay::hitTest(int x, int y)
{
    if (mSearchingOwnHits)
        return false;
    // Outside the visible intro the overlay lets the mouse through, so controls below keep working
    // while a help bubble is painted over them.
    return mIntro != nullptr && mIntro->isVisible() && mIntro->getBounds().contains(x, y);
}

void HelpBubbleOverlay::paint(juce::Graphics& g)
{
    // Drawn by the overlay because the arrow tip lies outside the intro's bounds, where a child
    // component is clipped.
    if (mIntro != nullptr && mIntro->isVisible())
        drawBubbleShape(g, mIntroGeometry);
    if (mShown)
    {
        drawBubbleShape(g, mShownGeometry);
        paintBubbleContent(g, mShownGeometry, mShown->title, mShown->text);
    }
}

void HelpBubbleOverlay::resized()
{
    // Shown bubbles were placed for the old size and are dropped; the intro is placed anew beside
    // its anchor.
    clearBubbles();
    layoutIntro();
}
} // namespace ovra::ui::help
