#include "engine/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace ovra
{
namespace
{
// The one job pool every engine of the process shares; the last engine to let go of it
// destroys it, and the next engine creates a fresh one.
std::weak_ptr<juce::ThreadPool>& sharedPoolSlot()
{
    static std::weak_ptr<juce::ThreadPool> slot;
    return slot;
}

juce::SpinLock& sharedPoolLock()
{
    static juce::SpinLock lock;
    return lock;
}
} // namespace

std::shared_ptr<juce::ThreadPool> AudioEngine::obtainJobPool()
{
    const juce::SpinLock::ScopedLockType lock(sharedPoolLock());
    if (auto existing = sharedPoolSlot().lock())
        return existing;
    auto pool = std::make_shared<juce::ThreadPool>(std::max(1, juce::SystemStats::getNumCpus()));
    sharedPoolSlot() = pool;
    return pool;
}

AudioEngine::AudioEngine(PadManager& padManager)
    : mSampleCache(&mRenderCounters)
    , mPadManager(padManager)
{
    mCurrentTransport = &mInternalTransport;
    mJobPool = obtainJobPool();
    mLiveness = std::make_shared<int>(0);
    mSampleCache.setInUseTestFactory(
        [this](const juce::AudioBuffer<float>* buffer) { return makeSampleCacheLivenessGuard(buffer); });
}

AudioEngine::~AudioEngine()
{
    // Late results of background jobs are dropped from now on.
    mLiveness.reset();
    mJobPool.reset();
}

std::function<bool()> AudioEngine::makeSampleCacheLivenessGuard(const juce::AudioBuffer<float>* buffer)
{
    const uint64_t serial = mRenderer.getStartSerial();
    std::weak_ptr<int> alive = mLiveness;
    return [this, alive, buffer, serial] {
        if (alive.expired())
            return false;
        for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
        {
            const auto& v = mRenderer.voice(slot);
            if (!v.isActive())
                continue;
            if (mRenderer.getStartStamp(slot) <= serial || v.getSound() == buffer)
                return true;
        }
        return false;
    };
}

//==============================================================================
void AudioEngine::prepareToPlay(double engineRate, int blockSize)
{
    const int size = std::max(1, blockSize);
    mRenderer.prepare(engineRate, size);
    mSampleCache.setTargetRate(engineRate);
    mCaptureTap.prepare();
    mMaster.prepare(engineRate, size);
    mMaster.setOutputStage(mSettings.output, mSettings.bitDepth);
    mAuditionSlot.flush(false);
    mEngineRate.store(engineRate, std::memory_order_release);
    mBlockSize.store(size, std::memory_order_release);
}

void AudioEngine::releaseResources()
{
    stopAllVoices();
    mAuditionSlot.flush(false);
}

void AudioEngine::runHousekeeping(uint64_t nowMs)
{
    for (auto& retired : mSampleCache.getRetireList().collect(nowMs))
        retired.reset();
    mAuditionSlot.collectDue(nowMs);
    mMaster.clickSounds().servicePending();
}

//==============================================================================
float AudioEngine::getMasterOutputGain() const noexcept
{
    return mMasterOutputGain.load(std::memory_order_relaxed);
}

void AudioEngine::setMasterOutputGain(float gain)
{
    // "!(gain > 0)" also catches NaN.
    const float floored = (gain > 0.0f) ? gain : 0.0f;
    const float previous = mMasterOutputGain.exchange(floored, std::memory_order_relaxed);
    if (previous == floored)
        return;

    sendChangeMessage();
    if (mOnDocumentChange)
        mOnDocumentChange();
}

void AudioEngine::setDocumentChangeCallback(std::function<void()> callback)
{
    mOnDocumentChange = std::move(callback);
}

void AudioEngine::setOutputAssignments(const std::array<std::pair<int, int>, 33>& pairs) noexcept
{
    for (int group = 1; group <= 32; ++group)
        mRenderer.setOutputAssignment(group, pairs[static_cast<size_t>(group)].first,
                                      pairs[static_cast<size_t>(group)].second);
}

//==============================================================================
// Voices

void AudioEngine::readPadVoiceParams(int pad, float& pitch, VoiceRenderer::EnvelopeSteps& envelope,
                                     VoiceRenderer::FilterSettings& filter,
                                     VoiceRenderer::PlaybackSettings& playback) const noexcept
{
    if (pad < 0 || pad >= numPads)
        return;
    PadMirrorSet set;
    if (!mPadManager.padParameters(pad).mirror().readSet(set))
        return;
    using F = PadMirrorField;
    pitch = set.getFloat(F::pitch);
    envelope.attack = set.getInt(F::attackTime);
    envelope.decay = set.getInt(F::decayTime);
    envelope.sustain = set.getInt(F::sustainLevel);
    envelope.release = set.getInt(F::releaseTime);

    const float cutoff = set.getFloat(F::filterCutoff);
    const float resonance = set.getFloat(F::filterResonance);
    filter.filterBypass = (cutoff >= 26041.0f && resonance <= 1.0f) ? true : set.getBool(F::ssm2044Bypass);
    filter.cutoff = cutoff;
    filter.resonance = resonance;
    filter.envelopeAmount = set.getFloat(F::filterEnvAmount);
    filter.resonantPreset = set.getBool(F::chebyshevBypass) ? 0 : set.getInt(F::chebyshevPreset);
    filter.brightness = set.getFloat(F::chebyshevBrightness);
    filter.multiFilterOn = !set.getBool(F::multiFilterBypass);
    filter.multiFilterMode = set.getInt(F::multiFilterMode);
    filter.multiFilterCutoff = set.getFloat(F::multiFilterCutoff);
    filter.multiFilterResonance = set.getFloat(F::multiFilterResonance);

    playback.volume = set.getFloat(F::volume);
    playback.pan = set.getFloat(F::pan);
    playback.startPoint = set.getFloat(F::startPoint);
    playback.endPoint = set.getFloat(F::endPoint);
    playback.loopPoint = set.getFloat(F::loopPoint);
    playback.audioMode = set.getInt(F::audioMode);
    playback.triggerMode = set.getInt(F::triggerMode);
    playback.channelAssignment = set.getInt(F::channelAssignment);
    playback.mixGroup = set.getInt(F::mixGroup);
    playback.turntablePitch = set.getFloat(F::turntableCleanPitch);
    playback.pitchMode = set.getInt(F::pitchMode);
    playback.finePitch = set.getFloat(F::finePitchCents);
}

bool AudioEngine::isPadSilenced(int pad) const noexcept
{
    if (mMuted[static_cast<size_t>(pad)].load(std::memory_order_relaxed))
        return true;
    return mSoloCount.load(std::memory_order_relaxed) > 0 && !mSoloed[static_cast<size_t>(pad)].load(std::memory_order_relaxed);
}

void AudioEngine::startVoice(int pad, int sampleOffset, bool direct, float velocity, float pitchOffset) noexcept
{
    (void)sampleOffset;
    (void)direct;
    if (pad < 0 || pad >= numPads || isPadSilenced(pad))
        return;

    const PadParameters& params = mPadManager.padParameters(pad);
    float pitch = 0.0f;
    VoiceRenderer::EnvelopeSteps envelope;
    VoiceRenderer::FilterSettings filter;
    VoiceRenderer::PlaybackSettings playback;
    readPadVoiceParams(pad, pitch, envelope, filter, playback);

    // An audition on the pad plays its whole sound; until that sound is decoded the
    // pad's own sample plays, also whole.
    SampleCache::Lookup found;
    const AuditionRecord* audition = mAuditionSlot.live();
    const bool auditioned = audition != nullptr && audition->pad == pad;
    if (auditioned)
    {
        playback.startPoint = 0.0f;
        playback.endPoint = 1.0f;
        playback.loopPoint = 0.0f;
        if (audition->buffer != nullptr)
            found = {audition->buffer, audition->rate};
    }
    if (found.buffer == nullptr)
    {
        PadSampleIdBlock::Copy& id = mSampleIdCopies[static_cast<size_t>(pad)];
        params.sampleIdBlock().read(id);
        if (id.isEmpty())
        {
            chokeGroup(playback.channelAssignment, -1);
            return;
        }
        found = mSampleCache.find(id.text());
    }
    if (found.buffer == nullptr || found.buffer->getNumSamples() == 0)
        return;

    const float total = (std::isfinite(pitch) ? pitch : 0.0f) + (std::isfinite(pitchOffset) ? pitchOffset : 0.0f);
    pitch = std::clamp(total, -39.0f, 48.0f);
    setupVoice(pad, found.buffer, envelope, filter, playback, velocity, pitch, found.rate, &params, false, -1);
}

void AudioEngine::setupVoice(int pad, const juce::AudioBuffer<float>* sound,
                             const VoiceRenderer::EnvelopeSteps& envelope, const VoiceRenderer::FilterSettings& filter,
                             const VoiceRenderer::PlaybackSettings& playback, float velocity, float pitch,
                             double soundRate, const PadParameters* liveParameters, bool fixedParameters,
                             int parameterPad) noexcept
{
    if (sound == nullptr)
        return;
    chokeGroup(playback.channelAssignment, -1);

    const int slot = mRenderer.allocateVoice();
    auto& v = mRenderer.voice(slot);
    v.reset();
    v.setLoopLimit(mRenderer.getLoopLimit());
    v.start(sound, envelope, filter, playback, velocity, pitch, soundRate, pad, liveParameters, fixedParameters,
            parameterPad, mRenderer.getSevenBitPitch());
    mRenderer.markStarted(slot);
}

void AudioEngine::chokeGroup(int group, int exceptPad) noexcept
{
    (void)exceptPad; // no hosted instruments are silenced in this build; every voice of the group fades
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        auto& v = mRenderer.voice(slot);
        if (v.isActive() && v.getChannelAssignment() == group)
            v.fadeOut();
    }
}

