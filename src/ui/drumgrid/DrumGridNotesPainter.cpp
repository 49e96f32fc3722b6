/*
 * Draws notes through a cached image: paint() uses mLayer.image as it stands when nothing it shows
 * has changed, patches it in updateLayer() when only the time scroll or a few notes differ, and
 * otherwise rebuilds it in drawLayer(). The moving notes and the selection outlines then go on
 * top, straight into the caller's graphics. Both routes into the image end in paintLayerNotes()
 * and paintNote(), so a patched image comes from the same drawing code as a rebuilt one. Waveform
 * data comes through refreshSlot(), which reads a pad once per pass serial, so beginPass() has to
 * run before paint() for changed pads to be noticed.
 */
#include "ui/drumgrid/DrumGridNotesPainter.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "ui/drumgrid/DrumGridPalette.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::drumgrid
{
namespace
{
namespace pal = palette;

// sortedIds must be in ascending order, or the search can miss an id that is there. paint() sorts
// its own copy of the selection for this; scene.moving has to arrive sorted.
bool holdsId(const std::vector<int>& sortedIds, int id)
{
    return std::binary_search(sortedIds.begin(), sortedIds.end(), id);
}

// How far a note's drawing (its shadow) reaches past its rectangle, rounded up.
constexpr int noteReach = 10;
// The most places of changed notes drawn again one by one; more draw the whole layer.
constexpr size_t maxChangedNotes = 256;

// Clamped before the cast, since a value outside 0 to 255 does not convert to a usable byte. An
// input of 0.5 gives 127.5, which rounds to 128 in the default rounding mode.
uint8_t alphaByte(double f)
{
    if (f <= 0.0)
        return 0;
    if (f >= 1.0)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(255.0 * f));
}

// Fractions are cut off, not rounded: 200 * 0.6451613 is 129.03 and gives 129. The clamp holds a
// factor above 1 within a byte.
juce::Colour scaledRgb(juce::Colour c, double factor, uint8_t alpha)
{
    const auto channel = [factor](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * factor, 0.0, 255.0)); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), alpha);
}

// The pad number is tested first because it indexes key.gated; a note with an invalid pad counts
// as not gated.
bool gatedIn(const NotesScene::Key& key, const EventRecord& event)
{
    return isValidPadNumber(event.eventPad) && key.gated[static_cast<size_t>(event.eventPad)];
}

// Maps view coordinates to image pixels: the grid's corner goes to 0,0 first, then the scale
// applies. With the grid at x 100 and scale 2, x 110 lands on pixel 20. paint() applies the
// inverse, so the two have to change together.
juce::AffineTransform layerTransform(const NotesScene::Key& key)
{
    return juce::AffineTransform::translation(static_cast<float>(-key.gridArea.getX()),
                                              static_cast<float>(-key.gridArea.getY()))
        .scaled(key.scale);
}

void paintNoteOutline(juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0xf2)));
    g.drawRoundedRectangle(r.getX() - 1.0f, r.getY() - 1.0f, std::max(r.getWidth() + 2.0f, 0.0f),
                           std::max(r.getHeight() + 2.0f, 0.0f), 2.0f, 1.6f);
}
} // namespace

// Compares the width of one step on screen with 2 pixels. A step of 120 ticks on a timeline 1000
// wide and 96000 ticks long takes 1.25 pixels and is dense. The length test also keeps the
// division from a zero divisor.
bool NoteLayout::dense(int divisionStep) const noexcept
{
    return axis.length > 0 &&
           static_cast<double>(divisionStep) * static_cast<double>(axis.timelineWidth) /
                   static_cast<double>(axis.length) <
               2.0;
}

