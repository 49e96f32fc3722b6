// The browser's small pieces: the flat button, the resize handle and the filter fields.
#include "ui/library/LibraryBrowserWidgets.h"

#include "ui/library/LibraryBrowserStyle.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// Each channel c becomes 255 - (255 - c) / 1.15, alpha kept.
juce::Colour hoveredFill(juce::Colour colour)
{
    // The cast cuts the fraction off: 0 becomes 33, 100 becomes 120 and 255 stays 255, so the
    // result fits a byte for each input and a full channel does not wrap.
    const auto lift = [](uint8_t c) { return static_cast<uint8_t>(255.0 - (255.0 - c) / 1.15); };
    return juce::Colour(lift(colour.getRed()), lift(colour.getGreen()), lift(colour.getBlue()), colour.getAlpha());
}
} // namespace

LibraryBrowserComponent::FlatButton::FlatButton(LibraryBrowserComponent& owner, juce::String text, int icon)
    : mOwner(owner)
    , mText(std::move(text))
    , mIcon(icon)
{
    // The button itself does not take the keyboard focus when clicked.
    setWantsKeyboardFocus(false);
}

// The text is stored even when an icon is given: text() then still returns it, but paint draws the
// icon alone.
void LibraryBrowserComponent::FlatButton::setFace(const juce::String& text, int icon)
{
    // An unchanged face costs no repaint, so a caller may set it again on each refresh.
    if (text == mText && icon == mIcon)
        return;
    mText = text;
    mIcon = icon;
    repaint();
}

void LibraryBrowserComponent::FlatButton::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.fillAll(mHovered ? hoveredFill(libraryui::border) : libraryui::border);
    g.setColour(libraryui::withAlphaByte(libraryui::dimText, 0x80));
    g.drawRect(getLocalBounds(), 1);
    // An icon replaces the caption. Any value other than captionOnly and playIcon ends up as the
    // square.
    if (mIcon != captionOnly)
    {
        // The inset comes from the height and is used on all four sides: a 30 by 30 button has an
        // inset of 9 and a 12 by 12 box. At width 10 the box would be -8 wide, which the max turns
        // into 0.
        const float inset = 0.3f * h;
        const juce::Rectangle<float> box(inset, inset, std::max(0.0f, w - 2.0f * inset),
                                         std::max(0.0f, h - 2.0f * inset));
        if (mIcon == playIcon)
        {
            juce::Path triangle;
            triangle.addTriangle(box.getTopLeft(), box.getBottomLeft(),
                                 {box.getRight(), box.getCentreY()});
            g.setColour(libraryui::text);
            g.fillPath(triangle);
        }
        else
        {
            g.setColour(libraryui::accent);
            g.fillRect(box);
        }
        return;
    }
    g.setColour(libraryui::text);
    g.setFont(libraryui::regularFont(14.0f));
    // The last argument lets JUCE shorten a caption that is too long with an ellipsis.
    g.drawText(mText, getLocalBounds(), juce::Justification::centred, true);
}

void LibraryBrowserComponent::FlatButton::mouseEnter(const juce::MouseEvent&)
{
    mHovered = true;
    repaint();
}

void LibraryBrowserComponent::FlatButton::mouseExit(const juce::MouseEvent&)
{
    mHovered = false;
    repaint();
}

void LibraryBrowserComponent::FlatButton::mouseUp(const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even when the pointer has left it.
    // The bounds test makes dragging off the button a way to cancel; x equal to the width is
    // already outside.
    const auto at = e.getPosition();
    if (onClick && at.x >= 0 && at.x < getWidth() && at.y >= 0 && at.y < getHeight())
        onClick();
}

juce::MouseCursor LibraryBrowserComponent::FlatButton::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

//==============================================================================
LibraryBrowserComponent::ResizeHandle::ResizeHandle(LibraryBrowserComponent& owner)
    : mOwner(owner)
{
}

void LibraryBrowserComponent::ResizeHandle::mouseDrag(const juce::MouseEvent& e)
{
    // The event is relative to the handle, so it is converted first: x then counts from the
    // owner's left edge and can serve as a panel width. It is passed on unclamped.
    if (mOwner.onResizeDrag)
        mOwner.onResizeDrag(juce::roundToInt(e.getEventRelativeTo(&mOwner).position.x));
}

void LibraryBrowserComponent::ResizeHandle::mouseUp(const juce::MouseEvent& e)
{
    // A plain click on the handle keeps no width, and neither does a drag when nobody listens for
    // resizing.
    if (mOwner.onResizeDrag && e.mouseWasDraggedSinceMouseDown())
        mOwner.keepChosenWidth(juce::roundToInt(e.getEventRelativeTo(&mOwner).position.x));
}

