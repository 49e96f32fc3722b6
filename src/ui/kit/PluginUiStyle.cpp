/*
 * Supplies the plug-in lists with brightened colours, badge styles, fonts and small shapes. The
 * functions work from their arguments and the palette constants and keep no state between calls.
 * fillArrowTriangle is the one that draws, and it leaves its colour set on the context.
 */
#include "ui/kit/PluginUiStyle.h"

namespace ovra::ui
{
namespace pluginui
{
juce::Colour brightened(juce::Colour colour, float amount)
{
    auto channel = [amount](juce::uint8 c)
    { return (juce::uint8)(255 - (int)((255 - c) / (1.0f + amount))); };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()), channel(colour.getBlue()),
                        colour.getAlpha());
}

juce::Colour badgeColour(const juce::String& formatName)
{
    if (formatName == "VST3")
        return badgeVst3;
    if (formatName == "AudioUnit" || formatName == "AU")
        return badgeAudioUnit;
    return badgeOther;
}

juce::String badgeLabel(const juce::String& formatName)
{
    return formatName == "AudioUnit" ? juce::String("AU") : formatName;
}

juce::Path starPath(juce::Point<float> centre, float innerRadius, float outerRadius)
{
    juce::Path star;
    star.addStar(centre, 5, innerRadius, outerRadius, 0.0f);
    return star;
}
} // namespace pluginui

juce::Font uiFont(float height)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

juce::Font uiBoldFont(float height)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold);
}

void fillArrowTriangle(juce::Graphics& g, int direction, juce::Colour colour, juce::Rectangle<float> area,
                       float inset)
{
    // An inset of 0.25 on a 20 x 10 area takes 5 off the left and right and 2.5 off the top and
    // bottom, leaving 10 x 5.
    const auto r = area.reduced(area.getWidth() * inset, area.getHeight() * inset);
    juce::Path triangle;
    switch (direction)
    {
        case 0:
            triangle.addTriangle(r.getBottomLeft(), r.getBottomRight(), {r.getCentreX(), r.getY()});
            break;
        case 1:
            triangle.addTriangle(r.getTopLeft(), r.getTopRight(), {r.getCentreX(), r.getBottom()});
            break;
        case 2:
            triangle.addTriangle(r.getTopRight(), r.getBottomRight(), {r.getX(), r.getCentreY()});
            break;
        default:
            triangle.addTriangle(r.getTopLeft(), r.getBottomLeft(), {r.getRight(), r.getCentreY()});
            break;
    }
    g.setColour(colour);
    g.fillPath(triangle);
}

} // namespace ovra::ui
