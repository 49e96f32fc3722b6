/*
 * Paints the frame and the toolbar controls of the song views. The font, image and icon getters
 * ask MachineAssets at each call, and the painters choose a plainer look when an image comes back
 * invalid or the assets are not loaded. drawFrame fills the whole background, so it has to run
 * before anything else a view paints, and it ends by calling drawCross and drawViewSwitch. The
 * button painters start from drawButtonFace and put their icon, text, arrow or cross on top. Areas
 * are in the coordinates of the view being painted.
 */
#include "ui/song/SongViewKit.h"

#include "ui/kit/LampGlow.h"
#include "ui/kit/PluginUiStyle.h"

#include <algorithm>

namespace ovra::ui::songkit
{
namespace
{
juce::Font fallbackFont(float height)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

// Lays a grey with alpha 0x8c, 140 of 255 or about 55 percent, over what is already there, so it
// has to come after the drawing it is meant to dim.
void drawVeil(juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour(juce::Colour(colours::veil));
    g.fillRect(area);
}
} // namespace

juce::Font boldFont(float height)
{
    return MachineAssets::isLoaded() ? MachineAssets::boldFont(height) : fallbackFont(height);
}

juce::Font regularFont(float height)
{
    return MachineAssets::isLoaded() ? MachineAssets::regularFont(height) : fallbackFont(height);
}

juce::Font monoFont(float height)
{
    return MachineAssets::isLoaded() ? MachineAssets::monoFont(height) : fallbackFont(height);
}

// The loaded check comes before the slot is asked for; callers test the result with isValid() to
// choose their plain look.
juce::Image machineImage(MachineImage slot)
{
    return MachineAssets::isLoaded() ? MachineAssets::image(slot) : juce::Image();
}

juce::Image waveIcon(MachineAssets::WaveIcon icon)
{
    return MachineAssets::isLoaded() ? MachineAssets::waveIcon(icon) : juce::Image();
}

// The false leaves child components out: while the mouse is over a child of the component, the
// answer is false even inside the area.
bool isHovered(const juce::Component& component, juce::Rectangle<int> area)
{
    return component.isMouseOver(false) && area.contains(component.getMouseXYRelative());
}

// Asks every mouse source of the desktop rather than the main mouse alone, so a finger on a touch
// screen counts too.
bool isPressed(const juce::Component& component, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return false;
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        // The component has to be the very one under the source; a press on one of its children
        // does not count. Which button is down makes no difference.
        if (source.getComponentUnderMouse() != &component || !source.getCurrentModifiers().isAnyMouseButtonDown())
            continue;
        // The screen position is brought into the component's coordinates and rounded. A local x
        // of 99.6 becomes 100 and misses an area reaching from 0 to 100, as the right and bottom
        // edges are exclusive.
        const auto local = component.getLocalPoint(nullptr, source.getScreenPosition()).roundToInt();
        if (area.contains(local))
            return true;
    }
    return false;
}

int closeCornerInset(const juce::Component& component)
{
    static const juce::Identifier property("ovraCloseCornerInset");
    // The walk starts at the component itself, so its own property wins over an ancestor's. A
    // stored 0 also ends the search.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (const auto* value = c->getProperties().getVarPointer(property))
            return static_cast<int>(*value);
    return 0;
}

// Places the parts from right to left, starting at the help button's left edge, so longer labels
// push the switch further left.
ViewSwitchAreas layoutViewSwitch(int helpX, int top, int height)
{
    const auto font = regularFont(16.0f);
    // Measured with the same 16-pixel regular font drawViewSwitch sets, and rounded up so the
    // label is not cut. A change of font or wording has to be made in both places.
    const int timelineWidth = static_cast<int>(std::ceil(font.getStringWidthFloat("Timeline")));
    const int trackerWidth = static_cast<int>(std::ceil(font.getStringWidthFloat("Tracker")));
    const int y = top + (height - 42) / 2;
    ViewSwitchAreas areas;
    // With helpX 1000, a tracker label 50 wide and a timeline label 60 wide, the tracker label
    // spans 940 to 990, the switch 882 to 928 and the timeline label 810 to 870. That leaves gaps
    // of 10, 12 and 12.
    areas.switchArea = {helpX - trackerWidth - 68, y, 46, 42};
    areas.timelineLabel = {helpX - trackerWidth - timelineWidth - 80, y, timelineWidth, 42};
    areas.trackerLabel = {helpX - trackerWidth - 10, y, trackerWidth, 42};
    return areas;
}

