// What the drum grid's rows and notes show, read into the scenes their painters draw from, and
// the piano roll's velocity strip.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "ui/drumgrid/DrumGridRowsPainter.h"
#include "ui/drumgrid/DrumGridPalette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ovra::ui::drumgrid
{
namespace
{
namespace pal = drumgrid::palette;
} // namespace

//==============================================================================
void DrumGridEditorComponent::paintRows(juce::Graphics& g)
{
    drumgrid::RowsScene scene;
    scene.pianoRoll = mShown.view == ViewMode::PianoRoll;
    scene.gridArea = mLayout.grid;
    scene.headerArea = mLayout.rowHeaders;
    scene.sliderColumnWidth = sliderColumnWidth();
    if (scene.pianoRoll)
    {
        scene.padPitch = static_cast<int>(std::round(pianoRollPadPitch()));
        scene.instrument = pianoRollPadHasInstrument();
        // A missing root note property reads as 60, and the clamp keeps any stored value within 0
        // to 127.
        if (scene.instrument && mPadManager != nullptr)
            scene.rootNote = std::clamp(static_cast<int>(mPadManager->padParameters(pianoRollPad())
                                                             .getTree()
                                                             .getChildWithName(ids::padInstrument)
                                                             .getProperty(ids::rootNote, 60)),
                                        0, 127);
    }
    // Starts at the row under the scroll offset, so rows scrolled away above it are not visited;
    // the max keeps the index from going negative.
    const int first = std::max(0, rowAtOffset(mScroll.rows));
    for (int row = first; row < rowCount(); ++row)
    {
        const auto bounds = rowBounds(row);
        // Rows run downwards, so the first one starting at or below the grid's bottom ends the
        // loop, while one wholly above the grid or without height is only skipped.
        if (bounds.getY() >= mLayout.grid.getBottom())
            break;
        if (bounds.getBottom() <= mLayout.grid.getY() || bounds.getHeight() <= 0)
            continue;
        auto& shown = scene.rows.emplace_back();
        shown.row = row;
        shown.bounds = bounds;
        shown.held = mAudition.holds(row, scene.pianoRoll);
        // Piano roll rows are lanes, selected by row index, and need none of the pad fields below.
        // Pad rows are selected by pad number instead, which can differ from the row.
        if (scene.pianoRoll)
        {
            shown.selected = mRowSelection.isSelected(Rows::lanes, row);
            shown.playable = isLanePlayable(row);
            continue;
        }
        const int pad = padOfRow(row);
        shown.pad = pad;
        // A row without a pad stays in the scene with its bounds and held state, but gets no name,
        // tile or buttons.
        if (pad < 0)
            continue;
        shown.selected = mRowSelection.isSelected(Rows::pads, pad);
        shown.name = padDisplayName(pad);
        shown.lit = isLaneLit(pad);
        shown.instrument = padHostsInstrument(pad);
        shown.muted = services.sequencerState != nullptr && services.sequencerState->isPadMuted(pad);
        shown.soloed = services.sequencerState != nullptr && services.sequencerState->isPadSoloed(pad);
        shown.tile = padTileArea(row);
        shown.mute = rowMuteButtonArea(row);
        shown.solo = rowSoloButtonArea(row);
        shown.clear = rowClearButtonArea(row);
        // The pressed tests use the button areas stored just above, so those have to be filled
        // first.
        shown.mutePressed = pressed(shown.mute);
        shown.soloPressed = pressed(shown.solo);
        shown.clearPressed = pressed(shown.clear);
    }
    // Each divider starts one pixel above a row's top, and j runs to rowCount() inclusive so the
    // last row gets one below it. With the grid's top at 100, a row top of 40 and a scroll of 10,
    // y is 129. A divider at 99 is kept, as 99 + 2 passes 100; one at 98 is dropped.
    if (!scene.pianoRoll)
        for (int j = first; j <= rowCount(); ++j)
        {
            const int y = mLayout.grid.getY() + rowTop(j) - mScroll.rows - 1;
            if (y >= mLayout.grid.getBottom())
                break;
            if (y + 2 > mLayout.grid.getY())
                scene.dividers.push_back(y);
        }
    drumgrid::paintRows(g, scene);
}

// Fills a scene with the notes and a key with the values their drawing depends on, then hands both
// to mNotesPainter. The selected ids, the primary note and the segment version travel in the
// scene, outside the key.
void DrumGridEditorComponent::paintNotes(juce::Graphics& g)
{
    if (services.sequencerState == nullptr || segmentLengthTicks() <= 0)
        return;
    drumgrid::NotesScene scene;
    const int segment = editSegment();
    const auto& events = currentEvents(segment);
    // The scene holds pointers to the event list and, below, to the selected ids, so neither may
    // change before paint returns.
    scene.events = &events;
    scene.version = mTree.segments().version();
    scene.layout = noteLayout();
    scene.rows = noteRows();
    scene.moving = mGesture.movingEventIds();
    scene.selected = &mNotes.ids();
    scene.primary = mNotes.primary();
    scene.pads = mPadManager;
    scene.samples = services.sampleCache;

    auto& key = scene.key;
    key.segment = segment;
    key.otherVersion = mTree.segments().otherVersion();
    // Outside a gesture the serial and the count keep their defaults. During one, restCount is the
    // number of events not moving: 10 events with 3 moving give 7.
    if (const auto& moving = scene.moving; !moving.empty())
    {
        // The notes the gesture leaves alone stay as they were at its start.
        key.gestureSerial = mGestureSerial;
        // The binary search relies on the moving ids being sorted in ascending order.
        key.restCount = static_cast<size_t>(std::count_if(events.begin(), events.end(), [&moving](const auto& event)
                                                          { return !std::binary_search(moving.begin(), moving.end(),
                                                                                       event.eventId); }));
    }
    key.view = static_cast<int>(mShown.view);
    key.shownBank = mShown.bank;
    key.showAllPads = mShown.allPads;
    key.pianoPad = pianoRollPad();
    // Pitch and instrument are set for the piano roll alone, so in other views a change to them
    // leaves the key the same.
    if (mShown.view == ViewMode::PianoRoll)
    {
        key.pianoPitch = pianoRollPadPitch();
        key.pianoInstrument = padHostsInstrument(key.pianoPad);
    }
    key.gridArea = mLayout.grid;
    key.timelineWidth = scene.layout.axis.timelineWidth;
    key.timeScroll = scene.layout.axis.scroll;
    key.length = scene.layout.axis.length;
    key.noteWidth = scene.layout.width;
    key.dense = scene.layout.dense(divisionStep());
    // Every row gets its rectangle, in view or not, so that the position in key.rows is the row
    // number.
    key.rows.reserve(static_cast<size_t>(rowCount()));
    for (int row = 0; row < rowCount(); ++row)
        key.rows.push_back(rowBounds(row));
    for (int pad = 0; pad < numPads; ++pad)
        key.gated[static_cast<size_t>(pad)] = padIsGated(pad);
    key.ticksPerSecond = ticksPerSecond();
    // The lower bound keeps the scale above zero.
    key.scale = std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f);
    key.waveformBuilds = mNotesPainter.waveforms().builds();
    key.waveformsWired = services.sampleCache != nullptr && mPadManager != nullptr;
    mNotesPainter.paint(g, scene);
}

