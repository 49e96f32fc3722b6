/*
 * Turns one copy of a pad's parameter mirror into the settings a voice starts with. The copy is
 * taken first and the values are then read from it, so a parameter changed meanwhile cannot mix
 * old and new values within one voice.
 */
#include "engine/PadVoiceSettings.h"

namespace ovra
{
std::optional<VoiceRenderer::VoiceSettings> readPadVoiceSettings(const PadParameters& params) noexcept
{
    using F = PadMirrorField;
    PadMirrorSet set;
    // Without a consistent copy the result is empty rather than partly filled; the caller decides
    // whether to keep its own values or start from defaults.
    if (!params.mirror().readSet(set))
        return std::nullopt;
    VoiceRenderer::VoiceSettings settings;
    auto& envelope = settings.envelope;
    auto& filter = settings.filter;
    auto& playback = settings.playback;
    settings.pitch = set.getFloat(F::pitch);
    envelope.attack = set.getInt(F::attackTime);
    envelope.decay = set.getInt(F::decayTime);
    envelope.sustain = set.getInt(F::sustainLevel);
    envelope.release = set.getInt(F::releaseTime);

    const float cutoff = set.getFloat(F::filterCutoff);
    const float resonance = set.getFloat(F::filterResonance);
    filter.filterBypass =
        VoiceRenderer::FilterSettings::stageBypassed(cutoff, resonance, set.getBool(F::ssm2044Bypass));
    filter.cutoff = cutoff;
    filter.resonance = resonance;
    filter.envelopeAmount = set.getFloat(F::filterEnvAmount);
    // A set bypass is passed on as preset 0, whatever preset is stored: bypass on with preset 3
    // gives 0, bypass off gives 3.
    filter.resonantPreset = set.getBool(F::chebyshevBypass) ? 0 : set.getInt(F::chebyshevPreset);
    filter.brightness = set.getFloat(F::chebyshevBrightness);
    filter.multiFilterOn = !set.getBool(F::multiFilterBypass);
    filter.multiFilterMode = set.getInt(F::multiFilterMode);
    filter.multiFilterCutoff = set.getFloat(F::multiFilterCutoff);
    filter.multiFilterResonance = set.getFloat(F::multiFilterResonance);

    playback.volume = set.getFloat(F::volume);
    playback.pan = set.getFloat(F::pan);
    playback.startPoint = set.getFloat(F::startPoint);
    playback.endPoint = set.getFloat(F::endPoint);
    playback.loopPoint = set.getFloat(F::loopPoint);
    playback.audioMode = set.getInt(F::audioMode);
    playback.triggerMode = set.getInt(F::triggerMode);
    // Channel and group are unpacked from the same routing word, so they belong together.
    playback.channelAssignment = PadMirrorSet::channelOf(set.routingWord);
    playback.mixGroup = PadMirrorSet::groupOf(set.routingWord);
    playback.turntablePitch = set.getFloat(F::turntableCleanPitch);
    playback.pitchMode = set.getInt(F::pitchMode);
    playback.finePitch = set.getFloat(F::finePitchCents);
    return settings;
}
} // namespace ovra