void drawFrame(juce::Graphics& g, const juce::Component& view, const juce::String& title,
               juce::Rectangle<int> closeArea, bool closeHovered, const ViewSwitchAreas& viewSwitch, int active)
{
    const auto texture = machineImage(MachineImage::bgtexture_png);
    if (texture.isValid())
    {
        g.setTiledImageFill(texture, 0, 0, 1.0f);
        g.fillAll();
    }
    else
    {
        g.fillAll(juce::Colour(colours::background));
    }
    const auto band = machineImage(MachineImage::headerfooterbg_png);
    if (band.isValid())
    {
        // The saved state ends with this block and gives the old clip back; otherwise all that a
        // view paints afterwards would be confined to the top 46 pixels.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, 0, view.getWidth(), 46);
        g.setTiledImageFill(band, 0, 0, 1.0f);
        g.fillRect(0, 0, view.getWidth(), 46);
    }

    // The title: each word's first letter bold, the rest regular, one line centred in the band.
    const auto bold = boldFont(27.0f);
    const auto regular = regularFont(27.0f);
    // Centres the height of the bold font in the 46-pixel band. With an ascent of 20 and a descent
    // of 6 the baseline is (46 - 26) / 2 + 20 = 30, and the regular pieces share it.
    const float baseline = (46.0f - (bold.getAscent() + bold.getDescent())) / 2.0f + bold.getAscent();
    juce::GlyphArrangement line;
    // Repeated, leading or trailing spaces give empty tokens. They are dropped first, so the test
    // for the last word below holds and one space separates the words.
    const auto words = juce::StringArray::fromTokens(title, " ", "");
    juce::StringArray pieces;
    for (const auto& word : words)
        if (word.isNotEmpty())
            pieces.add(word);
    for (int i = 0; i < pieces.size(); ++i)
    {
        const auto& word = pieces[i];
        // The x where the next piece starts: 16 for the first, then the right edge of the glyphs
        // so far. The true counts white space, without which the space closing a piece would be
        // lost.
        const auto right = [&line]
        { return line.getNumGlyphs() > 0 ? line.getBoundingBox(0, -1, true).getRight() : 16.0f; };
        line.addLineOfText(bold, word.substring(0, 1), right(), baseline);
        // "Song List" is laid out as bold "S", regular "ong ", bold "L", regular "ist". The space
        // belongs to the regular piece, and a last word of one letter has no rest to add.
        const auto rest = word.substring(1) + (i + 1 < pieces.size() ? " " : "");
        if (rest.isNotEmpty())
            line.addLineOfText(regular, rest, right(), baseline);
    }
    g.setColour(juce::Colour(colours::frameInk));
    line.draw(g);

    drawCross(g, closeArea.toFloat(), closeHovered ? juce::Colours::white : juce::Colour(colours::frameInk));
    drawViewSwitch(g, viewSwitch, active, juce::Colour(colours::frameInk));
}

// The inset comes from the width and serves both directions. A 40 by 40 area gives an inset of
// 12.8, arms spanning 14.4 and a thickness of 3.6; below a width of about 22 the thickness stays
// at 2. In an area too flat for the inset, such as 40 by 20, the vertical span is held at 0
// instead of turning negative.
void drawCross(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const float w = area.getWidth();
    const float d = 0.32f * w;
    const float thickness = std::max(0.09f * w, 2.0f);
    const float spanX = std::max(0.0f, w - 2.0f * d);
    const float spanY = std::max(0.0f, area.getHeight() - 2.0f * d);
    const float x = area.getX() + d;
    const float y = area.getY() + d;
    g.setColour(colour);
    g.drawLine(x, y, x + spanX, y + spanY, thickness);
    g.drawLine(x, y + spanY, x + spanX, y, thickness);
}

void drawButtonFace(juce::Graphics& g, juce::Rectangle<int> area, bool pressed)
{
    // A missing pressed picture falls back to the normal one, and the flat fill is used when that
    // is missing too. The flat fill does not show the pressed state.
    auto face = pressed ? machineImage(MachineImage::buttonpressednew_png) : juce::Image();
    if (!face.isValid())
        face = machineImage(MachineImage::buttonnew_png);
    if (face.isValid())
    {
        g.drawImage(face, area.toFloat());
        return;
    }
    g.setColour(juce::Colour(colours::buttonFace));
    g.fillRect(area);
}

// Hovering is shown with the pressed face; there is no separate hover picture.
void drawIconButton(juce::Graphics& g, juce::Rectangle<int> area, const juce::Image& icon, bool enabled,
                    bool hovered)
{
    drawButtonFace(g, area, hovered);
    if (icon.isValid())
    {
        // The margin is taken from the width for all four sides: a button 46 wide gets 10 and
        // leaves 26 for the icon. The clamps keep a very flat area from giving a negative size.
        const int m = juce::roundToInt(0.22f * static_cast<float>(area.getWidth()));
        const auto inner = juce::Rectangle<int>(area.getX() + m, area.getY() + m, std::max(0, area.getWidth() - 2 * m),
                                                std::max(0, area.getHeight() - 2 * m));
        // Images are drawn with the opacity of the current fill, so it is set to full before the
        // icon.
        g.setOpacity(1.0f);
        g.drawImageWithin(icon, inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(),
                          juce::RectanglePlacement::centred);
    }
    if (!enabled)
        drawVeil(g, area);
}

