#pragma once

#include "realtime/AudioThreadWake.h"

#include "effects/EffectChain.h"
#include "realtime/BlockTransportInfo.h"
#include "engine/ChannelStrip.h"
#include "engine/ClickSoundSlots.h"
#include "engine/EngineSettings.h"
#include "engine/MetronomeClickRender.h"
#include "engine/MetronomeSettings.h"
#include "engine/MetronomeVoice.h"
#include "engine/OutputShaper.h"
#include "sequencer/BlockTimeline.h"
#include "engine/PeakMeter.h"
#include "engine/VoicingFilters.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// The master end of every block: the master strip and the master effect chain, the
// metronome clicks, the machine's 12-bit output stage on the main pair and on every extra
// output pair that was active lately, the meters around the master volume and the render
// load. The engine runs the steps one by one, in the block's order, between the deck, the
// preview, the capture and the input monitor (which it owns itself).
//
// Setters run on the message thread and store atomics (the voicing filters of a block
// that is switched on are cleared first, while the render still skips them); the prepare
// steps run on the message thread with the render stopped; the block steps run on the audio
// thread, take no lock and allocate nothing.
class MasterStage
{
public:
    static constexpr int numOutputPairs = VoicingFilterBank::numPairs;
    static constexpr int twelveBits = 12;
    static constexpr double busHoldSeconds = 0.25;

    explicit MasterStage(RenderCounters* counters);

    MasterStage(const MasterStage&) = delete;
    MasterStage& operator=(const MasterStage&) = delete;

    //==============================================================================
    // Prepare steps (message thread, render stopped).
    // The click voice for the rate, and the live click slot rebuilt for it.
    void prepareMetronome(double sampleRate);
    // The separate metronome buffer: two channels of at least frames samples (it never shrinks).
    void prepareScratch(int frames);
    // Every pair's shaper limit for the rate and its state cleared; both voicing blocks
    // designed for the rate (26040 Hz when 0 or less).
    void prepareOutputStage(double sampleRate);
    // Hold length 250 ms at the rate; every extra pair's hold counter cleared; only the main
    // pair active.
    void prepareBusActivity(double sampleRate);
    // The master strip for the rate (44100 when 0 or less), its applied settings forgotten.
    void prepareStrip(double sampleRate);

    // Release (message thread, render stopped) and chain resets (audio thread, at the start
    // of the block after the request): the strip's filters cleared and its values applied
    // afresh by the next block.
    void resetStrip() noexcept;
    void clearMeters() noexcept;

    //==============================================================================
    // Settings (message thread).
    // The master strip's six values and its gain, applied at once (no ramp) by the next block.
    void setMasterValues(const ChannelStrip::Values& values) noexcept;

    // The output-stage switches and the engine bit depth. A voicing block that is switched on
    // from off has its 32 pairs cleared before the switch is stored; when it was switched off
    // only moments ago, this first waits for the render that may still have seen it on to
    // leave its block.
    void setOutputStage(const OutputStageSettings& settings, int bitDepth) noexcept;

    // The click sound kind ("classic", "custom", "sine", ...); true when it is live now,
    // false when it waits for a render to end (see clickSounds().servicePending()).
    bool changeClickSound(const juce::String& kind, double engineRate);
    const juce::String& getClickKind() const noexcept { return mClickKind; }

    // The metronome's mode, rate and gain, read once per block.
    void setMetronome(const MetronomeSettings& settings) noexcept;
    MetronomeSettings getMetronome() const noexcept;

    //==============================================================================
    // Block steps (audio thread).
    // The output-stage switches as one block uses them.
    struct StageSwitches
    {
        bool runs = false; // stage on at exactly 12 bits
        bool saturation = false;
        bool slew = false;
        bool lowMid = false;
        bool presence = false;
        bool invert = false; // polarity inversion; only while the stage runs
        // The voicing switches as stored, whether the stage runs or not: the render touches
        // a voicing block only while its switch is on (the switch's setter clears it before
        // turning it on).
        bool lowMidSwitch = false;
        bool presenceSwitch = false;
    };
    StageSwitches readStage() const noexcept;

    // The master strip's values: the engine's own, or a mix's six values and unity gain
    // (mixValues null: neutral). Snapped whenever the stamp, the mix flag or the mix's
    // generation changed since the last applied triple.
    void applyStripSettings(bool mixBlock, const float* mixValues, uint64_t mixGeneration) noexcept;
    void processStrip(float* const* view, int viewChannels, int n, bool compressorFirst) noexcept;

    // The clicks of the block at the rate, into the view or, when separate, into the
    // separate metronome buffer (cleared first) to be added back after the capture.
    struct MetronomeBlock
    {
        MetronomeClickRender::BlockPosition position;
        double sampleRate = 0.0;
        bool recording = false;
        bool offline = false;
        bool separate = false;
        const BlockTimeline* timeline = nullptr; // a song's that leads the block, else none
    };
    void renderMetronome(float* const* view, int viewChannels, int n, const MetronomeBlock& block) noexcept;
    // Adds the separate metronome buffer to the view at the gain (nothing when the last
    // metronome step rendered into the view or the buffer is silent).
    void addSeparateMetronome(float* const* view, int viewChannels, int n, float gain) noexcept;

