/*
 * Adapts the engine's pad model, sample cache, renderer and voice starter to what the turntable
 * deck asks for, mostly by forwarding. The lookups that read a pad's parameters check the pad
 * number first and report failure through their bool, so a caller tests that before using the
 * outputs.
 */
#include "engine/TurntableDeckHost.h"

#include "model/PadMirrorField.h"
#include "model/PadNumbering.h"

namespace ovra
{
bool TurntableDeckHost::findPadSound(int pad, const juce::AudioBuffer<float>*& sound, double& rate) noexcept
{
    if (pad < 0 || pad >= numPads)
        return false;
    // The id is copied into a member reused from call to call, so two threads must not be in here
    // at once.
    mPads.padParameters(pad).sampleIdBlock().read(mSampleId);
    if (mSampleId.isEmpty())
        return false;
    const auto found = mCache.find(mSampleId.text());
    // A cache miss overwrites both outputs with null and 0, whereas the early returns above leave
    // them untouched.
    sound = found.buffer;
    rate = found.buffer != nullptr ? found.rate : 0.0;
    return found.buffer != nullptr;
}

void TurntableDeckHost::readPadVoiceParams(int pad, float& pitch, VoiceRenderer::EnvelopeSteps& envelope,
                                           VoiceRenderer::FilterSettings& filter,
                                           VoiceRenderer::PlaybackSettings& playback) noexcept
{
    mVoices.readPadVoiceParams(pad, pitch, envelope, filter, playback);
}

bool TurntableDeckHost::sevenBitPitch() const noexcept
{
    return mRenderer.getSevenBitPitch();
}

bool TurntableDeckHost::readPadTurntablePitch(int pad, float& semitones) noexcept
{
    if (pad < 0 || pad >= numPads)
        return false;
    semitones = mPads.padParameters(pad).mirror().getFloat(PadMirrorField::turntableCleanPitch);
    return true;
}

void TurntableDeckHost::deckTookPad(int pad) noexcept
{
    mVoices.endPadVoices(pad, false);
    // The MIDI output hears the pad let go (the deck runs only in live blocks).
    mVoices.sendPadEvent(0, pad, 0.0f, false, 0.0f);
}
} // namespace ovra
