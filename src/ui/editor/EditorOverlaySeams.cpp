/*
 * Draws and lays out the update bar and the news panel, and keeps the state of the help intro and
 * of the read news. The setters change a member or a button and then repaint or lay out again
 * where that is needed. News items pass from the client to the panel as a copy of their titles,
 * made under the client's lock, so painting never touches the shared list.
 */
#include "ui/editor/EditorOverlaySeams.h"

#include "framework/KestrowFonts.h"
#include "framework/KestrowPalette.h"

namespace ovra::editorseam
{
UpdateBarSeam::UpdateBarSeam(std::function<void()> onDownload, std::function<void()> onDismiss)
{
    setLookAndFeel(&mLook);
    actionButton.onClick = std::move(onDownload);
    dismissButton.onClick = std::move(onDismiss);
    // Added hidden: the bar starts with only its dismiss button until setActionVisible(true).
    addChildComponent(actionButton);
    addAndMakeVisible(dismissButton);
}

UpdateBarSeam::~UpdateBarSeam()
{
    // mLook is declared after the buttons and so is destroyed before them; it has to be detached
    // while everything still exists.
    setLookAndFeel(nullptr);
}

void UpdateBarSeam::setMessage(const juce::String& text)
{
    mMessage = text;
    repaint();
}

void UpdateBarSeam::setActionText(const juce::String& text)
{
    actionButton.setButtonText(text);
    actionButton.setTitle(text);
}

void UpdateBarSeam::setActionVisible(bool visible)
{
    actionButton.setVisible(visible);
    // The bar's own size has not changed, so nothing else would trigger the layout, and resized
    // places the action button only while it is visible.
    resized();
}

void UpdateBarSeam::setActionEnabled(bool enabled)
{
    actionButton.setEnabled(enabled);
}

void UpdateBarSeam::setDismissText(const juce::String& text)
{
    dismissButton.setButtonText(text);
    dismissButton.setTitle(text);
}

void UpdateBarSeam::paint(juce::Graphics& g)
{
    g.fillAll(qoru::ui::palette::panel);
    g.setColour(qoru::ui::palette::text);
    g.setFont(qoru::ui::kestrowFont(14.0f));
    auto area = getLocalBounds().reduced(8, 0);
    g.drawText(mMessage, area, juce::Justification::centredLeft, true);
}

void UpdateBarSeam::resized()
{
    auto area = getLocalBounds();
    // The order sets the places: in a bar 600 wide, dismiss takes x 520 to 600 and the action
    // button 430 to 520.
    dismissButton.setBounds(area.removeFromRight(80));
    if (actionButton.isVisible())
        actionButton.setBounds(area.removeFromRight(90));
}

HelpBubblesSeam::HelpBubblesSeam(ovra::help::HelpModeViewModel& helpMode)
    : mHelpMode(helpMode)
{
    setInterceptsMouseClicks(false, false);
}

bool HelpBubblesSeam::showIntro(juce::Component* anchor, bool, int)
{
    // A refusal leaves an intro that already shows as it was. The anchor is held by a SafePointer,
    // so introAnchor turns null if that component is deleted, while isIntroShowing changes only
    // here and in hideIntro.
    if (anchor == nullptr || anchor->getWidth() <= 0 || anchor->getHeight() <= 0)
        return false;
    mIntroAnchor = anchor;
    mIntroShowing = true;
    repaint();
    return true;
}

void HelpBubblesSeam::hideIntro()
{
    mIntroAnchor = nullptr;
    mIntroShowing = false;
    repaint();
}

void NewsClientSeam::markAllRead()
{
    // The mutex is not recursive, so a caller must not already hold it. Ids that were read before
    // stay in the set, and repeated ones add nothing.
    const std::lock_guard<std::mutex> guard(lock);
    for (const auto& item : items)
        readIds.insert(item.id);
}

NewsOverlaySeam::NewsOverlaySeam(NewsClientSeam& client, std::function<void()> onClose)
    : mClient(client)
    , mOnClose(std::move(onClose))
{
    setLookAndFeel(&mLook);
    closeButton.onClick = [this]
    {
        // Hidden first, so the callback already finds the panel closed.
        setVisible(false);
        if (mOnClose)
            mOnClose();
    };
    addAndMakeVisible(closeButton);
}

NewsOverlaySeam::~NewsOverlaySeam()
{
    setLookAndFeel(nullptr);
}

bool NewsOverlaySeam::setHeaderMetrics(bool closeOnLeft, int minimumControlSize)
{
    if (closeOnLeft == mCloseOnLeft && minimumControlSize == mMinimumControlSize)
        return false;
    mCloseOnLeft = closeOnLeft;
    mMinimumControlSize = minimumControlSize;
    resized();
    repaint();
    return true;
}

void NewsOverlaySeam::rebuildRows()
{
    mTitles.clear();
    {
        // Held only while the titles are copied. Items that arrive later appear after the next
        // rebuildRows.
        const std::lock_guard<std::mutex> guard(mClient.lock);
        for (const auto& item : mClient.items)
            mTitles.add(item.title);
    }
    repaint();
}

void NewsOverlaySeam::paint(juce::Graphics& g)
{
    g.fillAll(qoru::ui::palette::panel);
    g.setColour(qoru::ui::palette::text);
    g.setFont(qoru::ui::kestrowBoldFont(20.0f));
    g.drawText("News", getLocalBounds().reduced(16, 8).removeFromTop(32), juce::Justification::centred, true);
    g.setFont(qoru::ui::kestrowFont(15.0f));
    // Rows start below the heading and are 28 high, so the third title is drawn at y 112.
    auto rows = getLocalBounds().reduced(16, 0).withTrimmedTop(56);
    for (const auto& title : mTitles)
        g.drawText(title, rows.removeFromTop(28), juce::Justification::centredLeft, true);
    if (mShowFocusOutline && closeButton.hasKeyboardFocus(false))
    {
        g.setColour(qoru::ui::palette::accent);
        // Drawn 2 pixels outside the button and 2 thick, since the button paints over its parent.
        g.drawRect(closeButton.getBounds().expanded(2), 2);
    }
}

void NewsOverlaySeam::resized()
{
    // At least 32 high and twice as wide: a minimum of 0 gives 64 by 32, a minimum of 44 gives 88
    // by 44.
    const int size = juce::jmax(32, mMinimumControlSize);
    auto header = getLocalBounds().reduced(8).removeFromTop(size);
    closeButton.setBounds(mCloseOnLeft ? header.removeFromLeft(size * 2) : header.removeFromRight(size * 2));
}
} // namespace ovra::editorseam