void AudioEngine::releasePadVoices(int pad) noexcept
{
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        auto& v = mRenderer.voice(slot);
        if (v.isActive() && v.getPad() == pad && v.getTriggerMode() == 1)
            v.releaseGate();
    }
}

void AudioEngine::stopAllVoices() noexcept
{
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
        mRenderer.voice(slot).reset();
    for (int pad = 0; pad < numPads; ++pad)
    {
        mHeldCount[static_cast<size_t>(pad)].store(0, std::memory_order_relaxed);
        mSequencerLit[static_cast<size_t>(pad)].store(0, std::memory_order_relaxed);
    }
}

int AudioEngine::countActiveVoices() const noexcept
{
    int count = 0;
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
        count += mRenderer.voice(slot).isActive() ? 1 : 0;
    return count;
}

//==============================================================================
// Block render

void AudioEngine::applyCommand(const PadCommand& command) noexcept
{
    const int pad = command.pad;
    switch (command.kind)
    {
        case PadCommand::trigger:
            if (PadCommand::isValidPad(pad))
                startVoice(pad, 0, command.direct, command.velocity, command.pitchOffset);
            break;
        case PadCommand::release:
            if (PadCommand::isValidPad(pad))
                releasePadVoices(pad);
            break;
        case PadCommand::cut:
            if (PadCommand::isValidPad(pad))
                for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
                {
                    auto& v = mRenderer.voice(slot);
                    if (v.isActive() && v.getPad() == pad)
                        v.fadeOut();
                }
            break;
        case PadCommand::repeatOn:
            if (mNoteRepeat.repeatOn(pad, command.velocity, command.repeatInterval, mBlockTransport.isPlaying,
                                     mBlockTransport.ppqAtBlockStart) == NoteRepeatSlots::RepeatOnResult::noFreeSlot)
                startVoice(pad, 0, false, command.velocity, 0.0f);
            break;
        case PadCommand::repeatOff:
            mNoteRepeat.repeatOff(pad);
            break;
        case PadCommand::repeatClear:
            mNoteRepeat.clear();
            break;
        case PadCommand::regionUpdate:
            if (PadCommand::isValidPad(pad))
                for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
                {
                    auto& v = mRenderer.voice(slot);
                    if (v.isActive() && v.getPad() == pad)
                        v.updateRegion(command.regionStart, command.regionEnd, command.loopPoint);
                }
            break;
        default:
            break;
    }
}

