#include "engine/AudioEngine.h"
#include "model/PadNumbering.h"

#include "realtime/AudioThreadWake.h"
#include "realtime/ThreadMap.h"

#include <bit>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ovra
{
// The block render: entry, transport, the steps of the block in their order (the block's
// events and their merge with the voice render are BlockEventPlayer's), and the block's exit
// (audio thread).

AudioEngine::RenderScope::RenderScope(AudioEngine& engine) noexcept
    : mEngine(engine)
{
    mEngine.mRenderCounters.entries.fetch_add(1, std::memory_order_seq_cst);
}

AudioEngine::RenderScope::~RenderScope()
{
    mEngine.exitBlock();
    mEngine.mRenderCounters.exits.fetch_add(1, std::memory_order_seq_cst);
}

void AudioEngine::renderBlock(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    // Cleared once (unless already marked clear); every piece adds into it.
    buffer.clear();
    renderChannels(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), midi);
}

void AudioEngine::renderBlock(float* const* channels, int numChannels, int numSamples,
                              const juce::MidiBuffer& midi) noexcept
{
    if (channels == nullptr)
        numChannels = 0;
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::clear(channels[ch], std::max(0, numSamples));
    renderChannels(channels, numChannels, std::max(0, numSamples), midi);
}

void AudioEngine::renderChannels(float* const* channels, int numChannels, int total,
                                 const juce::MidiBuffer& midi) noexcept
{
    const threads::ScopedAudioThread audioThread;
    const int numOutputs = std::min(numChannels, PadRenderer::maxOutputs);

    const int pieceSize = mBlockSize.load(std::memory_order_acquire);
    if (pieceSize <= 0)
    {
        // Not prepared: the block only counts.
        const RenderScope scope(*this);
        return;
    }
    if (total <= pieceSize)
    {
        for (int ch = 0; ch < numOutputs; ++ch)
            mOutputPointers[static_cast<size_t>(ch)] = channels[ch];
        renderOneBlock(mOutputPointers.data(), numOutputs, total, midi);
    }
    else
    {
        // Longer than prepared: rendered as blocks of the prepared size, each with its own
        // share of the MIDI, moved to the piece's start.
        for (int done = 0; done < total; done += pieceSize)
        {
            const int n = std::min(pieceSize, total - done);
            for (int ch = 0; ch < numOutputs; ++ch)
                mOutputPointers[static_cast<size_t>(ch)] = channels[ch] + done;
            auto& pieceMidi = mPieceMidi.buffer;
            pieceMidi.clear();
            for (auto it = midi.findNextSamplePosition(done); it != midi.cend(); ++it)
            {
                const auto event = *it;
                if (event.samplePosition >= done + n)
                    break;
                pieceMidi.addEvent(event.data, event.numBytes, event.samplePosition - done);
            }
            renderOneBlock(mOutputPointers.data(), numOutputs, n, pieceMidi);
        }
    }
}

void AudioEngine::renderOneBlock(float* const* outputs, int numOutputs, int numSamples,
                                 const juce::MidiBuffer& midi) noexcept
{
    const RenderScope scope(*this);
    try
    {
        runBlockSteps(outputs, numOutputs, numSamples, midi);
    }
    catch (...)
    {
        // Memory for a temporary text could not be had: the rest of the block is silent, and
        // the scope still ends the block. The block did not rest.
        mRestWake = noRest;
        mQuietWake = noRest;
    }
}

void AudioEngine::runBlockSteps(float* const* outputs, int numOutputs, int n, const juce::MidiBuffer& midi)
{
    const uint64_t wake = AudioThreadWake::count();
    if (blockIsQuiet(n, midi, wake))
    {
        runQuietBlock(outputs, numOutputs, n);
        return;
    }
    BlockContext block;
    block.numSamples = n;
    block.offline = mOffline.load(std::memory_order_acquire);
    block.rate = mEngineRate.load(std::memory_order_acquire);
    TransportSource* const transport = beginBlockSteps(block, midi);
    renderBlockEvents(outputs, numOutputs, block, midi);

    const TransportPosition& position = block.position;
    if (position.isPlaying && block.rate > 0.0 && position.bpm > 0.0 && !mBlock.sequenceEnded)
        transport->nudge(position.bpm / 60.0 * n / block.rate);

    bool resting = block.resting;
    if (n > 0)
    {
        block.mixBlock = mBlock.mixBlock;
        block.mix = mBlock.mix;
        resting = renderMasterSection(outputs, numOutputs, block);
    }

    // After the block: the requested releases go out, and a device output moves its sample
    // clock on by the block, so that everything sent in it was stamped from the block's start.
    if (!block.offline && mMidiOutput != nullptr)
        mMidiOutput->flushPendingNoteOffs(n);
    if (resting)
        mRestingBlocks.fetch_add(1, std::memory_order_relaxed);
    recordRest(resting, wake, outputs, numOutputs, n);
}

