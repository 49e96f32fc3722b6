/*
 * Turns blocks of audio input into a finished take for a pad. Each block is scaled and shaped into
 * the scratch buffer, added to the monitor and measured; it then goes to the pre-roll ring while
 * armed below the threshold, or to the capture while recording. The capture state links the two
 * threads: it moves from idle to recording, then to takeReady, and back to idle once the take is
 * committed or dropped. prepare must come before beginSampling, which opens processInputBlock for
 * work.
 */
#include "engine/LiveSampler.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// Electrical limits of the machine's input amplifier as the live path models it.
InputStageParams liveStageParams(bool saturation, bool slew, bool noise, bool droop, bool phaseInversion)
{
    InputStageParams params;
    params.rail = 12.0f;
    params.knee1 = 1.5f;
    params.knee2 = 0.35f;
    params.clamp = 11.5f;
    params.noiseLevel = 2e-7f;
    params.noiseMix = 0.5f;
    params.droopMix = 0.2f;
    params.inversionBase = 3.5f;
    params.saturation = saturation;
    params.slew = slew;
    params.noise = noise;
    params.droop = droop;
    params.phaseInversion = phaseInversion;
    return params;
}

float maxSlewForRate(double rate)
{
    // 13 V per microsecond.
    return static_cast<float>(13'000'000.0 / std::max(rate, 1.0));
}
} // namespace

ConditionedSample conditionAsLiveTake(ImportConditioner& conditioner, juce::AudioBuffer<float>& take,
                                      double rate)
{
    // The previous value is put back instead of a plain false, so a conditioner already set for
    // live takes stays that way.
    const bool wasLiveTake = conditioner.isLiveTake();
    conditioner.setLiveTake(true);
    auto result = processImportedSample(conditioner, take, rate);
    conditioner.setLiveTake(wasLiveTake);
    return result;
}

LiveSampler::LiveSampler()
{
    resetChannelStates();
    mMaxSlewPerSample = maxSlewForRate(mRate);
}

void LiveSampler::resetChannelStates()
{
    // This overwrites the seeds too, so they are set afterwards. Different seeds give the two
    // channels different starting points for their noise.
    mChannelStates = {};
    mChannelStates[0].seed = firstChannelNoiseSeed;
    mChannelStates[1].seed = secondChannelNoiseSeed;
}

//==============================================================================
void LiveSampler::prepare(int channels, double rate)
{
    // Written as a negation so that a NaN rate is refused as well; the earlier preparation then
    // stays in force.
    if (!(rate > 0.0))
        return;

    mRate = rate;
    mChannels = channels < 2 ? 1 : 2;
    mMaxSlewPerSample = maxSlewForRate(rate);
    mCapture.prepare(mChannels, rate, captureSeconds);

    // processInputBlock handles no more samples per call than this length, so it must cover the
    // device's block size.
    const int scratchLength = std::max(minimumScratchSamples, mBlockSize);
    if (mScratch.getNumChannels() != mChannels || mScratch.getNumSamples() != scratchLength)
        mScratch.setSize(mChannels, scratchLength, false, false, false);
    mScratch.clear();

    preparePreRoll(rate);
    mPrepared = true;
}

void LiveSampler::prepareForDevice(int blockSize, double rate)
{
    // prepare may replace the buffers that an active input side is reading and writing.
    if (isActive())
        return;
    // Stored before prepare runs, because the scratch length is taken from it. A size of 0 or less
    // keeps the earlier one.
    if (blockSize > 0)
        mBlockSize = blockSize;
    prepare(mChannels, rate);
}

void LiveSampler::preparePreRoll(double rate)
{
    // Rounded up to whole samples: 22050 Hz gives 661.5, so the ring holds 662.
    mPreRollSize = static_cast<int>(std::ceil(rate * preRollSeconds));
    const int length = std::max(1, mPreRollSize);
    if (mPreRoll.getNumChannels() != mChannels || mPreRoll.getNumSamples() != length)
        mPreRoll.setSize(mChannels, length, false, false, false);
    mPreRoll.clear();
    mPreRollWrite = 0;
    mPreRollFill = 0;
}

