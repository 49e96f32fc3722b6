// The heads of the drum grid's rows: the pad rows' tiles with their trigger lights, names,
// instrument badges, mute and solo lamps and buttons, and the piano roll's keys and lane tints.
#include "ui/drumgrid/DrumGridRowsPainter.h"

#include "ui/drumgrid/DrumGridHeaderControls.h"
#include "ui/drumgrid/DrumGridPalette.h"
#include "ui/kit/MachineAssets.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::drumgrid
{
namespace
{
namespace pal = palette;

// Null stands both for assets that are not loaded and for an invalid image, so a caller needs one
// test to choose its drawn fallback.
const juce::Image* rowImage(MachineImage slot)
{
    if (!MachineAssets::isLoaded())
        return nullptr;
    const auto& image = MachineAssets::image(slot);
    return image.isValid() ? &image : nullptr;
}

// The smaller of the two ratios keeps the image's proportions and fits it inside the area: a 40 by
// 20 image in a 20 by 20 area is scaled by 0.5 and covers 20 by 10, centred. The rectangle covered
// is returned so that more can be drawn on top of it in the right place.
juce::Rectangle<float> drawFittedImageButton(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                                             bool down)
{
    // Guards the divisions below. The area itself is returned, so the caller still has a rectangle
    // to work with.
    if (image.getWidth() <= 0 || image.getHeight() <= 0 || area.isEmpty())
        return area.toFloat();
    const float scale = std::min(static_cast<float>(area.getWidth()) / image.getWidth(),
                                 static_cast<float>(area.getHeight()) / image.getHeight());
    auto r = juce::Rectangle<float>(image.getWidth() * scale, image.getHeight() * scale)
                 .withCentre(area.toFloat().getCentre());
    // Shrunk before it is drawn, so the dark veil and the returned rectangle both match the
    // pressed size.
    if (down)
        r = r.withSizeKeepingCentre(r.getWidth() * 0.92f, r.getHeight() * 0.92f);
    {
        // Limits the resampling quality to this one image.
        juce::Graphics::ScopedSaveState state(g);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImage(image, r);
    }
    if (down)
    {
        g.setColour(juce::Colour(0x50000000));
        g.fillRoundedRectangle(r, 2.0f);
    }
    return r;
}

void drawLedPair(juce::Graphics& g, juce::Rectangle<int> area, bool lit)
{
    // The unlit lamp is the base and the lit one goes over it. Without the unlit image nothing is
    // drawn, even for a lit lamp; without the lit image the lamp stays dark.
    const auto* off = rowImage(MachineImage::ledoff_png);
    if (area.isEmpty() || off == nullptr)
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.drawImageWithin(*off, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                      juce::RectanglePlacement::centred);
    if (lit)
        if (const auto* on = rowImage(MachineImage::solomuteled_png))
            g.drawImageWithin(*on, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              juce::RectanglePlacement::centred);
}

const juce::Image* padIconImage(MachineAssets::PadIcon icon)
{
    if (!MachineAssets::isLoaded())
        return nullptr;
    const auto& image = MachineAssets::padIcon(icon);
    return image.isValid() ? &image : nullptr;
}

bool isBlackKey(int pitchClass)
{
    // With 0 as C these are the five sharps. The argument must already be reduced to 0 to 11,
    // since a larger number would count as white.
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}
// A piano key's face: the white key, the black one over its left part when the key is black.
void paintPianoKeyFace(juce::Graphics& g, juce::Rectangle<int> key, int blackW, bool black)
{
    const int keyX = key.getX();
    const int top = key.getY();
    const int keyW = key.getWidth();
    const int h = key.getHeight();
    const auto* whiteImage = rowImage(MachineImage::pianokeywhite_png);
    const auto* blackImage = rowImage(MachineImage::pianokeyblack_png);
    // The images are used only as a pair, so one missing image does not mix pictured and drawn
    // keys.
    if (whiteImage != nullptr && blackImage != nullptr)
    {
        g.drawImage(*whiteImage, juce::Rectangle<float>(static_cast<float>(keyX), static_cast<float>(top),
                                                        static_cast<float>(keyW), static_cast<float>(h)));
        if (black)
            g.drawImage(*blackImage, juce::Rectangle<float>(static_cast<float>(keyX), static_cast<float>(top),
                                                            static_cast<float>(blackW), static_cast<float>(h)));
        return;
    }
    // The half pixel inset centres the one pixel outline on whole pixels, which keeps it sharp.
    // The limits stop a very small key from getting a negative size.
    const juce::Rectangle<float> whiteKey(keyX + 0.5f, top + 0.5f, static_cast<float>(std::max(keyW - 1, 0)),
                                          static_cast<float>(std::max(h - 1, 0)));
    g.setColour(juce::Colour(0xfff2eee4));
    g.fillRoundedRectangle(whiteKey, 2.5f);
    g.setColour(juce::Colour(0xff8a8a8a));
    g.drawRoundedRectangle(whiteKey, 2.5f, 1.0f);
    if (black)
    {
        g.setColour(juce::Colour(0xff1a1a1a));
        g.fillRoundedRectangle(keyX + 0.5f, top + 1.0f, static_cast<float>(std::max(blackW - 1, 0)),
                               static_cast<float>(std::max(h - 2, 0)), 2.5f);
    }
}

// The pitch class a piano roll lane's key shows (0 = C), given the pad's pitch in semitones.
int pianoKeyPitchClass(const RowsScene& scene, int lane, int padPitch)
{
    // Lane 48 is class 0 and the pitch rises as the lane number falls, so lane 47 is 1. Lane 49
    // gives -1, as a C++ remainder keeps its sign, and adding 12 before the second remainder makes
    // it 11.
    if (!scene.instrument)
        return ((48 - lane) % 12 + 12) % 12;
    // Limited to the MIDI note range before the remainder, which therefore cannot be negative.
    // Root note 60, lane 45 and pad pitch 2 give note 61, class 1.
    return std::clamp(scene.rootNote + 48 - lane - padPitch, 0, 127) % 12;
}

void paintPianoKeys(juce::Graphics& g, const RowsScene& scene, const RowsScene::Row& key)
{
    // Painted from back to front: lane tints, key face, tints on the key, label, then the veil of
    // an unplayable key. The tints are translucent, so changing the order changes the look.
    const int lane = key.row;
    const auto row = key.bounds;
    const auto& grid = scene.gridArea;
    const auto& header = scene.headerArea;
    const int top = row.getY();
    const int h = row.getHeight();
    const int p = scene.padPitch;
    // The lane that stands for the pad's own pitch: pitch 3 gives lane 45, whose label is +3. A
    // pitch beyond either end marks the first or last lane instead.
    const int root = std::clamp(48 - p, 0, laneCount - 1);
    const auto laneArea = juce::Rectangle<int>(grid.getX(), top, grid.getWidth(), h);
    if (lane == root)
    {
        g.setColour(pal::withAlphaByte(pal::lcd, 0x2e));
        g.fillRect(laneArea);
    }
    const bool playable = key.playable;
    if (!playable)
    {
        // The cast picks the withAlpha overload that takes a byte from 0 to 255; the other one
        // takes a float from 0 to 1.
        g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x4c)));
        g.fillRect(laneArea);
    }
    const bool black = isBlackKey(pianoKeyPitchClass(scene, lane, p));

    const int c = scene.sliderColumnWidth;
    const int keyX = header.getX() + c;
    const int diff = header.getWidth() - c;
    // A header no wider than the slider column still gets a key one pixel wide.
    const int keyW = diff < 2 ? 1 : diff;
    const int blackW = std::max(0, static_cast<int>(std::nearbyint(0.62 * keyW)));
    // The same rectangle as the drawn key in paintPianoKeyFace, so the tints below line up with
    // its outline.
    const juce::Rectangle<float> whiteKey(keyX + 0.5f, top + 0.5f, static_cast<float>(std::max(keyW - 1, 0)),
                                          static_cast<float>(std::max(h - 1, 0)));
    paintPianoKeyFace(g, {keyX, top, keyW, h}, blackW, black);
    if (lane == root)
    {
        g.setColour(pal::withAlphaByte(pal::lcd, 0x73));
        g.fillRoundedRectangle(whiteKey, 2.5f);
    }
    if (key.held)
    {
        g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x2e)));
        g.fillRoundedRectangle(whiteKey, 2.5f);
    }
    if (key.selected)
    {
        const juce::Rectangle<int> face(keyX, top, keyW, h);
        g.setColour(pal::withAlphaByte(pal::lcd, 0x59));
        g.fillRect(face);
        g.setColour(pal::colour(pal::lcd));
        g.drawRect(face.toFloat(), 2.0f);
    }
    // Semitones from lane 48: lane 45 reads +3 and lane 50 reads -2. Only the plus has to be
    // added, since the number brings its own minus.
    const int offset = 48 - lane;
    const juce::String label = offset > 0 ? "+" + juce::String(offset) : juce::String(offset);
    // On a black key the label keeps to the white part. A key 50 wide has a black part of 31,
    // which leaves 19, or 7 for the text after a margin of 6 on each side.
    const int labelWidth = black ? std::max(keyW - blackW, 0) : keyW;
    g.setColour(juce::Colour(0xff333333));
    g.setFont(pal::editorFont(std::clamp(0.45f * h, 10.0f, 15.0f)));
    g.drawText(label, keyX + 6 + (black ? blackW : 0), top, std::max(labelWidth, 12) - 12, std::max(h, 0),
               juce::Justification::centredRight, true);
    // Comes last so that it dims the label and the selection frame too.
    if (!playable)
    {
        g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x73)));
        g.fillRoundedRectangle(whiteKey, 2.5f);
    }
}