TransportSource* AudioEngine::beginBlockSteps(BlockContext& block, const juce::MidiBuffer& midi)
{
    const int n = block.numSamples;
    const double rate = block.rate;
    TransportSource* current = mCurrentTransport.load(std::memory_order_acquire);
    TransportSource* transport = current != nullptr ? current : &mInternalTransport;
    block.position = transport->getPosition();
    const TransportPosition& position = block.position;
    // The block rests only on the engine's own transport, stopped in the position it reads.
    block.resting = transport == &mInternalTransport && !position.isPlaying && blockMayRest(n, midi);
    // A block at rest reads no clock: the load counts it as taking no time.
    block.startMs = block.resting ? 0.0 : juce::Time::getMillisecondCounterHiRes();
    if (!block.offline && mClockSender != nullptr)
        mClockSender->emit(position, n, rate);

    // Pads whose instrument changed start again with no notes held.
    PadInstrumentHost& host = mRenderer.instrumentHost();
    const uint32_t cleared = host.takePendingClears();
    for (int pad = 0; pad < numPads; ++pad)
        if ((cleared >> pad) & 1u)
            host.clearPadNotes(pad);
    if (!block.resting)
        refreshRoutingWords();

    mRecorder.beginBlock(position, rate);
    const bool recordingAndPlaying = mRecorder.recordingAndPlaying();
    mBlock = CurrentBlock{};
    mBlock.numSamples = n;
    mBlock.rate = rate;
    mBlock.position = position;
    mBlock.offline = block.offline;

    if (!block.resting)
    {
        // Every waiting command plays at sample 0.
        BlockEventPlayer::PadCommandContext context;
        context.recordingAndPlaying = recordingAndPlaying;
        context.startTick = mRecorder.blockStartTick();
        context.position = position;
        context.offline = block.offline;
        mEvents.applyWaitingCommands(context);
        mEvents.generateRepeats();

        refreshVoiceFilters();
    }

    BlockTransportInfo transportInfo;
    transportInfo.bpm = position.bpm;
    transportInfo.ppqAtBlockStart = position.ppqPosition;
    transportInfo.isPlaying = position.isPlaying;
    mRenderer.beginBlock(transportInfo);

    if (n >= 1)
        renderFileSamplingStep(n);
    // Sidechain keys: what the previous block wrote becomes readable, and this block writes
    // into the other buffer of the pair.
    endSidechainBlock();
    beginSidechainBlock();

    handlePlayingEdge(position, transport != &mInternalTransport);
    return transport;
}

void AudioEngine::renderBlockEvents(float* const* outputs, int numOutputs, BlockContext& block,
                                    const juce::MidiBuffer& midi)
{
    const int n = block.numSamples;
    const double rate = block.rate;
    const TransportPosition& position = block.position;
    const int numTriggers = mSequencer.render(position, n, rate);
    applySequencerState(mSequencer.getHeldPadMask(), mSequencer.isSongFinished());

    // A song step that recalls a stored mix renders with that mix's chains and strip values
    // (with none of them when the registry holds no such mix).
    if (const int32_t mixId = mSequencer.getMixIdForEngine(); mixId >= 0)
    {
        mBlock.mixBlock = true;
        mBlock.mix = mChainRegistry.findOverlay(mixId);
    }
    // A step that starts inside the block plays its mix from its first sample.
    mBlock.stretches[0] = {0, mBlock.mixBlock, mBlock.mix};
    mBlock.stretchCount = 1;
    for (int i = 0; i < mSequencer.getMixChangeCount() && mBlock.stretchCount < CurrentBlock::maxMixStretches; ++i)
    {
        const auto& change = mSequencer.mixChangeAt(i);
        if (change.sampleOffset <= mBlock.stretches[static_cast<size_t>(mBlock.stretchCount - 1)].start ||
            change.sampleOffset >= n)
            continue;
        mBlock.stretches[static_cast<size_t>(mBlock.stretchCount++)] = {
            change.sampleOffset, change.mixId >= 0,
            change.mixId >= 0 ? mChainRegistry.findOverlay(change.mixId) : nullptr};
    }

    MidiIntentSource::Intents intents;
    if (!block.offline && mMidiIntents != nullptr)
    {
        mMidiIntents->setTransportSnapshot({position.ppqPosition, position.bpm, rate, getTicksPerQuarter()});
        intents = mMidiIntents->process(midi, n);
    }
    if (mMidiClockTransport != nullptr)
        mMidiClockTransport->advance(n, rate);

    // Mute and solo glide each pad's gain towards 0 or 1: the desk's, or in a mix block the
    // stored mix's (a block without a record for its mix mutes nothing); each stretch of the
    // block sets them again as it begins.
    mBlock.deskOpenPads = mPerformance.openPadMask();
    mRenderer.setMuteTargets(mBlock.openPadsOf(0));

    if (block.resting && (numTriggers > 0 || intents.count > 0 || mBlock.anyMixBlock() || mBlock.sequenceEnded ||
                          !mRenderer.spanRests()))
    {
        // Something to play after all: the block goes on as a whole one, with the steps the
        // rest left out that its hits read (commands that came meanwhile wait for the next
        // block, as if they had come after its start).
        block.resting = false;
        block.startMs = juce::Time::getMillisecondCounterHiRes();
        refreshRoutingWords();
        mEvents.generateRepeats();
    }
    if (block.resting)
        mRenderer.renderSpan(outputs, numOutputs, 0, n, false, nullptr); // no hit: the whole block
    else
        mEvents.mergeEvents(outputs, numOutputs, mSequencer.triggers(), numTriggers, intents.data,
                            static_cast<int>(intents.count));
}

