// The song tracker's assignable controls: a hotspot per key of its cluster and header, and the
// 13 trigger descriptors it registers while open. Each action does what the matching click does.
#include "ui/song/SongTrackerComponent.h"

#include "controls/ControlRegistry.h"
#include "controls/assign/MidiAssignController.h"

namespace ovra::ui
{
// Gives each key's address a function that reads the area when called, not a fixed rectangle, so
// the hotspots follow a later layout without being added again. The addresses use the same table
// ids as the descriptors.
void SongTrackerComponent::addAssignAreas(AssignableHotspots& hotspots)
{
    // A new Key needs a pair here for its hotspot, an entry in trackerTable at the same position
    // and a case in runAction.
    const std::pair<Key, std::function<juce::Rectangle<int>()>> areas[] = {
        {Key::playStop, [this] { return mPlayButtonArea; }},
        {Key::songPrev, [this] { return mSongPrevArea; }},
        {Key::songNext, [this] { return mSongNextArea; }},
        {Key::undo, [this] { return mKeys.undo; }},
        {Key::redo, [this] { return mKeys.redo; }},
        {Key::insert, [this] { return mKeys.insert; }},
        {Key::remove, [this] { return mKeys.remove; }},
        {Key::navLeft, [this] { return mKeys.left; }},
        {Key::navRight, [this] { return mKeys.right; }},
        {Key::navUp, [this] { return mKeys.up; }},
        {Key::navDown, [this] { return mKeys.down; }},
        {Key::enter, [this] { return mKeys.enter; }},
        {Key::close, [this] { return mCloseButtonArea; }},
    };
    for (const auto& [key, area] : areas)
        hotspots.add(actionAddress(songViewActions::trackerTable(), key), area);
}

// Play/stop and close are handled first, so they work without a model; the other actions then do
// nothing when it is null.
void SongTrackerComponent::runAction(Key key)
{
    if (runCommonAction(key) || mModel == nullptr)
        return;
    auto& model = *mModel;
    switch (key)
    {
    case Key::songPrev: model.changeSong(-1); break;
    case Key::songNext: model.changeSong(1); break;
    case Key::undo: model.undo(); break;
    case Key::redo: model.redo(); break;
    case Key::insert: model.insertStep(); break;
    case Key::remove: model.deleteSelectedStep(); break;
    case Key::navLeft: model.decrementOrLeft(); break;
    case Key::navRight: model.incrementOrRight(); break;
    // Row moves are dropped during an edit, in step with the veil that paint puts over these two
    // arrows.
    case Key::navUp:
        if (!model.editing)
            model.moveRowSelection(-1);
        break;
    case Key::navDown:
        if (!model.editing)
            model.moveRowSelection(1);
        break;
    case Key::enter: model.commitOrBeginEdit(); break;
    // Reached by no table key: playStop and close have already returned above, and count is not an
    // action.
    default: break;
    }
}

// Each descriptor's setter calls runAction with the key of its table position, and does nothing
// once this view is gone.
std::vector<ControlDescriptor> SongTrackerComponent::buildAssignDescriptors()
{
    return songViewActions::triggersOf(*this, songViewActions::trackerTable(),
                                       &SongTrackerComponent::runAction);
}
} // namespace ovra::ui
