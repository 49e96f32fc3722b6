// The status bubble and the confirmations over the waveform editor's canvas.
#include "ui/waveform/WaveformOverlayPainter.h"

#include "model/PadNumbering.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachineImages.h"
#include "ui/kit/WaveformPalette.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::waveform
{
namespace wp = ovra::ui::waveformPalette;
} // namespace ovra::ui::waveform

namespace ovra::ui::waveform
{
namespace
{
juce::Colour overlayPanel()
{
    return juce::Colour(0xff333333);
}
const juce::Colour overlayAccent{0xff2796dd};
const juce::Colour overlayText{0xffcccccc};
// The title stands on the header band's art, which is dark here: light ink.
const juce::Colour overlayTitle{0xffcccccc};
const juce::Colour yesColour{0xff27ae60};
const juce::Colour noColour{0xffc0392b};
} // namespace

// Bank 0 gives A and bank 1 gives B. An index outside the banks gives a question mark, so a wrong
// number never turns into some other character.
juce::String WaveformOverlayPainter::bankLetter(int bank)
{
    return bank >= 0 && bank < numBanks
               ? juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank))
               : "?";
}

// Words the question for paintConfirmation to show. A delete uses only the pad; an export uses the
// count and the bank. For bank 1, one chop gives "Export 1 chop to Bank B?" and "Overwrites pad
// B1.", while six chops give "pads B1-B6".
juce::String WaveformOverlayPainter::confirmationMessage(bool isDelete, int pad, int chops, int bank)
{
    if (isDelete)
        return "Delete pad " + padDisplayName(pad) + "?\nClears its sample, settings and effects.";
    const auto letter = bankLetter(bank);
    juce::String text = "Export " + juce::String(chops) + (chops == 1 ? " chop" : " chops") + " to Bank " +
                        letter + "?\nOverwrites ";
    text << (chops == 1 ? "pad " + letter + "1" : "pads " + letter + "1-" + letter + juce::String(chops))
         << ".";
    return text;
}

// The bubble goes first, so that an open confirmation dims and covers it.
void WaveformOverlayPainter::paint(juce::Graphics& g, const Scene& scene)
{
    paintStatusBubble(g, scene);
    if (scene.confirmationOpen)
        paintConfirmation(g, scene);
}

void WaveformOverlayPainter::paintStatusBubble(juce::Graphics& g, const Scene& scene)
{
    if (scene.status.isEmpty())
        return;
    const auto canvas = scene.canvas.toFloat();
    const auto centre = canvas.getCentre();
    // The upper limit of the width below is itself held at 280 or more, because std::clamp needs
    // its low bound not to exceed its high one; a canvas narrower than 296 would break that.
    const auto font = MachineAssets::regularFont(18.0f);
    // At least 280 wide, and as wide as its text needs within the canvas: a long status is read
    // whole, on two lines when one does not fit.
    const float width = std::clamp(std::ceil(font.getStringWidthFloat(scene.status)) + 32.0f, 280.0f,
                                   std::max(280.0f, canvas.getWidth() - 16.0f));
    // True only when the canvas limited the width, as the text's width was rounded up before. Text
    // 400 wide in a canvas of 300 asks for 432, gets 284 and takes two lines; text 100 wide asks
    // for 132, is raised to 280 and takes one.
    const bool twoLines = font.getStringWidthFloat(scene.status) + 32.0f > width;
    const float height = twoLines ? 62.0f : 40.0f;
    const juce::Rectangle<float> bubble(centre.x - width / 2.0f, centre.y - height / 2.0f, width, height);
    g.setColour(wp::brightenedBy(overlayPanel(), 0.12f).withAlpha(static_cast<juce::uint8>(235)));
    g.fillRoundedRectangle(bubble, 6.0f);
    g.setColour(overlayAccent);
    g.drawRoundedRectangle(bubble, 6.0f, 1.0f);
    g.setColour(overlayText);
    g.setFont(font);
    // The last argument is the smallest horizontal scale allowed: 1.0 keeps the letters at full
    // width, so a long status wraps instead of being squeezed.
    g.drawFittedText(scene.status, bubble.reduced(12.0f, 4.0f).toNearestInt(), juce::Justification::centred,
                     twoLines ? 2 : 1, 1.0f);
}