// The note is inset by 2 at the top and bottom of its row: a row at y 20 of height 24 gives y 22
// and height 20. An empty row gives a height of -4, so callers that pass {} may use only the left
// and right edges.
juce::Rectangle<float> noteRectIn(const NoteLayout& layout, const EventRecord& event, juce::Rectangle<int> row,
                                  bool gated)
{
    const double x = layout.axis.xOf(event.tick);
    double w = layout.width;
    // A gate can only widen the note: one that ends sooner than layout.width keeps that width. The
    // cast makes the sum of tick and gate length in 64 bits.
    if (gated && event.gateLength > 0)
        w = std::max(w, layout.axis.xOf(static_cast<int64_t>(event.tick) + event.gateLength) - x);
    return {static_cast<float>(x), static_cast<float>(row.getY() + 2), static_cast<float>(w),
            static_cast<float>(row.getHeight() - 4)};
}

// Gives an index into key.rows, which callers still test against the row count. In a bank view
// pads count from the bank's first: in bank 2, pad 19 is row 3, while pad 24 would be row 8 and
// gives -1.
int NoteRows::rowOf(const EventRecord& event) const noexcept
{
    if (pianoRoll)
        return event.eventPad == pianoPad ? lanes.laneOf(event) : -1;
    if (allPads)
        return isValidPadNumber(event.eventPad) ? event.eventPad : -1;
    const int row = event.eventPad - 8 * bank;
    return row >= 0 && row < 8 ? row : -1;
}

//==============================================================================
NotesPainter::NotesPainter(std::function<void()> waveformAsked)
    : mWaveformAsked(std::move(waveformAsked))
{
}

// Zero is skipped because it marks a slot that was never read; in a pass numbered 0, refreshSlot()
// would read the pad anew on each call.
void NotesPainter::beginPass() noexcept
{
    if (++mPassSerial == 0)
        mPassSerial = 1;
}

// The slots, both here and in the layer, hold plain pointers obtained from mWaveforms, so they
// have to be forgotten together with it.
void NotesPainter::drop() noexcept
{
    mWaveforms.clear();
    mSlots.fill({});
    mLayer = {};
}

void NotesPainter::paint(juce::Graphics& g, const NotesScene& scene)
{
    const auto& key = scene.key;
    if (!layerIsCurrent(scene) && !updateLayer(scene))
        drawLayer(scene);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setOpacity(1.0f);
        // Nearest-neighbour sampling copies pixels without blending them. The transform undoes
        // layerTransform(), so when the display has the key's scale an image pixel falls on one
        // screen pixel.
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed(mLayer.image, juce::AffineTransform::scale(1.0f / key.scale)
                                                 .translated(static_cast<float>(key.gridArea.getX()),
                                                             static_cast<float>(key.gridArea.getY())));
    }

    // Over the layer: the moving notes, then every selection outline, in the events' order.
    std::vector<int> selected;
    if (scene.selected != nullptr)
        selected.assign(scene.selected->begin(), scene.selected->end());
    std::sort(selected.begin(), selected.end());
    // The clip and the note are each widened by 8 before they are compared, 16 in all, which
    // covers the 8.6 that a moving note's shadow reaches to the right.
    const auto clip = g.getClipBounds().toFloat().expanded(8.0f);
    const auto& moving = scene.moving;
    const int rows = static_cast<int>(key.rows.size());
    for (const auto& event : *scene.events)
    {
        const bool isMoving = !moving.empty() && holdsId(moving, event.eventId);
        const bool isSelected =
            event.eventId == scene.primary || (event.eventId >= 0 && !selected.empty() && holdsId(selected, event.eventId));
        if (!isMoving && !isSelected)
            continue;
        const int row = scene.rows.rowOf(event);
        if (row < 0 || row >= rows)
            continue;
        const auto& bounds = key.rows[static_cast<size_t>(row)];
        if (bounds.getBottom() <= key.gridArea.getY() || bounds.getY() >= key.gridArea.getBottom())
            continue;
        const bool gate = gatedIn(key, event);
        const auto r = noteRectIn(scene.layout, event, bounds, gate);
        if (!r.expanded(8.0f).intersects(clip))
            continue;
        // The note goes first so that its own outline stays on top of it; a moving note later in
        // the list can still cover this outline.
        if (isMoving)
            paintNote(g, scene, event, row, r, gate);
        if (isSelected)
            paintNoteOutline(g, r);
    }
}