// Draws one bar for each note of the piano roll's pad, placed across by the note's tick and sized
// by its velocity. The strip gives the vertical extent, the grid the horizontal limits.
void DrumGridEditorComponent::paintVelocityStrip(juce::Graphics& g)
{
    if (mLayout.velocityStrip.getWidth() <= 0 || mLayout.velocityStrip.getHeight() <= 0 || segmentLengthTicks() <= 0 ||
        services.sequencerState == nullptr)
        return;
    const auto strip = mLayout.velocityStrip;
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
        // A bar reaches 1.5 pixels to either side of x, so one starting just outside the grid can
        // still show its edge; beyond 4 pixels nothing of it would.
        if (x < mLayout.grid.getX() - 4.0 || x > mLayout.grid.getRight() + 4.0)
            continue;
        // Two pixels stay free at the top and bottom. In a strip 44 high, velocity 0.5 gives a bar
        // of 20, and velocities above 1 stop at 40.
        const float hb = (strip.getHeight() - 4.0f) * std::clamp(event.velocity, 0.0f, 1.0f);
        // The primary note is tested on its own because it need not be among the selected ids.
        const bool selected =
            event.eventId == mNotes.primary() ||
            mNotes.contains(event.eventId);
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(selected ? 0xf2 : 0x8c)));
        g.fillRect(static_cast<float>(x - 1.5), strip.getBottom() - 2.0f - hb, 3.0f, hb);
    }
}
} // namespace ovra::ui::drumgrid