// A pad row's tile (face, lane colour, trigger light, label, instrument badge).
void paintPadTile(juce::Graphics& g, const RowsScene::Row& row, juce::Colour colour)
{
    const auto tile = row.tile;
    const int pad = row.pad;
    const bool selected = row.selected;
    // Undoes the transform, colour and font on return, so the buttons painted after the tile are
    // not scaled with it.
    juce::Graphics::ScopedSaveState state(g);
    const bool held = row.held;
    // Scaled about the tile's centre, so a held tile 100 wide draws in by one pixel on each side.
    if (held)
        g.addTransform(juce::AffineTransform::scale(0.98f, 0.98f, tile.toFloat().getCentreX(),
                                                    tile.toFloat().getCentreY()));
    if (const auto* face = rowImage(MachineImage::pad_jpg))
        g.drawImage(*face, tile.toFloat());
    else
    {
        g.setColour(pal::colour(pal::panel).brighter(0.1f));
        g.fillRoundedRectangle(tile.toFloat(), 3.0f);
    }
    if (selected)
    {
        g.setColour(pal::withAlphaByte(pal::lcd, 0x47));
        g.fillRoundedRectangle(tile.toFloat(), 3.0f);
    }
    // The lane's stripe goes on after the selection tint, which would otherwise change its colour.
    g.setColour(colour);
    g.fillRect(tile.getX(), tile.getY(), 4, tile.getHeight());
    // The trigger light: the pad's tile glows in its lane colour for a moment after each hit.
    if (row.lit)
    {
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x8c)));
        g.fillRoundedRectangle(tile.toFloat(), 3.0f);
        g.setColour(colour);
        g.drawRoundedRectangle(tile.toFloat().reduced(1.0f), 3.0f, 2.0f);
    }
    // The pad's label on a line of its own, its name below it.
    juce::String label = padLabelText(pad);
    if (row.name.isNotEmpty())
        label << "\n" << row.name;
    g.setColour(juce::Colour(0xffdedede));
    g.setFont(pal::editorFont(padLabelFontHeight(tile)));
    // Three lines leave two for a long name under the pad's label. Text that still does not fit is
    // squeezed to no less than 85 percent of its width.
    g.drawFittedText(label, tile.getX() + 6, tile.getY() + 3, std::max(tile.getWidth() - 10, 0),
                     std::max(tile.getHeight() - 6, 0), juce::Justification::centred, 3, 0.85f);
    if (row.instrument)
    {
        // The badge's size, corners and font all follow from this one height. A tile 60 high gives
        // 9.6, and so a badge about 25 wide; the limits of 8 and 14 take over on very low or tall
        // tiles.
        const float k = std::clamp(0.16f * tile.getHeight(), 8.0f, 14.0f);
        const juce::Rectangle<float> badge(tile.getX() + 5.0f, tile.getY() + 3.0f, 2.6f * k, k);
        g.setColour(juce::Colour(0xd92796dd));
        g.fillRoundedRectangle(badge, 0.3f * k);
        g.setColour(juce::Colour(0xff101010));
        g.setFont(pal::editorFont(0.82f * k));
        g.drawFittedText("INST", badge.toNearestInt(), juce::Justification::centred, 1);
    }
    // Drawn last, so a held tile's label and badge darken along with its face.
    if (held)
    {
        g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x40)));
        g.fillRoundedRectangle(tile.getX() + 2.0f, tile.getY() + 2.0f, std::max(tile.getWidth() - 4.0f, 0.0f),
                               std::max(tile.getHeight() - 4.0f, 0.0f), 4.0f);
    }
}