void AudioEngine::addEvent(const Event& event) noexcept
{
    if (mNumEvents >= maxEventsPerBlock)
        return;
    // Insertion keeps the list ordered by offset, then by source, then by arrival.
    int i = mNumEvents++;
    while (i > 0)
    {
        const Event& before = mEvents[static_cast<size_t>(i - 1)];
        if (before.offset < event.offset || (before.offset == event.offset && before.source <= event.source))
            break;
        mEvents[static_cast<size_t>(i)] = before;
        --i;
    }
    mEvents[static_cast<size_t>(i)] = event;
}

void AudioEngine::collectNoteRepeats(int numSamples, double samplesPerQuarter) noexcept
{
    for (auto& slot : mNoteRepeat.slots())
    {
        if (slot.pad < 0 || slot.interval <= 0.0 || samplesPerQuarter <= 0.0)
            continue;
        const double step = slot.interval * samplesPerQuarter;
        if (slot.synced && mBlockTransport.isPlaying)
        {
            while (true)
            {
                const double offset = (slot.nextGridPosition - mBlockTransport.ppqAtBlockStart) * samplesPerQuarter;
                if (offset >= numSamples)
                    break;
                addEvent({std::max(0, static_cast<int>(offset)), 2, slot.pad, slot.velocity, true, 0.0f});
                slot.nextGridPosition += slot.interval;
            }
        }
        else
        {
            if (slot.fresh)
            {
                slot.fresh = false;
                slot.nextSamplePosition = 0.0;
            }
            while (slot.nextSamplePosition < numSamples)
            {
                addEvent({std::max(0, static_cast<int>(slot.nextSamplePosition)), 2, slot.pad, slot.velocity, true,
                          0.0f});
                slot.nextSamplePosition += std::max(1.0, step);
            }
            slot.nextSamplePosition -= numSamples;
        }
    }
}

