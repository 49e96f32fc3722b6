/*
 * Gives the resampler callbacks that read the engine's current state at each call, then passes pad
 * render requests and generation queries on to it. The callbacks hold the engine's address, so
 * they must not be called after it is gone.
 */
#include "engine/AudioEngine.h"

namespace ovra
{
// Pad resampling: the face's methods forward to its part, PadResampler.

PadResampler::Owner AudioEngine::makeResamplerOwner()
{
    PadResampler::Owner owner;
    owner.engineRate = [this] { return getEngineRate(); };
    owner.readVoiceParameters = [this](int pad, OfflineVoiceRender::VoiceParameters& voice)
    { readPadVoiceParams(pad, voice.pitch, voice.envelope, voice.filter, voice.playback); };
    owner.sevenBitPitch = [this] { return mSettings.sevenBitPitch; };
    owner.padEffectChain = [this](int pad) -> EffectChain& { return padEffectChain(pad); };
    // Null while the engine runs on its own transport, which beginBlockSteps uses when none is
    // set.
    owner.transport = [this]() -> const TransportSource*
    { return mCurrentTransport.load(std::memory_order_acquire); };
    return owner;
}

void AudioEngine::resamplePadAsync(int pad, const OfflineVoiceRender::RenderConfig& config,
                                   ResampleCompletion done)
{
    mResampler.resampleAsync(pad, config, std::move(done));
}

int32_t AudioEngine::getResampleGeneration(int pad) const noexcept
{
    return mResampler.generation(pad);
}
} // namespace ovra
