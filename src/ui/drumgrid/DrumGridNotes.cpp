// The drum grid's rows (piano keys and lane tints, or pad tiles with mute, solo and clear), its
// notes with their shading, in-note waveforms, gate markers and selection, and the piano roll's
// velocity strip.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "ui/drumgrid/DrumGridHeaderControls.h"
#include "ui/drumgrid/DrumGridPalette.h"
#include "ui/kit/MachineAssets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ovra::ui
{
namespace
{
namespace pal = drumgrid::palette;

const juce::Image* rowImage(MachineImage slot)
{
    if (!MachineAssets::isLoaded())
        return nullptr;
    const auto& image = MachineAssets::image(slot);
    return image.isValid() ? &image : nullptr;
}

uint8_t alphaByte(double f)
{
    if (f <= 0.0)
        return 0;
    if (f >= 1.0)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(255.0 * f));
}

juce::Colour scaledRgb(juce::Colour c, double factor, uint8_t alpha)
{
    const auto channel = [factor](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * factor, 0.0, 255.0)); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), alpha);
}

juce::Rectangle<float> drawFittedImageButton(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                                             bool down)
{
    if (image.getWidth() <= 0 || image.getHeight() <= 0 || area.isEmpty())
        return area.toFloat();
    const float scale = std::min(static_cast<float>(area.getWidth()) / image.getWidth(),
                                 static_cast<float>(area.getHeight()) / image.getHeight());
    auto r = juce::Rectangle<float>(image.getWidth() * scale, image.getHeight() * scale)
                 .withCentre(area.toFloat().getCentre());
    if (down)
        r = r.withSizeKeepingCentre(r.getWidth() * 0.92f, r.getHeight() * 0.92f);
    {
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
    if (whiteImage != nullptr && blackImage != nullptr)
    {
        g.drawImage(*whiteImage, juce::Rectangle<float>(static_cast<float>(keyX), static_cast<float>(top),
                                                        static_cast<float>(keyW), static_cast<float>(h)));
        if (black)
            g.drawImage(*blackImage, juce::Rectangle<float>(static_cast<float>(keyX), static_cast<float>(top),
                                                            static_cast<float>(blackW), static_cast<float>(h)));
        return;
    }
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
} // namespace

//==============================================================================
void DrumGridEditorComponent::paintRows(juce::Graphics& g)
{
    const int first = std::max(0, rowAtOffset(mRowScroll));
    for (int row = first; row < rowCount(); ++row)
    {
        const auto bounds = rowBounds(row);
        if (bounds.getY() >= mGridArea.getBottom())
            break;
        if (bounds.getBottom() <= mGridArea.getY() || bounds.getHeight() <= 0)
            continue;
        if (mView == ViewMode::PianoRoll)
            paintPianoKeys(g, row, bounds);
        else
            paintPadRow(g, row, bounds);
    }
    if (mView != ViewMode::Grid)
        return;
    const int s = mRowHeaderArea.getX() + sliderColumnWidth() + 4;
    if (s < mGridArea.getX())
    {
        g.setColour(juce::Colour(MachineAssets::isLoaded() ? 0xff5a5a5au : 0xff212121u));
        for (int j = first; j <= rowCount(); ++j)
        {
            const int y = mGridArea.getY() + rowTop(j) - mRowScroll - 1;
            if (y >= mGridArea.getBottom())
                break;
            if (y + 2 > mGridArea.getY())
            {
                juce::Path bar;
                bar.addRoundedRectangle(static_cast<float>(s), static_cast<float>(y),
                                        static_cast<float>(mGridArea.getX() - s), 2.0f, 1.5f, 1.5f, true, false, true,
                                        false);
                g.fillPath(bar);
            }
        }
    }
    g.setColour(juce::Colour(0xff212121));
    g.fillRect(s - 2, mGridArea.getY(), 2, mGridArea.getHeight());
}

int DrumGridEditorComponent::pianoKeyPitchClass(int lane, int padPitch) const
{
    if (!pianoRollPadHasInstrument())
        return ((48 - lane) % 12 + 12) % 12;
    const int rootNote = mPadManager != nullptr
                             ? std::clamp(static_cast<int>(mPadManager->padParameters(pianoRollPad())
                                                               .getTree()
                                                               .getChildWithName(ids::padInstrument)
                                                               .getProperty(ids::rootNote, 60)),
                                          0, 127)
                             : 60;
    return std::clamp(rootNote + 48 - lane - padPitch, 0, 127) % 12;
}

void DrumGridEditorComponent::paintPianoKeys(juce::Graphics& g, int lane, juce::Rectangle<int> row)
{
    const int top = row.getY();
    const int h = row.getHeight();
    const double pitch = pianoRollPadPitch();
    const int p = static_cast<int>(std::round(pitch));
    const int root = std::clamp(48 - p, 0, drumgrid::laneCount - 1);
    const auto laneArea = juce::Rectangle<int>(mGridArea.getX(), top, mGridArea.getWidth(), h);
    if (lane == root)
    {
        g.setColour(pal::withAlphaByte(pal::lcd, 0x2e));
        g.fillRect(laneArea);
    }
    const bool playable = isLanePlayable(lane);
    if (!playable)
    {
        g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x4c)));
        g.fillRect(laneArea);
    }
    const bool black = isBlackKey(pianoKeyPitchClass(lane, p));

    const int c = sliderColumnWidth();
    const int keyX = mRowHeaderArea.getX() + c;
    const int diff = mRowHeaderArea.getWidth() - c;
    const int keyW = diff < 2 ? 1 : diff;
    const int blackW = std::max(0, static_cast<int>(std::nearbyint(0.62 * keyW)));
    const juce::Rectangle<float> whiteKey(keyX + 0.5f, top + 0.5f, static_cast<float>(std::max(keyW - 1, 0)),
                                          static_cast<float>(std::max(h - 1, 0)));
    paintPianoKeyFace(g, {keyX, top, keyW, h}, blackW, black);
    if (lane == root)
    {
        g.setColour(pal::withAlphaByte(pal::lcd, 0x73));
        g.fillRoundedRectangle(whiteKey, 2.5f);
    }
    if (mHeldAudition.row == lane && mHeldAudition.kind == 1)
    {
        g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x2e)));
        g.fillRoundedRectangle(whiteKey, 2.5f);
    }
    if (mRowSelection.isSelected(Rows::lanes, lane))
    {
        const juce::Rectangle<int> key(keyX, top, keyW, h);
        g.setColour(pal::withAlphaByte(pal::lcd, 0x59));
        g.fillRect(key);
        g.setColour(pal::colour(pal::lcd));
        g.drawRect(key.toFloat(), 2.0f);
    }
    const int offset = 48 - lane;
    const juce::String label = offset > 0 ? "+" + juce::String(offset) : juce::String(offset);
    const int labelWidth = black ? std::max(keyW - blackW, 0) : keyW;
    g.setColour(juce::Colour(0xff333333));
    g.setFont(pal::editorFont(std::clamp(0.45f * h, 10.0f, 15.0f)));
    g.drawText(label, keyX + 6 + (black ? blackW : 0), top, std::max(labelWidth, 12) - 12, std::max(h, 0),
               juce::Justification::centredRight, true);
    if (!playable)
    {
        g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x73)));
        g.fillRoundedRectangle(whiteKey, 2.5f);
    }
}

