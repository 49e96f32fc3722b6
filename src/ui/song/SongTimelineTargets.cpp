// The song timeline's assignable controls: a hotspot per toolbar action and the 18 trigger
// descriptors it registers while open. Each action does what the matching click does.
#include "ui/song/SongTimelineComponent.h"

#include "controls/ControlRegistry.h"
#include "controls/assign/MidiAssignController.h"

#include <cmath>

namespace ovra::ui
{
// Each hotspot gets a lambda that reads its rectangle when asked, not a copy, so a later layout
// needs no new registration. The lambdas capture this and may run only while the component lives.
// Play and close are added on their own because their rectangles are not members of Toolbar.
void SongTimelineComponent::addAssignAreas(AssignableHotspots& hotspots)
{
    // Tests the model at each call, so the answer follows a model set, swapped or cleared after
    // registration.
    const auto tempoShown = [this] { return mModel != nullptr && mModel->tempoEditable; };
    const std::pair<Key, juce::Rectangle<int> Toolbar::*> toolbarKeys[] = {
        {Key::undo, &Toolbar::undo},
        {Key::redo, &Toolbar::redo},
        {Key::insert, &Toolbar::insert},
        {Key::remove, &Toolbar::remove},
        {Key::segmentPrev, &Toolbar::segmentPrev},
        {Key::segmentNext, &Toolbar::segmentNext},
        {Key::repeatPrev, &Toolbar::repeatPrev},
        {Key::repeatNext, &Toolbar::repeatNext},
        {Key::tempoPrev, &Toolbar::tempoPrev},
        {Key::tempoNext, &Toolbar::tempoNext},
        {Key::swingPrev, &Toolbar::swingPrev},
        {Key::swingNext, &Toolbar::swingNext},
        {Key::transposePrev, &Toolbar::transposePrev},
        {Key::transposeNext, &Toolbar::transposeNext},
        {Key::mixPrev, &Toolbar::mixPrev},
        {Key::mixNext, &Toolbar::mixNext},
    };
    hotspots.add(actionAddress(songViewActions::timelineTable(), Key::playStop), [this] { return mPlayButtonArea; });
    for (const auto& [key, area] : toolbarKeys)
    {
        const bool tempo = key == Key::tempoPrev || key == Key::tempoNext;
        hotspots.add(actionAddress(songViewActions::timelineTable(), key), [this, area = area] { return mToolbar.*area; },
                     tempo ? std::function<bool()>(tempoShown) : std::function<bool()>());
    }
    hotspots.add(actionAddress(songViewActions::timelineTable(), Key::close), [this] { return mCloseButtonArea; });
}

// Runs in three stages: common actions, which need no model; song-wide actions, which need a
// model; and step actions, which also need a selected row.
void SongTimelineComponent::runAction(Key key)
{
    if (runCommonAction(key) || mModel == nullptr)
        return;
    auto& model = *mModel;
    const auto selected = selectedRow();
    switch (key)
    {
    case Key::undo: model.undo(); return;
    case Key::redo: model.redo(); return;
    case Key::insert: model.insertStep(); return;
    case Key::segmentPrev: model.cycleSegment(-1); return;
    case Key::segmentNext: model.cycleSegment(1); return;
    default: break;
    }
    // Everything below works from the selected row's values, so without a selection the key does
    // nothing.
    if (!selected)
        return;
    // Swing is rounded to a whole number before it is stepped, so 53.7 becomes 54 and swingNext
    // sets 55. Tempo keeps its fraction: 120.5 goes to 121.5.
    const double swing = std::nearbyint(selected->swing);
    // A step without a transpose of its own counts as 0, so transposeNext gives it 1.
    const int transpose = selected->hasTranspose ? selected->transpose : 0;
    switch (key)
    {
    case Key::remove: model.deleteSelectedStep(); break;
    case Key::repeatPrev: model.setRepeat(selected->repeats - 1); break;
    case Key::repeatNext: model.setRepeat(selected->repeats + 1); break;
    case Key::tempoPrev:
        // Checked again here because a registered trigger calls runAction() directly, without
        // passing the hotspot's tempo condition.
        if (model.tempoEditable)
            model.setStepTempo(selected->tempo - 1.0);
        break;
    case Key::tempoNext:
        if (model.tempoEditable)
            model.setStepTempo(selected->tempo + 1.0);
        break;
    case Key::swingPrev: model.setStepSwing(swing - 1.0); break;
    case Key::swingNext: model.setStepSwing(swing + 1.0); break;
    case Key::transposePrev: model.setStepTranspose(transpose - 1); break;
    case Key::transposeNext: model.setStepTranspose(transpose + 1); break;
    case Key::mixPrev: model.shiftMix(-1); break;
    case Key::mixNext: model.shiftMix(1); break;
    default: break;
    }
}

// Uses the same table as addAssignAreas(), so descriptors and hotspots share their addresses.
std::vector<ControlDescriptor> SongTimelineComponent::buildAssignDescriptors()
{
    return songViewActions::triggersOf(*this, songViewActions::timelineTable(),
                                       &SongTimelineComponent::runAction);
}
} // namespace ovra::ui
