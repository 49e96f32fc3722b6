#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ovra
{
class IPadManager;
class MixPool;
class MixerGroups;

// Renames a pad (its padName), a mixer group (its groupName) or a stored mix (its mixName) as an
// undo step. Undo gives back the old name, or no name when there was none: a group or a mix then
// loses the property, a pad keeps an empty padName. Message thread only. Writes pass no undo
// manager: the command is the step.
class StripNameCommand : public juce::UndoableAction
{
public:
    enum class Target : int
    {
        pad = 0,   // index 0..31
        group = 1, // index 1..32
        mix = 2,   // index = the stored mix's mixId
    };

    // Null when the target cannot take a name (pad outside 0..31, group outside 1..32, no stored
    // `mix` with that id, the store missing) or when the name equals the stored one exactly.
    static std::unique_ptr<StripNameCommand> create(Target target, int index, const juce::String& newName,
                                                    IPadManager* pads, MixerGroups* groups, MixPool* pool);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 64; }

private:
    StripNameCommand() = default;
    void apply(const juce::String& name, bool set);

    Target mTarget = Target::pad;
    int mIndex = 0;
    IPadManager* mPads = nullptr;
    MixerGroups* mGroups = nullptr;
    MixPool* mPool = nullptr;
    juce::String mOldName;
    bool mHadOldName = false;
    juce::String mNewName;
};
} // namespace ovra
