/*
 * Draws combo boxes, text editor outlines and popup menus in a flat style, and supplies a text
 * caret with its own blink timer. Each setCaretPosition call shows or hides the caret and starts
 * or stops the timer, and a tick that finds the focus gone stops it as well. Combo box drawing and
 * text placement share one geometry, the chevron's column at the right edge.
 */
#include "framework/FlatLookAndFeel.h"

#include "framework/TextEditorOutline.h"

namespace qoru::ui
{
FocusedCaret::FocusedCaret(juce::Component* keyFocusOwner)
    : juce::CaretComponent(keyFocusOwner)
    , mOwner(keyFocusOwner)
{
}

FocusedCaret::~FocusedCaret()
{
    // The tick reaches back into this caret, so it ends while the caret is still whole.
    mBlink.stopTimer();
}

bool FocusedCaret::ownerTyping() const
{
    // Without an owner the caret counts as typed into. Focus on a child of the owner does not
    // count.
    return mOwner == nullptr ||
           (mOwner->hasKeyboardFocus(false) && !mOwner->isCurrentlyBlockedByAnotherModalComponent());
}

void FocusedCaret::setCaretPosition(const juce::Rectangle<int>& characterArea)
{
    // As the framework's caret: shown at once where it moved, the blink starting again from there.
    setVisible(ownerTyping());
    setBounds(characterArea.withWidth(2));
    // Tests the focus alone, not ownerTyping: an editor blocked by a modal window keeps its timer,
    // whose ticks bring the caret back once the block ends.
    if (mOwner == nullptr || mOwner->hasKeyboardFocus(false))
        mBlink.startTimer(blinkMs);
    else
        mBlink.stopTimer();
}

void FocusedCaret::Blink::timerCallback()
{
    // Toggles while the owner is typing and hides otherwise, so the caret is already hidden when
    // the lost focus stops the timer below.
    caret.setVisible(caret.ownerTyping() && !caret.isVisible());
    // Blocked by a modal window it waits, hidden, for the editor to be typed into again.
    if (caret.mOwner != nullptr && !caret.mOwner->hasKeyboardFocus(false))
        stopTimer();
}

juce::CaretComponent* FocusedCaretLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    return new FocusedCaret(keyFocusOwner);
}

juce::Rectangle<float> FlatLookAndFeel::chevronArea(int width, int height)
{
    // A box of 100 by 24 gives size 8.4, left edge 85.6 and top 9.9. The size stops growing at 10,
    // from a height of 29 up.
    const float size = juce::jmin((float)height * 0.35f, 10.0f);
    const float left = (float)width - size - 6.0f;
    const float centreY = (float)height * 0.5f;
    return {left, centreY - 0.25f * size, size, 0.6f * size};
}

void FlatLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    drawTextEditorOutlineByFocus(g, width, height, editor);
}

void FlatLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth,
                                                    idealHeight);
    if (!isSeparator)
        idealHeight = juce::jmax(idealHeight, minimumPopupItemHeight);
}

void FlatLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                   juce::ComboBox& box)
{
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRect(0, 0, width, height);
    // True also counts the focus of a child, such as the box's own label while it is edited.
    const bool focused = box.hasKeyboardFocus(true);
    g.setColour(
        box.findColour(focused ? juce::ComboBox::focusedOutlineColourId : juce::ComboBox::outlineColourId));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)height), focused ? 2.0f : 1.0f);

    const auto area = chevronArea(width, height);
    const float size = area.getWidth();
    const float centreY = (float)height * 0.5f;
    juce::Path chevron;
    // The arms start 0.25 of the size above the centre and meet 0.35 below it, which fills the 0.6
    // height of chevronArea.
    chevron.startNewSubPath(area.getX(), centreY - 0.25f * size);
    chevron.lineTo(area.getX() + 0.5f * size, centreY + 0.35f * size);
    chevron.lineTo(area.getRight(), centreY - 0.25f * size);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.strokePath(chevron,
                 juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void FlatLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The text ends 16 pixels before the right edge, where the largest chevron (10 wide, 6 from
    // the edge) begins. A box narrower than 24 gets a label of width 0, not a negative one.
    label.setBounds(8, 0, juce::jmax(box.getWidth() - 24, 0), box.getHeight());
    label.setFont(getComboBoxFont(box));
}

void FlatLookAndFeel::drawMenuPanel(juce::Graphics& g, int width, int height, juce::Colour fill,
                                    juce::Colour outline)
{
    g.setColour(fill);
    g.fillRoundedRectangle(juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)height), 5.0f);
    g.setColour(outline);
    // The half-pixel inset puts the 1-pixel stroke wholly inside the panel.
    g.drawRoundedRectangle(juce::Rectangle<float>(0.5f, 0.5f, juce::jmax(0.0f, (float)width - 1.0f),
                                                  juce::jmax(0.0f, (float)height - 1.0f)),
                           5.0f, 1.0f);
}
} // namespace qoru::ui