void AudioEngine::exitBlock() noexcept
{
    if (mMidiOutput == nullptr)
    {
        mSoundingMask.store(0, std::memory_order_relaxed);
        return;
    }
    uint32_t mask = 0;
    for (uint32_t active = mRenderer.activeVoiceMask(); active != 0; active &= active - 1)
    {
        const auto& v = mRenderer.voice(std::countr_zero(active));
        if (v.isActive() && isValidPadNumber(v.getPad()))
            mask |= 1u << v.getPad();
    }
    // Pads that fell silent send their note-offs.
    const uint32_t ended = mSoundingMask.load(std::memory_order_relaxed) & ~mask;
    if (!mOffline.load(std::memory_order_acquire))
        for (int pad = 0; pad < numPads; ++pad)
            if ((ended >> pad) & 1u)
                mMidiOutput->onPadEvent({0, pad, 0.0f, false, 0.0f});
    mSoundingMask.store(mask, std::memory_order_relaxed);
}

void AudioEngine::refreshRoutingWords() noexcept
{
    PadInstrumentHost& host = mRenderer.instrumentHost();
    for (int pad = 0; pad < numPads; ++pad)
    {
        if (!host.hostsInstrument(pad))
        {
            host.setRoutingWord(pad, 1u);
            continue;
        }
        // Pads that share a channel choke each other: the high byte is the choke group.
        // The channel and group as one word: a channel change is never seen half done.
        const uint64_t routing = mPadManager.padParameters(pad).mirror().getRoutingWord();
        const auto channel = static_cast<uint32_t>(std::clamp(PadMirrorSet::channelOf(routing), 0, 255));
        const auto group = static_cast<uint32_t>(std::clamp(PadMirrorSet::groupOf(routing), 0, 255));
        host.setRoutingWord(pad, (channel << 8) | group);
    }
}

void AudioEngine::refreshVoiceFilters() noexcept
{
    using F = PadMirrorField;
    for (uint32_t active = mRenderer.activeVoiceMask(); active != 0; active &= active - 1)
    {
        auto& v = mRenderer.voice(std::countr_zero(active));
        mVoiceFilterVisits.fetch_add(1, std::memory_order_relaxed);
        const int pad = v.getParameterPad();
        if (!v.isActive() || v.hasFixedParameters() || !isValidPadNumber(pad))
            continue;
        const auto& mirror = mPadManager.padParameters(pad).mirror();
        // Values read since the mirror's last write are the ones the voice has.
        const uint32_t writes = mirror.getSetSequence();
        if (v.filterSourceUnchanged(&mirror, writes))
            continue;
        const float cutoff = mirror.getFloat(F::filterCutoff);
        const float resonance = mirror.getFloat(F::filterResonance);
        const bool bypass =
            VoiceRenderer::FilterSettings::stageBypassed(cutoff, resonance, mirror.getBool(F::ssm2044Bypass));
        const int preset = mirror.getBool(F::chebyshevBypass) ? 0 : mirror.getInt(F::chebyshevPreset);
        v.updateFilterSettings(bypass, preset, cutoff, resonance, mirror.getFloat(F::filterEnvAmount),
                               mirror.getFloat(F::chebyshevBrightness));
        v.setMultiFilterTargets(!mirror.getBool(F::multiFilterBypass),
                                std::clamp(mirror.getInt(F::multiFilterMode), 0, 2),
                                std::clamp(mirror.getFloat(F::multiFilterCutoff), 20.0f, 20000.0f),
                                std::clamp(mirror.getFloat(F::multiFilterResonance), 0.5f, 12.0f));
        v.noteFilterSource(&mirror, writes);
    }
}

void AudioEngine::handlePlayingEdge(const TransportPosition& position, bool external) noexcept
{
    mBlockTransport.ppqAtBlockStart = position.ppqPosition;
    mBlockTransport.isPlaying = position.isPlaying;
    mLastBlockPosition.store(position.ppqPosition, std::memory_order_release);
    mLastBlockPlaying.store(position.isPlaying, std::memory_order_release);
    mLastBlockTempo.store(position.bpm, std::memory_order_release);
    if (mPreviousBlockPlaying && !position.isPlaying)
    {
        // The transport stopped: nothing stays lit by it, and instruments stop sounding.
        PadInstrumentHost& host = mRenderer.instrumentHost();
        mActivityCounts.clearHeldAndLit();
        for (int pad = 0; pad < numPads; ++pad)
        {
            const auto* instrument = host.liveInstrument(pad);
            if (instrument != nullptr && (host.holdsNotes(pad) || instrument->getOutputLevelDb() > -90.0f))
                mVoices.silencePadInstrument(pad);
        }
    }
    mPreviousBlockPlaying = position.isPlaying;
    mBlockTransport.bpm = position.bpm;
    mTransportExternal.store(external, std::memory_order_release);
}

} // namespace ovra
