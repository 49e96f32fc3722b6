// The drum grid's paint pass: the chrome (window, header captions, rows, grid lines) from its
// image, the notes, and the overlays on top; and what the chrome's image is kept against.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "ui/drumgrid/DrumGridPalette.h"
#include "ui/drumgrid/DrumGridChromePainter.h"
#include "ui/drumgrid/DrumGridHeaderControls.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/EditorPanelShading.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::drumgrid
{
namespace
{
namespace pal = drumgrid::palette;

// Null both while the assets are not loaded and when the slot's image is invalid, so a caller
// tests one pointer before it takes its fallback.
const juce::Image* assetImage(MachineImage slot)
{
    if (!MachineAssets::isLoaded())
        return nullptr;
    const auto& image = MachineAssets::image(slot);
    return image.isValid() ? &image : nullptr;
}

// The pixels of one image written unblended into another of the same format at a place.
void writeChromeRect(juce::MemoryOutputStream& key, juce::Rectangle<int> r)
{
    // An empty rectangle writes its four numbers too, so the fields after it keep their places in
    // the key.
    key.writeInt(r.getX());
    key.writeInt(r.getY());
    key.writeInt(r.getWidth());
    key.writeInt(r.getHeight());
}
} // namespace

//==============================================================================
void DrumGridEditorComponent::paint(juce::Graphics& g)
{
    mNotesPainter.beginPass();
    // Window, header, rows and grid lines come from one image while nothing they show changes.
    drumgrid::ChromeLayer::Pass pass;
    // The floor of 0.01 keeps a zero or negative scale out of the pass and its key.
    pass.scale = std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f);
    pass.key = chromeKey(pass.scale);
    pass.bounds = getLocalBounds();
    pass.gridArea = mLayout.grid;
    // The time scroll travels beside the key and not in it, so scrolling sideways leaves the key
    // as it was.
    pass.timeScroll = mScroll.time;
    pass.drawChrome = [this](juce::Graphics& on) { paintChrome(on); };
    pass.drawLines = [this](juce::Graphics& on) { paintGridLines(on); };
    mChromeLayer.paint(g, std::move(pass));
    {
        // Notes are clipped to the grid, so one that starts before the visible range cannot run
        // over the row headers. The scope ends the clip before the overlays, as the playhead's
        // band need not lie within the grid.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(mLayout.grid);
        paintNotes(g);
    }
    drawEditorPanel(g, mLayout.grid, 14.0f, 0.58f);
    paintOverlays(g);
}

// Assign mode's badges lie on the header's controls.
void DrumGridEditorComponent::paintOverChildren(juce::Graphics& g)
{
    // Child components are drawn after paint, so badges painted there would end up beneath the
    // controls.
    if (mAssignHotspots.isAssignMode())
        mAssignHotspots.paintBadges(g);
}

