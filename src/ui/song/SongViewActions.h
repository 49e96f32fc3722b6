#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace ovra
{
namespace editorActionKey
{
// The song timeline's assignable actions, each with a stable control address of scope "app".
enum class SongTimeline : int
{
    playStop = 0,
    undo,
    redo,
    insert,
    remove,
    segmentPrev,
    segmentNext,
    repeatPrev,
    repeatNext,
    tempoPrev,
    tempoNext,
    swingPrev,
    swingNext,
    transposePrev,
    transposeNext,
    mixPrev,
    mixNext,
    close,
    count
};

// The song tracker's assignable actions.
enum class SongTracker : int
{
    playStop = 0,
    songPrev,
    songNext,
    undo,
    redo,
    insert,
    remove,
    navLeft,
    navRight,
    navUp,
    navDown,
    enter,
    close,
    count
};
} // namespace editorActionKey

namespace songViewActions
{
inline constexpr int timelineCount = static_cast<int>(editorActionKey::SongTimeline::count);
inline constexpr int trackerCount = static_cast<int>(editorActionKey::SongTracker::count);

struct Entry
{
    const char* id;
    const char* label;
};

// The actions' address ids and labels, by key.
const std::array<Entry, timelineCount>& timelineTable();
const std::array<Entry, trackerCount>& trackerTable();
} // namespace songViewActions
} // namespace ovra