void DrumGridEditorComponent::paintPadTile(juce::Graphics& g, int row, juce::Rectangle<int> tile, juce::Colour colour,
                                           bool selected)
{
    const int pad = padOfRow(row);
    juce::Graphics::ScopedSaveState state(g);
    const bool held = mHeldAudition.row == row && mHeldAudition.kind == 0;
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
    g.setColour(colour);
    g.fillRect(tile.getX(), tile.getY(), 4, tile.getHeight());
    // The trigger light: the pad's tile glows in its lane colour for a moment after each hit.
    if (isLaneLit(pad))
    {
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x8c)));
        g.fillRoundedRectangle(tile.toFloat(), 3.0f);
        g.setColour(colour);
        g.drawRoundedRectangle(tile.toFloat().reduced(1.0f), 3.0f, 2.0f);
    }
    // The pad's label on a line of its own, its name below it.
    juce::String label = drumgrid::padLabelText(pad);
    if (const auto name = padDisplayName(pad); name.isNotEmpty())
        label << "\n" << name;
    g.setColour(juce::Colour(0xffdedede));
    g.setFont(pal::editorFont(padLabelFontHeight(tile)));
    g.drawFittedText(label, tile.getX() + 6, tile.getY() + 3, std::max(tile.getWidth() - 10, 0),
                     std::max(tile.getHeight() - 6, 0), juce::Justification::centred, 3, 0.85f);
    if (padHostsInstrument(pad))
    {
        const float k = std::clamp(0.16f * tile.getHeight(), 8.0f, 14.0f);
        const juce::Rectangle<float> badge(tile.getX() + 5.0f, tile.getY() + 3.0f, 2.6f * k, k);
        g.setColour(juce::Colour(0xd92796dd));
        g.fillRoundedRectangle(badge, 0.3f * k);
        g.setColour(juce::Colour(0xff101010));
        g.setFont(pal::editorFont(0.82f * k));
        g.drawFittedText("INST", badge.toNearestInt(), juce::Justification::centred, 1);
    }
    if (held)
    {
        g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x40)));
        g.fillRoundedRectangle(tile.getX() + 2.0f, tile.getY() + 2.0f, std::max(tile.getWidth() - 4.0f, 0.0f),
                               std::max(tile.getHeight() - 4.0f, 0.0f), 4.0f);
    }
}

