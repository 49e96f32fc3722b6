/*
 * Sets one or two fader values of a pad as a single undo step. perform and undo both go through
 * write, which hands the new or the old values to apply and then reports the change once. apply
 * looks the pad up anew on each call and picks the setter for the parameter, with roundFaderValue
 * turning the float into an int where the setter takes one.
 */
#include "model/FaderParamCommand.h"

#include "model/PadParameters.h"

#include <array>
#include <cmath>
#include <limits>

namespace ovra
{
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. NaN and the infinities give 0.
int roundFaderValue(float value) noexcept
{
    if (!std::isfinite(value))
        return 0;
    // Done in double because float cannot hold the largest int exactly. The limits below are
    // tested before the cast, as casting a value out of int's range is undefined.
    const double rounded = std::round(static_cast<double>(value));
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

FaderParamCommand::FaderParamCommand(std::function<void()> onChanged, IPadManager* padManager,
                                     PadParamTarget target, FaderParam param, float oldValue, float newValue)
    : mOnChanged(std::move(onChanged))
    , mPadManager(padManager)
    , mTarget(target)
    , mParam(param)
    , mOld(oldValue)
    , mNew(newValue)
{
}

FaderParamCommand::FaderParamCommand(std::function<void()> onChanged, IPadManager* padManager,
                                     PadParamTarget target, FaderParam param, float oldValue, float newValue,
                                     Second second)
    : FaderParamCommand(std::move(onChanged), padManager, target, param, oldValue, newValue)
{
    // Set in the body because a constructor that delegates cannot initialise members itself.
    mSecond = second;
}

bool FaderParamCommand::perform()
{
    write(true);
    return true;
}

bool FaderParamCommand::undo()
{
    write(false);
    return true;
}

void FaderParamCommand::write(bool newValues)
{
    // The first value is written before the second in both directions, so if both name the same
    // parameter the second one stays. The callback comes after both and also runs when no pad was
    // found.
    apply(mParam, newValues ? mNew : mOld);
    if (mSecond.has_value())
        apply(mSecond->param, newValues ? mSecond->newValue : mSecond->oldValue);
    if (mOnChanged)
        mOnChanged();
}

void FaderParamCommand::apply(FaderParam param, float value)
{
    // Resolved at each call, so the command holds no pad pointer that could go stale between undo
    // and redo. Without a pad nothing is written, yet perform and undo still return true.
    auto* pad = mTarget.resolve(mPadManager);
    if (pad == nullptr)
        return;

    switch (param)
    {
        case FaderParam::tune:
            pad->setPitch(value);
            break;
        case FaderParam::mix:
            pad->setVolume(value);
            break;
        case FaderParam::pan:
            pad->setPan(value);
            break;
        case FaderParam::attack:
            pad->setAttackTime(roundFaderValue(value));
            break;
        case FaderParam::decay:
            pad->setDecayTime(roundFaderValue(value));
            break;
        case FaderParam::sustain:
            pad->setSustainLevel(roundFaderValue(value));
            break;
        case FaderParam::release:
            pad->setReleaseTime(roundFaderValue(value));
            break;
        case FaderParam::cutoff:
            pad->setFilterCutoff(value);
            break;
        case FaderParam::resonance:
            pad->setFilterResonance(value);
            break;
        case FaderParam::filterEnv:
            pad->setFilterEnvAmount(value);
            break;
        case FaderParam::chebyshev:
            // Rounded first, then limited: 4.6 becomes 5 and then 4, and NaN becomes 0.
            pad->setChebyshevPreset(juce::jlimit(0, 4, roundFaderValue(value)));
            break;
        case FaderParam::chebyBright:
            pad->setChebyshevBrightness(value); // the setter makes a non-finite value 1
            break;
        case FaderParam::finePitch:
            pad->setFinePitchCents(std::isfinite(value) ? value : 0.0f);
            break;
        case FaderParam::multiCutoff:
            pad->setMultiFilterCutoff(value);
            break;
        case FaderParam::multiResonance:
            pad->setMultiFilterResonance(value);
            break;
        case FaderParam::multiType:
            pad->setMultiFilterMode(roundFaderValue(value));
            break;
        default:
            break;
    }
}

juce::String FaderParamCommand::nameForParam(FaderParam param)
{
    static const std::array<const char*, 16> names{
        "Tune",       "Mix",          "Pan",        "Attack",       "Decay",
        "Sustain",    "Release",      "Cutoff",     "Resonance",    "Filter Env",
        "Chebyshev",  "Cheby Bright", "Fine Pitch", "Multi Cutoff", "Multi Resonance",
        "Multi Type",
    };
    // The names are looked up by the enumerator's number, so their order must follow FaderParam.
    // The unsigned cast turns a negative number into a huge one, so a single comparison sends
    // everything outside 0 to 15 to "Fader".
    const auto index = static_cast<uint32_t>(param);
    return index < names.size() ? juce::String(names[index]) : juce::String("Fader");
}
} // namespace ovra
