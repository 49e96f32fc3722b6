// Whether the home page follows the song, the screen mode's notices of a chosen segment, song or
// tempo reaching the project, and the song editor's toggle.
#include "ui/frontpanel/MasterControlComponent.h"

#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/SongState.h"

namespace ovra::ui
{
// The song may move the home page only when nothing else uses the panel: no mix knob drag, song
// editing, open page, prompt, menu or transient message, and the faders in neutral mode. A panel
// without menu navigation never follows.
bool MasterControlComponent::canFollowSong() const
{
    if (mMixKnobDragging || (mModels.songEditor != nullptr && mModels.songEditor->active) || !mPages.openPages.isEmpty() ||
        mPages.confirm.isOpen() || mModels.menuNav == nullptr || faderMode() != FaderMode::neutralMode || isMenuOpen())
        return false;
    return !isTransientShowing();
}

void MasterControlComponent::segmentChanged(int segment)
{
    if (mModels.sequencerState != nullptr)
    {
        // Held to 0..99, so 120 selects 99 and -3 selects 0. The comparison below uses the held
        // value, so the clock hears only of real changes.
        const int value = juce::jlimit(0, 99, segment);
        if (value != mModels.sequencerState->getActiveSegment())
        {
            auto sequencer = mModels.sequencerState->getSequencerTree();
            // The null undo manager keeps the choice of a segment out of the undo history.
            sequencer.setProperty(ovra::ids::activeSegment, value, nullptr);
            // Told after the property is stored, so the clock can already read the new segment.
            services.clock->onActiveSequenceChanged();
        }
    }
    refreshLcd();
}

// Works as segmentChanged does, with the same 0..99 range, but stores the value in the songs tree.
void MasterControlComponent::songChanged(int song)
{
    if (mModels.songState != nullptr)
    {
        const int value = juce::jlimit(0, 99, song);
        if (value != mModels.songState->getActiveSong())
        {
            auto songs = mModels.songState->getSongsTree();
            songs.setProperty(ovra::ids::activeSong, value, nullptr);
            services.clock->onActiveSequenceChanged();
        }
    }
    refreshLcd();
}

void MasterControlComponent::tempoChanged(double)
{
    refreshLcd();
}

void MasterControlComponent::screenModeChanged(int)
{
    // Whatever was open under the previous mode is given up before the single redraw at the end.
    leaveSongEditor();
    closePage(Page::mixSelect);
    closeDocumentPages();
    setFaderModeToNeutral();
    closeOpenMenu();
    refreshLcd();
}

bool MasterControlComponent::toggleSongEditor()
{
    // False tells the caller that the toggle did not apply, either outside song mode or without an
    // editor.
    if (!mHome.isSongMode() || mModels.songEditor == nullptr)
        return false;
    if (mModels.songEditor->active)
        mModels.songEditor->setEditing(false);
    else
    {
        // A half-typed home number is dropped before editing starts, so it isn't left waiting
        // behind the editor.
        if (mPages.home.isTyping())
        {
            dropHomeNumberEntry();
            refreshHomePage();
        }
        mModels.songEditor->setEditing(true);
    }
    refreshLcd();
    return true;
}

} // namespace ovra::ui
