/*
 * Draws one picture entry and turns mouse events into the select and delete callbacks. Painting,
 * hit testing and the help target take their geometry from the same box methods, which work from
 * the current size, so a change to a box moves what is seen and what reacts together. The row does
 * not select itself on a click: its owner has to call setSelected().
 */
#include "ui/settings/BackgroundRow.h"

#include "ui/kit/SettingsPageLook.h"

namespace ovra::ui
{
BackgroundRow::BackgroundRow(juce::String id, juce::String name, bool isCustom, juce::Image thumbnail,
                             juce::String deleteHelpId)
    : mEntryId(std::move(id))
    , mEntryName(std::move(name))
    , mIsCustom(isCustom)
    , mThumbnail(std::move(thumbnail))
    , mDeleteHelpId(std::move(deleteHelpId))
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void BackgroundRow::setSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    repaint();
}

// The square keeps 4 pixels to the right edge and stops growing at a row height of 36. A row of
// 200 x 60 gives g = 36 and s = 28, so the square starts at (168, 16).
juce::Rectangle<int> BackgroundRow::deleteSquare() const
{
    if (!mIsCustom)
        return {};
    const int w = getWidth();
    const int h = getHeight();
    const int g = juce::jmin(h, 36);
    const int s = g - 8;
    return {w - g + 4, (h - s) / 2, s, s};
}

juce::Rectangle<int> BackgroundRow::thumbnailBox() const
{
    const int th = juce::jmax(getHeight() - 8, 0);
    // Keeps a 96:52 shape: a row 60 high gives a box of 96 x 52. In a narrow row the width is
    // capped, and the picture is squeezed to fit.
    const int tw = juce::jmin(juce::jmax(getWidth() - 8, 0), juce::roundToInt(static_cast<double>(th) * 96.0 / 52.0));
    return {4, 4, tw, th};
}

juce::Rectangle<int> BackgroundRow::nameBox() const
{
    const auto thumb = thumbnailBox();
    const int rest = juce::jmax(getWidth() - 8, 0) - thumb.getWidth();
    const int gap = juce::jmin(rest, 10);
    int width = rest - gap;
    // Leaves room for the delete square. In a custom row of 300 x 60 the name starts at 110 and is
    // 186 - 32 = 154 wide, ending at 264, 4 pixels before the square.
    if (mIsCustom)
        width -= juce::jmin(width, juce::jmin(getHeight(), 36) - 4);
    return {4 + thumb.getWidth() + gap, 4, width, thumb.getHeight()};
}

void BackgroundRow::mouseMove(const juce::MouseEvent& e)
{
    const bool wasHovered = mHovered;
    const bool wasDeleteHovered = mDeleteHovered;
    mHovered = true;
    const auto square = deleteSquare();
    mDeleteHovered = mIsCustom && square.contains(e.getPosition());
    // Moves arrive continuously, so the row repaints only when a hover state changes.
    if (!wasHovered || wasDeleteHovered != mDeleteHovered)
        repaint();
}

void BackgroundRow::mouseExit(const juce::MouseEvent&)
{
    mHovered = false;
    mDeleteHovered = false;
    repaint();
}

void BackgroundRow::mouseUp(const juce::MouseEvent& e)
{
    // A release is delivered to the component that was pressed even when the pointer has left it,
    // hence the bounds check.
    if (e.mouseWasDraggedSinceMouseDown() || !getLocalBounds().contains(e.getPosition()))
        return;
    if (mIsCustom && deleteSquare().contains(e.getPosition()))
    {
        if (onDelete)
            onDelete();
        // Returns even without a delete handler, so a click on the square never selects the row.
        return;
    }
    if (onSelect)
        onSelect();
}

void BackgroundRow::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const juce::Colour accent(settingsAccentColour);
    if (mSelected)
    {
        // The cast picks the overload that takes alpha as 0 to 255; 0x2e is about 18 percent.
        g.setColour(accent.withAlpha(static_cast<juce::uint8>(0x2e)));
        g.fillRect(bounds);
        g.setColour(accent);
        g.drawRect(bounds, 1.5f);
    }
    else if (mHovered)
    {
        g.setColour(juce::Colour(settingsSurfaceColour));
        g.fillRect(bounds);
    }

    const auto thumb = thumbnailBox();
    if (mThumbnail.isValid())
        g.drawImage(mThumbnail, thumb.toFloat(), juce::RectanglePlacement::stretchToFit);
    else
    {
        g.setColour(juce::Colour(settingsBackgroundColour));
        g.fillRect(thumb);
    }

    g.setColour(juce::Colour(settingsTextColour));
    g.setFont(settingsFont(15.0f));
    g.drawText(mEntryName, nameBox(), juce::Justification::centredLeft, true);

    if (!mIsCustom)
        return;
    const auto square = deleteSquare().toFloat();
    const auto s = square.getWidth();
    // The cross is inset by 0.32 of the side: for a side of 28, d is 8.96 and each stroke spans
    // 10.08. Its thickness does not drop below 2 pixels.
    const auto d = 0.32f * s;
    const auto e = juce::jmax(s - 2.0f * d, 0.0f);
    const auto left = square.getX();
    const auto top = square.getY();
    const auto thickness = juce::jmax(0.09f * s, 2.0f);
    g.setColour(juce::Colour(mDeleteHovered ? settingsTextColour : settingsDimTextColour));
    g.drawLine(left + d, top + d, left + d + e, top + d + e, thickness);
    g.drawLine(left + d, top + d + e, left + d + e, top + d, thickness);
}

HelpTarget BackgroundRow::helpTargetAt(juce::Point<int> point) const
{
    if (mIsCustom && deleteSquare().contains(point))
        return {mDeleteHelpId, deleteSquare()};
    return {};
}
} // namespace ovra::ui
