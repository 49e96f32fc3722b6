// The drum grid's paint pass: window, title and the captions under the header's controls, the
// grid with its lines, then (from the rows and notes files) the rows and notes, and the overlays on top.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/InternalTransportSource.h"
#include "ui/drumgrid/DrumGridPalette.h"
#include "ui/drumgrid/DrumGridHeaderControls.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/EditorPanelShading.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ovra::ui
{
namespace
{
namespace pal = drumgrid::palette;

const juce::Image* assetImage(MachineImage slot)
{
    if (!MachineAssets::isLoaded())
        return nullptr;
    const auto& image = MachineAssets::image(slot);
    return image.isValid() ? &image : nullptr;
}

// The captions and transport labels stand on the window's ground: dark on the machine's grey
// texture, light on the plain dark fallback.
juce::Colour gridCaptionInk()
{
    return MachineAssets::isLoaded() && assetImage(MachineImage::bgtexture_png) != nullptr
               ? juce::Colour(pal::captionOnTexture)
               : pal::colour(pal::caption);
}

bool coversEveryPixel(const juce::Image& image)
{
    const juce::Image::BitmapData pixels(image, 0, 0, image.getWidth(), image.getHeight());
    if (image.getFormat() != juce::Image::ARGB)
        return image.getFormat() == juce::Image::RGB;
    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* line = pixels.getLinePointer(y);
        for (int x = 0; x < pixels.width; ++x)
            if (reinterpret_cast<const juce::PixelARGB*>(line + x * pixels.pixelStride)->getAlpha() != 0xff)
                return false;
    }
    return true;
}

// The pixels of one image written unblended into another of the same format at a place.
void copyPixels(const juce::Image& from, juce::Image& to, juce::Point<int> at)
{
    const auto area = from.getBounds().translated(at.x, at.y).getIntersection(to.getBounds());
    if (area.isEmpty() || from.getFormat() != to.getFormat())
        return;
    const juce::Image::BitmapData source(from, area.getX() - at.x, area.getY() - at.y, area.getWidth(), area.getHeight());
    juce::Image::BitmapData target(to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                   juce::Image::BitmapData::writeOnly);
    const auto rowBytes = static_cast<size_t>(area.getWidth() * source.pixelStride);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy(target.getLinePointer(y), source.getLinePointer(y), rowBytes);
}
void writeChromeRect(juce::MemoryOutputStream& key, juce::Rectangle<int> r)
{
    key.writeInt(r.getX());
    key.writeInt(r.getY());
    key.writeInt(r.getWidth());
    key.writeInt(r.getHeight());
}
} // namespace

//==============================================================================
void DrumGridEditorComponent::paint(juce::Graphics& g)
{
    if (++mPaintSerial == 0)
        mPaintSerial = 1;
    // Window, header, rows and grid lines come from one image while nothing they show changes; a
    // time scroll alone draws the grid lines again over the grid area as it was without them.
    {
        const float scale = std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f);
        auto key = chromeKey(scale);
        auto& layer = mChromeLayer;
        const auto lines = [this, scale](juce::Image& image)
        {
            juce::Graphics on(image);
            on.addTransform(juce::AffineTransform::scale(scale));
            paintGridLines(on);
        };
        if (!layer.image.isValid() || key != layer.key)
        {
            const int w = std::max(1, static_cast<int>(std::ceil(getWidth() * scale)));
            const int h = std::max(1, static_cast<int>(std::ceil(getHeight() * scale)));
            if (!layer.image.isValid() || layer.image.getWidth() != w || layer.image.getHeight() != h ||
                layer.image.getFormat() != juce::Image::ARGB)
                layer.image = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            else
                layer.image.clear(layer.image.getBounds());
            {
                juce::Graphics on(layer.image);
                on.addTransform(juce::AffineTransform::scale(scale));
                paintChrome(on);
            }
            // An opaque chrome is kept without alpha: painting it is then a copy, not a blend, of
            // the same pixels (and the lines blend onto it as onto opaque pixels).
            if (coversEveryPixel(layer.image))
                layer.image = layer.image.convertedToFormat(juce::Image::RGB);
            // Every pixel the lines can touch, in the image's pixels.
            layer.groundArea = mGridArea.toFloat()
                                   .transformedBy(juce::AffineTransform::scale(scale))
                                   .getSmallestIntegerContainer()
                                   .getIntersection(layer.image.getBounds());
            layer.ground = layer.groundArea.isEmpty() ? juce::Image() : layer.image.getClippedImage(layer.groundArea).createCopy();
            lines(layer.image);
            layer.key = std::move(key);
            layer.linesScroll = mTimeScroll;
        }
        else if (layer.linesScroll != mTimeScroll)
        {
            if (layer.ground.isValid())
                copyPixels(layer.ground, layer.image, layer.groundArea.getPosition());
            lines(layer.image);
            layer.linesScroll = mTimeScroll;
        }
        juce::Graphics::ScopedSaveState state(g);
        g.setOpacity(1.0f);
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed(mChromeLayer.image, juce::AffineTransform::scale(1.0f / scale));
    }
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(mGridArea);
        paintNotes(g);
    }
    drawEditorPanel(g, mGridArea, 14.0f, 0.58f);
    paintOverlays(g);
}

