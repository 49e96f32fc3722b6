#pragma once

#include "dsp/ConverterModel.h"
#include "effects/EffectChain.h"
#include "engine/BlockTransportInfo.h"
#include "engine/ChannelStrip.h"
#include "engine/ClickSoundSlots.h"
#include "engine/EngineSettings.h"
#include "engine/MetronomeClickRender.h"
#include "engine/MetronomeSettings.h"
#include "engine/MetronomeVoice.h"
#include "engine/OutputShaper.h"
#include "engine/PeakMeter.h"
#include "engine/VoicingFilters.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// The master end of every rendered piece: master strip, master effect chain, metronome clicks, the machine's
// 12-bit output stage on the main pair, the meters around the master volume and the
// polarity switch. Setters run on the message thread and only store atomics; process runs
// on the audio thread, takes no lock and allocates nothing.
class MasterStage
{
public:
    explicit MasterStage(RenderCounters* counters);

    // Message thread, render stopped.
    void prepare(double sampleRate, int blockSize);

    // Message thread: the master strip's six values and its gain, applied at once (no ramp)
    // at the start of the next piece.
    void setMasterValues(const ChannelStrip::Values& values) noexcept;

    // Message thread: the output-stage switches and the engine bit depth.
    void setOutputStage(const OutputStageSettings& settings, int bitDepth) noexcept;

    // Message thread: the click sound kind ("classic", "custom", "sine", ...); true when it
    // is live now, false when it waits for housekeeping (clickSounds().servicePending()).
    bool changeClickSound(const juce::String& kind, double engineRate);

    // Message thread: the metronome's mode, rate and gain, read once per piece.
    void setMetronome(const MetronomeSettings& settings) noexcept;

    struct PieceInput
    {
        int numSamples = 0;
        double sampleRate = 0.0;
        MetronomeClickRender::BlockPosition position;
        bool recording = false;
        bool offline = false;
        float masterVolume = 1.0f;
        bool compressorFirst = false;
        const BlockTransportInfo* transport = nullptr;
    };

    // Audio thread. outputs[0..numOutputs) each hold numSamples samples of this piece; the
    // main pair is the first two. Returns true when the polarity was inverted.
    bool process(float* const* outputs, int numOutputs, const PieceInput& input) noexcept;

    ChannelStrip& strip() noexcept { return mStrip; }
    EffectChain& masterChain() noexcept { return mChain; }
    MetronomeClickRender& metronome() noexcept { return mClicks; }
    ClickSoundSlots& clickSounds() noexcept { return mClickSounds; }
    PeakMeter& preVolumeMeter() noexcept { return mPreVolume; }
    PeakMeter& postVolumeMeter() noexcept { return mPostVolume; }

    static constexpr int twelveBits = 12;

private:
    void applyOutputStage(float* left, float* right, int numChannels, int numSamples) noexcept;

    ChannelStrip mStrip;
    EffectChain mChain;
    PeakMeter mPreVolume;
    PeakMeter mPostVolume;
    ConverterModel mConverter;
    OutputShaper mShaper;
    VoicingFilterBank mVoicing;
    juce::AudioFormatManager mClickFormats; // before the slots: their loader uses it
    juce::String mClickKind{"classic"};
    MetronomeClickRender mClicks;
    MetronomeVoice mClickVoice;
    ClickSoundSlots mClickSounds;
    std::atomic<int32_t> mMetronomeMode{MetronomeSettings::never};
    std::atomic<int32_t> mMetronomeRate{1};
    std::atomic<float> mMetronomeGain{0.5f};

    std::array<std::atomic<float>, ChannelStrip::numValues> mMasterValues{};
    std::atomic<uint64_t> mMasterStamp{1};
    uint64_t mAppliedStamp = 0;

    // Output-stage switches as one word: bit per switch, bit depth above them.
    std::atomic<uint32_t> mStageWord{0};
    uint32_t mAppliedStageWord = 0xffffffffu;
};
} // namespace ovra
