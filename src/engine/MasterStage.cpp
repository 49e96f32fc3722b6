/*
 * Holds the state behind the final steps of an audio block and passes settings to them without
 * locks. Switches and bit depth travel as one packed word that readStage unpacks into a snapshot
 * for the other steps; strip values travel as separate atomics announced by a stamp. Within a
 * block, renderMetronome must come before addSeparateMetronome, which reads what it left behind,
 * and updateBusActivity before processExtraPairs, which runs the pairs in the mask it stored.
 */
#include "engine/MasterStage.h"

#include "engine/ClickSounds.h"
#include "engine/OutputPairStage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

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
};
constexpr int depthShift = 8;

// Switches and depth share one word so that a render cannot see a new switch beside an old depth.
// Stage and slew on with a clamped depth of 12 give 1 + 4 + (12 << 8) = 3077.
uint32_t packStage(const OutputStageSettings& s, int bitDepth) noexcept
{
    uint32_t word = 0;
    word |= s.stageEnabled ? stageOn : 0u;
    word |= s.saturation ? saturationOn : 0u;
    word |= s.slew ? slewOn : 0u;
    word |= s.phaseInvert ? invertOn : 0u;
    word |= s.lowMidVoicing ? lowMidOn : 0u;
    word |= s.presenceDip ? presenceOn : 0u;
    return word | (static_cast<uint32_t>(EngineSettings::clampBitDepth(bitDepth)) << depthShift);
}
} // namespace

MasterStage::MasterStage(RenderCounters* counters)
    : mCounters(counters)
    , mClickSounds(counters, [this](const juce::String& kind, double engineRate, ClickSound& slot)
                   { clicks::loadMetronomeSound(kind, engineRate, mClickFormats, slot); })
{
    mClickFormats.registerBasicFormats();
    for (size_t i = 0; i < mMasterValues.size(); ++i)
        mMasterValues[i].store(ChannelStrip::neutralValues[i], std::memory_order_relaxed);
    mStageWord.store(packStage(OutputStageSettings{}, EngineSettings{}.bitDepth), std::memory_order_relaxed);
}

//==============================================================================
void MasterStage::prepareMetronome(double sampleRate)
{
    mClickVoice.prepare(sampleRate);
    mClickSounds.refillLiveInPlace(mClickKind, sampleRate);
    mClicks.reset();
}

void MasterStage::prepareScratch(int frames)
{
    const int wanted = std::max({1, frames, mMetronomeBuffer.getNumSamples()});
    if (mMetronomeBuffer.getNumChannels() != 2 || mMetronomeBuffer.getNumSamples() != wanted)
        mMetronomeBuffer.setSize(2, wanted, false, true, false);
    mMetronomeBuffer.clear();
    mMetronomeBufferClear = true;
}

void MasterStage::prepareOutputStage(double sampleRate)
{
    for (auto& shaper : mShapers)
        shaper.prepare(sampleRate);
    mVoicing.design(sampleRate);
}

void MasterStage::prepareBusActivity(double sampleRate)
{
    // At 48000 Hz this gives 12000 samples. Raising the rate to at least 1 keeps the length at 1
    // or more, so a fed pair is active for at least its own block.
    mHoldLength = static_cast<int32_t>(std::ceil(std::max(sampleRate, 1.0) * busHoldSeconds));
    mHolds.fill(0);
    mBusMask.store(1u, std::memory_order_relaxed);
}

void MasterStage::prepareStrip(double sampleRate)
{
    mStrip.prepare(sampleRate > 0.0 ? sampleRate : 44100.0);
    // Nothing applied yet: the next block snaps the strip to the current values.
    mAppliedStamp = 0;
    mAppliedMixFlag = false;
    mAppliedMixGeneration = 0;
}

void MasterStage::resetStrip() noexcept
{
    mStrip.reset();
    // 0 cannot equal a published stamp, since these start at 3 and grow by 2, so the next
    // applyStripSettings call gets past its early return.
    mAppliedStamp = 0;
}

void MasterStage::clearMeters() noexcept
{
    mPreVolume.clear();
    mPostVolume.clear();
}

//==============================================================================
void MasterStage::setMasterValues(const ChannelStrip::Values& values) noexcept
{
    for (size_t i = 0; i < values.size(); ++i)
        mMasterValues[i].store(values[i], std::memory_order_relaxed);
    // Published after the values, so a render that sees the new stamp also sees the values stored
    // before it. A render that picks up some new values under the old stamp is followed by one
    // that finds the stamp changed and applies the full set.
    mMasterStamp.fetch_add(2, std::memory_order_release);
}