// Assign mode's badges lie on the header's controls.
void DrumGridEditorComponent::paintOverChildren(juce::Graphics& g)
{
    if (mAssignHotspots.isAssignMode())
        mAssignHotspots.paintBadges(g);
}

juce::MemoryBlock DrumGridEditorComponent::chromeKey(float scale) const
{
    juce::MemoryOutputStream key;
    const auto rect = [&key](juce::Rectangle<int> r) { writeChromeRect(key, r); };
    key.writeFloat(scale);
    // Pressed faces follow a held button outside the grid area (inside it no face is drawn).
    const bool down = isMouseButtonDown(true);
    key.writeBool(down);
    if (const auto mouse = getMouseXYRelative(); down && !mGridArea.contains(mouse))
    {
        key.writeInt(mouse.x);
        key.writeInt(mouse.y);
    }
    key.writeInt(getWidth());
    key.writeInt(getHeight());
    key.writeBool(MachineAssets::isLoaded());
    writeHeaderKey(key);
    rect(mGridArea);
    rect(mRowHeaderArea);
    key.writeInt(mRowScroll);
    key.writeInt(sliderColumnWidth());
    key.writeInt(mHeldAudition.row);
    key.writeInt(mHeldAudition.kind);
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row)
        rect(rowBounds(row));
    for (const bool on : mRowSelection.pads())
        key.writeBool(on);
    for (const bool on : mRowSelection.lanes())
        key.writeBool(on);
    if (mView == ViewMode::Grid)
        for (int pad = 0; pad < 32; ++pad)
        {
            key.writeString(padDisplayName(pad));
            key.writeBool(mSequencerState != nullptr && mSequencerState->isPadMuted(pad));
            key.writeBool(mSequencerState != nullptr && mSequencerState->isPadSoloed(pad));
            key.writeBool(padHostsInstrument(pad));
            key.writeBool(isLaneLit(pad));
        }
    else
    {
        key.writeDouble(pianoRollPadPitch());
        key.writeBool(pianoRollPadHasInstrument());
        key.writeInt(mPadManager != nullptr ? static_cast<int>(mPadManager->padParameters(pianoRollPad())
                                                                   .getTree()
                                                                   .getChildWithName(ids::padInstrument)
                                                                   .getProperty(ids::rootNote, 60))
                                            : 60);
        for (int lane = 0; lane < rows; ++lane)
            key.writeBool(isLanePlayable(lane));
    }
    // The time scroll moves only the grid lines (see paint).
    const auto axis = timeAxis();
    key.writeInt64(axis.timelineWidth);
    key.writeInt64(axis.length);
    key.writeInt(divisionStep());
    key.writeInt(ppq());
    key.writeInt64(mSequencerState != nullptr ? readSegment(editSegment()).ticksPerBar(ppq()) : 0);
    return key.getMemoryBlock();
}

void DrumGridEditorComponent::writeHeaderKey(juce::MemoryOutputStream& key) const
{
    key.writeInt(static_cast<int>(mView));
    key.writeBool(mShowAllPads);
    key.writeInt(mShownBank);
    key.writeInt(pianoRollPad());
    key.writeInt(mDivision);
    key.writeBool(isPlaying ? isPlaying() : (mTransport != nullptr && mTransport->playing.load()));
    key.writeBool(recording());
    key.writeInt(activeSegment());
    key.writeInt(mSequencerState != nullptr ? lengthBarsOf(editSegment()) : -1);
    key.writeDouble(mTimeZoom);
    key.writeBool(mFollowPlayhead);
    key.writeBool(mNotes.selectTool());
    key.writeDouble(currentTempo());
    key.writeDouble(activeSegmentSwing());
    key.writeBool(mEditHistory != nullptr && mEditHistory->getUndoManager().canUndo());
    key.writeBool(mEditHistory != nullptr && mEditHistory->getUndoManager().canRedo());
    key.writeBool(segmentHoldsNotes(editSegment()));
    const auto& a = mAreas;
    for (const auto& r : {a.close, a.help, a.modeSwitch, a.undo, a.redo, a.segmentDown, a.segmentReadout, a.segmentUp,
                          a.lengthDown, a.lengthReadout, a.lengthUp, a.zoomIn, a.zoomOut, a.scroll, a.clear, a.copy,
                          a.paste, a.select, a.bankReadout, a.divisionReadout, a.swingReadout, a.tempoReadout, a.play,
                          a.record, a.playLamp, a.recordLamp})
        writeChromeRect(key, r);
}

