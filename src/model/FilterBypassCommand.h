#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>

namespace ovra
{
class IPadManager;

// Which of a pad's three filters a bypass toggle switches.
enum class FilterBypassKind : int32_t
{
    ssm2044 = 0,     // ssm2044Bypass
    chebyshev = 1,   // chebyshevBypass
    multiFilter = 2, // multiFilterBypass
};

// One filter bypass flag of a pad (pads only, no multi entries) as one undo step. An
// unknown kind or a pad outside 0..31 writes nothing. Never merges.
class FilterBypassCommand : public juce::UndoableAction
{
public:
    FilterBypassCommand(std::function<void()> onChanged, IPadManager* padManager, uint32_t pad,
                        FilterBypassKind kind, bool oldFlag, bool newFlag);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }

private:
    void write(bool flag);

    std::function<void()> mOnChanged;
    IPadManager* mPadManager;
    uint32_t mPad;
    FilterBypassKind mKind;
    bool mOld;
    bool mNew;
};
} // namespace ovra