void AudioEngine::applyEvent(const Event& event) noexcept
{
    if (!PadCommand::isValidPad(event.pad))
        return;
    if (event.noteOn)
        startVoice(event.pad, event.offset, false, event.velocity, event.pitchOffset);
    else
        releasePadVoices(event.pad);
}

void AudioEngine::renderBlock(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    ScopedRenderPass pass(mRenderCounters);

    const int numOutputs = std::min(buffer.getNumChannels(), PadRenderer::maxOutputs);
    const int total = buffer.getNumSamples();
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear(buffer.getWritePointer(ch), total);

    const int pieceSize = mBlockSize.load(std::memory_order_acquire);
    if (pieceSize <= 0 || total <= 0)
        return;

    for (int done = 0; done < total; done += pieceSize)
    {
        const int n = std::min(pieceSize, total - done);
        for (int ch = 0; ch < numOutputs; ++ch)
            mOutputPointers[static_cast<size_t>(ch)] = buffer.getWritePointer(ch, done);
        renderPiece(mOutputPointers.data(), numOutputs, n, midi);
    }

    // The capture takes the main pair after the master volume; a view without channels
    // has nothing to give it.
    const float* captureChannels[2] = {nullptr, nullptr};
    const int captureCount = std::min(buffer.getNumChannels(), 2);
    for (int ch = 0; ch < captureCount; ++ch)
        captureChannels[ch] = buffer.getReadPointer(ch);
    mCaptureTap.writeBlock(captureChannels, captureCount, total, mBlockTransport.isPlaying);
}

