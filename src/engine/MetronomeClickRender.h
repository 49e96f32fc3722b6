#pragma once

#include "realtime/AudioThreadWake.h"

#include "engine/MetronomeSettings.h"
#include "sequencer/BlockTimeline.h"

#include <atomic>
#include <cstdint>

namespace ovra
{
// Decides on which samples of a block the metronome clicks: on the beat grid while the
// metronome is active and the transport plays, or four preview clicks half a second
// apart on request. The sound itself is played by a voice the caller owns; this class
// only tells it where to render up to and when a click starts, so that the click voice
// is rendered exactly once over every sample of the block. Audio thread, except
// requestPreview(); no allocation, no lock.
class MetronomeClickRender
{
public:
    struct ClickStart
    {
        float velocity;       // gain, or 1.15 x gain for an accent, within 0..1
        float pitchSemitones; // 0, or +12 for an accent
        bool accented;
    };

    // The caller's click voice.
    class Voice
    {
    public:
        virtual ~Voice() = default;
        // Renders the sounding click over [fromSample, toSample) of the block.
        virtual void renderSpan(int fromSample, int toSample) noexcept = 0;
        // Starts a new click (cutting the previous one) at the current render position.
        virtual void startClick(const ClickStart& click) noexcept = 0;
    };

    struct BlockPosition
    {
        bool playing = false;
        double positionQuarters = 0.0;
        double tempo = 120.0;
        int numerator = 4;
        int denominator = 4;
    };

    struct BlockContext
    {
        BlockPosition position;
        int numSamples = 0;
        double sampleRate = 0.0;
        MetronomeSettings settings;
        bool recording = false; // the engine's recording switch
        bool offline = false;
        bool clickHasSound = false; // the live click slot holds samples at a positive rate
        // Whether the voice may still add anything to the block; false lets a block with no
        // click due skip the voice altogether.
        bool voiceSounding = true;
        // The block's clock where a song leads it (its steps' tempos, a count-in before it):
        // the grid is laid on it; null lays it on the position and tempo above.
        const BlockTimeline* timeline = nullptr;
    };

    // Message thread: plays one bar of preview clicks from the next block on.
    void requestPreview() noexcept { mPreviewRequest.store(true, std::memory_order_release); }

    // Audio thread: one block.
    void render(Voice& voice, const BlockContext& context) noexcept;

    // Forgets any preview in progress (prepare and release).
    void reset() noexcept
    {
        mPreviewClicksLeft = 0;
        mNextPreviewOffset = 0;
    }

    int previewClicksLeft() const noexcept { return mPreviewClicksLeft; }
    bool previewRequested() const noexcept { return mPreviewRequest.load(std::memory_order_acquire); }

    static constexpr int previewClickCount = 4;
    static ClickStart makeClick(float gain, bool accented) noexcept;

private:
    void renderTo(Voice& voice, int sample) noexcept;
    void runGrid(Voice& voice, const BlockContext& context) noexcept;
    // The grid points of one stretch of the block: samples from..to, starting at the position
    // and moving at the pace (quarters per sample), up to its end.
    void runStretch(Voice& voice, const BlockContext& context, int from, int to, double position,
                    double quartersPerSample, double endQuarters) noexcept;

    WakingAtomic<bool> mPreviewRequest{false};
    int32_t mPreviewClicksLeft = 0;
    int32_t mNextPreviewOffset = 0;
    int mRenderedTo = 0; // within the current block
};
} // namespace ovra
