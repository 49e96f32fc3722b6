#pragma once

#include "model/PadParamTarget.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>

namespace ovra
{
class IPadManager;

// The Chebyshev preset and brightness of a pad as one undo step ("Chebyshev"). The preset
// is written as given; the brightness goes through the pad's clamp. Never merges.
class ChebyshevSeedCommand : public juce::UndoableAction
{
public:
    struct Seed
    {
        int32_t preset = 1;
        float brightness = 1.0f;
    };

    ChebyshevSeedCommand(std::function<void()> onChanged, IPadManager* padManager, PadParamTarget target,
                         Seed oldSeed, Seed newSeed);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }

private:
    void write(const Seed& seed);

    std::function<void()> mOnChanged;
    IPadManager* mPadManager;
    PadParamTarget mTarget;
    Seed mOld;
    Seed mNew;
};
} // namespace ovra
