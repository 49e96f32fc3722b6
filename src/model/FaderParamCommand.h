#pragma once

#include "model/PadParamTarget.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace ovra
{
class IPadManager;

// The numeric pad parameters a fader gesture edits.
enum class FaderParam : uint32_t
{
    tune = 0,
    mix = 1,
    pan = 2,
    attack = 3,
    decay = 4,
    sustain = 5,
    release = 6,
    cutoff = 7,
    resonance = 8,
    filterEnv = 9,
    chebyshev = 10,
    chebyBright = 11,
    finePitch = 12,
    multiCutoff = 13,
    multiResonance = 14,
    multiType = 15,
};

// The end of a fader gesture as one undo step: one numeric pad parameter (or two, when
// the gesture moved two) from its old to its new value. The gesture has already written
// the live value; perform writes the end value again, undo the old one, the primary
// parameter always before the second. Never merges with another step.
class FaderParamCommand : public juce::UndoableAction
{
public:
    struct Second
    {
        FaderParam param = FaderParam::mix;
        float oldValue = 0.0f;
        float newValue = 0.0f;
    };

    FaderParamCommand(std::function<void()> onChanged, IPadManager* padManager, PadParamTarget target,
                      FaderParam param, float oldValue, float newValue);
    FaderParamCommand(std::function<void()> onChanged, IPadManager* padManager, PadParamTarget target,
                      FaderParam param, float oldValue, float newValue, Second second);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }

    // Resolves the target and writes one value through the pad's setter; an unresolved
    // target or an unknown parameter writes nothing.
    void apply(FaderParam param, float value);

    // "Tune" .. "Multi Type"; "Fader" for a value above 15.
    static juce::String nameForParam(FaderParam param);

private:
    // Writes the end values (or the old ones), the primary first, then runs onChanged.
    void write(bool newValues);

    std::function<void()> mOnChanged;
    IPadManager* mPadManager;
    PadParamTarget mTarget;
    FaderParam mParam;
    float mOld;
    float mNew;
    std::optional<Second> mSecond;
};

// A fader value as a step number: halves away from zero, a non-finite value gives 0 and
// values beyond the int range saturate.
int roundFaderValue(float value) noexcept;
} // namespace ovra