void DrumGridEditorComponent::paintRowButtons(juce::Graphics& g, int row, juce::Rectangle<int> bounds,
                                              drumgrid::RowButtonSize size)
{
    const int pad = padOfRow(row);
    const auto mute = rowMuteButtonArea(row);
    const auto solo = rowSoloButtonArea(row);
    const auto clear = rowClearButtonArea(row);
    if (const auto* image = padIconImage(MachineAssets::PadIcon::Mute))
        drawFittedImageButton(g, *image, mute, pressed(mute));
    else
    {
        g.setColour(pal::colour(pal::clearFallback));
        g.fillRoundedRectangle(mute.toFloat(), 3.0f);
        g.setColour(juce::Colours::white);
        g.setFont(pal::editorMonoFont(12.0f));
        g.drawText("M", mute, juce::Justification::centred, false);
    }
    if (const auto* image = padIconImage(MachineAssets::PadIcon::Solo))
        drawFittedImageButton(g, *image, solo, pressed(solo));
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
        const int lampTop = mute.getY() + size.side + 1;
        if (lampTop + size.lamp <= bounds.getBottom())
        {
            const bool muted = mSequencerState != nullptr && mSequencerState->isPadMuted(pad);
            const bool soloed = mSequencerState != nullptr && mSequencerState->isPadSoloed(pad);
            const auto lampUnder = [&](juce::Rectangle<int> button)
            {
                return juce::Rectangle<int>(button.getX() + size.side / 2 - size.lamp / 2, lampTop, size.lamp,
                                            size.lamp);
            };
            drawLedPair(g, lampUnder(mute), muted);
            drawLedPair(g, lampUnder(solo), soloed);
        }
    }
    // The clear button reuses the red button face.
    if (const auto* image = rowImage(MachineImage::buttonrednew_png))
    {
        const auto r = drawFittedImageButton(g, *image, clear, pressed(clear));
        g.setColour(juce::Colours::white);
        drumgrid::drawCross(g, r.getSmallestIntegerContainer().toFloat());
    }
    else
    {
        g.setColour(pal::colour(pal::clearFallback));
        g.fillRoundedRectangle(clear.toFloat(), 3.0f);
        g.setColour(juce::Colours::white);
        drumgrid::drawCross(g, clear.toFloat());
    }
}

