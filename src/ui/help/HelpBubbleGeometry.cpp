/*
 * Works out where a help bubble goes, how big it is and how it is painted. A caller measures the
 * text with a size function, hands the size to placeBubble and passes the resulting geometry to
 * drawBubbleShape, which paints the shape the text then goes on. Measuring and painting share
 * fonts, line layout and padding (14 px at the sides, 11 px at top and bottom), so a change to one
 * has to be matched in the other.
 */
#include "ui/help/HelpBubbleGeometry.h"

#include "framework/KestrowFonts.h"
#include "framework/KestrowLookAndFeel.h"
#include "framework/KestrowPalette.h"
#include "ui/kit/MachineAssets.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::help
{
namespace
{
constexpr int edgeMargin = 6;
constexpr int anchorGap = 9;
constexpr int arrowHalfWidth = 8;
const juce::Colour bubbleShadow{0x59000000};

// Tests just the edge the bubble grows towards. placeBubble has checked the size before and clamps
// the other axis afterwards.
bool sideFits(BubbleSide side, juce::Rectangle<int> usable, juce::Point<int> position, int width, int height)
{
    switch (side)
    {
        case BubbleSide::above:
            return position.y >= usable.getY();
        case BubbleSide::below:
            return position.y + height <= usable.getBottom();
        case BubbleSide::left:
            return position.x >= usable.getX();
        case BubbleSide::right:
            return position.x + width <= usable.getRight();
    }
    return false;
}

// Top-left corner before any clamping. An anchor at x 100, 40 wide, with a bubble 340 wide gives
// 100 + 20 - 170 = -50, which placeBubble then pulls back inside.
juce::Point<int> candidate(BubbleSide side, juce::Rectangle<int> anchor, int width, int height)
{
    const int centredX = anchor.getX() + anchor.getWidth() / 2 - width / 2;
    const int centredY = anchor.getY() + anchor.getHeight() / 2 - height / 2;
    switch (side)
    {
        case BubbleSide::above:
            return {centredX, anchor.getY() - height - anchorGap};
        case BubbleSide::below:
            return {centredX, anchor.getBottom() + anchorGap};
        case BubbleSide::left:
            return {anchor.getX() - width - anchorGap, centredY};
        case BubbleSide::right:
            return {anchor.getRight() + anchorGap, centredY};
    }
    return {};
}

bool isVertical(BubbleSide side)
{
    return side == BubbleSide::above || side == BubbleSide::below;
}

// A quarter circle from the current point around a centre, as straight segments every 0.05
// radians, ending exactly on its end point.
void addCorner(juce::Path& path, juce::Point<float> centre, float radius, float fromAngle,
               juce::Point<float> end)
{
    for (float a = 0.05f; a < juce::MathConstants<float>::halfPi; a += 0.05f)
    {
        const float angle = fromAngle + a;
        path.lineTo(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    // The steps stop at about 1.55 radians, short of the quarter turn at 1.571, so the end point
    // is joined explicitly.
    path.lineTo(end);
}

juce::Font machineFontOr(bool bold, float height)
{
    if (MachineAssets::isLoaded())
        return bold ? MachineAssets::boldFont(height) : MachineAssets::regularFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height,
                      bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace

BubbleGeometry placeBubble(juce::Rectangle<int> area, juce::Rectangle<int> anchor, int width, int height,
                           BubbleSide preferred)
{
    // Aims at the part of the anchor that can be seen. An anchor wholly outside the area keeps its
    // own rectangle, since the intersection is empty.
    if (const auto visible = anchor.getIntersection(area); !visible.isEmpty())
        anchor = visible;
    const juce::Rectangle<int> usable(area.getX() + edgeMargin, area.getY() + edgeMargin,
                                      std::max(0, area.getWidth() - 2 * edgeMargin),
                                      std::max(0, area.getHeight() - 2 * edgeMargin));

    const BubbleSide aboveOrder[] = {BubbleSide::above, BubbleSide::below, BubbleSide::right,
                                     BubbleSide::left};
    const BubbleSide leftOrder[] = {BubbleSide::left, BubbleSide::right, BubbleSide::above,
                                    BubbleSide::below};
    // Left has an order of its own; below and right share the order of above, so a preference for
    // right still tries above first.
    const auto& order = preferred == BubbleSide::left ? leftOrder : aboveOrder;

    BubbleGeometry geometry;
    bool placed = false;
    // This check also keeps the limits of the jlimit calls below in order: with a bubble wider
    // than the box, right minus width would fall under left.
    if (width <= usable.getWidth() && height <= usable.getHeight())
        for (auto side : order)
        {
            auto position = candidate(side, anchor, width, height);
            if (!sideFits(side, usable, position, width, height))
                continue;
            if (isVertical(side))
                position.x = juce::jlimit(usable.getX(), usable.getRight() - width, position.x);
            else
                position.y = juce::jlimit(usable.getY(), usable.getBottom() - height, position.y);
            geometry.side = side;
            geometry.bounds = {position.x, position.y, width, height};
            geometry.arrowShown = true;
            placed = true;
            break;
        }
    if (!placed)
    {
        // The outer std::max decides when the bubble is too big, because the upper limit then lies
        // below the lower one, which jlimit does not accept.
        auto position = candidate(preferred, anchor, width, height);
        // Larger than the box: its top-left corner.
        position.x = std::max(usable.getX(), std::min(usable.getRight() - width, position.x));
        position.y = std::max(usable.getY(), std::min(usable.getBottom() - height, position.y));
        geometry.side = preferred;
        geometry.bounds = {position.x, position.y, width, height};
        geometry.arrowShown = false;
    }

    const auto& b = geometry.bounds;
    if (isVertical(geometry.side))
    {
        // The tip touches the anchor's edge and follows its centre, but stays 14 px inside the
        // bubble's ends: with a bubble from 6 to 346 and an anchor centred on 10, it lands on 20.
        // Under 28 px the limits would cross, so the middle is used.
        const int tipY = geometry.side == BubbleSide::above ? anchor.getY() : anchor.getBottom();
        const int tipX = width < 28 ? b.getX() + width / 2
                                    : juce::jlimit(b.getX() + 14, b.getRight() - 14, anchor.getCentreX());
        geometry.arrowTip = {tipX, tipY};
    }
    else
    {
        const int tipX = geometry.side == BubbleSide::left ? anchor.getX() : anchor.getRight();
        const int tipY = height < 28 ? b.getY() + height / 2
                                     : juce::jlimit(b.getY() + 14, b.getBottom() - 14, anchor.getCentreY());
        geometry.arrowTip = {tipX, tipY};
    }
    return geometry;
}

void drawBubbleShape(juce::Graphics& g, const BubbleGeometry& geometry)
{
    const auto bounds = geometry.bounds.toFloat();
    const float x = bounds.getX();
    const float y = bounds.getY();
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();
    // Half the shorter side caps the radius, so opposite corners cannot overlap: a bubble 10 px
    // high gets 5 instead of 8.
    const float r = std::min({8.0f, w / 2.0f, h / 2.0f});
    const auto tip = geometry.arrowTip.toFloat();
    const float notch = static_cast<float>(arrowHalfWidth);
    const auto side = geometry.side;
    const bool arrow = geometry.arrowShown;

    // Keeps the base of the notch off the rounded corners. On an edge from 6 to 346 with radius 8
    // the base centre stays within 22 to 330, so a tip at 20 gives a slightly slanted arrow. On an
    // edge shorter than 32 px the upper limit is raised to the lower one.
    auto notchCentre = [r, notch](float tipAlong, float edgeStart, float edgeEnd)
    {
        const float low = edgeStart + r + notch;
        const float high = std::max(low, edgeEnd - r - notch);
        return juce::jlimit(low, high, tipAlong);
    };

    juce::Path path;
    // The outline runs clockwise from the end of the top-left corner. Each notch must follow that
    // direction, which is why the bottom and left edges visit c + notch before c - notch; swapped,
    // the outline would cross itself.
    path.startNewSubPath(x + r, y);
    // Top edge, left to right: the notch of a bubble below its anchor.
    if (arrow && side == BubbleSide::below)
    {
        const float c = notchCentre(tip.x, x, x + w);
        path.lineTo(c - notch, y);
        path.lineTo(tip);
        path.lineTo(c + notch, y);
    }
    path.lineTo(x + w - r, y);
    if (r > 0.0f)
        addCorner(path, {x + w - r, y + r}, r, -juce::MathConstants<float>::halfPi, {x + w, y + r});
    // Right edge, top to bottom: a bubble left of its anchor.
    if (arrow && side == BubbleSide::left)
    {
        const float c = notchCentre(tip.y, y, y + h);
        path.lineTo(x + w, c - notch);
        path.lineTo(tip);
        path.lineTo(x + w, c + notch);
    }
    path.lineTo(x + w, y + h - r);
    if (r > 0.0f)
        addCorner(path, {x + w - r, y + h - r}, r, 0.0f, {x + w - r, y + h});
    // Bottom edge, right to left: a bubble above its anchor.
    if (arrow && side == BubbleSide::above)
    {
        const float c = notchCentre(tip.x, x, x + w);
        path.lineTo(c + notch, y + h);
        path.lineTo(tip);
        path.lineTo(c - notch, y + h);
    }
    path.lineTo(x + r, y + h);
    if (r > 0.0f)
        addCorner(path, {x + r, y + h - r}, r, juce::MathConstants<float>::halfPi, {x, y + h - r});
    // Left edge, bottom to top: a bubble right of its anchor.
    if (arrow && side == BubbleSide::right)
    {
        const float c = notchCentre(tip.y, y, y + h);
        path.lineTo(x, c + notch);
        path.lineTo(tip);
        path.lineTo(x, c - notch);
    }
    path.lineTo(x, y + r);
    if (r > 0.0f)
        addCorner(path, {x + r, y + r}, r, juce::MathConstants<float>::pi, {x + r, y});
    path.closeSubPath();

    g.setColour(bubbleShadow);
    g.fillPath(path, juce::AffineTransform::translation(0.0f, 2.0f));
    g.setColour(qoru::ui::palette::panel);
    g.fillPath(path);
    g.setColour(qoru::ui::palette::accent);
    g.strokePath(path, juce::PathStrokeType(1.2f));
}

juce::String splitFirstSentence(const juce::String& text)
{
    const int length = text.length();
    // Stops two characters early so that a break has text after it; a full stop at the very end
    // splits nothing.
    for (int i = 0; i < length - 2; ++i)
    {
        const auto c = text[i];
        if (text[i + 1] != ' ')
            continue;
        bool split = c == ':';
        if (c == '.')
        {
            // Walks back to the start of the word before the full stop. An opening bracket ends
            // the walk too, so "(e.g. pads)" yields "e.g" and is recognised.
            int start = i;
            while (start > 0 && text[start - 1] != ' ' && text[start - 1] != '(')
                --start;
            const auto word = text.substring(start, i).toLowerCase();
            // One-letter words do not end a sentence either: "Pad A. Hold it" stays whole, while
            // "Sets the tempo. Tap twice" breaks after "tempo.".
            split = word.length() >= 2 && !word.containsOnly("0123456789") && word != "e.g" &&
                    word != "i.e" && word != "vs" && word != "etc" && word != "approx";
        }
        if (split)
            return text.substring(0, i + 1) + "\n" + text.substring(i + 2);
    }
    return text;
}

juce::Font titleFont()
{
    return machineFontOr(true, 18.0f);
}

juce::Font bodyFont()
{
    return machineFontOr(false, 16.0f);
}

juce::Font gotItFont()
{
    return machineFontOr(true, 16.0f);
}

juce::TextLayout makeBodyLayout(const juce::String& text, int width)
{
    juce::AttributedString attributed;
    attributed.append(text, bodyFont(), qoru::ui::palette::text);
    attributed.setLineSpacing(4.0f);
    attributed.setJustification(juce::Justification::topLeft);
    attributed.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(attributed, static_cast<float>(std::max(0, width)), 10000000.0f);
    return layout;
}

juce::Point<int> helpBubbleSize(const juce::String& text, int overlayWidth)
{
    // At most 340 px, and 12 px less than a narrower overlay, which matches the 6 px margins
    // placeBubble keeps. Of the 340, 28 are padding, leaving the 312 the text is measured at. The
    // 27 in the height are 22 of padding and the 5 px gap under the title.
    const int width = std::min(overlayWidth, 352) - 12;
    const int height =
        static_cast<int>(std::ceil(titleFont().getHeight())) +
        static_cast<int>(std::ceil(makeBodyLayout(splitFirstSentence(text), 312).getHeight())) + 27;
    return {width, height};
}

juce::Point<int> introBubbleSize(const juce::String& introText, int overlayWidth)
{
    const int width = std::min(overlayWidth, 352) - 12;
    // The 69 are the 27 of a help bubble plus 42 for the bottom row: the button takes 32 and 10
    // are left above it.
    const int height = static_cast<int>(std::ceil(titleFont().getHeight())) +
                       static_cast<int>(std::ceil(makeBodyLayout(introText, 312).getHeight())) + 69;
    return {width, height};
}

void paintBubbleContent(juce::Graphics& g, const BubbleGeometry& geometry, const juce::String& title,
                        const juce::String& text)
{
    const auto& b = geometry.bounds;
    const int innerWidth = std::max(0, b.getWidth() - 28);
    const int innerHeight = std::max(0, b.getHeight() - 22);
    const int titleHeight = std::min(innerHeight, static_cast<int>(std::ceil(titleFont().getHeight())));
    g.setColour(juce::Colours::white);
    g.setFont(titleFont());
    g.drawText(title, b.getX() + 14, b.getY() + 11, innerWidth, titleHeight, juce::Justification::centredLeft,
               true);
    // Shrinks with the room left, so the body height cannot go negative: 20 px inside with an 18
    // px title gives a gap of 2 and a body of 0.
    const int gap = std::min(innerHeight - titleHeight, 5);
    makeBodyLayout(splitFirstSentence(text), innerWidth)
        .draw(g, juce::Rectangle<float>(
                     static_cast<float>(b.getX() + 14), static_cast<float>(b.getY() + 11 + titleHeight + gap),
                     static_cast<float>(innerWidth), static_cast<float>(innerHeight - titleHeight - gap)));
}
} // namespace ovra::ui::help