//==============================================================================
void LiveSampler::beginSampling(int pad)
{
    // The pad is stored even when nothing is prepared yet; the rest of the start is then skipped.
    setTargetPad(pad);
    if (!mPrepared)
        return;

    resetChannelStates();
    mMaxSlewPerSample = maxSlewForRate(mRate);
    mArmed.store(false, std::memory_order_relaxed);
    mPreRollWrite = 0;
    mPreRollFill = 0;
    mMaxSeconds.store(0.0f, std::memory_order_relaxed);
    // This store comes last and uses release order. An input thread that sees true through the
    // acquire load in isActive() also sees the resets above.
    mActive.store(true, std::memory_order_release);
}

void LiveSampler::endSampling()
{
    const int state = mCapture.state.load();
    if (state == CaptureBuffer::recording || (state == CaptureBuffer::takeReady && getRecordedLength() > 0))
        dropTake();
    mArmed.store(false, std::memory_order_relaxed);
    mMaxSeconds.store(0.0f, std::memory_order_relaxed);
    mActive.store(false, std::memory_order_release);
}

void LiveSampler::dropTake()
{
    mArmed.store(false, std::memory_order_relaxed);
    // The swap changes the state only if it is recording; an idle capture or a finished take is
    // left as it is for the check below.
    int expected = CaptureBuffer::recording;
    mCapture.state.compare_exchange_strong(expected, CaptureBuffer::takeReady);
    mArmed.store(false, std::memory_order_relaxed);
    // Only once the input side has stopped writing (the state has left recording) may the
    // capture go back to idle; the length is cleared first so idle always means empty.
    if (mCapture.state.load() != CaptureBuffer::recording)
    {
        mCapture.recordedLength.store(0);
        mCapture.state.store(CaptureBuffer::idle);
    }
}

//==============================================================================
void LiveSampler::setInputStageSwitches(const InputStageSwitches& switches)
{
    // The switches are independent values that processInputBlock loads once per block, so a change
    // never takes hold in the middle of a block.
    mInputStageEnabled.store(switches.inputStage, std::memory_order_relaxed);
    mSaturation.store(switches.saturation, std::memory_order_relaxed);
    mSlew.store(switches.slew, std::memory_order_relaxed);
    mPreampNoise.store(switches.preampNoise, std::memory_order_relaxed);
    mHfDroop.store(switches.hfDroop, std::memory_order_relaxed);
    mPhaseInversion.store(switches.phaseInversion, std::memory_order_relaxed);
}

LiveSampler::InputStageSwitches LiveSampler::getInputStageSwitches() const noexcept
{
    InputStageSwitches switches;
    switches.inputStage = mInputStageEnabled.load(std::memory_order_relaxed);
    switches.saturation = mSaturation.load(std::memory_order_relaxed);
    switches.slew = mSlew.load(std::memory_order_relaxed);
    switches.preampNoise = mPreampNoise.load(std::memory_order_relaxed);
    switches.hfDroop = mHfDroop.load(std::memory_order_relaxed);
    switches.phaseInversion = mPhaseInversion.load(std::memory_order_relaxed);
    return switches;
}

void LiveSampler::setTargetPad(int pad)
{
    mTargetPad.store(std::clamp(pad, 0, padCount - 1), std::memory_order_relaxed);
}

void LiveSampler::setInputGain(float gain)
{
    // The order of min and the comparison matters for NaN: min passes it through, and the failed g
    // > 0 test turns it into 0. The other setters below use the same form.
    const float g = std::min(gain, 10.0f);
    mInputGain.store(g > 0.0f ? g : 0.0f, std::memory_order_relaxed);
}