void DrumGridEditorComponent::paintChrome(juce::Graphics& g)
{
    if (const auto* texture = assetImage(MachineImage::bgtexture_png))
        g.setTiledImageFill(*texture, 0, 0, 1.0f);
    else
        g.setColour(pal::colour(pal::windowFallback));
    g.fillRect(getLocalBounds());
    if (const auto* band = assetImage(MachineImage::headerfooterbg_png))
    {
        g.setTiledImageFill(*band, 0, 0, 1.0f);
        g.fillRect(0, 0, getWidth(), 46);
    }
    paintHeader(g);

    g.setColour(pal::colour(pal::grid));
    g.fillRect(mGridArea);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(mRowHeaderArea.getX(), mGridArea.getY(), mGridArea.getRight() - mRowHeaderArea.getX(),
                           mGridArea.getHeight());
        paintRows(g);
    }
}

void DrumGridEditorComponent::paintHeader(juce::Graphics& g)
{
    paintTitle(g);
    paintTransportLabels(g);
    paintCaptions(g);
}

void DrumGridEditorComponent::paintTitle(juce::Graphics& g)
{
    const bool piano = mView == ViewMode::PianoRoll;
    const auto bold = pal::editorBoldFont(27.0f);
    const auto regular = pal::editorFont(27.0f);
    const float baseline = (46.0f - bold.getHeight()) / 2.0f + bold.getAscent();
    juce::GlyphArrangement glyphs;
    float x = 16.0f;
    const auto words = juce::StringArray::fromTokens(piano ? "Piano Roll" : "Sequencer Grid", " ", {});
    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];
        const juce::String head = word.substring(0, 1);
        const juce::String tail = word.substring(1) + (i + 1 < words.size() ? " " : "");
        glyphs.addLineOfText(bold, head, x, baseline);
        x += bold.getStringWidthFloat(head);
        glyphs.addLineOfText(regular, tail, x, baseline);
        x += regular.getStringWidthFloat(tail);
    }
    g.setColour(pal::colour(pal::headerInk));
    glyphs.draw(g);
}

void DrumGridEditorComponent::paintTransportLabels(juce::Graphics& g)
{
    const auto& a = mAreas;
    g.setColour(gridCaptionInk());
    g.setFont(pal::editorFont(13.0f));
    g.drawText("Run/Stop", a.play.getX() + a.play.getWidth() / 2 - (a.play.getWidth() + 14) / 2, a.play.getBottom() + 2,
               a.play.getWidth() + 14, 14, juce::Justification::centred, true);
    g.drawText("Rec", a.record.getX(), a.play.getBottom() + 2, a.record.getWidth(), 14, juce::Justification::centred,
               true);
}

void DrumGridEditorComponent::paintCaptions(juce::Graphics& g)
{
    const auto& a = mAreas;
    const bool piano = mView == ViewMode::PianoRoll;
    const bool hasEvents = segmentHoldsNotes(editSegment());
    const std::pair<juce::Rectangle<int>, const char*> captions[] = {
        {a.undo, "Undo"},
        {a.redo, "Redo"},
        {a.segmentReadout, "Segment #"},
        {a.lengthReadout, "Seg Length"},
        {a.zoomIn, "Zoom +"},
        {a.zoomOut, "Zoom -"},
        {a.scroll, "Scroll"},
        {a.clear, "Clear"},
        {a.copy, "Copy"},
        {a.select, "Select"},
        {a.paste, hasEvents ? "Append" : "Paste"},
        {a.bankReadout, piano ? "Pad" : "Bank"},
        {a.divisionReadout, "Grid"},
        {a.swingReadout, "Swing"},
        {a.tempoReadout, "Tempo"},
    };
    g.setColour(gridCaptionInk());
    g.setFont(pal::editorFont(14.72f));
    for (const auto& [area, text] : captions)
        if (area.getWidth() > 0 && area.getHeight() > 0)
            g.drawText(text, area.getX() + area.getWidth() / 2 - 100, area.getY() - 20, 200, 18,
                       juce::Justification::centred, false);
}

