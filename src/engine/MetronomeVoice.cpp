#include "engine/MetronomeVoice.h"

namespace ovra
{
void MetronomeVoice::renderSpan(int fromSample, int toSample) noexcept
{
    if (mOutputs == nullptr || mNumChannels <= 0 || toSample <= fromSample || !mVoice.isActive())
        return;
    mVoice.renderVoice(mOutputs, mNumChannels, fromSample, toSample - fromSample);
    mRenderedAny = true;
}

void MetronomeVoice::startClick(const MetronomeClickRender::ClickStart& click) noexcept
{
    if (mSound == nullptr || !mSound->isPlayable())
        return;
    // A flat envelope, no filtering and the whole sound summed to mono; a new click cuts
    // the one before it, so no reset and no voice slot are involved.
    VoiceRenderer::EnvelopeSteps envelope;
    envelope.attack = 0;
    envelope.decay = 31;
    envelope.sustain = 0;
    envelope.release = 0;
    VoiceRenderer::FilterSettings filter;
    VoiceRenderer::PlaybackSettings playback;
    playback.audioMode = 1;
    mVoice.start({.sound = &mSound->buffer,
                  .envelope = envelope,
                  .filter = filter,
                  .playback = playback,
                  .velocity = click.velocity,
                  .pitch = click.pitchSemitones,
                  .soundRate = mSound->sampleRate,
                  .pad = -1,
                  .liveParameters = nullptr,
                  .fixedParameters = false,
                  .parameterPad = -1,
                  .sevenBitPitch = true});
}
} // namespace ovra