void WaveformOverlayPainter::paintConfirmation(juce::Graphics& g, const Scene& scene)
{
    const auto canvas = scene.canvas;
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(140)));
    g.fillRect(canvas);

    // The panel has a fixed size of 440 by 240 around the canvas centre, and the title and message
    // are placed from the same point: 416 wide from c.x - 208 leaves 12 on each side.
    const juce::Point<int> c(canvas.getX() + canvas.getWidth() / 2, canvas.getY() + canvas.getHeight() / 2);
    const juce::Rectangle<int> panel(c.x - 220, c.y - 120, 440, 240);
    const auto panelF = panel.toFloat();
    g.setColour(wp::brightenedBy(overlayPanel(), 0.1f));
    g.fillRoundedRectangle(panelF, 8.0f);

    if (const auto& band = MachineAssets::image(MachineImage::headerfooterbg_png); band.isValid())
    {
        juce::Path top;
        // Only the top corners are rounded, with the panel's own radius of 8. Used as a clip, the
        // path keeps the square corners of the tiled band from showing outside the panel.
        top.addRoundedRectangle(panelF.getX(), panelF.getY(), 440.0f, 42.0f, 8.0f, 8.0f, true, true, false,
                                false);
        // Restores the clip at the end of this block; without it the outline, texts and buttons
        // that follow would be cut to the top 42.
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(top);
        g.setTiledImageFill(band, 0, 0, 1.0f);
        g.fillRect(panel.withHeight(42));
    }
    // Drawn after the band, so that the band does not paint over the outline.
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(panelF, 8.0f, 1.5f);

    g.setColour(overlayTitle);
    g.setFont(MachineAssets::regularFont(24.6f).boldened());
    // The title's box ends at c.y - 78, which is also where the band ends (c.y - 120 + 42) and the
    // message begins.
    g.drawText(scene.isDelete ? "Delete Pad" : "Export Chops to Bank",
               juce::Rectangle<int>(c.x - 208, c.y - 108, 416, 30), juce::Justification::centred, true);

    g.setColour(overlayText);
    g.setFont(MachineAssets::regularFont(16.0f));
    // An export's message gets 28 less height, ending at c.y + 40 instead of c.y + 68, as that
    // question also has the same-channel row to show.
    g.drawFittedText(scene.message,
                     juce::Rectangle<int>(c.x - 208, c.y - 78, 416, scene.isDelete ? 146 : 118),
                     juce::Justification::centred, 4);

    paintSameChannelBox(g, scene);

    drawConfirmButton(g, scene.yes, "YES", scene.yesHovered, yesColour);
    drawConfirmButton(g, scene.no, "NO", scene.noHovered, noColour);
    // NO, the answer Return gives, is framed as the default.
    if (!scene.no.isEmpty())
    {
        g.setColour(juce::Colours::white);
        g.drawRoundedRectangle(scene.no.toFloat().expanded(3.0f), 6.0f, 2.0f);
    }
}

