// The notes step of the drum grid's paint pass. The notes of the active segment are drawn once
// into an image of the grid area at the display's scale and painted from it on every pass until
// something they show changes, so a playhead step or a selection click costs one image blit over
// 50,000 notes. Selection outlines are drawn over the layer; while a gesture rewrites notes live,
// the layer holds the notes it leaves alone and the moving ones are drawn over it.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/SequencerState.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
bool holdsId(const std::vector<int>& sortedIds, int id)
{
    return std::binary_search(sortedIds.begin(), sortedIds.end(), id);
}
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
    std::vector<int> ids;
    const auto addAll = [&ids](const std::vector<EventRecord>& events)
    {
        for (const auto& event : events)
            ids.push_back(event.eventId);
    };
    switch (mEventGesture)
    {
        case EventGesture::GroupMove:
            addAll(mGroupSnapshot);
            break;
        case EventGesture::VelocityStrip:
            addAll(mStripSnapshot);
            break;
        case EventGesture::Draw:
            addAll(mDrawnEvents);
            break;
        case EventGesture::Move:
        case EventGesture::Velocity:
        case EventGesture::GateLength:
        case EventGesture::TrimStart:
            ids.push_back(mPressedEventId);
            break;
        case EventGesture::None:
        case EventGesture::Marquee:
            break;
    }
    ids.erase(std::remove_if(ids.begin(), ids.end(), [](int id) { return id < 0; }), ids.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool DrumGridEditorComponent::notesLayerIsCurrent(const NotesLayerKey& key)
{
    if (!mNotesLayer.valid || !(mNotesLayer.key == key))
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

    const auto layout = noteLayout();
    const bool dense = paintsDense(layout);
    const auto reach = key.gridArea.toFloat().expanded(8.0f);
    mPadsAskedForWaveforms = 0;
    {
        juce::Graphics layer(image);
        layer.addTransform(
            juce::AffineTransform::translation(static_cast<float>(-key.gridArea.getX()),
                                               static_cast<float>(-key.gridArea.getY()))
                .scaled(key.scale));
        for (const auto& event : currentEvents(key.segment))
        {
            if (!moving.empty() && holdsId(moving, event.eventId))
                continue;
            const int row = rowOfEvent(event);
            if (row < 0 || row >= static_cast<int>(key.rows.size()))
                continue;
            const auto& bounds = key.rows[static_cast<size_t>(row)];
            if (bounds.getBottom() <= key.gridArea.getY() || bounds.getY() >= key.gridArea.getBottom())
                continue;
            const bool gate = event.eventPad >= 0 && event.eventPad < 32 && key.gated[static_cast<size_t>(event.eventPad)];
            const auto r = noteRectIn(layout, event, bounds, gate);
            if (!r.expanded(8.0f).intersects(reach))
                continue;
            paintNote(layer, event, row, r, gate, dense);
        }
    }
    mNotesLayer.slots.clear();
    for (int pad = 0; pad < 32; ++pad)
        if ((mPadsAskedForWaveforms >> pad) & 1u)
            mNotesLayer.slots.emplace_back(pad, mPadWaveformSlots[static_cast<size_t>(pad)]);
    mNotesLayer.key = key;
    mNotesLayer.valid = true;
}

void DrumGridEditorComponent::paintNotes(juce::Graphics& g)
{
    if (mSequencerState == nullptr || segmentLengthTicks() <= 0)
        return;
    const int segment = editSegment();
    const auto& events = currentEvents(segment);
    const auto layout = noteLayout();
    const auto moving = movingEventIds();

    NotesLayerKey key;
    key.segment = segment;
    if (moving.empty())
        key.eventsVersion = mEventsWatch.version;
    else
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
    const int rows = rowCount();
    key.rows.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        key.rows.push_back(rowBounds(row));
    for (int pad = 0; pad < 32; ++pad)
        key.gated[static_cast<size_t>(pad)] = padIsGated(pad);
    key.ticksPerSecond = ticksPerSecond();
    key.scale = std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f);
    key.waveformBuilds = mWaveformBuilds;
    key.waveformsWired = mSampleCache != nullptr && mPadManager != nullptr;

    if (!notesLayerIsCurrent(key))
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
    std::vector<int> selected(mSelectedEventIds.begin(), mSelectedEventIds.end());
    std::sort(selected.begin(), selected.end());
    const auto clip = g.getClipBounds().toFloat().expanded(8.0f);
    const bool dense = paintsDense(layout);
    for (const auto& event : events)
    {
        const bool isMoving = !moving.empty() && holdsId(moving, event.eventId);
        const bool isSelected =
            event.eventId == mPrimaryEventId || (event.eventId >= 0 && !selected.empty() && holdsId(selected, event.eventId));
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
} // namespace ovra