void DrumGridEditorComponent::paintPadRow(juce::Graphics& g, int row, juce::Rectangle<int> bounds)
{
    const int pad = padOfRow(row);
    if (pad < 0)
        return;
    const int top = bounds.getY();
    const int h = bounds.getHeight();
    const auto colour = pal::laneColour(row);
    const int s = mRowHeaderArea.getX() + sliderColumnWidth() + 4;
    const int cw = mGridArea.getX() - s;
    // The row's ground is plain: the mixer-strip art once drawn here put a fader slot between
    // the solo and clear buttons that read as part of them.
    if (MachineAssets::isLoaded() && s < mGridArea.getX() && h > 0)
    {
        g.setColour(pal::colour(pal::rowGround));
        g.fillRect(s, top, cw, h);
    }
    const bool selected = mRowSelection.isSelected(Rows::pads, pad);
    // A selected row is tinted only up to its buttons, which keep their dark ground.
    if (selected)
    {
        const auto mute = rowMuteButtonArea(row);
        const int tintRight = mute.isEmpty() ? s + cw : std::min(s + cw, mute.getX() - 3);
        g.setColour(pal::withAlphaByte(pal::lcd, 0x47));
        g.fillRect(s, top, std::max(0, tintRight - s), h);
    }
    // Images take the current colour's opacity: the tint's must not fade the tile and buttons.
    g.setOpacity(1.0f);
    if (const auto tile = padTileArea(row); !tile.isEmpty())
        paintPadTile(g, row, tile, colour, selected);
    if (const auto size = drumgrid::rowButtonSize(h))
        paintRowButtons(g, row, bounds, *size);
    if (selected)
    {
        g.setColour(pal::colour(pal::lcd));
        g.drawRect(juce::Rectangle<float>(static_cast<float>(s), top + 1.0f, static_cast<float>(std::max(cw, 0)),
                                          h < 3 ? 0.0f : static_cast<float>(h - 2)),
                   2.0f);
    }
}

//==============================================================================
DrumGridEditorComponent::PadWaveformSlot& DrumGridEditorComponent::refreshSlot(int pad)
{
    auto& slot = mPadWaveformSlots[static_cast<size_t>(pad)];
    if (slot.serial == mPaintSerial && slot.serial != 0)
        return slot;
    slot = {};
    slot.serial = mPaintSerial;
    const auto& params = mPadManager->padParameters(pad);
    slot.pitch = params.mirror().getFloat(PadMirrorField::pitch);
    slot.start = params.mirror().getFloat(PadMirrorField::startPoint);
    slot.end = params.mirror().getFloat(PadMirrorField::endPoint);
    slot.sampleId = params.sampleIdSnapshot();
    if (slot.sampleId.isEmpty())
        return slot;
    const auto* buffer = mSampleCache->getBuffer(slot.sampleId);
    if (buffer == nullptr || buffer->getNumSamples() <= 0)
        return slot;
    const int64_t n = buffer->getNumSamples();
    if (const auto found = mWaveforms.find(slot.sampleId, n, mSampleCache->getVersion(slot.sampleId)); found.pyramid != nullptr)
    {
        slot.pyramid = found.pyramid;
        slot.sampleLength = n;
        slot.sampleRate = mSampleCache->getRate(slot.sampleId).value_or(0.0);
    }
    else if (!found.known && mWaveforms.request(slot.sampleId))
        wakeTimer();
    return slot;
}