// Draws the tick box and its label inside one rectangle given by the scene. A delete, or an empty
// rectangle, draws nothing.
void WaveformOverlayPainter::paintSameChannelBox(juce::Graphics& g, const Scene& scene)
{
    if (scene.isDelete || scene.sameChannelBox.isEmpty())
        return;
    const auto box = scene.sameChannelBox;
    // The box takes at most 20 of the row's width, and less when the row is narrower. It is inset
    // by 1 on each side and its height follows the row, so a row 20 high gives a square of 18 by
    // 18; the limits at 0 stop tiny rows from giving negative sizes.
    const int side = std::min(box.getWidth(), 20);
    const bool hovered = scene.sameChannelHovered;
    const auto boxColour = hovered ? wp::brightenedBy(overlayAccent, 0.25f) : overlayAccent;
    const juce::Rectangle<float> square(
        static_cast<float>(box.getX() + 1), static_cast<float>(box.getY() + 1),
        static_cast<float>(std::max(side - 2, 0)), static_cast<float>(std::max(box.getHeight() - 2, 0)));
    g.setColour(scene.sameChannel ? boxColour : wp::brightenedBy(overlayPanel(), 0.2f));
    g.fillRect(square);
    g.setColour(boxColour);
    g.drawRect(square, 1.5f);
    if (scene.sameChannel)
    {
        // The tick keeps 26 percent clear on each side: a square of 18 has d = 4.68 and leaves
        // 8.64 inside. The stroke starts at the left just below the middle, dips to the bottom at
        // 40 percent of the width and rises to the top right corner.
        const float d = 0.26f * square.getWidth();
        const auto inner = juce::Rectangle<float>(square.getX() + d, square.getY() + d,
                                                  std::max(square.getWidth() - 2.0f * d, 0.0f),
                                                  std::max(square.getHeight() - 2.0f * d, 0.0f));
        juce::Path tick;
        tick.startNewSubPath(inner.getX(), inner.getY() + 0.55f * inner.getHeight());
        tick.lineTo(inner.getX() + 0.4f * inner.getWidth(), inner.getBottom());
        tick.lineTo(inner.getRight(), inner.getY());
        g.setColour(juce::Colours::white);
        g.strokePath(tick,
                     juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    // The gap gives way before the label's width could go negative: a row 24 wide leaves a gap of
    // 4 and no room for text, and from 28 on the gap is the full 8.
    const int gap = std::min(box.getWidth() - side, 8);
    g.setColour(overlayText);
    g.setFont(MachineAssets::regularFont(16.0f));
    g.drawText("Chops on same channel", box.getX() + side + gap, box.getY(),
               std::max(box.getWidth() - side - gap, 0), box.getHeight(), juce::Justification::centredLeft,
               false);
}

// Draws one button as fill, outline and label, or nothing for an empty area. A transparent colour
// selects the neutral look, the panel's grey with an accent outline; any other colour is used for
// the fill and, brightened, for the outline. Hovering changes only the fill.
void WaveformOverlayPainter::drawConfirmButton(juce::Graphics& g, juce::Rectangle<int> area,
                                               const juce::String& text, bool hovered, juce::Colour colour)
{
    if (area.isEmpty())
        return;
    juce::Colour fill;
    juce::Colour outline;
    juce::Colour label;
    if (colour.getAlpha() != 0)
    {
        fill = hovered ? wp::brightenedBy(colour, 0.12f) : colour;
        outline = wp::brightenedBy(colour, 0.2f);
        label = juce::Colours::white;
    }
    else
    {
        fill = wp::brightenedBy(overlayPanel(), hovered ? 0.18f : 0.08f);
        outline = overlayAccent;
        label = overlayText;
    }
    const auto r = area.toFloat();
    g.setColour(fill);
    g.fillRoundedRectangle(r, 4.0f);
    g.setColour(outline);
    g.drawRoundedRectangle(r, 4.0f, 1.0f);
    if (text.isEmpty())
        return;
    const auto font = MachineAssets::regularFont(15.0f);
    g.setColour(label);
    g.setFont(font);
    // Centring counts the room below the baseline, which capitals such as YES and NO leave empty,
    // so they would look too high. Half the descent moves them down: a descent of 4 gives 2.
    g.drawText(text, area.translated(0, juce::roundToInt(font.getDescent() * 0.5f)),
               juce::Justification::centred, false);
}
} // namespace ovra::ui::waveform
