/*
 * Draws assign badges and works out where their text breaks. Wrapping and painting share one font
 * and the same 12 pixel allowance at the sides, so the rows measured are the rows drawn; change
 * both together. Nothing is cached between calls: painting fills the shape, wraps the text afresh
 * and stacks the rows about the centre. Separate helpers ask for repaints around a control and
 * give a controller its mouse query.
 */
#include "ui/kit/AssignBadge.h"

#include "controls/assign/MidiAssignController.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
constexpr float badgeRowHeight = 14.0f;

juce::Font badgeFont()
{
    return juce::Font(12.0f, juce::Font::plain);
}
} // namespace

juce::StringArray wrapAssignBadgeText(const juce::String& text, float areaWidth)
{
    const auto font = badgeFont();
    // Six pixels stay free on each side and the limit keeps 4 more in reserve: an area 60 wide
    // gives a text width of 48 and wraps at 44. The floors keep both positive in tiny areas.
    const float textWidth = std::max(4.0f, areaWidth - 12.0f);
    const float limit = std::max(4.0f, textWidth - 4.0f);
    const auto fits = [&](const juce::String& s) { return font.getStringWidthFloat(s) <= limit; };

    juce::StringArray lines;
    juce::String line;
    for (const auto& word : juce::StringArray::fromTokens(text, " ", ""))
    {
        if (word.isEmpty())
            continue;
        const auto candidate = line.isEmpty() ? word : line + " " + word;
        if (fits(candidate))
        {
            line = candidate;
            continue;
        }
        if (line.isNotEmpty())
            lines.add(line);
        line = {};
        if (fits(word))
        {
            line = word;
            continue;
        }
        // A word wider than a row is broken between characters.
        juce::String piece;
        for (int i = 0; i < word.length(); ++i)
        {
            const auto next = piece + word.substring(i, i + 1);
            // The first character of a piece is taken even when it is wider than the limit, so no
            // row comes out empty and a very narrow area gets one character a row.
            if (piece.isNotEmpty() && !fits(next))
            {
                lines.add(piece);
                piece = word.substring(i, i + 1);
            }
            else
                piece = next;
        }
        // The tail stays open, so the next word may still join its row.
        line = piece;
    }
    if (line.isNotEmpty())
        lines.add(line);
    return lines;
}

void paintAssignBadge(juce::Graphics& g, const juce::String& text, int state, int shape, juce::Rectangle<float> area)
{
    const juce::Colour fill(state == 1 ? 0x992E7D46u : state == 2 ? 0x99CC7A1Eu : 0x998A2F2Fu);
    g.setColour(fill);
    if (shape == 1)
        g.fillEllipse(area);
    else
        g.fillRoundedRectangle(area, 4.0f);
    if (text.isEmpty() || text == "unbound" || text == "no target yet")
        return;

    const auto lines = wrapAssignBadgeText(text, area.getWidth());
    const float textWidth = std::max(4.0f, area.getWidth() - 12.0f);
    g.setColour(juce::Colour(0xFFFFFFFFu));
    g.setFont(badgeFont());
    const int x = juce::roundToInt(area.getX() + 6.0f);
    const int width = juce::roundToInt(textWidth);
    // Seven is half of badgeRowHeight: three rows about a centre of 50 start at 29 and end at 71.
    int y = juce::roundToInt(area.getCentreY() - 7.0f * static_cast<float>(lines.size()));
    for (const auto& line : lines)
    {
        g.drawText(line, x, y, width, static_cast<int>(badgeRowHeight), juce::Justification::centred, false);
        y += static_cast<int>(badgeRowHeight);
    }
}

void repaintAssignBadge(juce::Component& control)
{
    control.repaint();
    if (auto* parent = control.getParentComponent())
    {
        const auto band = juce::Rectangle<int>(0, 0, control.getWidth(), control.getHeight() + 64)
                              .transformedBy(control.getTransform())
                              .translated(control.getX(), control.getY())
                              .getIntersection(parent->getLocalBounds());
        if (!band.isEmpty())
            parent->repaint(band);
    }
}

void installAssignMouseQuery(MidiAssignController& controller)
{
    // A query already installed stays, so repeated calls change nothing.
    if (controller.hasPlatformMouseQuery())
        return;
    controller.setPlatformMouseQuery(
        []
        {
            if (juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
                return true;
            for (const auto& source : juce::Desktop::getInstance().getMouseSources())
                if (source.isDragging())
                    return true;
            return false;
        });
}
} // namespace ovra::ui
