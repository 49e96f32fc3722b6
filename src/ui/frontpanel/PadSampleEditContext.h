#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace ovra
{
class EditHistory;
class IPadManager;
class ISampleCommitter;
class SampleCache;
} // namespace ovra

namespace ovra::ui
{
// What the front panel's derived-sample edits of a pad (normalize, reverse, stretch) work
// with: a maker of named project checkpoints, the pads, the engine's sample cache and committer,
// and an edit history (none: the edit is applied without an undo step).
struct PadSampleEditContext
{
    std::function<std::optional<int>(const juce::String&)> createCheckpoint;
    ovra::IPadManager* padManager = nullptr;
    ovra::SampleCache* sampleCache = nullptr;
    ovra::ISampleCommitter* sampleCommitter = nullptr;
    ovra::EditHistory* editHistory = nullptr;
};
} // namespace ovra::ui