void drawTextButton(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool enabled,
                    bool hovered)
{
    drawButtonFace(g, area, hovered);
    g.setColour(juce::Colour(colours::dark));
    g.setFont(regularFont(16.0f));
    // The last argument ends a text that is too long with an ellipsis.
    g.drawText(text, area, juce::Justification::centred, true);
    if (!enabled)
        drawVeil(g, area);
}

void drawValueBox(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool enabled)
{
    g.setColour(juce::Colour(colours::valueFace));
    g.fillRect(area);
    g.setColour(juce::Colours::black);
    g.drawRect(area, 1);
    g.setColour(juce::Colour(colours::valueText));
    // A text wider than the box is narrowed to fit rather than cut.
    const auto font = monoFont(12.0f);
    const int room = std::max(0, area.getWidth() - 4);
    // Text that fits with 5 pixels free at each side gets that inset, wider text gets 2. In a box
    // 60 wide, a text of 50 is laid out in 50 pixels and one of 54 in 56. The 0.7 below lets wider
    // text shrink to 70 percent, enough for about 80.
    const int inset = font.getStringWidthFloat(text) <= static_cast<float>(area.getWidth() - 10) ? 5 : 2;
    g.setFont(font);
    g.drawFittedText(text,
                     juce::Rectangle<int>(area.getX() + inset, area.getY(), inset == 5 ? std::max(0, area.getWidth() - 10) : room,
                                          std::max(0, area.getHeight())),
                     juce::Justification::centred, 1, 0.7f);
    if (!enabled)
        drawVeil(g, area);
}

void drawStepperArrows(juce::Graphics& g, const juce::Component& view, juce::Rectangle<int> previous,
                       juce::Rectangle<int> next, bool enabled)
{
    // The numbers are the arrow directions of drawArrowButton: 2 left, 3 right.
    const std::pair<juce::Rectangle<int>, int> arrows[] = {{previous, 2}, {next, 3}};
    for (const auto& [area, direction] : arrows)
    {
        // The pressed look is read from the live mouse, so the view passed in must be the
        // component whose coordinates the areas use. A disabled arrow shows it too, under the
        // veil.
        drawButtonFace(g, area, isPressed(view, area));
        ui::fillArrowTriangle(g, direction, juce::Colour(colours::dark), area.toFloat(), 0.3f);
        if (!enabled)
            drawVeil(g, area);
    }
}

void drawTrackerIcon(juce::Graphics& g, juce::Rectangle<int> area)
{
    // A table of step rows with the step number column, drawn on the 96-pixel grid of the
    // switch images and in their light grey.
    const float side = static_cast<float>(std::min(area.getWidth(), area.getHeight()));
    if (side <= 0.0f)
        return;
    const float unit = side / 96.0f;
    // Puts the middle of the grid, 48 by 48, on the centre of the area. In a 46 by 42 area the
    // unit is 42 / 96 = 0.4375 and the origin is (2, 0), so the outer frame starts at (7.25,
    // 8.75).
    const auto origin = area.toFloat().getCentre() - juce::Point<float>(48.0f * unit, 48.0f * unit);
    const auto box = [&](float x, float y, float w, float h)
    { return juce::Rectangle<float>(origin.x + x * unit, origin.y + y * unit, w * unit, h * unit); };
    g.setColour(juce::Colour(0xffe8e8e8));
    g.drawRoundedRectangle(box(12.0f, 20.0f, 72.0f, 58.0f), 3.0f * unit, 3.0f * unit);
    g.fillRect(box(12.0f, 33.0f, 72.0f, 3.0f));
    for (int row = 0; row < 3; ++row)
    {
        // The rows start at 43, 54 and 65 on the grid; their bars are 40, 28 and 40 wide, the
        // middle one shorter.
        const float y = 43.0f + 11.0f * static_cast<float>(row);
        g.fillRect(box(19.0f, y, 10.0f, 5.0f));
        g.fillRect(box(37.0f, y, 40.0f - 12.0f * static_cast<float>(row % 2), 5.0f));
    }
    g.fillRect(box(32.0f, 36.0f, 2.0f, 40.0f));
}

