#include "engine/MasterStage.h"

#include "engine/ClickSounds.h"

#include <algorithm>

namespace ovra
{
namespace
{
enum StageBit : uint32_t
{
    stageOn = 1u << 0,
    saturationOn = 1u << 1,
    slewOn = 1u << 2,
    invertOn = 1u << 3,
    lowMidOn = 1u << 4,
    presenceOn = 1u << 5,
    converterOn = 1u << 6,
};
constexpr int depthShift = 8;

uint32_t packStage(const OutputStageSettings& s, int bitDepth) noexcept
{
    uint32_t word = 0;
    word |= s.stageEnabled ? stageOn : 0u;
    word |= s.saturation ? saturationOn : 0u;
    word |= s.slew ? slewOn : 0u;
    word |= s.phaseInvert ? invertOn : 0u;
    word |= s.lowMidVoicing ? lowMidOn : 0u;
    word |= s.presenceDip ? presenceOn : 0u;
    word |= s.dacInl ? converterOn : 0u;
    return word | (static_cast<uint32_t>(EngineSettings::clampBitDepth(bitDepth)) << depthShift);
}
} // namespace

MasterStage::MasterStage(RenderCounters* counters)
    : mClickSounds(counters, [this](const juce::String& kind, double engineRate, ClickSound& slot)
                   { clicks::loadMetronomeSound(kind, engineRate, mClickFormats, slot); })
{
    mClickFormats.registerBasicFormats();
    for (size_t i = 0; i < mMasterValues.size(); ++i)
        mMasterValues[i].store(ChannelStrip::neutralValues[i], std::memory_order_relaxed);
    mStageWord.store(packStage(OutputStageSettings{}, EngineSettings{}.bitDepth), std::memory_order_relaxed);
}

void MasterStage::prepare(double sampleRate, int blockSize)
{
    mStrip.prepare(sampleRate);
    mChain.prepare(blockSize, sampleRate);
    mShaper.prepare(sampleRate);
    mVoicing.design(sampleRate);
    mConverter.reset();
    mClickVoice.prepare(sampleRate);
    mClickSounds.refillLiveInPlace(mClickKind, sampleRate);
    mClicks.reset();
    mAppliedStamp = 0;
    mAppliedStageWord = 0xffffffffu;
    mPreVolume.clear();
    mPostVolume.clear();
}

void MasterStage::setMasterValues(const ChannelStrip::Values& values) noexcept
{
    for (size_t i = 0; i < values.size(); ++i)
        mMasterValues[i].store(values[i], std::memory_order_relaxed);
    mMasterStamp.fetch_add(1, std::memory_order_release);
}

bool MasterStage::changeClickSound(const juce::String& kind, double engineRate)
{
    mClickKind = kind;
    return mClickSounds.changeSound(kind, engineRate);
}

void MasterStage::setMetronome(const MetronomeSettings& settings) noexcept
{
    mMetronomeMode.store(settings.mode, std::memory_order_relaxed);
    mMetronomeRate.store(settings.rateIndex, std::memory_order_relaxed);
    mMetronomeGain.store(settings.gain, std::memory_order_relaxed);
}

void MasterStage::setOutputStage(const OutputStageSettings& settings, int bitDepth) noexcept
{
    mStageWord.store(packStage(settings, bitDepth), std::memory_order_release);
}

void MasterStage::applyOutputStage(float* left, float* right, int numChannels, int numSamples) noexcept
{
    const uint32_t word = mAppliedStageWord;
    float* channels[2] = {left, right};

    // Wraps the caller's pointers: a two-channel view uses the buffer's own pointer
    // space, so nothing is allocated here.
    juce::AudioBuffer<float> view(channels, numChannels, numSamples);
    if ((word & converterOn) != 0)
        mConverter.quantize(view, twelveBits);
    else
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                channels[ch][i] = ConverterModel::truncateToBits(channels[ch][i], twelveBits);

    mShaper.process(left, right, numSamples, (word & saturationOn) != 0, (word & slewOn) != 0);
    if ((word & lowMidOn) != 0)
        processFilterPair(mVoicing.lowMid[0], left, right, numSamples);
    if ((word & presenceOn) != 0)
        processFilterPair(mVoicing.presenceDip[0], left, right, numSamples);
}

bool MasterStage::process(float* const* outputs, int numOutputs, const PieceInput& input) noexcept
{
    const int n = input.numSamples;
    const int viewChannels = std::min(numOutputs, 2);
    if (n <= 0 || viewChannels <= 0)
        return false;

    // Master strip values: applied at once whenever the message thread published new ones.
    const uint64_t stamp = mMasterStamp.load(std::memory_order_acquire);
    if (stamp != mAppliedStamp)
    {
        mAppliedStamp = stamp;
        ChannelStrip::Values values{};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = mMasterValues[i].load(std::memory_order_relaxed);
        mStrip.snapParams(values);
    }

    const uint32_t word = mStageWord.load(std::memory_order_acquire);
    if (word != mAppliedStageWord)
    {
        // A stage that was off (or at another depth) starts again from rest.
        mAppliedStageWord = word;
        mShaper.reset();
        resetFilterPair(mVoicing.lowMid[0]);
        resetFilterPair(mVoicing.presenceDip[0]);
        mConverter.reset();
    }

    mStrip.process(outputs, viewChannels, n, n, input.compressorFirst);
    // The strip leaves its fader to the caller; the master's is snapped, so one gain serves the piece.
    const float fader = mStrip.advanceFader(n);
    if (fader != 1.0f)
        for (int ch = 0; ch < viewChannels; ++ch)
            juce::FloatVectorOperations::multiply(outputs[ch], fader, n);
    {
        // A view of the piece's main pair; it keeps its channel pointers inside the object.
        juce::AudioBuffer<float> view(outputs, viewChannels, n);
        mChain.process(view, n, 0, input.transport);
    }

    const ClickSound& click = mClickSounds.liveForRender();
    MetronomeClickRender::BlockContext clickContext;
    clickContext.position = input.position;
    clickContext.numSamples = n;
    clickContext.sampleRate = input.sampleRate;
    clickContext.settings.mode = mMetronomeMode.load(std::memory_order_relaxed);
    clickContext.settings.rateIndex = mMetronomeRate.load(std::memory_order_relaxed);
    clickContext.settings.gain = mMetronomeGain.load(std::memory_order_relaxed);
    clickContext.recording = input.recording;
    clickContext.offline = input.offline;
    clickContext.clickHasSound = click.isPlayable();
    mClickVoice.beginPiece(outputs, viewChannels, &click);
    mClicks.render(mClickVoice, clickContext);

    const bool stageRuns = (word & stageOn) != 0 && static_cast<int>(word >> depthShift) == twelveBits;
    if (stageRuns)
        applyOutputStage(outputs[0], viewChannels > 1 ? outputs[1] : nullptr, viewChannels, n);

    mPreVolume.update(outputs, viewChannels, n, 0, n);
    if (input.masterVolume != 1.0f)
        for (int ch = 0; ch < viewChannels; ++ch)
            juce::FloatVectorOperations::multiply(outputs[ch], input.masterVolume, n);
    mPostVolume.update(outputs, viewChannels, n, 0, n);

    const bool invert = stageRuns && (word & invertOn) != 0;
    if (invert)
        for (int ch = 0; ch < numOutputs; ++ch)
            juce::FloatVectorOperations::negate(outputs[ch], outputs[ch], n);
    return invert;
}
} // namespace ovra
