#include "engine/AudioEngine.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
// The block render: commands, note repeat, MIDI intents and sequencer triggers merged
// sample by sample with the voices (audio thread).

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
                                     mBlockTransport.ppqAtBlockStart) ==
                NoteRepeatSlots::RepeatOnResult::noFreeSlot)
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
                const double offset =
                    (slot.nextGridPosition - mBlockTransport.ppqAtBlockStart) * samplesPerQuarter;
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
                addEvent({std::max(0, static_cast<int>(slot.nextSamplePosition)), 2, slot.pad, slot.velocity,
                          true, 0.0f});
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
    // Sidechain keys: what the previous block wrote becomes readable and this block writes
    // into the other buffer.
    endSidechainBlock();
    beginSidechainBlock();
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
        addEvent(
            {std::clamp(t.sampleOffset, 0, numSamples - 1), 0, t.pad, t.velocity, t.noteOn, t.pitchOffset});
    }

    if (mMidiIntents != nullptr)
    {
        mMidiIntents->setBlockTransport(
            {position.ppqPosition, mBlockTransport.bpm, rate, PadCommand::ticksPerQuarter});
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

    BlockContext block;
    block.numSamples = numSamples;
    block.rate = rate;
    block.position = position;
    renderMasterSection(outputs, numOutputs, block);

    if (transport == &mInternalTransport && position.isPlaying && samplesPerQuarter > 0.0)
        mInternalTransport.nudge(numSamples / samplesPerQuarter);
}

void AudioEngine::resetPerformanceState() noexcept
{
    for (int pad = 0; pad < numPads; ++pad)
    {
        mHeldCount[static_cast<size_t>(pad)].store(0, std::memory_order_relaxed);
        mSequencerLit[static_cast<size_t>(pad)].store(0, std::memory_order_relaxed);
    }
}
} // namespace ovra