void LiveSampler::setSampleGain(float gain)
{
    const float g = std::min(gain, 2.0f);
    mSampleGain.store(g > 0.0f ? g : 0.0f, std::memory_order_relaxed);
}

void LiveSampler::setThreshold(float level)
{
    const float t = std::min(level, 16.0f);
    // The floor stays above 0, because the trigger compares with >= and a threshold of 0 would
    // fire on silence.
    mThreshold.store(t > 0.001f ? t : 0.001f, std::memory_order_relaxed);
}

void LiveSampler::setMaxSeconds(float seconds)
{
    const float s = std::min(seconds, static_cast<float>(captureSeconds));
    mMaxSeconds.store(s > 0.0f ? s : 0.0f, std::memory_order_relaxed);
}

void LiveSampler::setArmed(bool shouldArm)
{
    mArmed.store(shouldArm, std::memory_order_relaxed);
}

void LiveSampler::recordNow()
{
    if (!isActive())
        return;
    mArmed.store(false, std::memory_order_relaxed);
    // An idle capture is always empty, so the recording starts at length 0 without this
    // thread writing the length while the input side may already be appending.
    int expected = CaptureBuffer::idle;
    // A take still waiting keeps the state at takeReady, so this swap fails and the take is not
    // recorded over.
    mCapture.state.compare_exchange_strong(expected, CaptureBuffer::recording);
}

void LiveSampler::stopRecording()
{
    // Disarming here means a stop also cancels a trigger that is still waiting for its level.
    mArmed.store(false, std::memory_order_relaxed);
    int expected = CaptureBuffer::recording;
    mCapture.state.compare_exchange_strong(expected, CaptureBuffer::takeReady);
}

void LiveSampler::discardTake()
{
    dropTake();
}

bool LiveSampler::isRecording() const noexcept
{
    return mCapture.state.load() == CaptureBuffer::recording;
}

bool LiveSampler::hasTake() const noexcept
{
    // The state check matters because the length is already above 0 while a recording is still
    // running.
    return getRecordedLength() > 0 && mCapture.state.load() == CaptureBuffer::takeReady;
}

