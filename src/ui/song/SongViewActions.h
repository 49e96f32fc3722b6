#pragma once

#include "controls/ControlDescriptor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace ovra::ui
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

// A view's actions as assignable triggers, one per entry of its table in key order: setting one
// above 0 runs that action on the view while the view lives (the binding engine may hold a copy
// of a setter after the view is gone).
template <typename View, typename Key, std::size_t N>
std::vector<ControlDescriptor> triggersOf(View& view, const std::array<Entry, N>& table,
                                          void (View::*run)(Key))
{
    const juce::Component::SafePointer<View> self(&view);
    std::vector<ControlDescriptor> descriptors;
    descriptors.reserve(N);
    for (std::size_t k = 0; k < N; ++k)
    {
        auto descriptor = appDescriptor(table[k].id, table[k].label, ControlKind::trigger);
        descriptor.min = 0.0f;
        descriptor.max = 1.0f;
        descriptor.defaultValue = 0.0f;
        descriptor.getter = [] { return 0.0f; };
        descriptor.setter = [self, run, key = static_cast<Key>(k)](float value)
        {
            if (value > 0.0f && self != nullptr)
                (self.getComponent()->*run)(key);
        };
        descriptors.push_back(std::move(descriptor));
    }
    return descriptors;
}
} // namespace songViewActions
} // namespace ovra::ui