void DrumGridEditorComponent::paintGridLines(juce::Graphics& g)
{
    const int64_t length = segmentLengthTicks();
    if (length <= 0)
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(mGridArea);
    const auto axis = timeAxis();
    const auto top = static_cast<float>(mGridArea.getY());
    const auto height = static_cast<float>(mGridArea.getHeight());
    const int64_t step = std::max(1, divisionStep());
    const int64_t quarter = ppq();
    const auto line = [&](int64_t t)
    {
        const double x = axis.xOf(t);
        if (x < mGridArea.getX() - 1.0 || x > mGridArea.getRight() + 1.0)
            return;
        g.fillRect(static_cast<float>(x - 0.5), top, 1.0f, height);
    };
    // Only the lines that can fall inside the view are visited.
    const int64_t first = std::max<int64_t>(0, axis.tickAt(mGridArea.getX()) - step);
    const int64_t last = std::min<int64_t>(length, axis.tickAt(mGridArea.getRight()) + step);
    if (length / step <= 512)
    {
        g.setColour(pal::withAlphaByte(pal::caption, 0x1a));
        for (int64_t t = first - first % step; t <= last; t += step)
            if (quarter < 1 || t % quarter != 0)
                line(t);
    }
    if (quarter > 0)
    {
        const int64_t bar = mSequencerState != nullptr ? readSegment(editSegment()).ticksPerBar(ppq()) : 0;
        for (int64_t t = first - first % quarter; t <= last; t += quarter)
        {
            g.setColour(pal::withAlphaByte(pal::caption, bar >= 1 && t % bar == 0 ? 0x73 : 0x3d));
            line(t);
        }
    }
    g.setColour(pal::withAlphaByte(pal::caption, 0x1a));
    const int rows = rowCount();
    const int firstRow = std::max(0, rowAtOffset(mRowScroll) - 1);
    for (int j = firstRow; j <= rows; ++j)
    {
        const float y = static_cast<float>(mGridArea.getY() + rowTop(j) - mRowScroll) - 0.5f;
        if (y > mGridArea.getBottom() + 1)
            break;
        g.fillRect(static_cast<float>(mGridArea.getX()), y, static_cast<float>(mGridArea.getWidth()), 1.0f);
    }
}

juce::String DrumGridEditorComponent::velocityDragReadout() const
{
    if (mGesture.eventGesture() != EventGesture::Velocity)
        return {};
    const auto event = findEvent(mGesture.pressedEventId());
    return event ? juce::String(juce::roundToInt(event->velocity * 100.0f)) + "%" : juce::String();
}

void DrumGridEditorComponent::paintOverlays(juce::Graphics& g)
{
    if (const auto marquee = mGesture.marquee();
        mGesture.eventGesture() == EventGesture::Marquee && marquee.getWidth() > 0 && marquee.getHeight() > 0)
    {
        g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x1a)));
        g.fillRect(marquee);
        g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0xd9)));
        g.drawRect(marquee, 1.0f);
    }
    if (const auto del = noteDeleteButtonArea(); !del.isEmpty())
    {
        g.setColour(pal::colour(pal::panel));
        g.fillRoundedRectangle(del.toFloat(), 4.0f);
        g.setColour(pal::withAlphaByte(pal::accent, 0xcc));
        g.drawRoundedRectangle(del.toFloat(), 4.0f, 1.0f);
        g.setColour(juce::Colours::white);
        drumgrid::drawCross(g, del.toFloat());
    }
    if (mView == ViewMode::PianoRoll)
        paintVelocityStrip(g);
    if (const auto readout = velocityDragReadout(); readout.isNotEmpty())
        if (const auto event = findEvent(mGesture.pressedEventId()))
            if (const int row = rowOfEvent(*event); row >= 0)
            {
                // Above the note, or below it in the top row, inside the grid area.
                const auto note = noteRect(*event, row).toNearestInt();
                auto box = juce::Rectangle<int>(48, 18).withCentre({note.getCentreX(), note.getY() - 11});
                if (box.getY() < mGridArea.getY())
                    box.setY(note.getBottom() + 2);
                drumgrid::drawLcdBox(g, box.constrainedWithin(mGridArea), readout);
            }
    if (segmentLengthTicks() > 0 && mPlayhead.tick >= 0)
    {
        const double x = xOf(mPlayhead.tick);
        if (x >= mGridArea.getX() && x <= mGridArea.getRight())
        {
            const int bottom = mView == ViewMode::PianoRoll && !mVelocityStripArea.isEmpty()
                                   ? mVelocityStripArea.getBottom()
                                   : mGridArea.getBottom();
            g.setColour(pal::colour(pal::accent));
            g.fillRect(static_cast<float>(x - 1.0), static_cast<float>(mGridArea.getY()), 2.0f,
                       static_cast<float>(bottom - mGridArea.getY()));
        }
    }
}
} // namespace ovra::ui