//==============================================================================
void LiveSampler::processInputBlock(const InputBlock& input, juce::AudioBuffer<float>& monitor)
{
    if (!isActive() || input.channels == nullptr)
        return;

    // Channels and samples beyond what the scratch holds are left out of the block.
    const int usable = std::min(input.numChannels, mScratch.getNumChannels());
    const int channels = std::min(usable, 2);
    const int numSamples = std::min(input.numSamples, mScratch.getNumSamples());
    if (usable <= 0 || numSamples <= 0)
        return;

    const float gain =
        mInputGain.load(std::memory_order_relaxed) * mSampleGain.load(std::memory_order_relaxed);
    const bool stageOn = mInputStageEnabled.load(std::memory_order_relaxed);
    const auto params = liveStageParams(
        mSaturation.load(std::memory_order_relaxed), mSlew.load(std::memory_order_relaxed),
        mPreampNoise.load(std::memory_order_relaxed), mHfDroop.load(std::memory_order_relaxed),
        mPhaseInversion.load(std::memory_order_relaxed));
    const int monitorChannels = monitor.getNumChannels();
    const int monitorLength = std::min(monitor.getNumSamples(), numSamples);

    for (int ch = 0; ch < channels; ++ch)
    {
        const float* in = input.channels[ch];
        float* out = mScratch.getWritePointer(ch);
        if (in == nullptr)
        {
            // A missing channel must be silenced, or the level and the capture would read the
            // previous block's samples. It still counts in the channel mean below.
            juce::FloatVectorOperations::clear(out, numSamples);
            continue;
        }
        // Held by reference so that the stage's state carries on from one block to the next.
        auto& state = mChannelStates[static_cast<size_t>(ch)];
        for (int i = 0; i < numSamples; ++i)
        {
            float x = in[i] * gain;
            if (stageOn)
                x = InputGainStage::processSample(state, params, x, mMaxSlewPerSample, 1.0f);
            out[i] = x;
        }
        if (ch < monitorChannels && monitorLength > 0)
            juce::FloatVectorOperations::add(monitor.getWritePointer(ch), out, monitorLength);
    }

    // Level: RMS of the channel mean.
    {
        // Averaging the channels before squaring means a steady 0.5 on one of two channels, with
        // silence on the other, gives a level of 0.25.
        const float share = 1.0f / static_cast<float>(channels);
        const float* first = mScratch.getReadPointer(0);
        const float* second = channels > 1 ? mScratch.getReadPointer(1) : nullptr;
        double sum = 0.0;
        for (int i = 0; i < numSamples; ++i)
        {
            const float mixed = share * (first[i] + (second != nullptr ? second[i] : 0.0f));
            sum += static_cast<double>(mixed) * mixed;
        }
        mLevel.store(static_cast<float>(std::sqrt(sum / numSamples)), std::memory_order_relaxed);
    }

    // Waiting for a trigger. The level used here is that of the whole block just processed, so a
    // recording starts at a block boundary.
    if (mArmed.load(std::memory_order_relaxed) && mCapture.state.load() != CaptureBuffer::recording)
    {
        if (getLevel() >= mThreshold.load(std::memory_order_relaxed))
        {
            int expected = CaptureBuffer::idle;
            if (mCapture.state.compare_exchange_strong(expected, CaptureBuffer::recording))
                mCapture.recordedLength.store(0);
            // The state is read again because the message thread may have changed it around the
            // swap. The pre-roll is flushed only if a recording is really running.
            if (mCapture.state.load() == CaptureBuffer::recording)
            {
                // The flush must come before appendScratch below, so that the earlier sound
                // precedes the triggering block. That block was not put in the ring, so it is not
                // recorded twice.
                flushPreRoll(channels);
                mPreRollWrite = 0;
                mPreRollFill = 0;
                mArmed.store(false, std::memory_order_relaxed);
            }
        }
        else if (mPreRollSize > 0)
        {
            // Kept only while below the threshold, so the ring holds what came just before the
            // trigger.
            writePreRoll(channels, numSamples);
        }
    }
    else
    {
        // Emptied whenever the sampler is disarmed or recording, so that old sound does not end up
        // in front of a later trigger.
        mPreRollWrite = 0;
        mPreRollFill = 0;
    }

    if (mCapture.state.load() == CaptureBuffer::recording)
    {
        appendScratch(channels, numSamples);
        finishIfFull();
    }
}

// Adds the newest samples to the ring, wrapping at its end. With a ring of 10, 8 samples held and
// the write position at 8, a block of 5 fills places 8 and 9, then 0 to 2. The write position
// becomes 3 and the fill stops at 10. The size must be above 0 for the remainder, which the caller
// checks.
void LiveSampler::writePreRoll(int channelCount, int numSamples)
{
    const int count = std::min(numSamples, mPreRollSize);
    // A block longer than the ring gives only its last samples: with 2048 samples and a ring of
    // 1323, copying starts at 725.
    const int from = numSamples - count;
    const int ringChannels = std::min(channelCount, mPreRoll.getNumChannels());
    for (int ch = 0; ch < ringChannels; ++ch)
    {
        const float* in = mScratch.getReadPointer(ch, from);
        float* ring = mPreRoll.getWritePointer(ch);
        const int firstPart = std::min(count, mPreRollSize - mPreRollWrite);
        juce::FloatVectorOperations::copy(ring + mPreRollWrite, in, firstPart);
        if (count > firstPart)
            juce::FloatVectorOperations::copy(ring, in + firstPart, count - firstPart);
    }
    mPreRollWrite = (mPreRollWrite + count) % mPreRollSize;
    mPreRollFill = std::min(mPreRollFill + count, mPreRollSize);
}

