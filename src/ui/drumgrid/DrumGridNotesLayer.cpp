// The notes step of the drum grid's paint pass. The notes of the active segment are drawn once
// into an image of the grid area at the display's scale and painted from it on every pass until
// something they show changes, so a playhead step or a selection click costs one image blit over
// 50,000 notes. A time scroll moves the layer's pixels and draws only the uncovered strip; an edit
// draws again only where the notes it changed stood and now stand. Selection outlines are drawn
// over the layer; while a gesture rewrites notes live, the layer holds the notes it leaves alone
// and the moving ones are drawn over it.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/SequencerState.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
bool holdsId(const std::vector<int>& sortedIds, int id)
{
    return std::binary_search(sortedIds.begin(), sortedIds.end(), id);
}

// How far a note's drawing (its shadow) reaches past its rectangle, rounded up.
constexpr int noteReach = 10;
// The most places of changed notes drawn again one by one; more draw the whole layer.
constexpr size_t maxChangedNotes = 256;
} // namespace

bool DrumGridEditorComponent::paintsDense(const NoteLayout& layout) const
{
    // Notes a step apart overlap many times over where a step is under two pixels: they are drawn
    // as plain blocks, which at that density look the same and cost a fraction to draw again
    // after an edit, an undo, a zoom or a scroll.
    return layout.axis.length > 0 &&
           static_cast<double>(divisionStep()) * static_cast<double>(layout.axis.timelineWidth) /
                   static_cast<double>(layout.axis.length) <
               2.0;
}

std::vector<int> DrumGridEditorComponent::movingEventIds() const
{
    return mGesture.movingEventIds();
}

bool DrumGridEditorComponent::notesLayerIsCurrent(const NotesLayerKey& key)
{
    if (!mNotesLayer.valid || !(mNotesLayer.key == key))
        return false;
    // The notes themselves: those of the tree as it was drawn (a gesture's layer keeps the rest).
    if (key.gestureSerial == 0 && mNotesLayer.drawnVersion != mSegments.version())
        return false;
    // The waveform slots are read again each pass, as drawing the notes would: a pad whose sample,
    // pitch, start or end changed, or whose waveform was evicted, draws the layer again.
    bool current = true;
    for (const auto& [pad, drawn] : mNotesLayer.slots)
        if (!refreshSlot(pad).drawsLike(drawn))
            current = false;
    return current;
}

