#pragma once

#include "engine/PadRenderer.h"
#include "engine/PadVoiceStarter.h"
#include "engine/SampleCache.h"
#include "engine/TurntableDeck.h"
#include "model/PadManager.h"

namespace ovra
{
// What the turntable deck reads of the engine on the audio thread: the pads' cached sounds,
// voice parameters and turntable pitch; and a pad the deck takes over lets its voices go.
class TurntableDeckHost final : public TurntableDeck::Host
{
public:
    TurntableDeckHost(PadManager& pads, SampleCache& cache, const PadRenderer& renderer,
                      PadVoiceStarter& voices) noexcept
        : mPads(pads)
        , mCache(cache)
        , mRenderer(renderer)
        , mVoices(voices)
    {
    }
    bool findPadSound(int pad, const juce::AudioBuffer<float>*& sound, double& rate) noexcept override;
    void readPadVoiceParams(int pad, float& pitch, VoiceRenderer::EnvelopeSteps& envelope,
                            VoiceRenderer::FilterSettings& filter,
                            VoiceRenderer::PlaybackSettings& playback) noexcept override;
    bool sevenBitPitch() const noexcept override;
    void deckTookPad(int pad) noexcept override;
    bool readPadTurntablePitch(int pad, float& semitones) noexcept override;

private:
    PadManager& mPads;
    SampleCache& mCache;
    const PadRenderer& mRenderer;
    PadVoiceStarter& mVoices;
    PadSampleIdBlock::Copy mSampleId;
};
} // namespace ovra