void LiveSampler::flushPreRoll(int channelCount)
{
    if (mPreRollSize <= 0 || mPreRollFill <= 0)
        return;

    // Finds the oldest sample held. For a ring of 10 that is full with the write position at 3,
    // this gives 3: the first part is the 7 samples from 3 to 9, and the rest are the 3 from place
    // 0. Appending in that order restores the order in time.
    const int start = (mPreRollSize - mPreRollFill + mPreRollWrite) % mPreRollSize;
    const int first = std::min(mPreRollSize - start, mPreRollFill);
    const int channels = std::min({channelCount, mPreRoll.getNumChannels(), mCapture.channelCount, 2});

    const float* parts[2] = {};
    for (int ch = 0; ch < channels; ++ch)
        parts[ch] = mPreRoll.getReadPointer(ch, start);
    mCapture.appendWhileRecording(parts, channels, first);

    const int rest = mPreRollFill - first;
    if (rest > 0)
    {
        for (int ch = 0; ch < channels; ++ch)
            parts[ch] = mPreRoll.getReadPointer(ch);
        mCapture.appendWhileRecording(parts, channels, rest);
    }
}

void LiveSampler::appendScratch(int channelCount, int numSamples)
{
    // The limit of 2 matches the size of parts, and the capture may hold fewer channels than the
    // input.
    const int channels = std::min({channelCount, mCapture.channelCount, 2});
    const float* parts[2] = {};
    for (int ch = 0; ch < channels; ++ch)
        parts[ch] = mScratch.getReadPointer(ch);
    mCapture.appendWhileRecording(parts, channels, numSamples);
}

void LiveSampler::finishIfFull()
{
    const int length = getRecordedLength();
    const float maxSeconds = mMaxSeconds.load(std::memory_order_relaxed);
    const double captureRate = mCapture.sampleRate;
    // Without a valid capture rate the time counts as 0, so only the capacity can end the
    // recording.
    const double seconds = captureRate > 0.0 ? length / captureRate : 0.0;
    // Checked after whole blocks, so a take can run past the limit by part of a block. One second
    // at 44100 Hz in blocks of 512, recorded whole without pre-roll, ends after 87 blocks, at
    // 44544 samples.
    if ((maxSeconds > 0.0f && seconds >= maxSeconds) || length >= mCapture.capacity)
    {
        // The swap leaves the state alone if the message thread has already ended the recording.
        int expected = CaptureBuffer::recording;
        mCapture.state.compare_exchange_strong(expected, CaptureBuffer::takeReady);
    }
}

//==============================================================================
bool LiveSampler::commitLiveTake(ILiveTakeStore& store)
{
    // The input side writes the capture only while recording; a commit reads a finished take.
    if (mCapture.state.load() == CaptureBuffer::recording)
        return false;

    auto take = mCapture.takeRecorded();
    const auto clearCapture = [this]
    {
        // The length goes to 0 before the state becomes idle, because an armed input side may
        // start a new recording as soon as it sees idle.
        mCapture.recordedLength.store(0);
        mCapture.state.store(CaptureBuffer::idle);
    };

    if (take.getNumChannels() == 0 || take.getNumSamples() == 0)
    {
        clearCapture();
        return false;
    }

    auto conditioned = store.conditionLiveTake(take, mCapture.sampleRate);
    // Cleared only after conditioning, so the state stays takeReady during that work and an armed
    // trigger cannot start recording. Clearing before the result is checked also empties the
    // capture after a failure.
    clearCapture();
    if (!conditioned.ok || conditioned.buffer == nullptr)
        return false;
    // The target pad is read now, so a change made after recording decides where the take goes.
    // The rate is the one conditioning returned, not the capture's.
    return store.storePadRender(getTargetPad(), std::move(conditioned.buffer), conditioned.rate);
}
} // namespace ovra
