#pragma once

#include "engine/ClickSound.h"
#include "engine/MetronomeClickRender.h"
#include "engine/VoiceRenderer.h"

namespace ovra
{
// The engine's own click voice: plays the live click sound into the piece being rendered
// whenever the click render asks for a click. Audio thread only once prepared.
class MetronomeVoice : public MetronomeClickRender::Voice
{
public:
    void prepare(double sampleRate) { mVoice.prepare(sampleRate); }

    // Points the voice at this piece's output and at the click sound to start from.
    void beginPiece(float* const* outputs, int numChannels, const ClickSound* sound) noexcept
    {
        mOutputs = outputs;
        mNumChannels = numChannels;
        mSound = sound;
        mRenderedAny = false;
    }

    void renderSpan(int fromSample, int toSample) noexcept override;
    void startClick(const MetronomeClickRender::ClickStart& click) noexcept override;

    bool isSounding() const noexcept { return mVoice.isActive(); }
    // Whether the voice added anything to the outputs since beginPiece.
    bool renderedAny() const noexcept { return mRenderedAny; }
    const VoiceRenderer& voice() const noexcept { return mVoice; }

private:
    VoiceRenderer mVoice;
    float* const* mOutputs = nullptr;
    int mNumChannels = 0;
    const ClickSound* mSound = nullptr;
    bool mRenderedAny = false;
};
} // namespace ovra