void DrumGridEditorComponent::drawNotesLayer(const NotesLayerKey& key, const std::vector<int>& moving)
{
    const int w = std::max(1, static_cast<int>(std::ceil(key.gridArea.getWidth() * key.scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(key.gridArea.getHeight() * key.scale)));
    auto& image = mNotesLayer.image;
    if (!image.isValid() || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    else
        image.clear(image.getBounds());

    mPadsAskedForWaveforms = 0;
    paintLayerNotes(key, moving, nullptr);
    mNotesLayer.slots.clear();
    for (int pad = 0; pad < 32; ++pad)
        if ((mPadsAskedForWaveforms >> pad) & 1u)
            mNotesLayer.slots.emplace_back(pad, mPadWaveformSlots[static_cast<size_t>(pad)]);
    mNotesLayer.key = key;
    mNotesLayer.drawn.clear();
    if (moving.empty())
        mNotesLayer.drawn = currentEvents(key.segment);
    mNotesLayer.drawnVersion = mSegments.version();
    mNotesLayer.valid = true;
}

void DrumGridEditorComponent::paintLayerNotes(const NotesLayerKey& key, const std::vector<int>& moving,
                                              const juce::RectangleList<int>* dirty)
{
    const auto toImage = juce::AffineTransform::translation(static_cast<float>(-key.gridArea.getX()),
                                                            static_cast<float>(-key.gridArea.getY()))
                             .scaled(key.scale);
    const auto layout = noteLayout();
    const auto reach = key.gridArea.toFloat().expanded(8.0f);
    const auto dirtyBounds = dirty != nullptr ? dirty->getBounds() : key.gridArea;
    // Across first: most notes lie beside the places drawn again.
    const float left = static_cast<float>(dirtyBounds.getX() - noteReach);
    const float right = static_cast<float>(dirtyBounds.getRight() + noteReach);
    juce::Graphics layer(mNotesLayer.image);
    layer.addTransform(toImage);
    if (dirty != nullptr)
        layer.getInternalContext().clipToRectangleList(*dirty);
    for (const auto& event : currentEvents(key.segment))
    {
        if (!moving.empty() && holdsId(moving, event.eventId))
            continue;
        const bool gate = event.eventPad >= 0 && event.eventPad < 32 && key.gated[static_cast<size_t>(event.eventPad)];
        if (dirty != nullptr)
            if (const auto span = noteRectIn(layout, event, {}, gate); span.getRight() <= left || span.getX() >= right)
                continue;
        const int row = rowOfEvent(event);
        if (row < 0 || row >= static_cast<int>(key.rows.size()))
            continue;
        const auto& bounds = key.rows[static_cast<size_t>(row)];
        if (bounds.getBottom() <= key.gridArea.getY() || bounds.getY() >= key.gridArea.getBottom())
            continue;
        const auto r = noteRectIn(layout, event, bounds, gate);
        if (!r.expanded(8.0f).intersects(reach))
            continue;
        if (dirty != nullptr)
            if (const auto drawn = r.expanded(static_cast<float>(noteReach)).getSmallestIntegerContainer();
                !drawn.intersects(dirtyBounds) || !dirty->intersectsRectangle(drawn))
                continue;
        paintNote(layer, event, row, r, gate, key.dense);
    }
}

void DrumGridEditorComponent::redrawNotesIn(const NotesLayerKey& key, const juce::RectangleList<int>& dirty)
{
    auto& image = mNotesLayer.image;
    const auto toImage = juce::AffineTransform::translation(static_cast<float>(-key.gridArea.getX()),
                                                            static_cast<float>(-key.gridArea.getY()))
                             .scaled(key.scale);
    // A shape is filled within the bounds of the clip, and one running past their right edge
    // comes out a 256th lighter in their last column. So the places drawn again reach the layer's
    // right edge, as the whole layer's do, by a pixel of its last column drawn again with them.
    auto places = dirty;
    if (const auto bounds = dirty.getBounds(); !bounds.isEmpty() && bounds.getRight() < key.gridArea.getRight())
        places.add({key.gridArea.getRight() - 1, bounds.getY(), 1, 1});
    for (const auto& area : places)
        image.clear(area.toFloat().transformedBy(toImage).getSmallestIntegerContainer().getIntersection(image.getBounds()));
    // Every note that reaches a cleared place, in the order the whole layer draws them; the pads
    // whose waveforms they asked for join those of the layer.
    const uint32_t askedBefore = mPadsAskedForWaveforms;
    mPadsAskedForWaveforms = 0;
    paintLayerNotes(key, {}, &places);
    for (int pad = 0; pad < 32; ++pad)
        if (((mPadsAskedForWaveforms & ~askedBefore) >> pad) & 1u)
            if (std::none_of(mNotesLayer.slots.begin(), mNotesLayer.slots.end(),
                             [pad](const auto& slot) { return slot.first == pad; }))
                mNotesLayer.slots.emplace_back(pad, mPadWaveformSlots[static_cast<size_t>(pad)]);
    mPadsAskedForWaveforms |= askedBefore;
}

bool DrumGridEditorComponent::updateNotesLayer(const NotesLayerKey& key)
{
    auto& layer = mNotesLayer;
    const auto& old = layer.key;
    // Only a layer of all the notes, at a whole-pixel scale, with the same geometry but the scroll.
    if (!layer.valid || key.gestureSerial != 0 || old.gestureSerial != 0 || key.scale != std::round(key.scale))
        return false;
    auto scrolled = key;
    scrolled.timeScroll = old.timeScroll;
    if (!(scrolled == old))
        return false;
    for (const auto& [pad, drawn] : layer.slots)
        if (!refreshSlot(pad).drawsLike(drawn))
            return false;

    const auto layout = noteLayout();
    juce::RectangleList<int> dirty;
    const int64_t dx = key.timeScroll - old.timeScroll;
    const auto& events = currentEvents(key.segment);
    if (dx != 0 && !scrollNotesLayer(key, layout, events, dirty))
        return false;
    if (layer.drawnVersion != mSegments.version() && !markChangedNotes(key, layout, events, dirty))
        return false;

    if (!dirty.isEmpty())
        redrawNotesIn(key, dirty);
    layer.key = key;
    return true;
}

juce::Rectangle<int> DrumGridEditorComponent::notePlaceIn(const NotesLayerKey& key, const NoteLayout& layout,
                                                          const EventRecord& event) const
{
    const int row = rowOfEvent(event);
    if (row < 0 || row >= static_cast<int>(key.rows.size()))
        return {};
    const bool gate = event.eventPad >= 0 && event.eventPad < 32 && key.gated[static_cast<size_t>(event.eventPad)];
    return noteRectIn(layout, event, key.rows[static_cast<size_t>(row)], gate)
        .expanded(static_cast<float>(noteReach))
        .getSmallestIntegerContainer()
        .getIntersection(key.gridArea);
}

bool DrumGridEditorComponent::scrollNotesLayer(const NotesLayerKey& key, const NoteLayout& layout,
                                               const std::vector<EventRecord>& events, juce::RectangleList<int>& dirty)
{
    auto& layer = mNotesLayer;
    const auto& grid = key.gridArea;
    const int64_t dx = key.timeScroll - layer.key.timeScroll;
    if (std::abs(dx) >= grid.getWidth() / 2)
        return false;
    const int shift = static_cast<int>(dx);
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
        layer.image.moveImageSection(-px, 0, 0, 0, w + px, h);
        dirty.add(grid.withWidth(-shift));
    }
    // A note across an edge of the view shows the part of its sound that is in view: those
    // across the edge it left (now inside) and the edge it met are drawn again (a note across
    // the edge the view moved towards reaches into the uncovered strip or across the other).
    const float edges[] = {static_cast<float>(shift > 0 ? grid.getX() : grid.getRight()),
                           static_cast<float>(shift > 0 ? grid.getRight() - shift : grid.getX() - shift)};
    for (const auto& event : events)
    {
        const bool gate = event.eventPad >= 0 && event.eventPad < 32 && key.gated[static_cast<size_t>(event.eventPad)];
        const auto span = noteRectIn(layout, event, {}, gate);
        if (std::none_of(std::begin(edges), std::end(edges),
                         [&span](float x) { return span.getX() < x && span.getRight() > x; }))
            continue;
        // Its shadow stays as it was: only the note itself, where the sound is drawn.
        if (const int row = rowOfEvent(event); row >= 0 && row < static_cast<int>(key.rows.size()))
            dirty.add(noteRectIn(layout, event, key.rows[static_cast<size_t>(row)], gate)
                          .getSmallestIntegerContainer()
                          .expanded(1)
                          .getIntersection(grid));
    }
    return true;
}

bool DrumGridEditorComponent::markChangedNotes(const NotesLayerKey& key, const NoteLayout& layout,
                                               const std::vector<EventRecord>& events, juce::RectangleList<int>& dirty)
{
    auto& layer = mNotesLayer;
    const auto place = [&](const EventRecord& event) { return notePlaceIn(key, layout, event); };
    // The notes that differ from those drawn: one by one while the count holds, else the run
    // between the common start and end of the two lists.
    const auto& drawn = layer.drawn;
    size_t changedCount = 0;
    if (drawn.size() == events.size())
    {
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
        size_t head = 0;
        while (head < drawn.size() && head < events.size() && drawn[head] == events[head])
            ++head;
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
    layer.drawn = events;
    layer.drawnVersion = mSegments.version();
    return true;
}

DrumGridEditorComponent::NotesLayerKey DrumGridEditorComponent::notesLayerKey(int segment,
                                                                             const std::vector<EventRecord>& events,
                                                                             const NoteLayout& layout,
                                                                             const std::vector<int>& moving,
                                                                             float scale) const
{
    NotesLayerKey key;
    key.segment = segment;
    key.otherVersion = mSegments.otherVersion();
    if (!moving.empty())
    {
        // The notes the gesture leaves alone stay as they were at its start.
        key.gestureSerial = mGestureSerial;
        key.restCount = static_cast<size_t>(std::count_if(events.begin(), events.end(), [&moving](const auto& event)
                                                          { return !holdsId(moving, event.eventId); }));
    }
    key.view = static_cast<int>(mView);
    key.shownBank = mShownBank;
    key.showAllPads = mShowAllPads;
    key.pianoPad = pianoRollPad();
    if (mView == ViewMode::PianoRoll)
    {
        key.pianoPitch = pianoRollPadPitch();
        key.pianoInstrument = padHostsInstrument(key.pianoPad);
    }
    key.gridArea = mGridArea;
    key.timelineWidth = layout.axis.timelineWidth;
    key.timeScroll = layout.axis.scroll;
    key.length = layout.axis.length;
    key.noteWidth = layout.width;
    key.dense = paintsDense(layout);
    key.rows.reserve(static_cast<size_t>(rowCount()));
    for (int row = 0; row < rowCount(); ++row)
        key.rows.push_back(rowBounds(row));
    for (int pad = 0; pad < 32; ++pad)
        key.gated[static_cast<size_t>(pad)] = padIsGated(pad);
    key.ticksPerSecond = ticksPerSecond();
    key.scale = scale;
    key.waveformBuilds = mWaveforms.builds();
    key.waveformsWired = mSampleCache != nullptr && mPadManager != nullptr;
    return key;
}

void DrumGridEditorComponent::paintNotes(juce::Graphics& g)
{
    if (mSequencerState == nullptr || segmentLengthTicks() <= 0)
        return;
    const int segment = editSegment();
    const auto& events = currentEvents(segment);
    const auto layout = noteLayout();
    const auto moving = movingEventIds();

    const auto key =
        notesLayerKey(segment, events, layout, moving, std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f));
    const int rows = rowCount();

    if (!notesLayerIsCurrent(key) && !updateNotesLayer(key))
        drawNotesLayer(key, moving);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setOpacity(1.0f);
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed(mNotesLayer.image,
                               juce::AffineTransform::scale(1.0f / key.scale)
                                   .translated(static_cast<float>(mGridArea.getX()),
                                               static_cast<float>(mGridArea.getY())));
    }

    // Over the layer: the moving notes, then every selection outline, in the events' order.
    std::vector<int> selected(mNotes.ids().begin(), mNotes.ids().end());
    std::sort(selected.begin(), selected.end());
    const auto clip = g.getClipBounds().toFloat().expanded(8.0f);
    const bool dense = paintsDense(layout);
    for (const auto& event : events)
    {
        const bool isMoving = !moving.empty() && holdsId(moving, event.eventId);
        const bool isSelected =
            event.eventId == mNotes.primary() || (event.eventId >= 0 && !selected.empty() && holdsId(selected, event.eventId));
        if (!isMoving && !isSelected)
            continue;
        const int row = rowOfEvent(event);
        if (row < 0 || row >= rows)
            continue;
        const auto& bounds = key.rows[static_cast<size_t>(row)];
        if (bounds.getBottom() <= mGridArea.getY() || bounds.getY() >= mGridArea.getBottom())
            continue;
        const bool gate = event.eventPad >= 0 && event.eventPad < 32 && key.gated[static_cast<size_t>(event.eventPad)];
        const auto r = noteRectIn(layout, event, bounds, gate);
        if (!r.expanded(8.0f).intersects(clip))
            continue;
        if (isMoving)
            paintNote(g, event, row, r, gate, dense);
        if (isSelected)
            paintNoteOutline(g, r);
    }
}
} // namespace ovra::ui