// The key is compared before the slots, so no pad is read for a layer that is out of date anyway.
// During a gesture the version is not compared, and rewriting the moving notes leaves the image in
// use.
bool NotesPainter::layerIsCurrent(const NotesScene& scene)
{
    if (!mLayer.valid || !(mLayer.key == scene.key))
        return false;
    // The notes themselves: those of the tree as it was drawn (a gesture's layer keeps the rest).
    if (scene.key.gestureSerial == 0 && mLayer.drawnVersion != scene.version)
        return false;
    // The waveform slots are read again each pass, as drawing the notes would: a pad whose sample,
    // pitch, start or end changed, or whose waveform was evicted, draws the layer again.
    bool current = true;
    // The loop goes on after a mismatch, so each listed pad is read and can ask for a missing
    // waveform in this pass. The results stay under the pass serial, so later calls in the pass
    // reuse them.
    for (const auto& [pad, drawn] : mLayer.slots)
        if (!refreshSlot(scene, pad).drawsLike(drawn))
            current = false;
    return current;
}

// Rebuilds the image from nothing, then records what it was drawn from: key, slots, notes and
// version. layerIsCurrent() and updateLayer() compare against these records, so anything new that
// affects how a note looks has to be among them.
void NotesPainter::drawLayer(const NotesScene& scene)
{
    const auto& key = scene.key;
    // Rounded up so that a part pixel at the edge still has room: 301 at scale 1.5 is 451.5 and
    // gets 452. The minimum of 1 keeps the image valid for an empty grid area.
    const int w = std::max(1, static_cast<int>(std::ceil(key.gridArea.getWidth() * key.scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(key.gridArea.getHeight() * key.scale)));
    auto& image = mLayer.image;
    // An image of the right size is reused but has to be cleared: notes are translucent, and the
    // old ones would show through.
    if (!image.isValid() || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    else
        image.clear(image.getBounds());

    // paintNoteWaveform() sets a bit here for each pad it looks up, and the loop below turns the
    // bits into copies of the slots. Without the reset, pads from an earlier drawing would be
    // watched too.
    mPadsAsked = 0;
    paintLayerNotes(scene, nullptr);
    mLayer.slots.clear();
    for (int pad = 0; pad < numPads; ++pad)
        if ((mPadsAsked >> pad) & 1u)
            mLayer.slots.emplace_back(pad, mSlots[static_cast<size_t>(pad)]);
    mLayer.key = key;
    mLayer.drawn.clear();
    // While notes are moving the image lacks them, so the full list would not describe what it
    // shows.
    if (scene.moving.empty())
        mLayer.drawn = *scene.events;
    mLayer.drawnVersion = scene.version;
    mLayer.valid = true;
}

// With dirty null the whole image is drawn, otherwise only the places listed, which the caller
// must have cleared. The tests run from cheap to costly: moving ids, span across, row, then the
// exact rectangles.
void NotesPainter::paintLayerNotes(const NotesScene& scene, const juce::RectangleList<int>* dirty)
{
    const auto& key = scene.key;
    const auto& layout = scene.layout;
    const auto& moving = scene.moving;
    const auto reach = key.gridArea.toFloat().expanded(8.0f);
    const auto dirtyBounds = dirty != nullptr ? dirty->getBounds() : key.gridArea;
    // Across first: most notes lie beside the places drawn again.
    const float left = static_cast<float>(dirtyBounds.getX() - noteReach);
    const float right = static_cast<float>(dirtyBounds.getRight() + noteReach);
    juce::Graphics layer(mLayer.image);
    layer.addTransform(layerTransform(key));
    // A note that sticks out of the dirty places is drawn whole but clipped to them. Without the
    // clip, its translucent fill would be laid a second time over pixels that were kept.
    if (dirty != nullptr)
        layer.getInternalContext().clipToRectangleList(*dirty);
    for (const auto& event : *scene.events)
    {
        if (!moving.empty() && holdsId(moving, event.eventId))
            continue;
        const bool gate = gatedIn(key, event);
        if (dirty != nullptr)
            if (const auto span = noteRectIn(layout, event, {}, gate); span.getRight() <= left || span.getX() >= right)
                continue;
        const int row = scene.rows.rowOf(event);
        if (row < 0 || row >= static_cast<int>(key.rows.size()))
            continue;
        const auto& bounds = key.rows[static_cast<size_t>(row)];
        if (bounds.getBottom() <= key.gridArea.getY() || bounds.getY() >= key.gridArea.getBottom())
            continue;
        const auto r = noteRectIn(layout, event, bounds, gate);
        if (!r.expanded(8.0f).intersects(reach))
            continue;
        // The bounding box is tested first because the list itself can hold hundreds of
        // rectangles.
        if (dirty != nullptr)
            if (const auto drawn = r.expanded(static_cast<float>(noteReach)).getSmallestIntegerContainer();
                !drawn.intersects(dirtyBounds) || !dirty->intersectsRectangle(drawn))
                continue;
        paintNote(layer, scene, event, row, r, gate);
    }
}

// Expects an image already moved to the scene's scroll, since the places and the notes are both in
// the new view's coordinates.
void NotesPainter::redrawNotesIn(const NotesScene& scene, const juce::RectangleList<int>& dirty)
{
    const auto& key = scene.key;
    auto& image = mLayer.image;
    const auto toImage = layerTransform(key);
    // A shape is filled within the bounds of the clip, and one running past their right edge
    // comes out a 256th lighter in their last column. So the places drawn again reach the layer's
    // right edge, as the whole layer's do, by a pixel of its last column drawn again with them.
    auto places = dirty;
    // With dirty places from 100 to 140 and a grid that ends at 800, the pixel at 799 stretches
    // the clip's bounds to 800.
    if (const auto bounds = dirty.getBounds(); !bounds.isEmpty() && bounds.getRight() < key.gridArea.getRight())
        places.add({key.gridArea.getRight() - 1, bounds.getY(), 1, 1});
    // updateLayer() lets only whole-number scales through, so the places fall exactly on image
    // pixels. At a fractional scale the rounding would clear pixels just outside the clip, and
    // nothing would draw them again.
    for (const auto& area : places)
        image.clear(area.toFloat().transformedBy(toImage).getSmallestIntegerContainer().getIntersection(image.getBounds()));
    // Every note that reaches a cleared place, in the order the whole layer draws them; the pads
    // whose waveforms they asked for join those of the layer.
    const uint32_t askedBefore = mPadsAsked;
    // Started from zero to single out the pads this redraw asks for; the earlier bits are put back
    // at the end. A pad whose first note has just come into view needs a slot in the layer, or a
    // later change of its sample would go unnoticed.
    mPadsAsked = 0;
    paintLayerNotes(scene, &places);
    for (int pad = 0; pad < numPads; ++pad)
        if (((mPadsAsked & ~askedBefore) >> pad) & 1u)
            if (std::none_of(mLayer.slots.begin(), mLayer.slots.end(),
                             [pad](const auto& slot) { return slot.first == pad; }))
                mLayer.slots.emplace_back(pad, mSlots[static_cast<size_t>(pad)]);
    mPadsAsked |= askedBefore;
}

// The order matters: the image is moved, dirty places are gathered in the new view's coordinates,
// one redraw covers them all, and the key is stored last because scrollLayer() measures from the
// old one. A false result can leave the image moved under its old key, so the caller must go on to
// drawLayer(), as paint() does.
bool NotesPainter::updateLayer(const NotesScene& scene)
{
    const auto& key = scene.key;
    auto& layer = mLayer;
    const auto& old = layer.key;
    // Only a layer of all the notes, at a whole-pixel scale, with the same geometry but the scroll.
    if (!layer.valid || key.gestureSerial != 0 || old.gestureSerial != 0 || key.scale != std::round(key.scale))
        return false;
    // Putting the old scroll into a copy of the key lets one comparison cover all the other
    // fields, including any added to Key later.
    auto scrolled = key;
    scrolled.timeScroll = old.timeScroll;
    if (!(scrolled == old))
        return false;
    // A changed pad may have notes anywhere in the view, so a single slot that differs rules out a
    // partial redraw.
    for (const auto& [pad, drawn] : layer.slots)
        if (!refreshSlot(scene, pad).drawsLike(drawn))
            return false;

    juce::RectangleList<int> dirty;
    const int64_t dx = key.timeScroll - old.timeScroll;
    if (dx != 0 && !scrollLayer(scene, dirty))
        return false;
    if (layer.drawnVersion != scene.version && !markChangedNotes(scene, dirty))
        return false;

    if (!dirty.isEmpty())
        redrawNotesIn(scene, dirty);
    layer.key = key;
    return true;
}

// A note in no row, or wholly out of view, gives an empty rectangle, which RectangleList::add()
// ignores.
juce::Rectangle<int> NotesPainter::notePlaceIn(const NotesScene& scene, const EventRecord& event) const
{
    const auto& key = scene.key;
    const int row = scene.rows.rowOf(event);
    if (row < 0 || row >= static_cast<int>(key.rows.size()))
        return {};
    return noteRectIn(scene.layout, event, key.rows[static_cast<size_t>(row)], gatedIn(key, event))
        .expanded(static_cast<float>(noteReach))
        .getSmallestIntegerContainer()
        .getIntersection(key.gridArea);
}

// Refuses a move of half the grid's width or more: on a grid 800 wide, 399 is scrolled and 400 is
// drawn whole. layer.key must still hold the scroll the image was drawn at.
bool NotesPainter::scrollLayer(const NotesScene& scene, juce::RectangleList<int>& dirty)
{
    const auto& key = scene.key;
    auto& layer = mLayer;
    const auto& grid = key.gridArea;
    const int64_t dx = key.timeScroll - layer.key.timeScroll;
    if (std::abs(dx) >= grid.getWidth() / 2)
        return false;
    const int shift = static_cast<int>(dx);
    // The dirty strip is in view units, the move in image pixels. With dx 30 and scale 2, the
    // columns from 60 on move to 0 and the last 30 units of the grid become dirty.
    const int px = static_cast<int>(dx * static_cast<int64_t>(key.scale));
    const int w = layer.image.getWidth();
    const int h = layer.image.getHeight();
    if (px > 0)
    {
        layer.image.moveImageSection(0, 0, px, 0, w - px, h);
        dirty.add(grid.withLeft(grid.getRight() - shift));
    }
    else
    {
        // Here px is negative: dx -30 at scale 2 moves the image 60 pixels to the right and leaves
        // the first 30 units dirty. The caller does not come here with dx 0.
        layer.image.moveImageSection(-px, 0, 0, 0, w + px, h);
        dirty.add(grid.withWidth(-shift));
    }
    // A note across an edge of the view shows the part of its sound that is in view: those
    // across the edge it left (now inside) and the edge it met are drawn again (a note across
    // the edge the view moved towards reaches into the uncovered strip or across the other).
    const float edges[] = {static_cast<float>(shift > 0 ? grid.getX() : grid.getRight()),
                           static_cast<float>(shift > 0 ? grid.getRight() - shift : grid.getX() - shift)};
    // On a grid from 0 to 800 with shift 30, the edges are 0 and 770. A note that lay from 730 to
    // 820 had its waveform cut at 800; it now lies from 700 to 790, crosses 770 and is drawn
    // again.
    for (const auto& event : *scene.events)
    {
        const bool gate = gatedIn(key, event);
        const auto span = noteRectIn(scene.layout, event, {}, gate);
        if (std::none_of(std::begin(edges), std::end(edges),
                         [&span](float x) { return span.getX() < x && span.getRight() > x; }))
            continue;
        // Its shadow stays as it was: only the note itself, where the sound is drawn.
        if (const int row = scene.rows.rowOf(event); row >= 0 && row < static_cast<int>(key.rows.size()))
            dirty.add(noteRectIn(scene.layout, event, key.rows[static_cast<size_t>(row)], gate)
                          .getSmallestIntegerContainer()
                          .expanded(1)
                          .getIntersection(grid));
    }
    return true;
}

// A changed note marks two places: where it was drawn, to erase it, and where it now stands. Both
// are worked out with the new scene's layout, which fits because any scroll has already moved the
// image.
bool NotesPainter::markChangedNotes(const NotesScene& scene, juce::RectangleList<int>& dirty)
{
    auto& layer = mLayer;
    const auto& events = *scene.events;
    const auto place = [&](const EventRecord& event) { return notePlaceIn(scene, event); };
    // The notes that differ from those drawn: one by one while the count holds, else the run
    // between the common start and end of the two lists.
    const auto& drawn = layer.drawn;
    size_t changedCount = 0;
    if (drawn.size() == events.size())
    {
        // Comparing by index makes a note edited in place cost one pair, while a reordering counts
        // at each index that no longer matches.
        for (size_t i = 0; i < events.size(); ++i)
            if (!(drawn[i] == events[i]))
            {
                if (++changedCount > maxChangedNotes)
                    return false;
                dirty.add(place(drawn[i]));
                dirty.add(place(events[i]));
            }
    }
    else
    {
        // With 10 notes drawn and one inserted at index 4, head is 4 and tail is 6: no drawn note
        // is left between them, and one new note is.
        size_t head = 0;
        while (head < drawn.size() && head < events.size() && drawn[head] == events[head])
            ++head;
        // The tail stops where the head ended, so no note is counted twice. Going from A A to A A
        // A, head is 2 and tail 0, leaving one new note; an overlap would make the unsigned counts
        // below wrap.
        size_t tail = 0;
        while (tail < drawn.size() - head && tail < events.size() - head &&
               drawn[drawn.size() - 1 - tail] == events[events.size() - 1 - tail])
            ++tail;
        if (drawn.size() - head - tail + events.size() - head - tail > maxChangedNotes)
            return false;
        for (size_t i = head; i < drawn.size() - tail; ++i)
            dirty.add(place(drawn[i]));
        for (size_t i = head; i < events.size() - tail; ++i)
            dirty.add(place(events[i]));
    }
    // Recorded ahead of the drawing: updateLayer() redraws the marked places from this same scene
    // straight afterwards.
    layer.drawn = events;
    layer.drawnVersion = scene.version;
    return true;
}

//==============================================================================
NotesPainter::PadWaveformSlot& NotesPainter::refreshSlot(const NotesScene& scene, int pad)
{
    // The reference points into mSlots, whose entry a later pass overwrites; the layer therefore
    // keeps copies to compare with.
    auto& slot = mSlots[static_cast<size_t>(pad)];
    if (slot.serial == mPassSerial && slot.serial != 0)
        return slot;
    // Emptied first, so an early return below leaves the pad without a pyramid but with its
    // parameters recorded, and drawsLike() still notices when those change.
    slot = {};
    slot.serial = mPassSerial;
    const auto& params = scene.pads->padParameters(pad);
    slot.pitch = params.mirror().getFloat(PadMirrorField::pitch);
    slot.start = params.mirror().getFloat(PadMirrorField::startPoint);
    slot.end = params.mirror().getFloat(PadMirrorField::endPoint);
    slot.sampleId = params.sampleIdSnapshot();
    if (slot.sampleId.isEmpty())
        return slot;
    const auto* buffer = scene.samples->getBuffer(slot.sampleId);
    if (buffer == nullptr || buffer->getNumSamples() <= 0)
        return slot;
    const int64_t n = buffer->getNumSamples();
    // There are three outcomes: a pyramid is found and stored; the sample is known but has none,
    // and is not requested; or it is unknown, and the callback runs only if request() returns
    // true.
    if (const auto found = mWaveforms.find(slot.sampleId, n, scene.samples->getVersion(slot.sampleId));
        found.pyramid != nullptr)
    {
        slot.pyramid = found.pyramid;
        slot.sampleLength = n;
        slot.sampleRate = scene.samples->getRate(slot.sampleId).value_or(0.0);
    }
    else if (!found.known && mWaveforms.request(slot.sampleId) && mWaveformAsked)
        mWaveformAsked();
    return slot;
}

void NotesPainter::paintNote(juce::Graphics& g, const NotesScene& scene, const EventRecord& event, int row,
                             juce::Rectangle<float> r, bool gated)
{
    const auto& key = scene.key;
    const auto& grid = key.gridArea;
    const float velocity = std::clamp(event.velocity, 0.0f, 1.0f);
    // A note of velocity 0 still shows, at 0.3. Velocity 0.5 gives 0.65, which makes an alpha of
    // 166.
    const double strength = 0.3 + 0.7 * velocity;
    // In the grid the colour goes by row, not by pad number: in bank 2, pad 19 lies in row 3 and
    // takes laneColour(3).
    const auto colour = scene.rows.pianoRoll ? pal::laneColour(key.pianoPad) : pal::laneColour(row);

    const auto alpha = alphaByte(strength);
    juce::ColourGradient gradient(scaledRgb(colour, 0.6451613, alpha), r.getX(), r.getY(),
                                  scaledRgb(colour, 0.6451613, alpha), r.getX(), r.getBottom(), false);
    gradient.addColour(0.5, colour.withAlpha(alpha));
    if (key.dense)
    {
        g.setColour(juce::Colours::black.withAlpha(alphaByte(0.06 * strength)));
        g.fillRect(r.translated(2.0f, 1.5f).expanded(1.1f));
        g.setGradientFill(gradient);
        g.fillRect(r);
    }
    else
    {
        // Six translucent shapes laid over one another make a soft shadow, darkest where all of
        // them overlap. Each corner radius is its spread plus the note's own 2. The widest reaches
        // 6.6 + 2 = 8.6 to the right; a larger spread or offset has to stay within noteReach, or
        // partial redraws would leave bits of shadow behind.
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

    // Both pointers are tested here because refreshSlot() uses them at once, and the pad number
    // because it becomes a bit shift and an array index. With the inset of 4, a height of 5 means
    // a row at least 9 high.
    if (scene.samples != nullptr && scene.pads != nullptr && r.getWidth() >= 2.0f && r.getHeight() >= 5.0f &&
        isValidPadNumber(event.eventPad) && grid.getX() <= r.getRight() && r.getX() < grid.getRight() &&
        grid.getY() < r.getBottom() && r.getY() < grid.getBottom())
        paintNoteWaveform(g, scene, event, r, colour, static_cast<float>(strength));

    if (gated)
    {
        // The marker grows with the note up to 8: a height of 10 gives 4.5, and a height of 20
        // would give 9 and is held at 8.
        const float m = std::min(0.45f * r.getHeight(), 8.0f);
        const float cy = r.getCentreY();
        g.setColour(pal::withAlphaByte(pal::caption, 0xf2));
        juce::Path marker;
        marker.addTriangle(r.getRight() - 2.0f - 0.7f * m, cy - m / 2.0f, r.getRight() - 2.0f - 0.7f * m, cy + m / 2.0f,
                           r.getRight() - 2.0f, cy);
        // The width needed is two markers of 0.7 * m, a margin of 2 at each end and 2 between
        // them: 17.2 when m is 8.
        if (!scene.rows.pianoRoll && event.gateLength > 0 && r.getWidth() >= 1.4f * m + 6.0f)
            marker.addTriangle(r.getX() + 2.0f + 0.7f * m, cy - m / 2.0f, r.getX() + 2.0f + 0.7f * m, cy + m / 2.0f,
                               r.getX() + 2.0f, cy);
        g.fillPath(marker);
    }
}

void NotesPainter::paintNoteWaveform(juce::Graphics& g, const NotesScene& scene, const EventRecord& event,
                                     juce::Rectangle<float> r, juce::Colour colour, float strength)
{
    const auto& grid = scene.key.gridArea;
    // Noted before the slot is checked, so a pad still without a waveform is watched as well and
    // the layer is drawn again once its pyramid appears.
    mPadsAsked |= 1u << static_cast<unsigned>(event.eventPad);
    const auto& slot = refreshSlot(scene, event.eventPad);
    if (slot.pyramid == nullptr || slot.sampleLength <= 0)
        return;
    // cl is the part of the note hidden left of the grid and vw the part in view. On a grid from
    // 100 to 900, a note from 60 to 300 has cl 40 and vw 200.
    const double cl = std::max(static_cast<double>(grid.getX()) - r.getX(), 0.0);
    const double vw = std::min(static_cast<double>(grid.getRight()), static_cast<double>(r.getRight())) -
                      (static_cast<double>(r.getX()) + cl);
    if (vw < 1.0)
        return;
    NoteSampleRequest request;
    request.sampleLength = slot.sampleLength;
    request.gated = scene.key.gated[static_cast<size_t>(event.eventPad)] && event.gateLength > 0;
    request.gateTicks = event.gateLength;
    // Start and end set on the note itself win over those of the pad.
    request.start = event.startOverride.value_or(slot.start);
    request.end = event.endOverride.value_or(slot.end);
    const double base = event.capturedBasePitch.has_value() && std::isfinite(*event.capturedBasePitch)
                            ? static_cast<double>(*event.capturedBasePitch)
                            : static_cast<double>(slot.pitch);
    // Pitches are in semitones, twelve to a doubling: an offset of 7 on a base of 5 gives a rate
    // of 2, and a sum of -12 gives 0.5.
    request.rate = std::pow(2.0, (static_cast<double>(event.pitchOffset) + base) / 12.0);
    request.ticksPerSecond = scene.key.ticksPerSecond;
    request.sampleRate = slot.sampleRate;
    request.noteWidth = r.getWidth();
    request.leftCut = cl;
    request.visibleWidth = vw;
    const auto window = noteSampleWindow(request);
    if (!window.valid)
        return;
    slot.pyramid->getPeaks(0, window.first, window.end, window.pixelCount, mPeakScratch);
    // The count comes from the peaks delivered, not from window.pixelCount, so the loops stay
    // within the vector.
    const int count = static_cast<int>(mPeakScratch.size());
    if (count < 1)
        return;
    const float cy = r.getCentreY();
    const float amplitude = 0.78f * r.getHeight() / 2.0f;
    const float x0 = r.getX() + static_cast<float>(window.xOffset);
    juce::Path path;
    // The outline runs left to right along the maxima and back along the minima, one point per
    // unit of x, and closes into a single shape to fill. A note 20 high has an amplitude of 7.8
    // either side of its centre.
    path.startNewSubPath(x0, cy - mPeakScratch[0].max * amplitude);
    for (int k = 1; k < count; ++k)
        path.lineTo(x0 + static_cast<float>(k), cy - mPeakScratch[static_cast<size_t>(k)].max * amplitude);
    for (int k = count - 1; k >= 0; --k)
        path.lineTo(x0 + static_cast<float>(k), cy - mPeakScratch[static_cast<size_t>(k)].min * amplitude);
    path.closeSubPath();
    // The saved state ends with this method, so the rounded clip does not cut the gate markers or
    // notes drawn afterwards.
    juce::Graphics::ScopedSaveState state(g);
    juce::Path clip;
    clip.addRoundedRectangle(r, 2.0f);
    g.reduceClipRegion(clip);
    g.setColour(scaledRgb(colour, 1.0 / 1.85, alphaByte(std::clamp(0.9 * strength, 0.0, 1.0))));
    g.fillPath(path);
}
} // namespace ovra::ui::drumgrid