    // Shaper and voicing filters of one output pair (0 = main) on its two channels. True when
    // the stage ran and the channels are known to hold +0.0 only.
    bool processPair(int pair, float* left, float* right, int n, const StageSwitches& stage) noexcept;
    // Marks the extra pairs the renderer fed this block (bit k of busBits: output channel k)
    // and holds each for 250 ms; pairs that fall out are cleared. Returns the new mask.
    uint32_t updateBusActivity(uint64_t busBits, int n, const StageSwitches& stage) noexcept;
    // No extra pair is held active: a block at rest moves no hold (audio thread).
    bool busesAtRest() const noexcept { return mPreviousBusMask == 1u; }
    // The stage on every active extra pair (outputs 2k and 2k + 1).
    void processExtraPairs(float* const* outputs, int numOutputs, int n, const StageSwitches& stage) noexcept;
    // Every pair's shaper and the voicing blocks that are on cleared; hold counters cleared,
    // only the main pair active (a voicing block that is off is cleared when it is turned on).
    void resetOutputStage(const StageSwitches& stage) noexcept;

    // The meters around the master volume and the volume between them: the view is scanned
    // once when the volume is 1 and leaves the samples as they are, and not at all when it is
    // also known to hold +0.0 only (silent: peaks of 0 raise nothing).
    void applyVolumeBetweenMeters(float* const* view, int viewChannels, int n, float volume,
                                  bool silent = false) noexcept;

    // load := load x 0.9 + (elapsed / block time) x 0.1.
    void updateLoad(int n, double sampleRate, double elapsedMs) noexcept;

    //==============================================================================
    ChannelStrip& strip() noexcept { return mStrip; }
    EffectChain& masterChain() noexcept { return mChain; }
    MetronomeClickRender& metronome() noexcept { return mClicks; }
    MetronomeVoice& clickVoice() noexcept { return mClickVoice; }
    ClickSoundSlots& clickSounds() noexcept { return mClickSounds; }
    juce::AudioFormatManager& clickFormats() noexcept { return mClickFormats; }
    PeakMeter& preVolumeMeter() noexcept { return mPreVolume; }
    PeakMeter& postVolumeMeter() noexcept { return mPostVolume; }
    float getLoad() const noexcept { return mLoad.load(std::memory_order_relaxed); }
    int getHoldLength() const noexcept { return mHoldLength; }
    int getHoldCounter(int pair) const noexcept { return mHolds[static_cast<size_t>(pair)]; }
    const OutputShaper& shaper(int pair) const noexcept { return mShapers[static_cast<size_t>(pair)]; }
    const VoicingFilterBank& voicing() const noexcept { return mVoicing; }
    int getScratchFrames() const noexcept { return mMetronomeBuffer.getNumSamples(); }

private:
    ChannelStrip mStrip;
    EffectChain mChain;
    PeakMeter mPreVolume;
    PeakMeter mPostVolume;

    // Output stage: one shaper and one pair of each voicing block per output pair.
    std::array<OutputShaper, numOutputPairs> mShapers{};
    VoicingFilterBank mVoicing;
    WakingAtomic<uint32_t> mStageWord{0};
    RenderCounters* mCounters;
    // Render entry count when each voicing block was last switched off (0: no render to wait for).
    uint64_t mLowMidOffAt = 0;
    uint64_t mPresenceOffAt = 0;

    // Bus activity of the extra pairs.
    std::array<int32_t, numOutputPairs> mHolds{};
    int32_t mHoldLength = 0;
    std::atomic<uint32_t> mBusMask{1};
    uint32_t mPreviousBusMask = 0xffffffffu;

    // Metronome.
    juce::AudioFormatManager mClickFormats; // before the slots: their loader uses it
    juce::String mClickKind{"default"};
    MetronomeClickRender mClicks;
    MetronomeVoice mClickVoice;
    ClickSoundSlots mClickSounds;
    WakingAtomic<int32_t> mMetronomeMode{MetronomeSettings::never};
    WakingAtomic<int32_t> mMetronomeRate{1};
    WakingAtomic<float> mMetronomeGain{0.5f};
    juce::AudioBuffer<float> mMetronomeBuffer;
    bool mMetronomeBufferClear = true;
    bool mMetronomeSeparate = false;

    // Master strip values and the applied (stamp, mix flag, mix generation) triple.
    std::array<WakingAtomic<float>, ChannelStrip::numValues> mMasterValues{};
    WakingAtomic<uint64_t> mMasterStamp{3};
    uint64_t mAppliedStamp = 0;
    bool mAppliedMixFlag = false;
    uint64_t mAppliedMixGeneration = 0;

    std::atomic<float> mLoad{0.0f};
};
} // namespace ovra