// A pad row's mute, solo and clear buttons with their lamps.
void paintRowButtons(juce::Graphics& g, const RowsScene::Row& row, RowButtonSize size)
{
    const auto bounds = row.bounds;
    const auto mute = row.mute;
    const auto solo = row.solo;
    const auto clear = row.clear;
    if (const auto* image = padIconImage(MachineAssets::PadIcon::Mute))
        drawFittedImageButton(g, *image, mute, row.mutePressed);
    else
    {
        g.setColour(pal::colour(pal::clearFallback));
        g.fillRoundedRectangle(mute.toFloat(), 3.0f);
        g.setColour(juce::Colours::white);
        g.setFont(pal::editorMonoFont(12.0f));
        g.drawText("M", mute, juce::Justification::centred, false);
    }
    if (const auto* image = padIconImage(MachineAssets::PadIcon::Solo))
        drawFittedImageButton(g, *image, solo, row.soloPressed);
    else
    {
        g.setColour(pal::colour(pal::buttonFace));
        g.fillRoundedRectangle(solo.toFloat(), 3.0f);
        g.setColour(pal::colour(pal::ink));
        g.setFont(pal::editorMonoFont(12.0f));
        g.drawText("S", solo, juce::Justification::centred, false);
    }
    if (size.lamp > 0)
    {
        // One pixel below the buttons. With mute at y 10, a side of 20 and a lamp of 6, the lamps
        // run from 31 to 37, and both are left out if the row ends before 37.
        const int lampTop = mute.getY() + size.side + 1;
        if (lampTop + size.lamp <= bounds.getBottom())
        {
            const auto lampUnder = [&](juce::Rectangle<int> button)
            {
                // Centred under the button: x 100, side 20 and lamp 6 put it at 107. Both lamps
                // take their top from mute, which works because rowHeaderPlaces gives mute and
                // solo the same y.
                return juce::Rectangle<int>(button.getX() + size.side / 2 - size.lamp / 2, lampTop, size.lamp,
                                            size.lamp);
            };
            drawLedPair(g, lampUnder(mute), row.muted);
            drawLedPair(g, lampUnder(solo), row.soloed);
        }
    }
    // The clear button reuses the red button face.
    if (const auto* image = rowImage(MachineImage::buttonrednew_png))
    {
        // The cross goes into the rectangle really covered, so it shrinks together with a pressed
        // button.
        const auto r = drawFittedImageButton(g, *image, clear, row.clearPressed);
        g.setColour(juce::Colours::white);
        drawCross(g, r.getSmallestIntegerContainer().toFloat());
    }
    else
    {
        g.setColour(pal::colour(pal::clearFallback));
        g.fillRoundedRectangle(clear.toFloat(), 3.0f);
        g.setColour(juce::Colours::white);
        drawCross(g, clear.toFloat());
    }
}

