#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace ovra
{
class AudioEngine;

// Lays a project's own engine and metronome settings over the machine's for as long as the
// project is open, remembering the machine's values, and puts exactly those back afterwards.
// The machine settings file is never touched: the values go to the engine directly.
//
// Message thread. Destroying an applied override restores the machine's values, so the engine
// must outlive it.
class ProjectOutputStageOverride
{
public:
    ProjectOutputStageOverride() = default;
    ~ProjectOutputStageOverride() { restore(); }

    ProjectOutputStageOverride(const ProjectOutputStageOverride&) = delete;
    ProjectOutputStageOverride& operator=(const ProjectOutputStageOverride&) = delete;

    // The engine keys a project may carry in its `engine` section, in the order they are laid
    // over and restored.
    static const std::vector<juce::Identifier>& engineKeys();

    // Restores first, then writes every engine key the `engine` child of `projectSettings`
    // holds and the `metronome` child's metronomeSound, remembering the machine's values.
    void apply(const juce::ValueTree& projectSettings, AudioEngine& engine);

    // Writes back every remembered value in the same order and forgets them. Nothing happens
    // when nothing was applied.
    void restore();

    bool isApplied() const noexcept { return mApplied; }
    // Whether the machine's value of the key (or of metronomeSound) is remembered.
    bool remembers(const juce::Identifier& key) const;
    // The machine's metronome sound before the override; "default" while nothing is remembered.
    const juce::String& machineMetronomeSound() const noexcept { return mMachineClickKind; }

private:
    struct Remembered
    {
        juce::Identifier key;
        juce::var machineValue;
    };

    AudioEngine* mEngine = nullptr;
    bool mApplied = false;
    std::vector<Remembered> mRemembered;
    bool mClickKindRemembered = false;
    juce::String mMachineClickKind = "default";
};
} // namespace ovra
