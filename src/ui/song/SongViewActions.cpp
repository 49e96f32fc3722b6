/*
 * Supplies the fixed id and label of each action the two song views offer for assignment. The
 * tables are indexed by the enum value: actionAddress looks up a hotspot's id by key, and
 * triggersOf turns each table position back into a key. Entry order must therefore follow the
 * enums exactly, or a control would run a different action from the one it names.
 */
#include "ui/song/SongViewActions.h"

namespace ovra::ui::songViewActions
{
const std::array<Entry, timelineCount>& timelineTable()
{
    // Position is the key: segmentPrev is 5, and the sixth entry is "songTlSegPrev".
    static const std::array<Entry, timelineCount> entries{{
        {"songTlPlayStop", "Play/Stop"},
        {"songTlUndo", "Undo"},
        {"songTlRedo", "Redo"},
        {"songTlInsert", "Insert"},
        {"songTlDelete", "Delete"},
        {"songTlSegPrev", "Segment Prev"},
        {"songTlSegNext", "Segment Next"},
        {"songTlRepeatPrev", "Repeat Prev"},
        {"songTlRepeatNext", "Repeat Next"},
        {"songTlTempoPrev", "Tempo Prev"},
        {"songTlTempoNext", "Tempo Next"},
        {"songTlSwingPrev", "Swing Prev"},
        {"songTlSwingNext", "Swing Next"},
        {"songTlTransPrev", "Transpose Prev"},
        {"songTlTransNext", "Transpose Next"},
        {"songTlMixPrev", "Mix Prev"},
        {"songTlMixNext", "Mix Next"},
        {"songTlClose", "Close"},
    }};
    return entries;
}

const std::array<Entry, trackerCount>& trackerTable()
{
    // An entry too many does not compile, but one too few leaves the last id and label null
    // without an error.
    static const std::array<Entry, trackerCount> entries{{
        {"songTkPlayStop", "Play/Stop"},
        {"songTkSongPrev", "Song Prev"},
        {"songTkSongNext", "Song Next"},
        {"songTkUndo", "Undo"},
        {"songTkRedo", "Redo"},
        {"songTkInsert", "Insert"},
        {"songTkDelete", "Delete"},
        {"songTkNavLeft", "Nav Left"},
        {"songTkNavRight", "Nav Right"},
        {"songTkNavUp", "Nav Up"},
        {"songTkNavDown", "Nav Down"},
        {"songTkEnter", "Enter"},
        {"songTkClose", "Close"},
    }};
    return entries;
}
} // namespace ovra::ui::songViewActions