void paintPadRow(juce::Graphics& g, const RowsScene& scene, const RowsScene::Row& row)
{
    // A negative pad marks a row without one, as RowLayout::padOf reports it, so padLabelText is
    // reached only with a number of 0 or more.
    if (row.pad < 0)
        return;
    const auto bounds = row.bounds;
    const auto& grid = scene.gridArea;
    const int top = bounds.getY();
    const int h = bounds.getHeight();
    const auto colour = pal::laneColour(row.row);
    // The same x at which rowHeaderPlaces starts the tile. From here the row's ground runs to the
    // grid's left edge, and the width is negative when the header leaves no room.
    const int s = scene.headerArea.getX() + scene.sliderColumnWidth + 4;
    const int cw = grid.getX() - s;
    // The row's ground is plain: the mixer-strip art once drawn here put a fader slot between
    // the solo and clear buttons that read as part of them.
    if (MachineAssets::isLoaded() && s < grid.getX() && h > 0)
    {
        g.setColour(pal::colour(pal::rowGround));
        g.fillRect(s, top, cw, h);
    }
    const bool selected = row.selected;
    // A selected row is tinted only up to its buttons, which keep their dark ground.
    if (selected)
    {
        const auto mute = row.mute;
        // An empty mute rectangle means a row without buttons, which is tinted all the way to the
        // grid. Otherwise the tint ends 3 pixels before mute.
        const int tintRight = mute.isEmpty() ? s + cw : std::min(s + cw, mute.getX() - 3);
        g.setColour(pal::withAlphaByte(pal::lcd, 0x47));
        g.fillRect(s, top, std::max(0, tintRight - s), h);
    }
    // Images take the current colour's opacity: the tint's must not fade the tile and buttons.
    g.setOpacity(1.0f);
    if (!row.tile.isEmpty())
        paintPadTile(g, row, colour);
    // rowHeaderPlaces asks the same function, so a height that gets no button places there gets no
    // buttons painted here.
    if (const auto size = rowButtonSize(h))
        paintRowButtons(g, row, *size);
    // The frame follows the tile and buttons so that neither covers it. It is inset by one pixel
    // at top and bottom: a row 20 high gets a frame 18 high.
    if (selected)
    {
        g.setColour(pal::colour(pal::lcd));
        g.drawRect(juce::Rectangle<float>(static_cast<float>(s), top + 1.0f, static_cast<float>(std::max(cw, 0)),
                                          h < 3 ? 0.0f : static_cast<float>(h - 2)),
                   2.0f);
    }
}
} // namespace

