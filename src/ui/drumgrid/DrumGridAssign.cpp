// What the drum grid's fifteen assignable header controls drive, and the help targets of
// everything it draws.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "controls/ControlRegistry.h"
#include "ui/drumgrid/DrumGridAssignTargets.h"
#include "ui/drumgrid/DrumGridHeaderHelp.h"
#include "sequencer/InternalTransportSource.h"


namespace ovra::ui::drumgrid
{
namespace
{
// The part of an area inside a band, as a help target's area.
juce::Rectangle<int> clippedTo(juce::Rectangle<int> area, juce::Rectangle<int> band)
{
    // An area wholly outside the band comes back empty.
    return area.getIntersection(band);
}
} // namespace

// Turns an assigned press into the editor method behind the matching header control. Prev and next
// pairs share one method and differ only in the sign of the step.
void DrumGridEditorComponent::runGridAction(GridAction action)
{
    switch (action)
    {
        case GridAction::playStop: pressPlay(); break;
        case GridAction::record: pressRecord(); break;
        case GridAction::mode: toggleView(); break;
        case GridAction::segPrev: stepSegment(-1); break;
        case GridAction::segNext: stepSegment(1); break;
        case GridAction::lenPrev: stepLength(-1); break;
        case GridAction::lenNext: stepLength(1); break;
        case GridAction::zoomIn: stepTimeZoom(1); break;
        case GridAction::zoomOut: stepTimeZoom(-1); break;
        case GridAction::clear: clearSegment(); break;
        case GridAction::copy: copySegment(); break;
        case GridAction::paste: pasteSegment(); break;
        case GridAction::undo: undoEdit(); break;
        case GridAction::redo: redoEdit(); break;
        // The tempo is a value, set through setTempo rather than pressed, and count is only the
        // enum's size, so neither runs anything.
        case GridAction::bpm:
        case GridAction::count: break;
    }
}

void DrumGridEditorComponent::buildAssignHotspots()
{
    // Adding appends, so a second pass would leave every header control with two records.
    if (mHotspotsBuilt)
        return;
    mHotspotsBuilt = true;
    // The hotspots keep pointers to the rectangles in this header layout, so it must be updated in
    // place: a new layout is then followed without adding the areas again.
    drumgrid::addGridHotspots(mAssignHotspots, mLayout.header);
}

// Describes the header controls for the registry. The callbacks do not keep the editor alive, and
// each checks that it still exists before using it.
std::vector<ControlDescriptor> DrumGridEditorComponent::buildAssignDescriptors()
{
    const juce::WeakReference<DrumGridEditorComponent> weak(this);
    drumgrid::GridAssignServices assign;
    // These replace the default range in GridAssignServices and become the limits the tempo target
    // clamps to.
    assign.minTempo = drumgrid::SegmentOperations::minTempo;
    assign.maxTempo = drumgrid::SegmentOperations::maxTempo;
    assign.run = [weak](GridAction action)
    {
        if (auto* editor = weak.get())
            editor->runGridAction(action);
    };
    assign.setTempo = [weak](double bpm)
    {
        auto* editor = weak.get();
        // While an external source sets the tempo, an assigned control must not fight it, so the
        // value is dropped. Without an isExternalTempo callback the tempo counts as internal.
        if (editor == nullptr || (editor->services.isExternalTempo && editor->services.isExternalTempo()))
            return;
        // The project's tempo service comes first; the transport is written directly only when
        // there is none. On that path a tempo of zero or less is stored as the default tempo.
        if (editor->services.setProjectTempo)
            editor->services.setProjectTempo(bpm);
        else if (editor->services.transport != nullptr)
            editor->services.transport->bpm.store(bpm > 0.0 ? bpm : drumgrid::defaultTempo);
        editor->repaint();
    };
    assign.tempo = [weak]
    {
        auto* editor = weak.get();
        return editor != nullptr ? editor->currentTempo() : drumgrid::defaultTempo;
    };
    return drumgrid::gridAssignDescriptors(assign);
}

void DrumGridEditorComponent::setMidiAssignController(MidiAssignController* controller)
{
    mAssignController = controller;
    // The areas must exist before the set joins the controller, so that the first refresh already
    // covers them.
    buildAssignHotspots();
    mAssignHotspots.attach(controller, [this] { repaint(); });
}

void DrumGridEditorComponent::refreshAssignHotspots()
{
    if (services.controlRegistry == nullptr)
        return;
    buildAssignHotspots();
    // Resetting registers freshly built descriptors through the one registration the editor keeps,
    // so repeated calls do not need an unregister first.
    mAssignRegistration.reset(*services.controlRegistry, buildAssignDescriptors());
}

//==============================================================================
HelpTarget DrumGridEditorComponent::helpTargetAt(juce::Point<int> p) const
{
    // The areas are tried from the outside in: header, scroll bars and zoom slider, velocity
    // strip, then the rows. The first match wins, and an empty target means there is no help at
    // this point.
    const bool piano = mShown.view == ViewMode::PianoRoll;
    if (auto header = drumgrid::headerHelpTarget(mLayout.header, piano, p); header.id.isNotEmpty())
        return header;
    const auto hit = [p](juce::Rectangle<int> area) { return area.contains(p); };
    const std::pair<const char*, const juce::Component*> children[] = {
        {"grid.time-scroll", &mTimeScrollBar}, {"grid.row-scroll", &mRowScrollBar}, {"grid.lane-zoom", &mLaneZoomSlider}};
    // A hidden child keeps its old bounds, so visibility is tested too; otherwise it would cover
    // what is drawn there now.
    for (const auto& [id, child] : children)
        if (child->isVisible() && child->getBounds().contains(p))
            return {id, child->getBounds()};
    if (piano && !mLayout.velocityStrip.isEmpty() && hit(mLayout.velocityStrip))
        return {"piano.velocity", mLayout.velocityStrip};

    // The bottom edge is exclusive: with a grid from y 100 to 400, 399 is inside and 400 is not.
    if (p.y < mLayout.grid.getY() || p.y >= mLayout.grid.getBottom())
        return {};
    const int row = rowAt(p.y);
    if (row < 0)
        return {};
    const auto bounds = rowBounds(row);
    // Row headers and grid together, at the grid's height. A row scrolled partly out of view is
    // cut to this band: with the grid's top at 100, a row from 90 to 114 gives a target from 100
    // to 114.
    const juce::Rectangle<int> band(mLayout.rowHeaders.getX(), mLayout.grid.getY(),
                                    mLayout.grid.getRight() - mLayout.rowHeaders.getX(), mLayout.grid.getHeight());
    if (p.x < mLayout.grid.getX())
    {
        if (p.x < mLayout.rowHeaders.getX())
            return {};
        if (piano)
            return {"piano.key", clippedTo({mLayout.rowHeaders.getX(), bounds.getY(), mLayout.rowHeaders.getWidth(),
                                            bounds.getHeight()},
                                           band)};
        // In the drum view each part of a row's header has its own help; the parts are tried in
        // this order, so an earlier one wins an overlap.
        const std::pair<const char*, juce::Rectangle<int>> parts[] = {{"grid.row.pad", padTileArea(row)},
                                                                      {"grid.row.mute", rowMuteButtonArea(row)},
                                                                      {"grid.row.solo", rowSoloButtonArea(row)},
                                                                      {"grid.row.clear", rowClearButtonArea(row)}};
        for (const auto& [id, area] : parts)
            if (hit(area))
                return {id, clippedTo(area, band)};
        // Gaps between the parts have no help of their own.
        return {};
    }
    if (p.x >= mLayout.grid.getRight())
        return {};
    // Asked before the notes, so the delete button wins where it lies over one.
    if (const auto del = noteDeleteButtonArea(); !del.isEmpty() && hit(del))
        return {"grid.note-delete", del};
    if (const int id = noteAt(row, p.x); id >= 0)
        if (const auto event = findEvent(id))
        {
            // Rounded outward to whole pixels, then cut to the grid: a note from x 100.4 to 120.2
            // gives 100 to 121. If the point is still outside, the row's own target below is used.
            const auto r = noteRect(*event, row).getSmallestIntegerContainer().getIntersection(mLayout.grid);
            if (r.contains(p))
                return {piano ? "piano.note" : "grid.note", r};
        }
    // No note here, so the visible part of the whole row is the target.
    return {piano ? "piano.lane" : "grid.cells", bounds.getIntersection(mLayout.grid)};
}
} // namespace ovra::ui::drumgrid