void DrumGridEditorComponent::paintNote(juce::Graphics& g, const EventRecord& event, int row, juce::Rectangle<float> r,
                                        bool gated, bool dense)
{
    const float velocity = std::clamp(event.velocity, 0.0f, 1.0f);
    const double strength = 0.3 + 0.7 * velocity;
    const auto colour = mView == ViewMode::PianoRoll ? pal::laneColour(pianoRollPad()) : pal::laneColour(row);

    const auto alpha = alphaByte(strength);
    juce::ColourGradient gradient(scaledRgb(colour, 0.6451613, alpha), r.getX(), r.getY(),
                                  scaledRgb(colour, 0.6451613, alpha), r.getX(), r.getBottom(), false);
    gradient.addColour(0.5, colour.withAlpha(alpha));
    if (dense)
    {
        g.setColour(juce::Colours::black.withAlpha(alphaByte(0.06 * strength)));
        g.fillRect(r.translated(2.0f, 1.5f).expanded(1.1f));
        g.setGradientFill(gradient);
        g.fillRect(r);
    }
    else
    {
        const float grow[] = {6.6f, 5.5f, 4.4f, 3.3f, 2.2f, 1.1f};
        const float corner[] = {8.6f, 7.5f, 6.4f, 5.3f, 4.2f, 3.1f};
        g.setColour(juce::Colours::black.withAlpha(alphaByte(0.06 * strength)));
        for (size_t i = 0; i < 6; ++i)
        {
            const float gr = grow[i];
            g.fillRoundedRectangle(r.getX() + 2.0f - gr, r.getY() + 1.5f - gr,
                                   std::max(r.getWidth() + 2.0f * gr, 0.0f), std::max(r.getHeight() + 2.0f * gr, 0.0f),
                                   corner[i]);
        }
        g.setGradientFill(gradient);
        g.fillRoundedRectangle(r, 2.0f);
    }

    if (mSampleCache != nullptr && mPadManager != nullptr && r.getWidth() >= 2.0f && r.getHeight() >= 5.0f &&
        event.eventPad >= 0 && event.eventPad <= 31 && mGridArea.getX() <= r.getRight() &&
        r.getX() < mGridArea.getRight() && mGridArea.getY() < r.getBottom() && r.getY() < mGridArea.getBottom())
        paintNoteWaveform(g, event, r, colour, static_cast<float>(strength));

    if (gated)
    {
        const float m = std::min(0.45f * r.getHeight(), 8.0f);
        const float cy = r.getCentreY();
        g.setColour(pal::withAlphaByte(pal::caption, 0xf2));
        juce::Path marker;
        marker.addTriangle(r.getRight() - 2.0f - 0.7f * m, cy - m / 2.0f, r.getRight() - 2.0f - 0.7f * m, cy + m / 2.0f,
                           r.getRight() - 2.0f, cy);
        if (mView == ViewMode::Grid && event.gateLength > 0 && r.getWidth() >= 1.4f * m + 6.0f)
            marker.addTriangle(r.getX() + 2.0f + 0.7f * m, cy - m / 2.0f, r.getX() + 2.0f + 0.7f * m, cy + m / 2.0f,
                               r.getX() + 2.0f, cy);
        g.fillPath(marker);
    }
}

void DrumGridEditorComponent::paintNoteOutline(juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0xf2)));
    g.drawRoundedRectangle(r.getX() - 1.0f, r.getY() - 1.0f, std::max(r.getWidth() + 2.0f, 0.0f),
                           std::max(r.getHeight() + 2.0f, 0.0f), 2.0f, 1.6f);
}

