/*
 * Builds a box that owns itself, fits a card around the given panel, and deletes itself after
 * closing or when its host goes. It listens to the host, the panel and the panel's direct
 * children, so that a size change in one of them leads to a new layout. Closing takes two steps:
 * the card hides and runs its callback at once, while the deletion waits for a later message.
 */
#include "ui/kit/ContentCard.h"

#include "ui/kit/DialogStyle.h"
#include "ui/kit/MachineAlertWindow.h"

namespace ovra::ui
{
namespace
{
constexpr int cardMargin = 20;
constexpr int titleHeight = 34;
constexpr int buttonHeight = 34;
constexpr int buttonWidth = 120;
// Room left between the card and the window's edges.
constexpr int windowMargin = 12;
} // namespace

ContentCard& ContentCard::open(juce::Component& around, BoxKind kind, const juce::String& title,
                               std::unique_ptr<juce::Component> panel, const juce::String& buttonText,
                               std::function<void()> closed)
{
    auto* card = new ContentCard(kind, title, std::move(panel), buttonText, std::move(closed));
    auto& host = MachineAlertWindow::boxHostFor(around);
    card->mHost = &host;
    host.addChildComponent(card);
    host.addComponentListener(card);
    card->followHost();
    // Comes last, once the card has its host and bounds. The name is qualified because the static
    // open() of this class hides the inherited one.
    card->OverlayCardDialog::open();
    return *card;
}

ContentCard::ContentCard(BoxKind kind, const juce::String& title, std::unique_ptr<juce::Component> panel,
                         const juce::String& buttonText, std::function<void()> closed)
    : OverlayCardDialog(kind, title)
    , mPanel(std::move(panel))
    , mClosed(std::move(closed))
{
    // The false leaves ownership with mPanel; the viewport only shows the panel.
    mViewport.setViewedComponent(mPanel.get(), false);
    mViewport.setScrollBarsShown(true, true, true, true);
    addAndMakeVisible(mViewport);
    mPanel->addComponentListener(this);
    // A part of the panel that grows (the device settings' advanced part) lays the panel out
    // again, which then takes the height it needs.
    for (auto* part : mPanel->getChildren())
        part->addComponentListener(this);
    if (buttonText.isNotEmpty())
    {
        mButton = std::make_unique<dialogStyle::DialogOutlineButton>(buttonText, juce::Colour(0xFF2796DD));
        dialogStyle::setDefaultButton(*mButton, true);
        mButton->onClick = [this] { close(); };
        addAndMakeVisible(*mButton);
    }
}

ContentCard::~ContentCard()
{
    if (mHost != nullptr)
        mHost->removeComponentListener(this);
    if (mPanel != nullptr)
    {
        mPanel->removeComponentListener(this);
        for (auto* part : mPanel->getChildren())
            part->removeComponentListener(this);
    }
    mViewport.setViewedComponent(nullptr, false);
}

// The posted message holds a SafePointer: if the host is destroyed first and takes the card with
// it, the message finds null and deletes nothing.
void ContentCard::close()
{
    // A second call, from the callback or from another key before the deletion runs, does nothing.
    if (mClosing)
        return;
    mClosing = true;
    setVisible(false);
    if (auto closed = std::move(mClosed))
        closed();
    // Gone once the click or key that closed it has been handled.
    juce::MessageManager::callAsync([self = juce::Component::SafePointer<ContentCard>(this)]
                                    { delete self.getComponent(); });
}

void ContentCard::followHost()
{
    if (mHost != nullptr)
        setBounds(mHost->getLocalBounds());
}

// The bool parameter hides the method of the same name, hence the explicit this-> in the panel's
// branch.
void ContentCard::componentMovedOrResized(juce::Component& component, bool, bool resized)
{
    if (!resized)
        return;
    if (&component == mHost.getComponent())
        followHost();
    else if (&component == mPanel.get())
        this->resized();
    else if (!mLayingOutPanel && mPanel != nullptr)
    {
        // Laying out the panel can resize its parts, which reports back here; the flag stops that
        // from starting another layout. A change of the panel's own size still reaches the branch
        // above.
        const juce::ScopedValueSetter<bool> laying(mLayingOutPanel, true);
        mPanel->resized();
    }
}

void ContentCard::componentBeingDeleted(juce::Component& component)
{
    if (&component != mHost.getComponent())
        return;
    // Unregistering and clearing mHost first keeps the destructor from going back to a host that
    // is being destroyed. The closed callback does not run on this path.
    component.removeComponentListener(this);
    mHost = nullptr;
    // No member may be touched after this.
    delete this;
}

void ContentCard::resized()
{
    const auto area = getLocalBounds().reduced(windowMargin);
    // Everything in the card's height except the panel: 138 with a button, 84 without.
    const int chrome = cardMargin + titleHeight + cardMargin / 2 +
                       (mButton != nullptr ? buttonHeight + cardMargin : 0) + cardMargin;
    const int scrollRoom = mViewport.getScrollBarThickness();
    const int width = juce::jmin(area.getWidth(), mPanel->getWidth() + 2 * cardMargin);
    // A panel of 400 x 600 with a button, in a window of 800 x 600, needs 738 of the 576
    // available. The viewport gets 438 and the card widens by the scroll bar, so the bar does not
    // take width from the panel.
    const bool tooTall = mPanel->getHeight() + chrome > area.getHeight();
    const int panelWidth = width - 2 * cardMargin;
    // A panel wider than its room gets a horizontal bar, whose thickness is added so that it does
    // not cover the last rows. In a very low window the result is negative, which the viewport's
    // height clamps to 0.
    const int panelHeight = juce::jmin(
        mPanel->getHeight() + (panelWidth < mPanel->getWidth() ? scrollRoom : 0), area.getHeight() - chrome);
    const int height = panelHeight + chrome;
    mCardBounds =
        juce::Rectangle<int>(width + (tooTall ? scrollRoom : 0), height).withCentre(area.getCentre());
    // The width added for the scroll bar can push the card past the area.
    mCardBounds = mCardBounds.constrainedWithin(area);
    mCloseBounds = {mCardBounds.getRight() - 30, mCardBounds.getY() + 8, 22, 22};
    // The extra 30 keeps the title clear of the close cross.
    mTitle.setBounds(mCardBounds.getX() + cardMargin, mCardBounds.getY() + cardMargin,
                     mCardBounds.getWidth() - 2 * cardMargin - 30, titleHeight);
    mViewport.setBounds(mCardBounds.getX() + cardMargin, mTitle.getBottom() + cardMargin / 2,
                        mCardBounds.getWidth() - 2 * cardMargin, juce::jmax(panelHeight, 0));
    if (mButton != nullptr)
        mButton->setBounds(mCardBounds.getRight() - cardMargin - buttonWidth,
                           mViewport.getBottom() + cardMargin, buttonWidth, buttonHeight);
    // The card moves as the panel grows: the whole box is painted again.
    repaint();
}

void ContentCard::paint(juce::Graphics& g)
{
    paintBackdropAndCard(g, dialogStyle::backdrop, dialogStyle::panel, 8.0f);
    paintCloseCross(g, dialogStyle::label);
}
} // namespace ovra::ui