void LibraryBrowserComponent::ResizeHandle::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int line = std::min(w, 2);
    g.setColour(libraryui::border);
    g.fillRect(w - line, 0, line, h);
    // A third of the height, up to 24 pixels: 60 gives 20, 300 gives 24.
    const int grip = std::min(h / 3, 24);
    // The grip reads as something to take hold of: a line in the dim text's full ink.
    g.setColour(libraryui::dimText);
    // The grip starts at the middle of the space left of the edge line: a width of 8 leaves 6, so
    // it sits at x 3, 2 pixels wide. The max keeps it one pixel wide when the line takes up the
    // whole handle.
    g.fillRect((w - line) / 2, (h - grip) / 2, std::max(1, std::min(2, w - line)), grip);
}

//==============================================================================
namespace libraryui
{
// The returned pointer owns the label; the parent merely refers to it. Destroying the label also
// takes it out of the parent. The same holds for makeNumberField.
std::unique_ptr<juce::Label> makeFilterLabel(juce::Component& parent, const juce::String& text)
{
    auto label = std::make_unique<juce::Label>();
    label->setText(text, juce::dontSendNotification);
    label->setFont(libraryui::regularFont(12.0f));
    label->setColour(juce::Label::textColourId, libraryui::dimText);
    label->setJustificationType(juce::Justification::centredLeft);
    parent.addChildComponent(*label);
    return label;
}

std::unique_ptr<juce::TextEditor> makeNumberField(juce::Component& parent, const juce::String& placeholder)
{
    auto field = std::make_unique<juce::TextEditor>();
    field->setFont(libraryui::regularFont(13.0f));
    // The restriction looks at single characters, not at the form of the number: 1.2.3 can still
    // be typed, and parseNumberField turns it down.
    field->setInputRestrictions(6, "0123456789.");
    field->setColour(juce::TextEditor::backgroundColourId, libraryui::border);
    field->setColour(juce::TextEditor::textColourId, libraryui::text);
    field->setColour(juce::TextEditor::outlineColourId, libraryui::withAlphaByte(libraryui::dimText, 0x80));
    field->setTextToShowWhenEmpty(placeholder, libraryui::dimText);
    parent.addChildComponent(*field);
    return field;
}

void layoutFilterRow(juce::Rectangle<int>& area, juce::Component* caption, juce::Component* first,
                     juce::Component* second)
{
    // The area is passed by reference and shrinks, so successive calls stack their rows downwards.
    auto row = area.removeFromTop(std::min(area.getHeight(), 34));
    if (caption != nullptr)
        caption->setBounds(row.removeFromLeft(std::min(row.getWidth(), 42)));
    if (first != nullptr && second != nullptr)
    {
        const int w = row.getWidth();
        // A row of 200 left after the caption gives 96, the gap of 8 and 96; an odd pixel goes to
        // the second field. Below 8 pixels the half is negative, so the first field gets width 0.
        const int w1 = std::min(w, (w - 8) / 2);
        first->setBounds(row.removeFromLeft(std::max(w1, 0)));
        row.removeFromLeft(std::min(row.getWidth(), 8));
        second->setBounds(row);
    }
    else if (first != nullptr)
    {
        first->setBounds(row);
    }
    area.removeFromTop(std::min(area.getHeight(), 8));
}

std::optional<double> parseNumberField(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsAnyOf("0123456789"))
        return std::nullopt;
    // Both searches give -1 when there is no point, so whole numbers pass. The test covers the
    // whole text: 1.5 a.b is refused although reading would stop after 1.5.
    if (trimmed.indexOfChar('.') != trimmed.lastIndexOfChar('.'))
        return std::nullopt;
    // The number at the front: an optional sign, digits, one point, digits.
    int end = 0;
    const int length = trimmed.length();
    if (end < length && (trimmed[end] == '-' || trimmed[end] == '+'))
        ++end;
    bool point = false;
    bool digit = false;
    for (; end < length; ++end)
    {
        const auto c = trimmed[end];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    // The earlier digit test looked anywhere in the text. Here a5 fails, as its front holds no
    // digit, while 12abc gives 12 and -.5 gives -0.5.
    if (!digit)
        return std::nullopt;
    const double value = trimmed.substring(0, end).getDoubleValue();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parseNumberField(const juce::TextEditor& field)
{
    return parseNumberField(field.getText());
}

juce::String formatNumber(double value)
{
    auto text = juce::String(value, 4);
    // Zeros may be cut only behind a point, or a text such as 120 would shrink to 12.
    if (text.containsChar('.'))
    {
        // Zeros go before the point: 120.0000 becomes 120. and then 120, while 95.5000 stops at
        // 95.5.
        text = text.trimCharactersAtEnd("0");
        if (text.endsWithChar('.'))
            text = text.dropLastCharacters(1);
    }
    return text;
}
} // namespace libraryui
} // namespace ovra::ui