// Switching a voicing block on goes wait, clear, publish; switching it off goes publish, then take
// a stamp for a later wait. The wait can hold up the message thread for as long as an earlier
// render stays in its block.
void MasterStage::setOutputStage(const OutputStageSettings& settings, int bitDepth) noexcept
{
    const uint32_t previous = mStageWord.load(std::memory_order_acquire);
    const uint32_t word = packStage(settings, bitDepth);
    const auto turnsOn = [&](uint32_t bit) { return (previous & bit) == 0 && (word & bit) != 0; };
    const auto turnsOff = [&](uint32_t bit) { return (previous & bit) != 0 && (word & bit) == 0; };

    // The render touches a voicing block only while it saw its switch on, so the block can be
    // cleared here before the switch is published, once no render that saw it on is left.
    const auto waitForRendersSince = [this](uint64_t stamp)
    {
        while (mCounters != nullptr && stamp != 0 && mCounters->renderMayStillSee(stamp))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
    if (turnsOn(lowMidOn))
    {
        waitForRendersSince(mLowMidOffAt);
        for (auto& pair : mVoicing.lowMid)
            resetFilterPair(pair);
    }
    if (turnsOn(presenceOn))
    {
        waitForRendersSince(mPresenceOffAt);
        for (auto& pair : mVoicing.presenceDip)
            resetFilterPair(pair);
    }
    // Release makes the cleared filters visible to a render that reads the switch as on through
    // readStage's acquire.
    mStageWord.store(word, std::memory_order_release);

    if (turnsOff(lowMidOn) || turnsOff(presenceOn))
    {
        // Taken with a read-modify-write so that it is ordered against the renders' own
        // increments: a render counted after it sees the switch off.
        const uint64_t stamp =
            mCounters != nullptr ? mCounters->entries.fetch_add(0, std::memory_order_acq_rel) : 0;
        if (turnsOff(lowMidOn))
            mLowMidOffAt = stamp;
        if (turnsOff(presenceOn))
            mPresenceOffAt = stamp;
    }
}

bool MasterStage::changeClickSound(const juce::String& kind, double engineRate)
{
    // Kept even when the new sound is not live yet, because prepareMetronome rebuilds the slot
    // from this kind at a new rate.
    mClickKind = kind;
    return mClickSounds.changeSound(kind, engineRate);
}

void MasterStage::setMetronome(const MetronomeSettings& settings) noexcept
{
    mMetronomeMode.store(settings.mode, std::memory_order_relaxed);
    mMetronomeRate.store(settings.rateIndex, std::memory_order_relaxed);
    mMetronomeGain.store(settings.gain, std::memory_order_relaxed);
}

MetronomeSettings MasterStage::getMetronome() const noexcept
{
    MetronomeSettings settings;
    settings.mode = mMetronomeMode.load(std::memory_order_relaxed);
    settings.rateIndex = mMetronomeRate.load(std::memory_order_relaxed);
    settings.gain = mMetronomeGain.load(std::memory_order_relaxed);
    return settings;
}

//==============================================================================
MasterStage::StageSwitches MasterStage::readStage() const noexcept
{
    const uint32_t word = mStageWord.load(std::memory_order_acquire);
    StageSwitches stage;
    stage.lowMidSwitch = (word & lowMidOn) != 0;
    stage.presenceSwitch = (word & presenceOn) != 0;
    // Nothing is stored above the depth, so the shift alone recovers it: 3077 >> 8 is 12 and the
    // stage runs, while a stored depth of 16 leaves it off.
    stage.runs = (word & stageOn) != 0 && static_cast<int>(word >> depthShift) == twelveBits;
    // Leaves the five processing flags false but keeps the two stored voicing switches, which the
    // resets need even when the stage is idle.
    if (!stage.runs)
        return stage;
    stage.saturation = (word & saturationOn) != 0;
    stage.slew = (word & slewOn) != 0;
    stage.lowMid = (word & lowMidOn) != 0;
    stage.presence = (word & presenceOn) != 0;
    stage.invert = (word & invertOn) != 0;
    return stage;
}

void MasterStage::applyStripSettings(bool mixBlock, const float* mixValues, uint64_t mixGeneration) noexcept
{
    const uint64_t stamp = mMasterStamp.load(std::memory_order_acquire);
    // Without mix values the generation counts as 0, so a changing mixGeneration does not snap the
    // strip again for the same neutral or master values.
    const uint64_t generation = mixBlock && mixValues != nullptr ? mixGeneration : 0;
    if (stamp == mAppliedStamp && mixBlock == mAppliedMixFlag && generation == mAppliedMixGeneration)
        return;
    mAppliedStamp = stamp;
    mAppliedMixFlag = mixBlock;
    mAppliedMixGeneration = generation;

    ChannelStrip::Values values = ChannelStrip::neutralValues;
    if (mixBlock)
    {
        // A mix carries six strip values; its gain is unity.
        if (mixValues != nullptr)
            for (int i = 0; i < ChannelStrip::faderGain; ++i)
                values[static_cast<size_t>(i)] = mixValues[i];
    }
    else
    {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = mMasterValues[i].load(std::memory_order_relaxed);
    }
    mStrip.snapParams(values);
}

void MasterStage::processStrip(float* const* view, int viewChannels, int n, bool compressorFirst) noexcept
{
    if (viewChannels <= 0)
        return;
    mStrip.process(view, viewChannels, n, n, compressorFirst);
}

void MasterStage::renderMetronome(float* const* view, int viewChannels, int n,
                                  const MetronomeBlock& block) noexcept
{
    // Remembered for addSeparateMetronome, which would otherwise add an older separate click again
    // after a block that rendered straight into the view.
    mMetronomeSeparate = block.separate;
    float* separate[2] = {mMetronomeBuffer.getWritePointer(0), mMetronomeBuffer.getWritePointer(1)};
    float* const* target = view;
    int channels = std::min(viewChannels, 2);
    if (block.separate)
    {
        // The click stays out of the capture: it is added back after the capture's step.
        channels = std::min({channels, mMetronomeBuffer.getNumChannels()});
        n = std::min(n, mMetronomeBuffer.getNumSamples());
        if (!mMetronomeBufferClear)
        {
            // Clears the full length, not just n, since an earlier block may have been longer. The
            // flag lets silent blocks skip this work.
            for (int ch = 0; ch < mMetronomeBuffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::clear(separate[ch], mMetronomeBuffer.getNumSamples());
            mMetronomeBufferClear = true;
        }
        target = separate;
    }

    const ClickSound& click = mClickSounds.liveForRender();
    MetronomeClickRender::BlockContext context;
    context.position = block.position;
    context.numSamples = n;
    context.sampleRate = block.sampleRate;
    context.settings = getMetronome();
    context.recording = block.recording;
    context.offline = block.offline;
    context.clickHasSound = click.isPlayable();
    context.voiceSounding = mClickVoice.isSounding();
    context.timeline = block.timeline;
    mClickVoice.beginPiece(target, channels, &click);
    mClicks.render(mClickVoice, context);
    // Marked dirty only when the voice wrote something, so a block without clicks costs neither a
    // clear next time nor an add.
    if (block.separate && mClickVoice.renderedAny())
        mMetronomeBufferClear = false;
}

void MasterStage::addSeparateMetronome(float* const* view, int viewChannels, int n, float gain) noexcept
{
    if (!mMetronomeSeparate || viewChannels <= 0 || n <= 0 || mMetronomeBufferClear)
        return;
    const int count = std::min(n, mMetronomeBuffer.getNumSamples());
    const int channels = std::min(viewChannels, 2);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::addWithMultiply(view[ch], mMetronomeBuffer.getReadPointer(ch), gain,
                                                     count);
}

bool MasterStage::processPair(int pair, float* left, float* right, int n, const StageSwitches& stage) noexcept
{
    if (pair < 0 || pair >= numOutputPairs || !stage.runs)
        return false;
    const auto p = static_cast<size_t>(pair);
    // A null pointer stands for a voicing block that is off, so its filters are not handed out
    // while setOutputStage may be clearing them.
    return runOutputPairStage(mShapers[p], stage.lowMid ? &mVoicing.lowMid[p] : nullptr,
                       stage.presence ? &mVoicing.presenceDip[p] : nullptr, left, right, n, stage.saturation,
                       stage.slew);
}

uint32_t MasterStage::updateBusActivity(uint64_t busBits, int n, const StageSwitches& stage) noexcept
{
    uint32_t mask = 1u;
    for (int pair = 1; pair < numOutputPairs; ++pair)
    {
        auto& hold = mHolds[static_cast<size_t>(pair)];
        // Each pair owns two neighbouring bits: pair 3 reads bits 6 and 7, and either one refills
        // its hold.
        if (((busBits >> (2 * pair)) & 3u) != 0)
            hold = mHoldLength;
        if (hold > 0)
        {
            // The mask is set before the hold is reduced. With a hold of 12000 samples and blocks
            // of 512, a pair fed once is active for 24 blocks, the fed one included, and is
            // dropped in the 25th.
            mask |= 1u << pair;
            hold = std::max(0, hold - n);
        }
    }

    // A pair that fell silent starts from rest when it comes back.
    const uint32_t dropped = mPreviousBusMask & ~mask;
    // mPreviousBusMask starts with all bits set, so the first call resets the extra pairs that are
    // not fed.
    for (int pair = 1; pair < numOutputPairs; ++pair)
        if ((dropped >> pair) & 1u)
        {
            const auto p = static_cast<size_t>(pair);
            mShapers[p].reset();
            // While its switch is off, a voicing block belongs to the message thread, which clears
            // it before turning it on; touching it here would race with setOutputStage.
            if (stage.lowMidSwitch)
                resetFilterPair(mVoicing.lowMid[p]);
            if (stage.presenceSwitch)
                resetFilterPair(mVoicing.presenceDip[p]);
        }
    mPreviousBusMask = mask;
    mBusMask.store(mask, std::memory_order_relaxed);
    return mask;
}

void MasterStage::processExtraPairs(float* const* outputs, int numOutputs, int n,
                                    const StageSwitches& stage) noexcept
{
    // Pair 1 needs outputs 2 and 3, so at least four are required. With 7 outputs, pairs 1 and 2
    // can run and pair 3 ends the loop, as there is no output 7.
    if (!stage.runs || numOutputs <= 3)
        return;
    const uint32_t mask = mBusMask.load(std::memory_order_relaxed);
    for (int pair = 1; pair < numOutputPairs; ++pair)
    {
        const int left = 2 * pair;
        if (left + 1 >= numOutputs || left > 62)
            break;
        if ((mask >> pair) & 1u)
            processPair(pair, outputs[left], outputs[left + 1], n, stage);
    }
}

void MasterStage::resetOutputStage(const StageSwitches& stage) noexcept
{
    for (auto& shaper : mShapers)
        shaper.reset();
    if (stage.lowMidSwitch)
        for (auto& pair : mVoicing.lowMid)
            resetFilterPair(pair);
    if (stage.presenceSwitch)
        for (auto& pair : mVoicing.presenceDip)
            resetFilterPair(pair);
    mHolds.fill(0);
    // Everything was just cleared, so the next updateBusActivity must find no dropped pair to
    // reset again; busesAtRest also turns true here.
    mPreviousBusMask = 1u;
    mBusMask.store(1u, std::memory_order_relaxed);
}

void MasterStage::applyVolumeBetweenMeters(float* const* view, int viewChannels, int n, float volume,
                                           bool silent) noexcept
{
    if (silent && volume == 1.0f)
        return;
    const auto before = PeakMeter::measure(view, viewChannels, n, 0, n);
    mPreVolume.raise(before);
    if (volume == 1.0f)
    {
        mPostVolume.raise(before);
        return;
    }
    for (int ch = 0; ch < viewChannels; ++ch)
        juce::FloatVectorOperations::multiply(view[ch], volume, n);
    // At volume 0.5 a peak of 0.8 reaches the first meter as 0.8 and this one as 0.4.
    mPostVolume.raise(PeakMeter::measure(view, viewChannels, n, 0, n));
}

void MasterStage::updateLoad(int n, double sampleRate, double elapsedMs) noexcept
{
    if (n <= 0 || !(sampleRate > 0.0))
        return;
    const double blockMs = n * 1000.0 / sampleRate;
    if (!(blockMs > 0.0))
        return;
    // 512 samples at 48000 Hz last about 10.67 ms; a render of 5.33 ms is a ratio of 0.5, which
    // moves the load from 0 to 0.05, then to 0.095 when repeated.
    const double load = mLoad.load(std::memory_order_relaxed) * 0.9 + (elapsedMs / blockMs) * 0.1;
    mLoad.store(static_cast<float>(load), std::memory_order_relaxed);
}
} // namespace ovra