// Packs the values the chrome is drawn from into bytes, so that two passes can be told apart by
// comparing blocks. State newly read by paintChrome or paintGridLines has to be added here as
// well, the time scroll excepted, or an image kept under the same key goes on showing the old
// state.
juce::MemoryBlock DrumGridEditorComponent::chromeKey(float scale) const
{
    juce::MemoryOutputStream key;
    const auto rect = [&key](juce::Rectangle<int> r) { writeChromeRect(key, r); };
    key.writeFloat(scale);
    // Pressed faces follow a held button outside the grid area (inside it no face is drawn).
    const bool down = isMouseButtonDown(true);
    key.writeBool(down);
    // With a button held at (30, 12) outside the grid each mouse move changes the key. A drag
    // inside the grid writes only the flag above, so dragging notes does not change the key
    // through the pointer's place.
    if (const auto mouse = getMouseXYRelative(); down && !mLayout.grid.contains(mouse))
    {
        key.writeInt(mouse.x);
        key.writeInt(mouse.y);
    }
    key.writeInt(getWidth());
    key.writeInt(getHeight());
    key.writeBool(MachineAssets::isLoaded());
    writeHeaderKey(key);
    rect(mLayout.grid);
    rect(mLayout.rowHeaders);
    key.writeInt(mScroll.rows);
    key.writeInt(sliderColumnWidth());
    key.writeInt(mAudition.row());
    key.writeInt(mAudition.lane() ? 1 : 0);
    const int rows = rowCount();
    // Rows can differ in height, so the row count and scroll alone would not show that one was
    // resized.
    for (int row = 0; row < rows; ++row)
        rect(rowBounds(row));
    for (const bool on : mRowSelection.pads())
        key.writeBool(on);
    for (const bool on : mRowSelection.lanes())
        key.writeBool(on);
    // All pads are written, not only those with a visible row. A change on a hidden pad costs at
    // most a redraw that shows nothing new.
    if (mShown.view == ViewMode::Grid)
        for (int pad = 0; pad < numPads; ++pad)
        {
            key.writeString(padDisplayName(pad));
            key.writeBool(services.sequencerState != nullptr && services.sequencerState->isPadMuted(pad));
            key.writeBool(services.sequencerState != nullptr && services.sequencerState->isPadSoloed(pad));
            key.writeBool(padHostsInstrument(pad));
            key.writeBool(isLaneLit(pad));
        }
    else
    {
        key.writeDouble(pianoRollPadPitch());
        key.writeBool(pianoRollPadHasInstrument());
        // An invalid tree gives back the default from getProperty, so a pad without an instrument
        // writes 60 just as a missing pad manager does.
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
    // Of the axis only the width and length are written. With the step, the quarter and the bar
    // below they fix how far apart the grid lines lie.
    key.writeInt64(axis.timelineWidth);
    key.writeInt64(axis.length);
    key.writeInt(divisionStep());
    key.writeInt(ppq());
    key.writeInt64(services.sequencerState != nullptr ? readSegment(editSegment()).ticksPerBar(ppq()) : 0);
    return key.getMemoryBlock();
}

// The header's part of the key: first the state, then the rectangles. The two are needed together,
// since a new layout can move a control while its state stays the same.
void DrumGridEditorComponent::writeHeaderKey(juce::MemoryOutputStream& key) const
{
    key.writeInt(static_cast<int>(mShown.view));
    key.writeBool(mShown.allPads);
    key.writeInt(mShown.bank);
    key.writeInt(pianoRollPad());
    key.writeInt(mShown.division);
    key.writeBool(transport().playing());
    key.writeBool(recording());
    key.writeInt(activeSegment());
    // The -1 keeps a missing sequencer state apart from any length of zero bars or more.
    key.writeInt(services.sequencerState != nullptr ? lengthBarsOf(editSegment()) : -1);
    key.writeDouble(mScroll.timeZoom);
    key.writeBool(mPlayhead.following());
    key.writeBool(mNotes.selectTool());
    key.writeDouble(currentTempo());
    key.writeDouble(activeSegmentSwing());
    key.writeBool(services.editHistory != nullptr && services.editHistory->getUndoManager().canUndo());
    key.writeBool(services.editHistory != nullptr && services.editHistory->getUndoManager().canRedo());
    key.writeBool(segmentHoldsNotes(editSegment()));
    const auto& a = mLayout.header;
    // A header control drawn into the chrome needs its rectangle in this list, or the key would
    // not change when that control alone moves.
    for (const auto& r : {a.close, a.help, a.modeSwitch, a.undo, a.redo, a.segmentDown, a.segmentReadout, a.segmentUp,
                          a.lengthDown, a.lengthReadout, a.lengthUp, a.zoomIn, a.zoomOut, a.scroll, a.clear, a.copy,
                          a.paste, a.select, a.bankReadout, a.divisionReadout, a.swingReadout, a.tempoReadout, a.play,
                          a.record, a.playLamp, a.recordLamp, a.songLamp})
        writeChromeRect(key, r);
}

// Paints from the back to the front: window ground, header band, captions, grid ground, rows. The
// grid lines are left to paintGridLines because they follow the time scroll.
void DrumGridEditorComponent::paintChrome(juce::Graphics& g)
{
    if (const auto* texture = assetImage(MachineImage::bgtexture_png))
        g.setTiledImageFill(*texture, 0, 0, 1.0f);
    else
        g.setColour(pal::colour(pal::windowFallback));
    g.fillRect(getLocalBounds());
    // The band has no fallback colour; without its image the window's ground shows through.
    if (const auto* band = assetImage(MachineImage::headerfooterbg_png))
    {
        g.setTiledImageFill(*band, 0, 0, 1.0f);
        g.fillRect(0, 0, getWidth(), 46);
    }
    drumgrid::paintHeaderCaptions(g, mLayout.header, mShown.view == ViewMode::PianoRoll, segmentHoldsNotes(editSegment()));

    g.setColour(pal::colour(pal::grid));
    g.fillRect(mLayout.grid);
    {
        juce::Graphics::ScopedSaveState state(g);
        // The clip runs from the row headers' left edge to the grid's right edge at the grid's
        // height, so a row scrolled half out at the top does not paint over the header.
        g.reduceClipRegion(mLayout.rowHeaders.getX(), mLayout.grid.getY(), mLayout.grid.getRight() - mLayout.rowHeaders.getX(),
                           mLayout.grid.getHeight());
        paintRows(g);
    }
}

void DrumGridEditorComponent::paintGridLines(juce::Graphics& g)
{
    drumgrid::GridLinesScene scene;
    scene.length = segmentLengthTicks();
    // Without a length there is no time axis to draw on, and the lines between the rows are left
    // out too.
    if (scene.length <= 0)
        return;
    scene.axis = timeAxis();
    scene.gridArea = mLayout.grid;
    scene.step = divisionStep();
    scene.quarter = ppq();
    scene.bar = services.sequencerState != nullptr ? readSegment(editSegment()).ticksPerBar(ppq()) : 0;
    const int rows = rowCount();
    // Starts one row early so that the line at the top edge is not lost; max keeps row 0 from
    // giving -1.
    const int firstRow = std::max(0, rowAtOffset(mScroll.rows) - 1);
    // The bound is inclusive because the last row has a lower edge too: 16 rows have 17 lines.
    for (int j = firstRow; j <= rows; ++j)
    {
        // With the grid at y 100, a row top of 60 and a scroll of 20 the line lies at 139.5.
        const float y = static_cast<float>(mLayout.grid.getY() + rowTop(j) - mScroll.rows) - 0.5f;
        if (y > mLayout.grid.getBottom() + 1)
            break;
        scene.rowLines.push_back(y);
    }
    drumgrid::paintGridLines(g, scene);
}

// Empty unless a velocity drag runs and its note can still be found. A velocity of 0.756 reads
// "76%".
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
        // The cast picks the overload that takes a byte: 0x1a is 26 of 255, about a tenth, where a
        // float would be read as 0 to 1.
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
    if (mShown.view == ViewMode::PianoRoll)
        paintVelocityStrip(g);
    if (const auto readout = velocityDragReadout(); readout.isNotEmpty())
        if (const auto event = findEvent(mGesture.pressedEventId()))
            if (const int row = rowOfEvent(*event); row >= 0)
            {
                // Above the note, or below it in the top row, inside the grid area.
                const auto note = noteRect(*event, row).toNearestInt();
                // The centre 11 above the note and half the height of 18 leave a gap of 2: for a
                // note top at 200 the box spans 180 to 198. In a grid that starts at 190 it would
                // stick out, so it goes below the note.
                auto box = juce::Rectangle<int>(48, 18).withCentre({note.getCentreX(), note.getY() - 11});
                if (box.getY() < mLayout.grid.getY())
                    box.setY(note.getBottom() + 2);
                drumgrid::drawLcdBox(g, box.constrainedWithin(mLayout.grid), readout);
            }
    if (segmentLengthTicks() > 0 && mPlayhead.tick() >= 0)
    {
        const double x = xOf(mPlayhead.tick());
        if (const auto band = playheadBand(); x >= band.getX() && x <= band.getRight())
        {
            g.setColour(pal::colour(pal::accent));
            // The line reaches 1 px to either side of x, and PlayheadModel::moveTo repaints 2 px
            // to either side of the rounded x. A wider line here needs wider strips there, or
            // traces of the old line stay behind.
            g.fillRect(static_cast<float>(x - 1.0), static_cast<float>(band.getY()), 2.0f,
                       static_cast<float>(band.getHeight()));
        }
    }
}
} // namespace ovra::ui::drumgrid