void paintRows(juce::Graphics& g, const RowsScene& scene)
{
    // The scene brings each row's rectangles and states ready made, so nothing is laid out here.
    // Dividers wait until every row is painted, because a later row's ground could cover one drawn
    // earlier.
    for (const auto& row : scene.rows)
    {
        if (scene.pianoRoll)
            paintPianoKeys(g, scene, row);
        else
            paintPadRow(g, scene, row);
    }
    if (scene.pianoRoll)
        return;
    const auto& grid = scene.gridArea;
    const int s = scene.headerArea.getX() + scene.sliderColumnWidth + 4;
    if (s < grid.getX())
    {
        g.setColour(juce::Colour(MachineAssets::isLoaded() ? 0xff5a5a5au : 0xff212121u));
        for (const int y : scene.dividers)
        {
            juce::Path bar;
            // Only the two left corners are rounded; the right end stays square where it meets the
            // grid.
            bar.addRoundedRectangle(static_cast<float>(s), static_cast<float>(y), static_cast<float>(grid.getX() - s),
                                    2.0f, 1.5f, 1.5f, true, false, true, false);
            g.fillPath(bar);
        }
    }
    g.setColour(juce::Colour(0xff212121));
    // Fills the two pixels just left of the rows' ground, over the grid's full height, whether or
    // not any divider was drawn.
    g.fillRect(s - 2, grid.getY(), 2, grid.getHeight());
}
} // namespace ovra::ui::drumgrid