void AudioEngine::renderPiece(float* const* outputs, int numOutputs, int numSamples,
                              const juce::MidiBuffer& midi) noexcept
{
    const double rate = mEngineRate.load(std::memory_order_acquire);
    TransportSource* transport = mCurrentTransport != nullptr ? mCurrentTransport : &mInternalTransport;
    const TransportPosition position = transport->getPosition();
    mTransportExternal.store(transport != &mInternalTransport, std::memory_order_release);
    mBlockTransport.bpm = position.bpm > 0.0 ? position.bpm : 120.0;
    mBlockTransport.ppqAtBlockStart = position.ppqPosition;
    mBlockTransport.isPlaying = position.isPlaying;
    mRenderer.beginBlock(mBlockTransport);
    for (int pad = 0; pad < numPads; ++pad)
        mRenderer.setMuteTarget(pad, isPadSilenced(pad) ? 0.0f : 1.0f);

    // Commands waiting on the ring all apply at sample 0.
    if (mPadCommands.takeClearRepeatRequest())
        mNoteRepeat.clear();
    mPadCommands.drain([this](const PadCommand& command) { applyCommand(command); });

    mNumEvents = 0;
    const int sequenced = mSequencer.render(rate, position, numSamples);
    const uint32_t lit = mSequencer.soundingMask();
    for (int pad = 0; pad < numPads; ++pad)
        mSequencerLit[static_cast<size_t>(pad)].store((lit >> pad) & 1u ? 1 : 0, std::memory_order_relaxed);
    for (int i = 0; i < sequenced; ++i)
    {
        const auto& t = mSequencer.triggers()[i];
        if (t.noteOn && PadCommand::isValidPad(t.pad))
            mTriggerCount[static_cast<size_t>(t.pad)].fetch_add(1, std::memory_order_relaxed);
        addEvent({std::clamp(t.sampleOffset, 0, numSamples - 1), 0, t.pad, t.velocity, t.noteOn, t.pitchOffset});
    }

    if (mMidiIntents != nullptr)
    {
        mMidiIntents->setBlockTransport({position.ppqPosition, mBlockTransport.bpm, rate, PadCommand::ticksPerQuarter});
        const auto intents = mMidiIntents->process(midi, numSamples);
        for (std::size_t i = 0; i < intents.count; ++i)
        {
            const auto& intent = intents.data[i];
            if (intent.pad < 0 || intent.sourceNote >= 0 || !PadCommand::isValidPad(intent.pad))
                continue;
            const auto p = static_cast<size_t>(intent.pad);
            // While the machine face takes presses, live pad notes go to it instead of
            // playing (unless its FIFO is full).
            if (intent.noteOn && mInterceptSwitch.load(std::memory_order_relaxed) &&
                divertToActivity(intent.pad, intent.velocity, true))
            {
                mIntercepted[p] = true;
                continue;
            }
            if (!intent.noteOn && mIntercepted[p])
            {
                mIntercepted[p] = false;
                divertToActivity(intent.pad, 0.0f, false);
                continue;
            }
            if (intent.noteOn)
            {
                mTriggerCount[p].fetch_add(1, std::memory_order_relaxed);
                mLiveTriggerCount[p].fetch_add(1, std::memory_order_relaxed);
                mHeldCount[p].store(1, std::memory_order_relaxed);
                mLastTriggeredPad.store(intent.pad, std::memory_order_relaxed);
                mTriggerSerial.fetch_add(1, std::memory_order_relaxed);
            }
            else
                decrementHeld(intent.pad);
            addEvent({std::clamp(intent.sampleOffset, 0, numSamples - 1), 1, intent.pad, intent.velocity,
                      intent.noteOn, 0.0f});
        }
    }

    const double samplesPerQuarter = rate > 0.0 ? rate * 60.0 / mBlockTransport.bpm : 0.0;
    collectNoteRepeats(numSamples, samplesPerQuarter);

    int position0 = 0;
    for (int e = 0; e < mNumEvents; ++e)
    {
        const Event& event = mEvents[static_cast<size_t>(e)];
        if (event.offset > position0)
        {
            mRenderer.renderSpan(outputs, numOutputs, position0, event.offset - position0);
            position0 = event.offset;
        }
        applyEvent(event);
    }
    if (position0 < numSamples)
        mRenderer.renderSpan(outputs, numOutputs, position0, numSamples - position0);

    MasterStage::PieceInput master;
    master.numSamples = numSamples;
    master.sampleRate = rate;
    master.position = {position.isPlaying, position.ppqPosition, mBlockTransport.bpm, position.timeSigNumerator,
                       position.timeSigDenominator};
    master.masterVolume = mMasterOutputGain.load(std::memory_order_relaxed);
    master.transport = &mBlockTransport;
    mMaster.process(outputs, numOutputs, master);

    if (transport == &mInternalTransport && position.isPlaying && samplesPerQuarter > 0.0)
        mInternalTransport.nudge(numSamples / samplesPerQuarter);
}
} // namespace ovra