void drawViewSwitch(juce::Graphics& g, const ViewSwitchAreas& areas, int active, juce::Colour textColour)
{
    const auto& s = areas.switchArea;
    // The tracker mode draws its own icon, any other value takes the drum switch image. Without
    // the assets neither appears and the labels stand alone.
    if (active == 1)
    {
        if (MachineAssets::isLoaded())
            drawTrackerIcon(g, s);
    }
    else if (const auto image = waveIcon(MachineAssets::WaveIcon::SwitchDrum); image.isValid())
    {
        g.setOpacity(1.0f);
        g.drawImageWithin(image, s.getX(), s.getY(), s.getWidth(), s.getHeight(), juce::RectanglePlacement::centred);
    }
    g.setColour(textColour);
    g.setFont(regularFont(16.0f));
    // Label and lamp are stacked around the middle of the switch. With the switch at y 2 and 42
    // high, the text takes 10 to 26 and the lamp starts at 27.
    const int y0 = s.getY() + s.getHeight() / 2 - 13;
    g.drawText("Timeline", juce::Rectangle<int>(areas.timelineLabel.getX(), y0, areas.timelineLabel.getWidth(), 16),
               juce::Justification::centredRight, false);
    g.drawText("Tracker", juce::Rectangle<int>(areas.trackerLabel.getX(), y0, areas.trackerLabel.getWidth(), 16),
               juce::Justification::centredLeft, false);
    if (!MachineAssets::isLoaded())
        return;
    const int lampY = s.getY() + s.getHeight() / 2 + 4;
    const auto& tl = areas.timelineLabel;
    const auto& tr = areas.trackerLabel;
    // Each lamp is 10 pixels square and centred under its label. An active value other than 0 or 1
    // passes false to both.
    ui::drawLampGlow(g, active == 0,
                     juce::Rectangle<int>(tl.getX() + tl.getWidth() / 2 - 5, lampY, 10, 10).toFloat());
    ui::drawLampGlow(g, active == 1,
                     juce::Rectangle<int>(tr.getX() + tr.getWidth() / 2 - 5, lampY, 10, 10).toFloat());
}

void drawInsertButton(juce::Graphics& g, juce::Rectangle<int> area, bool hovered)
{
    // Without the assets the icon would be empty and the button blank, so a plus sign takes its
    // place.
    if (!MachineAssets::isLoaded())
        return drawTextButton(g, area, "+", true, hovered);
    drawIconButton(g, area, waveIcon(MachineAssets::WaveIcon::Add), true, hovered);
}

void drawDeleteButton(juce::Graphics& g, juce::Rectangle<int> area, bool enabled, bool hovered)
{
    drawTextButton(g, area, {}, enabled, hovered);
    // Drawn after the veil of a disabled button, so the cross is not dimmed by it; its own colour
    // carries the state.
    drawCross(g, area.toFloat(), juce::Colour(enabled ? colours::deleteOn : colours::deleteOff));
}

void drawArrowButton(juce::Graphics& g, juce::Rectangle<int> area, int direction, bool hovered)
{
    drawButtonFace(g, area, hovered);
    ui::fillArrowTriangle(g, direction, juce::Colour(colours::dark), area.toFloat(), 0.3f);
}

void drawTransportIcon(juce::Graphics& g, juce::Rectangle<int> area, bool playing, float opacity)
{
    const auto icon = waveIcon(playing ? MachineAssets::WaveIcon::Stop : MachineAssets::WaveIcon::Play);
    if (!icon.isValid() || icon.getWidth() <= 0 || icon.getHeight() <= 0 || area.isEmpty())
        return;
    // The area's width sets the margin for both directions: 46 by 42 gives a margin of 14 and an
    // icon 18 by 14. The icon is stretched to that size, not kept in proportion.
    const int m = juce::roundToInt(0.3f * static_cast<float>(area.getWidth()));
    const int w = std::max(0, area.getWidth() - 2 * m);
    const int h = std::max(0, area.getHeight() - 2 * m);
    if (w <= 0 || h <= 0)
        return;
    // The mask is clipped to its own square first: unclipped, the alpha clip spans the view.
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area.getX() + m, area.getY() + m, w, h);
    g.setColour(juce::Colours::white.withAlpha(opacity));
    // The final true uses the icon's alpha as a mask for the current colour, so the icon's own
    // colours do not show.
    g.drawImage(icon, area.getX() + m, area.getY() + m, w, h, 0, 0, icon.getWidth(), icon.getHeight(), true);
}

// Pads but never cuts: 7 gives "07" and 123 stays "123". A minus sign counts as a character, so -5
// stays "-5".
juce::String twoDigits(int number)
{
    return juce::String(number).paddedLeft('0', 2);
}

// Only positive values get a sign added: 3 gives "+3", 0 gives "0" and -3 gives "-3".
juce::String signedText(int value)
{
    return value > 0 ? "+" + juce::String(value) : juce::String(value);
}

juce::String mixText(bool set, const juce::String& label, const juce::String& unset)
{
    if (!set)
        return unset;
    // A step whose mix is no longer stored plays the live desk: it says so rather than name a mix.
    return label.isEmpty() ? juce::String("Missing") : label;
}
} // namespace ovra::ui::songkit
