/*
 * Lays out one line of text and two buttons from right to left, so the message gets whatever width
 * the buttons leave. Button widths follow their texts, which is why the setters that change a
 * button's text or visibility call resized() themselves. Clicks are passed to the two callbacks
 * given at construction, and the bar does not hide itself. The focus ring is drawn over the
 * children and only while it is enabled.
 */
#include "framework/overlays/UpdateNoticeBar.h"

#include <algorithm>
#include <cmath>

namespace qoru::ui
{
namespace
{
// Measures with the same 14 px font that getTextButtonFont() returns, so the two must change
// together. Rounding up keeps a fraction of a pixel from being cut off.
int textWidth(const juce::String& text)
{
    return static_cast<int>(std::ceil(kestrowFont(14.0f).getStringWidthFloat(text)));
}
} // namespace

juce::Font UpdateNoticeBar::NoticeLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return kestrowFont(14.0f);
}

UpdateNoticeBar::UpdateNoticeBar(std::function<void()> onDownload, std::function<void()> onDismiss)
    : mOnDownload(std::move(onDownload))
    , mOnDismiss(std::move(onDismiss))
{
    setLookAndFeel(&mLookAndFeel);

    mMessage.setJustificationType(juce::Justification::centredLeft);
    mMessage.setFont(kestrowFont(14.0f));
    mMessage.setColour(juce::Label::textColourId, palette::text);
    addAndMakeVisible(mMessage);

    mAction.setButtonText("Download");
    mAction.setTitle("Download");
    mAction.setColour(juce::TextButton::buttonColourId, palette::panel);
    mAction.setColour(juce::TextButton::textColourOffId, palette::accent);
    mAction.setColour(juce::TextButton::textColourOnId, palette::accent);
    mAction.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    mAction.onClick = [this]
    {
        if (mOnDownload)
            mOnDownload();
    };
    // Visible but not clickable until the host calls setActionEnabled(true).
    mAction.setEnabled(false);
    mAction.setWantsKeyboardFocus(true);
    mAction.setExplicitFocusOrder(1);
    addAndMakeVisible(mAction);

    mDismiss.setButtonText("x");
    mDismiss.setTitle("Close");
    mDismiss.setTooltip("Hide this notice");
    mDismiss.setColour(juce::TextButton::buttonColourId, palette::panel);
    mDismiss.setColour(juce::TextButton::textColourOffId, palette::text);
    mDismiss.onClick = [this]
    {
        if (mOnDismiss)
            mOnDismiss();
    };
    mDismiss.setWantsKeyboardFocus(true);
    mDismiss.setExplicitFocusOrder(2);
    addAndMakeVisible(mDismiss);

    setTitle("Update notice");
}

UpdateNoticeBar::~UpdateNoticeBar()
{
    // The base class outlives the look member, so it has to let go of it here.
    setLookAndFeel(nullptr);
}

void UpdateNoticeBar::setMessage(const juce::String& text)
{
    // No new layout is needed, because the message's bounds do not depend on its text.
    if (mMessage.getText() != text)
        mMessage.setText(text, juce::dontSendNotification);
}

void UpdateNoticeBar::setActionText(const juce::String& text)
{
    if (text.isNotEmpty())
    {
        if (mAction.getButtonText() != text)
        {
            mAction.setButtonText(text);
            mAction.setTitle(text);
            mAction.setVisible(true);
            resized();
        }
        else if (!mAction.isVisible())
        {
            mAction.setVisible(true);
            resized();
        }
    }
    else if (mAction.isVisible())
    {
        mAction.setVisible(false);
        resized();
    }
}

void UpdateNoticeBar::setActionEnabled(bool enabled)
{
    mAction.setEnabled(enabled);
}

void UpdateNoticeBar::setDismissText(const juce::String& text)
{
    if (mDismiss.getButtonText() != text)
        mDismiss.setButtonText(text);
    // A bare "x" says little to a screen reader, so it is announced as "Close"; other texts are
    // their own title.
    mDismiss.setTitle(text == "x" ? juce::String("Close") : text);
    resized();
}

void UpdateNoticeBar::setFocusRingEnabled(bool enabled)
{
    mFocusRing = enabled;
    repaint();
}

// At 400 by 28, with text widths of 7 and 62, the dismiss button is 23 wide at x = 369, the action
// button 84 wide at 281, and the message runs from 8 to 273. Each width is capped by the space
// left, so in a narrow bar the message shrinks first, then the action button.
void UpdateNoticeBar::resized()
{
    int avail = getWidth() - 16;
    const int h = getHeight() - 4;
    // With no usable room the children keep their previous bounds.
    if (avail <= 0 || h <= 0)
        return;

    int w = std::min(std::max(textWidth(mDismiss.getButtonText()), 4) + 16, avail);
    avail -= w;
    mDismiss.setBounds(8 + avail, 2, w, h);
    avail -= std::min(avail, 4);

    if (mAction.isVisible())
    {
        w = std::min(std::max(textWidth(mAction.getButtonText()), 68) + 16, avail);
        avail -= w;
        mAction.setBounds(8 + avail, 2, w, h);
        avail -= std::min(avail, 8);
    }
    mMessage.setBounds(8, 2, avail, h);
}

void UpdateNoticeBar::paint(juce::Graphics& g)
{
    g.fillAll(palette::panel);
    g.setColour(juce::Colour(0x599C9C9Cu));
    g.drawLine(0.0f, 0.0f, static_cast<float>(getWidth()), 0.0f, 1.0f);
}

void UpdateNoticeBar::paintOverChildren(juce::Graphics& g)
{
    if (!mFocusRing)
        return;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Only direct children count, so their bounds are already in the bar's coordinates.
    if (focused == nullptr || focused->getParentComponent() != this || !focused->isVisible())
        return;
    const auto ring = focused->getBounds().expanded(1).getIntersection(getLocalBounds());
    g.setColour(palette::accent);
    g.drawRect(ring.toFloat(), 2.0f);
}

void UpdateNoticeBar::focusOfChildComponentChanged(FocusChangeType)
{
    if (mFocusRing)
        repaint();
}
} // namespace qoru::ui
