#pragma once

#include "model/PadParamTarget.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace ovra
{
class IChainStateStore;
class IPadManager;
class MixerGroups;
class PadParameters;

// What a channel change may reset besides the pad: the group the pad leaves, when no one
// uses it any more. Any part may be missing; onReset runs after a group was reset or
// restored (its maker pushes the mixer state and refreshes its views).
struct GroupResetContext
{
    MixerGroups* groups = nullptr;
    IChainStateStore* effects = nullptr;
    std::function<void()> onReset;
};

// A pad's output channel and mix group as one undo step. In the machine's own layout a
// channel change also sets the pad's filters to what that output channel has on the
// machine (captured once, restored by undo). When the pad leaves a group that nothing
// else uses any more (no other pad, default strip, no active effect), the group's strip
// and chain are reset, and undo brings them back. Never merges with another step.
class ChannelParamCommand : public juce::UndoableAction
{
public:
    struct Change
    {
        int32_t oldChannel = 1;
        int32_t newChannel = 1;
        int32_t oldGroup = 1;
        int32_t newGroup = 1;
    };

    ChannelParamCommand(IPadManager* padManager, PadParamTarget target, Change change,
                        GroupResetContext resetContext, bool sp1200Layout);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }

    // Resolves the target and writes the pair, each clamped to 1..32.
    void applyChannelAndGroup(int channel, int group);

private:
    // The pad's filter values that a channel change in the machine's layout writes.
    struct FilterSettings
    {
        bool ssm2044Bypass = true;
        bool chebyshevBypass = true;
        int32_t chebyshevPreset = 1;
        float cutoff = 500.0f;
        float resonance = 3.2f;
        float envAmount = 100.0f;

        // What the output channel has on the machine: channels 1 and 2 run through the
        // four-pole filter, 3 to 6 through the waveshaper with a fixed preset each, the
        // rest dry; cutoff, resonance and envelope amount always at their defaults.
        static FilterSettings forChannel(int channel);
        static FilterSettings readFrom(const juce::ValueTree& pad);
        void writeTo(PadParameters& pad) const;
    };

    void applyChannelFilterLayout();
    void resetOldGroupWhenUnused();
    void restoreResetGroup();

    IPadManager* mPadManager;
    PadParamTarget mTarget;
    Change mChange;
    GroupResetContext mResetContext;
    int32_t mResetGroup = -1;
    juce::ValueTree mSavedGroup;
    juce::ValueTree mSavedChain;
    bool mSp1200Layout;
    // The pad's filters before the first layout write; kept for good once taken.
    std::optional<FilterSettings> mCapturedFilters;
};
} // namespace ovra