void DrumGridEditorComponent::paintNoteWaveform(juce::Graphics& g, const EventRecord& event, juce::Rectangle<float> r,
                                                juce::Colour colour, float strength)
{
    mPadsAskedForWaveforms |= 1u << static_cast<unsigned>(event.eventPad);
    const auto& slot = refreshSlot(event.eventPad);
    if (slot.pyramid == nullptr || slot.sampleLength <= 0)
        return;
    const double cl = std::max(static_cast<double>(mGridArea.getX()) - r.getX(), 0.0);
    const double vw = std::min(static_cast<double>(mGridArea.getRight()), static_cast<double>(r.getRight())) -
                      (static_cast<double>(r.getX()) + cl);
    if (vw < 1.0)
        return;
    drumgrid::NoteSampleRequest request;
    request.sampleLength = slot.sampleLength;
    request.gated = padIsGated(event.eventPad) && event.gateLength > 0;
    request.gateTicks = event.gateLength;
    request.start = event.startOverride.value_or(slot.start);
    request.end = event.endOverride.value_or(slot.end);
    const double base = event.capturedBasePitch.has_value() && std::isfinite(*event.capturedBasePitch)
                            ? static_cast<double>(*event.capturedBasePitch)
                            : static_cast<double>(slot.pitch);
    request.rate = std::pow(2.0, (static_cast<double>(event.pitchOffset) + base) / 12.0);
    request.ticksPerSecond = ticksPerSecond();
    request.sampleRate = slot.sampleRate;
    request.noteWidth = r.getWidth();
    request.leftCut = cl;
    request.visibleWidth = vw;
    const auto window = drumgrid::noteSampleWindow(request);
    if (!window.valid)
        return;
    slot.pyramid->getPeaks(0, window.first, window.end, window.pixelCount, mPeakScratch);
    const int count = static_cast<int>(mPeakScratch.size());
    if (count < 1)
        return;
    const float cy = r.getCentreY();
    const float amplitude = 0.78f * r.getHeight() / 2.0f;
    const float x0 = r.getX() + static_cast<float>(window.xOffset);
    juce::Path path;
    path.startNewSubPath(x0, cy - mPeakScratch[0].max * amplitude);
    for (int k = 1; k < count; ++k)
        path.lineTo(x0 + static_cast<float>(k), cy - mPeakScratch[static_cast<size_t>(k)].max * amplitude);
    for (int k = count - 1; k >= 0; --k)
        path.lineTo(x0 + static_cast<float>(k), cy - mPeakScratch[static_cast<size_t>(k)].min * amplitude);
    path.closeSubPath();
    juce::Graphics::ScopedSaveState state(g);
    juce::Path clip;
    clip.addRoundedRectangle(r, 2.0f);
    g.reduceClipRegion(clip);
    g.setColour(scaledRgb(colour, 1.0 / 1.85, alphaByte(std::clamp(0.9 * strength, 0.0, 1.0))));
    g.fillPath(path);
}

void DrumGridEditorComponent::paintVelocityStrip(juce::Graphics& g)
{
    if (mVelocityStripArea.getWidth() <= 0 || mVelocityStripArea.getHeight() <= 0 || segmentLengthTicks() <= 0 ||
        mSequencerState == nullptr)
        return;
    const auto strip = mVelocityStripArea;
    g.setColour(pal::colour(pal::grid).darker(0.2f));
    g.fillRect(strip);
    g.setColour(pal::withAlphaByte(pal::caption, 0x1a));
    g.drawRect(strip.toFloat(), 1.0f);
    const int pad = pianoRollPad();
    const auto colour = pal::laneColour(pad);
    const auto axis = timeAxis();
    for (const auto& event : currentEvents(editSegment()))
    {
        if (event.eventPad != pad)
            continue;
        const double x = axis.xOf(event.tick);
        if (x < mGridArea.getX() - 4.0 || x > mGridArea.getRight() + 4.0)
            continue;
        const float hb = (strip.getHeight() - 4.0f) * std::clamp(event.velocity, 0.0f, 1.0f);
        const bool selected =
            event.eventId == mNotes.primary() ||
            mNotes.contains(event.eventId);
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(selected ? 0xf2 : 0x8c)));
        g.fillRect(static_cast<float>(x - 1.5), strip.getBottom() - 2.0f - hb, 3.0f, hb);
    }
}
} // namespace ovra::ui
