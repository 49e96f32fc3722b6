#pragma once

#include <cstddef>

namespace ovra
{
// The pad values that threads other than the message thread may read, one 32-bit word
// each in the pad's mirror (floats as their bits, bools as 0 or 1). The channel and group
// are also published together as one 64-bit routing word.
enum class PadMirrorField : int
{
    loading,
    volume,
    pan,
    pitch,
    turntableCleanPitch,
    finePitchCents,
    filterCutoff,
    filterResonance,
    filterEnvAmount,
    ssm2044Bypass,
    chebyshevPreset,
    chebyshevBypass,
    chebyshevBrightness,
    multiFilterBypass,
    multiFilterMode,
    multiFilterCutoff,
    multiFilterResonance,
    attackTime,
    decayTime,
    sustainLevel,
    releaseTime,
    startPoint,
    endPoint,
    loopPoint,
    stripEqHi,
    stripEqHiMid,
    stripEqLoMid,
    stripEqLow,
    stripComp,
    stripFader,
    coarseStartFader,
    fineStartFader,
    coarseEndFader,
    fineEndFader,
    loopFader,
    fineLoopFader,
    channelAssignment,
    mixGroup,
    audioMode,
    triggerMode,
    pitchMode,
    padMidiNote,
    padMidiChannel,
    padMidiVelocityFixed,
    padMidiVelocityIn,
    count
};

inline constexpr std::size_t numPadMirrorFields = static_cast<std::size_t>(PadMirrorField::count);
} // namespace ovra
