#pragma once

#include "realtime/AudioThreadWake.h"

#include "effects/ChainRegistry.h"
#include "realtime/TimeUnits.h"
#include "effects/DocumentContext.h"
#include "effects/EffectChain.h"
#include "engine/AuditionSlot.h"
#include "engine/BlockEventPlayer.h"
#include "engine/CurrentBlock.h"
#include "realtime/BlockTransportInfo.h"
#include "engine/CaptureTap.h"
#include "engine/EngineJobGroup.h"
#include "engine/EngineSettings.h"
#include "engine/FileDecodeJobs.h"
#include "engine/FileSampler.h"
#include "engine/HostTransportSource.h"
#include "engine/IEditorPlayback.h"
#include "engine/IPadActivitySource.h"
#include "engine/IPadAuditionOverlay.h"
#include "engine/IPadTrigger.h"
#include "engine/IPreviewPlayback.h"
#include "engine/ISampleCommitter.h"
#include "engine/ISampleLoader.h"
#include "engine/InputMonitorRing.h"
#include "engine/LiveSampler.h"
#include "engine/LiveTakeCommitter.h"
#include "engine/LoadResult.h"
#include "engine/MasterStage.h"
#include "engine/NoteRepeatSlots.h"
#include "engine/OfflineVoiceRender.h"
#include "engine/PadActivityCounts.h"
#include "engine/PadAudition.h"
#include "engine/PadCommandQueue.h"
#include "engine/PadPressInterception.h"
#include "engine/PadResampler.h"
#include "engine/PadSampleAssignment.h"
#include "engine/PadEffectBaker.h"
#include "engine/PadEventRecorder.h"
#include "engine/PadPerformanceState.h"
#include "engine/PadRenderer.h"
#include "engine/PadVoiceStarter.h"
#include "engine/PreviewPlayer.h"
#include "realtime/RenderCounters.h"
#include "realtime/Retirer.h"
#include "realtime/RetirerSet.h"
#include "realtime/SpscRing.h"
#include "engine/SampleAssignmentListener.h"
#include "engine/SampleCache.h"
#include "engine/SampleCacheTakeStore.h"
#include "engine/SharedJobPool.h"
#include "realtime/SidechainKeyBus.h"
#include "engine/TurntableDeck.h"
#include "engine/TurntableDeckHost.h"
#include "engine/VoiceRenderer.h"
#include "hosting/PadInstrumentHost.h"
#include "midi/MidiClockEmitter.h"
#include "midi/MidiClockTransportSource.h"
#include "midi/MidiIntentSource.h"
#include "midi/MidiOutputPort.h"
#include "model/IProjectEngine.h"
#include "model/PadManager.h"
#include "engine/IStemSink.h"
#include "sequencer/InternalTransportSource.h"
#include "sequencer/SequencerEngine.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
// The machine's sound engine: owns the pad voices (through its pad renderer), the queues
// through which the rest of the program plays pads, the transports, the sequencer engine,
// the sample cache and the render counters by which memory the render may still read is
// freed later. It is the face of its parts: what a hit plays and how voices end
// (PadVoiceStarter), the block's pad commands, note repeat, sequencer triggers and MIDI pad
// intents (BlockEventPlayer), mute, solo and live-erase holds (PadPerformanceState), the
// recorder's side of the render (PadEventRecorder), the pad activity counts
// (PadActivityCounts), the machine face's hold on presses (PadPressInterception), the deck's
// view of the pads (TurntableDeckHost), the background file decodes (FileDecodeJobs), the file
// preview (PreviewPlayer), the audition (PadAudition), sample assignment (PadSampleAssignment)
// and pad resampling with its effect bakes (PadResampler) each keep their own state;
// the methods named here forward to them.
//
// Threads (see realtime/ThreadMap.h): construction, prepare, release, housekeeping and every
// setter run on the message thread. renderBlock and everything it calls run on the audio
// thread: no lock, no allocation, no wait. The audio thread reads message-thread state only
// through atomics, the pad mirrors and published snapshots; whatever it reads that the
// message thread replaces goes to a retirer, and housekeeping frees from all of them in one
// pass.
class AudioEngine : public juce::ChangeBroadcaster,
                    public ISampleLoader,
                    public IPadTrigger,
                    public IEditorPlayback,
                    public IPreviewPlayback,
                    public IPadAuditionOverlay,
                    public ISampleCommitter,
                    public IPadActivitySource,
                    public IProjectEngine
{
public:
    using PadRenderer = ovra::PadRenderer;
    using RenderCounters = ovra::RenderCounters;
    using RetireList = ovra::RetireList;

    static constexpr int numPads = ovra::numPads;

    // The pad manager is the processor's; it outlives the engine.
    explicit AudioEngine(PadManager& padManager);
    ~AudioEngine() override;

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    //==============================================================================
    // Prepare, release, housekeeping (message thread, render stopped for the first two).
    void prepareToPlay(double engineRate, int blockSize);
    void releaseResources();
    // Frees retired objects that are due and returns how many; called every 100 ms. A pass
    // with nothing due only counts and returns 0.
    int runHousekeeping(uint64_t nowMs);
    // Objects retired and not freed yet (housekeeping frees them as they fall due).
    int retiredCount() const { return mRetirers.size(); }
    double getEngineRate() const noexcept { return mEngineRate.load(std::memory_order_acquire); }
    int getBlockSize() const noexcept { return mBlockSize.load(std::memory_order_acquire); }

    //==============================================================================
    // Audio thread: renders one block into every channel of the buffer (1 to 64 outputs).
    // Blocks longer than the prepared size are rendered in prepared-size pieces.
    // The exit steps (render-exit count, MIDI note-offs of pads that fell silent) run
    // whatever happens inside; nothing leaves it by exception.
    void renderBlock(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;
    // The same into raw channels of numSamples each (cleared first): a caller with many
    // channels needs no buffer object for its view.
    void renderBlock(float* const* channels, int numChannels, int numSamples, const juce::MidiBuffer& midi) noexcept;

    // Output pairs (bit k: channels 2k and 2k + 1) that carried sound in the last block: the
    // main pair always, and every pair a group was routed to (audio thread, after a render).
    uint32_t getOutputPairMask() const noexcept
    {
        const uint64_t channels = mRenderer.getBusBits();
        uint32_t pairs = 1;
        for (int k = 0; k < 32; ++k)
            if ((channels >> (2 * k)) & 3u)
                pairs |= uint32_t{1} << k;
        return pairs;
    }

    // The transport the next block follows (audio thread, before renderBlock); null gives
    // the internal transport.
    void setCurrentTransport(TransportSource* transport) noexcept
    {
        mCurrentTransport.store(transport, std::memory_order_release);
    }
    // Audio thread, before renderBlock: the block plays from the host's play-head.
    void updateHostTransport(const juce::AudioPlayHead::PositionInfo& info) noexcept
    {
        mHostTransport.update(info);
        mCurrentTransport.store(&mHostTransport, std::memory_order_release);
    }
    HostTransportSource& getHostTransport() noexcept { return mHostTransport; }
    void setMidiIntentSource(MidiIntentSource* source) noexcept
    {
        mMidiIntents = source;
        mIntentsMoveTheWakeCount = source == nullptr || source->inputsMoveTheWakeCount();
    }

    //==============================================================================
    // Voice start (audio thread; its part, PadVoiceStarter, holds what a hit plays).
    void startVoice(int pad, int sampleOffset, bool direct, float velocity, float pitchOffset) noexcept
    {
        mVoices.startVoice(pad, sampleOffset, direct, velocity, pitchOffset);
    }
    void readPadVoiceParams(int pad, float& pitch, VoiceRenderer::EnvelopeSteps& envelope,
                            VoiceRenderer::FilterSettings& filter,
                            VoiceRenderer::PlaybackSettings& playback) const noexcept
    {
        mVoices.readPadVoiceParams(pad, pitch, envelope, filter, playback);
    }
    // While no block renders: every voice releases, every hosted instrument falls silent, and
    // the held counts and sequencer lights of all pads go to 0.
    void stopAllVoices() noexcept { mVoices.stopAllVoices(); }
    int countActiveVoices() const noexcept { return mVoices.countActiveVoices(); }

    //==============================================================================
    // The factory kit (message thread). Loading puts each kit sound on its pad when the pad
    // is empty and hosts no instrument; returns the number of pads that received one.
    int loadStockSamples();
    // Clears every pad that holds a stock sound; returns their number.
    int clearStockSamples();
    // One machine setting (message thread): stored, clamped, and carried to the renderer and
    // the sample cache's conditioning. Returns what else the caller has to do.
    EngineSettingEffects applyEngineSetting(const juce::Identifier& key, const juce::var& value);
    const EngineSettings& getEngineSettings() const noexcept { return mSettings; }

    // The machine mode (0: the workstation; others: the emulated machines).
    void setMachineMode(int mode) noexcept { mMachineMode.store(mode, std::memory_order_relaxed); }
    int getMachineMode() const noexcept { return mMachineMode.load(std::memory_order_relaxed); }

    //==============================================================================
    // Output routing (message thread; the render sees each entry old or new).
    void setOutputAssignments(const std::array<std::pair<int, int>, lastGroup + 1>& pairs) noexcept;
    void setRoutedChannelsStayInMain(bool stay) noexcept { mRenderer.setRoutedChannelsStayInMain(stay); }
    // Rebuilds the 64 pad and group chains from their trees; their tails end with the next span.
    void rebuildAllEffectChains() { mRenderer.rebuildAllEffectChains(); }

    //==============================================================================
    // The master output gain, linear (1 = unity). A plain read, no side effect.
    float getMasterOutputGain() const noexcept override;

    // Floors the gain at 0 (NaN gives 0; there is no upper bound, callers clamp) and
    // stores it. When the stored value changed, listeners get an asynchronous change
    // message and the document-change callback runs.
    void setMasterOutputGain(float gain) override;
    void notifyExternalEdit() override
    {
        if (onExternalEdit)
            onExternalEdit();
    }
    // Called on the message thread after a change to the project that no edit runs through
    // (the live master gain); the open document installs it to count the change.
    std::function<void()> onExternalEdit;

    // Installed by whoever tracks unsaved changes of the document; empty by default.
    void setDocumentChangeCallback(std::function<void()> callback);

    // Queues a cut of the pad's voices for the next block; pads outside 0..31 are
    // ignored and a full queue drops the command.
    void cutPad(int pad) noexcept override { mPadCommands.cutPad(pad); }

    //==============================================================================
    // Pad playing from the message thread (IPadTrigger, IEditorPlayback): each queues a
    // command that the next block applies at its first sample.
    void triggerPad(int pad, float velocity) override { mPadCommands.triggerPad(pad, velocity); }
    void releasePad(int pad) override { mPadCommands.releasePad(pad); }
    void triggerPadDirect(int pad, float velocity, float pitchOffset) override
    {
        mPadCommands.triggerPadDirect(pad, velocity, pitchOffset);
    }
    void releasePadDirect(int pad) override { mPadCommands.releasePadDirect(pad); }
    void pressPad(int pad, float velocity) override;
    void releasePressedPad(int pad) override;
    void startNoteRepeat(int pad, int ticks, float velocity) override
    {
        mPadCommands.startNoteRepeat(pad, ticks, velocity);
    }
    void stopNoteRepeat(int pad) override { mPadCommands.stopNoteRepeat(pad); }
    void clearNoteRepeats() override { mPadCommands.clearNoteRepeats(); }
    void setNoteRepeatTicks(int ticks) override { mPadCommands.setNoteRepeatTicks(ticks); }
    void playPad(int pad) override { mPadCommands.playPad(pad); }
    void updatePlayingRegion(int pad, float start, float end, float loopPoint) override
    {
        mPadCommands.updatePlayingRegion(pad, start, end, loopPoint);
    }
    int64_t newestVoicePosition(int pad) override { return mVoices.newestVoicePosition(pad); }

    //==============================================================================
    // Pad presses and activity (message thread; the counts are readable from any thread).
    // The press interceptor takes a press when it returns true; empty functions remove
    // both, releasing whatever they or the press path still hold.
    void setPadPressInterceptors(std::function<bool(int)> press, std::function<void(int)> release);
    // The machine face's pad press rule decides what control targets' presses and the live MIDI
    // notes handed over mean; what it leaves to play plays through the press path. nullptr
    // removes it as empty interceptors do.
    void setPadPressRule(PadPressRule* rule);
    // While on, live MIDI pad notes go to the message thread through pollPadActivity
    // instead of playing.
    void setPadPressInterception(bool on) noexcept { mInterception.setSwitch(on); }
    void pollPadActivity() { mInterception.pollActivity(); }
    int32_t triggerCount(int pad) const override { return mActivityCounts.triggerCount(pad); }
    int32_t heldCount(int pad) const override { return mActivityCounts.heldCount(pad); }
    int32_t liveTriggerCount(int pad) const override { return mActivityCounts.liveTriggerCount(pad); }
    int getLastTriggeredPad() const noexcept { return mActivityCounts.lastTriggeredPad(); }

    // True when the last block played from the host's transport or a MIDI clock rather
    // than the engine's own clock. Written by the render, read on the message thread.
    bool isTransportExternal() const noexcept override { return mTransportExternal.load(std::memory_order_acquire); }
    // The position (quarters) and playing flag of the last block's transport snapshot, for
    // the message thread.
    double getLastBlockPosition() const noexcept { return mLastBlockPosition.load(std::memory_order_acquire); }
    bool isLastBlockPlaying() const noexcept { return mLastBlockPlaying.load(std::memory_order_acquire); }
    // The tempo of the last block's transport snapshot, for the message thread.
    double getLastBlockTempo() const noexcept { return mLastBlockTempo.load(std::memory_order_acquire); }
    // The internal transport stops and goes back to the start (the sequencer clear).
    void stopInternalTransportAtStart() noexcept override
    {
        mInternalTransport.playing.store(false);
        mInternalTransport.position.store(0.0);
    }

    // The engine's own clock, owned for the engine's whole life.
    InternalTransportSource& getInternalTransport() noexcept { return mInternalTransport; }
    const InternalTransportSource& getInternalTransport() const noexcept { return mInternalTransport; }

    // The producer side of the pad command ring (message thread).
    PadCommandQueue& getPadCommands() noexcept { return mPadCommands; }

    //==============================================================================
    PadManager& getPadManager() noexcept { return mPadManager; }
    PadRenderer& getRenderer() noexcept { return mRenderer; }
    const PadRenderer& getRenderer() const noexcept { return mRenderer; }
    // Voice slots the blocks' filter refresh has looked at so far (the work of a block at rest).
    int64_t voiceFilterVisits() const noexcept { return mVoiceFilterVisits.load(std::memory_order_relaxed); }

    // A block at rest (the engine's own transport stopped since the block before, no MIDI, no
    // command waiting, no voice, no note repeat) leaves out the steps that would find nothing
    // to do, and every later step that finds nothing to do after all: it reads no clock, and
    // its silent output passes no meter, capture or output stage that would only give +0.0
    // back. A step that finds something to do ends the rest, and the block goes on as a whole
    // one. On by default; turned off, every block takes every step (the two give the same
    // samples and leave the same state; the render load counts a resting block as taking no
    // time). Set while no block renders.
    void setSkipsRestingBlocks(bool skips) noexcept { mSkipsRestingBlocks = skips; }
    bool skipsRestingBlocks() const noexcept { return mSkipsRestingBlocks; }
    // Blocks that stayed at rest to their end since construction (audio thread writes).
    int64_t restingBlocks() const noexcept { return mRestingBlocks.load(std::memory_order_relaxed); }
    // A quiet block: one at rest after two blocks that rested to their end, with nothing handed
    // to the audio thread since the first of them began (the wake count, AudioThreadWake) and
    // no voice active. It would find what they found, so it leaves every step out but those
    // that only count time (the MIDI clock's and the MIDI output's sample clocks, the load),
    // and its outputs stay as the caller cleared them, unless those blocks ended in more than
    // that (the main pair's output stage ringing out after a sound, or the polarity inverted):
    // then it plays their end again, from the stage on. On by default (with the resting
    // blocks); off, blocks at rest take the resting path. Set while no block renders.
    void setTakesQuietBlocks(bool takes) noexcept { mTakesQuietBlocks = takes; }
    // Quiet blocks since construction (each is also counted as a resting block).
    int64_t quietBlocks() const noexcept { return mQuietBlocks.load(std::memory_order_relaxed); }
    SampleCache& getSampleCache() noexcept { return mSampleCache; }
    SequencerEngine& getSequencerEngine() noexcept { return mSequencer; }
    std::weak_ptr<int> getLivenessToken() const { return mLiveness; }
    std::shared_ptr<EngineJobPool> getJobPool() const { return mJobPool; }

    // True while any pad voice started no later than the given serial is active, or any
    // active pad voice plays the buffer: the in-use test of retired sample buffers.
    std::function<bool()> makeSampleCacheLivenessGuard(const juce::AudioBuffer<float>* buffer);
    // True while a pad voice started no later than the serial is active, or an active pad voice
    // plays the buffer (any thread).
    bool padVoiceMayPlay(const juce::AudioBuffer<float>* buffer, uint64_t serial) const noexcept;

    // The audition record the render plays instead of a pad's own sample.
    AuditionSlot& getAuditionSlot() noexcept { return mAuditionSlot; }

    // The real-time capture of the master output.
    CaptureTap& getCaptureTap() noexcept { return mCaptureTap; }

    // Master strip, master chain, output stage and the meters around the master volume.
    MasterStage& getMasterStage() noexcept { return mMaster; }

    // The mixer's level tap `tap` (MeterTap order: pads, groups, master) of the set before the
    // faders (preFader) or after them; null outside 0..64. The render raises it; any thread
    // may take it (MeterTap::take).
    PeakMeter* meterTap(int tap, bool preFader) noexcept;
    // Whether any tap of either set was raised with a level above 0 since the last call; lowers
    // the flag. One reader (the mixer desk at rest); any thread but the audio thread.
    bool takeMeterSound() noexcept { return mMeterSound.exchange(false, std::memory_order_relaxed); }

    // The last block's transport as the voices and chains saw it.
    BlockTransportInfo getBlockTransport() const noexcept { return mBlockTransport; }

    //==============================================================================
    // Block render, voice start, hosted notes, recorder events and MIDI output.
    using RepeatSlot = ovra::RepeatSlot;
    using RepeatTrigger = ovra::RepeatTrigger;

    // One press or release of a pad that the live recorder keeps (render to recorder).
    using RecorderPadEvent = ovra::RecorderPadEvent;
    static constexpr int recorderRingCapacity = PadEventRecorder::ringCapacity;

    // The hosted note a multi-pitch hit on a pad started on the source pad's instrument.
    using MultiPitchNote = PadVoiceStarter::MultiPitchNote;

    // The MIDI links (message thread, while no block renders; each may be null).
    void setMidiOutputPort(MidiOutputPort* port) noexcept { mMidiOutput = port; }
    MidiOutputPort* getMidiOutputPort() const noexcept { return mMidiOutput; }
    void setMidiClockSender(MidiClockEmitter* sender) noexcept { mClockSender = sender; }
    void setMidiClockTransport(MidiClockTransportSource* transport) noexcept
    {
        mMidiClockTransport = transport;
    }
    MidiClockTransportSource* getMidiClockTransport() const noexcept { return mMidiClockTransport; }
    // The render's entry and exit counters, for owners of objects the render reads.
    const RenderCounters& getRenderCounters() const noexcept { return mRenderCounters; }

    // The sample library's look-up of a sound's path by its content hash; set by the standalone
    // application while its library is open, empty otherwise. Message thread only.
    using LibraryLookupHook = std::function<std::optional<juce::String>(uint64_t contentHash)>;
    void setLibraryLookupHook(LibraryLookupHook hook) { mLibraryLookupHook = std::move(hook); }
    const LibraryLookupHook& getLibraryLookupHook() const noexcept { return mLibraryLookupHook; }

    // While on, an offline render drives the engine: no MIDI in or out, no clock, no pad
    // commands, no turntable deck and no preview.
    void setOfflineRender(bool offline) noexcept { mOffline.store(offline, std::memory_order_release); }
    bool isOfflineRender() const noexcept { return mOffline.load(std::memory_order_acquire); }

    // The live recorder (message thread): recording switch and its ticks per quarter note.
    void setRecording(bool recording) noexcept { mRecorder.setRecording(recording); }
    bool isRecording() const noexcept { return mRecorder.isRecording(); }
    void setTicksPerQuarter(int ticks) noexcept { mRecorder.setTicksPerQuarter(ticks); }
    int getTicksPerQuarter() const noexcept { return mRecorder.getTicksPerQuarter(); }

    // The recorder's side of the pad-event ring (one consumer): read the write index, copy
    // the records from the read index up to it, then publish the new read index. One slot
    // always stays free, so read == write means empty.
    int32_t getRecorderReadIndex() const noexcept { return mRecorder.readIndex(); }
    int32_t getRecorderWriteIndex() const noexcept { return mRecorder.writeIndex(); }
    RecorderPadEvent getRecorderEvent(int32_t index) const noexcept { return mRecorder.eventAt(index); }
    void setRecorderReadIndex(int32_t index) noexcept { mRecorder.setReadIndex(index); }
    // All three steps: copies at most maxEvents waiting records, oldest first; returns how many.
    int drainRecorderEvents(RecorderPadEvent* out, int maxEvents) noexcept
    {
        return mRecorder.drain(out, maxEvents);
    }
    // Events the render dropped because the ring was full.
    int32_t getDroppedRecorderEvents() const noexcept { return mRecorder.dropped(); }
    // The live recorder's side of the render (its switch, resolution, ring and open presses).
    PadEventRecorder& getPadEventRecorder() noexcept { return mRecorder; }

    // Per-pad performance state (message thread writes, the render reads once per use).
    // Pads outside 0..31 are ignored (and read as off).
    void setPadMuted(int pad, bool muted) noexcept { mPerformance.setMuted(pad, muted); }
    bool isPadMuted(int pad) const noexcept { return mPerformance.isMuted(pad); }
    void setPadSoloed(int pad, bool soloed) noexcept { mPerformance.setSoloed(pad, soloed); }
    bool isPadSoloed(int pad) const noexcept { return mPerformance.isSoloed(pad); }
    int getSoloCount() const noexcept { return mPerformance.soloCount(); }
    // The live-erase controller holds a pad: the sequencer neither plays nor lights it.
    void setPadHeldForLiveErase(int pad, bool held) noexcept { mPerformance.setHeldForLiveErase(pad, held); }
    bool isPadHeldForLiveErase(int pad) const noexcept { return mPerformance.isHeldForLiveErase(pad); }

    // The pads' hosted instruments (instrument controller, editors, the screen).
    PadInstrumentHost& getInstrumentHost() noexcept { return mRenderer.instrumentHost(); }

    // Audio thread: ends the hosted note the pad's last multi-pitch hit started, or hands it
    // to another pad that holds the same note.
    void releaseHostedNotes(int pad) noexcept { mVoices.releaseHostedNotes(pad); }
    MultiPitchNote getMultiPitchNote(int pad) const noexcept { return mVoices.getMultiPitchNote(pad); }

    // Audio thread: the slot for the next voice (the lowest free one, else the oldest).
    int allocateVoice() const noexcept { return mVoices.allocateVoice(); }
    // What a recorded press of the pad stands for (the multi-mode source pad, its pitch,
    // level and region).
    RecorderPadEvent resolvePadAlias(int pad, float velocity) const noexcept
    {
        return mVoices.resolvePadAlias(pad, velocity);
    }

    // Audio thread, inside the block (its part, BlockEventPlayer, plays the block's events):
    // one sequencer trigger at the current event position, and the sequencer's per-block
    // state (pads with sounding notes, the end of the song).
    void applySequencerTrigger(const SequencerTrigger& trigger) noexcept
    {
        mEvents.applySequencerTrigger(trigger);
    }
    void applySequencerState(uint32_t heldPadMask, bool songFinished) noexcept
    {
        mEvents.applySequencerState(heldPadMask, songFinished);
    }
    //==============================================================================
    // Effect chains, chain registry, stem sink and the renderer's chains.
    // What hosted plug-in effects need to load (the plug-in settings): handed to the 64 pad
    // and group chains, the master chain and the chain registry. Message thread.
    void attachDocumentContext(const DocumentContext& context);
    // Message thread: every chain's effects reset (hard) or only the built-in effects' tails
    // cleared (so that one offline render's tails do not leak into the next); the pad and
    // group strips reset with the next span and take their values again at once. A hard reset
    // runs with the render held (the offline render's start): it then runs every hosted
    // plug-in of every chain on silence (settleSeconds), so that the first block after it
    // comes from the state a live start after silence finds, not from the plug-in's reset.
    void resetEffectChains(bool hard);
    static constexpr double settleSeconds = 0.1;
    // Message thread: every chain that holds an enabled effect publishes its slot list again,
    // and the strips take their values again at once.
    void republishAllChains();
    // The running chains: pad 0..31, group 1..32 (both clamped) and the master.
    EffectChain& padEffectChain(int pad) noexcept;
    EffectChain& groupEffectChain(int group) noexcept;
    EffectChain& masterEffectChain() noexcept { return mMaster.masterChain(); }
    // The chains of the stored mixes that the active song names; the render looks its mix
    // up with findOverlay.
    ChainRegistry& getChainRegistry() noexcept { return mChainRegistry; }
    // The alternating pair of sidechain key buffers the renderer writes and the chains read.
    SidechainKeyBus& getSidechainKeyBus() noexcept { return mSidechainKeys; }
    // The stem export's sink while it drives the render offline; null clears it.
    void setStemSink(IStemSink* sink) noexcept { mRenderer.setStemSink(sink); }
    //==============================================================================
    // Prepare/release/housekeeping, master and output stage, turntable, live and file sampling.
    // Installed by the main view: called by release (on the message thread) and by every
    // housekeeping pass that frees something. Empty by default.
    void setReleaseHook(std::function<void()> hook) { mReleaseHook = std::move(hook); }
    // Re-conditions the sample cache for a new engine rate in the background; a later
    // request supersedes an earlier one (message thread).
    void scheduleCacheReresample(double rate);

    // Output-stage settings (message thread). Turning a voicing block on from off clears its
    // 32 filter pairs first.
    void setLowMidVoicingEnabled(bool on);
    void setPresenceDipEnabled(bool on);
    // The fourteen input-stage switches into the sample cache's conditioning (which makes
    // every cached sound stale) and the first six into the live sampler's input stage.
    void applyConverterStageSettings();
    // Clamped to 6..24; re-derives the voices' 12-bit path switches.
    void setEngineBitDepth(int bits);

    // Metronome (message thread). The project's recorder node gives mode, rate and gain.
    void applyMetronomeSettings(const juce::ValueTree& recorderNode);
    // The click sound kind (the metronomeSound setting); true when it is live at once,
    // false when it waits for the render to leave the block that reads the old one.
    bool setMetronomeSound(const juce::String& kind);
    // Plays one bar of the live click (four clicks, half a second apart).
    void previewMetronomeSound() noexcept { mMaster.metronome().requestPreview(); }
    // "metronome-custom.wav" in the settings folder.
    static juce::File customMetronomeSoundFile();
    // Stores at most one second of the file as the custom click; false leaves everything
    // as it was.
    bool writeCustomMetronomeSound(const juce::File& source);

    // The turntable deck and its mixer; the turntable's view model writes its inputs.
    TurntableDeck& getTurntableDeck() noexcept { return mDeck; }

    // Live sampling: the sampler (driven by the machine view and the processor), the input
    // monitor ring (the processor's input callback pushes into it) and file sampling.
    LiveSampler& getLiveSampler() noexcept { return mLiveSampler; }
    InputMonitorRing& getInputMonitorRing() noexcept { return mMonitorRing; }
    FileSampler& getFileSampler() noexcept { return mFileSampler; }
    // Starts file sampling for the selected pad; false while the sampling input device is
    // open, true at once when already running.
    bool beginFileSampling(bool inputDeviceOpen);
    void endFileSampling() { mFileSampler.endFileSampling(); }
    void startFileSamplingFromFileAsync(const juce::File& file, FileSampler::Callback callback, double speed)
    {
        mFileSampler.startFileSamplingFromFileAsync(file, std::move(callback), speed);
    }
    // Keeps the finished take on the target pad as "pad:N", named "Sample " and a running
    // number. False, with the take kept, when the pad hosts an instrument.
    bool commitLiveSample();
    void setInputMonitoring(bool on) noexcept { mMonitorRing.setEnabled(on); }
    bool isInputMonitoring() const noexcept { return mMonitorRing.isEnabled(); }

    // The smoothed share of a block's time that its render took (1 = all of it).
    float getRenderLoad() const noexcept { return mMaster.getLoad(); }
    //==============================================================================
    // Preview, audition, decode jobs and sample assignment.
    // Everything here runs on the message thread unless it says otherwise.

    // Sample assignment (ISampleLoader, ISampleCommitter). A file: URL goes to the file form.
    LoadResult loadSampleFile(int pad, const juce::File& file) override;
    void assignSampleToPadAsync(int pad, const juce::URL& url,
                                std::function<void(LoadResult)> completion) override;
    void assignSampleToPadAsync(int pad, const juce::File& file, std::function<void(LoadResult)> completion);
    // Also supersedes a running assignment and a pending resample of the pad.
    void clearPadSample(int pad) override;
    void deletePadSample(int pad) override;
    // The pad's load generation: it moves on with every accepted asynchronous load and every
    // clear of the pad (0 outside 0..31).
    int32_t getPadLoadGeneration(int pad) const noexcept;
    LoadResult commitSample(const juce::String& sampleId, juce::AudioBuffer<float> buffer,
                            double rate) override;

    // The listeners told of every sample id a pad receives (not owned; null is ignored; a
    // listener added twice is told twice). Removal takes every entry of the listener.
    void addDocumentObserver(SampleAssignmentListener* listener);
    void removeDocumentObserver(SampleAssignmentListener* listener);
    // Tells every listener, later, on the message thread (nothing once the engine is gone).
    void notifySampleAssignmentListeners(int pad, const juce::String& sampleId);
    // Called after every successful commit (the document marks itself edited); empty removes.
    void setCommitHook(std::function<void()> hook);

    // Decodes a file on the job pool; the completion later receives (buffer, rate) on the
    // message thread, or (null, 0) when the file cannot be had. maxSeconds above 0 decodes only
    // the start. conform: conditioned like an imported sample (cache rules); otherwise only
    // brought to the engine rate.
    using DecodeCompletion = FileDecodeJobs::Completion;
    void decodeFileForCommitAsync(const juce::File& file, DecodeCompletion completion, double maxSeconds,
                                  bool conform);

    // Preview (IPreviewPlayback). A long file plays from its first 8 seconds while the rest
    // decodes, then continues on the whole sound.
    void previewFile(const juce::File& file) override;
    void stopPreview() override;
    bool isPreviewPlaying() const override { return mPreview.isPlaying(); }
    int32_t previewStartCount() const override { return mPreview.startCount(); }
    // How often a preview was given the whole sound of a long file after its first 8 seconds.
    int32_t previewBufferGeneration() const noexcept { return mPreview.bufferGeneration(); }
    // The preview's level (0..1, clamped), applied as the preview is added to the output.
    void setPreviewGain(float gain) noexcept { mPreview.setGain(gain); }
    float getPreviewGain() const noexcept { return mPreview.getGain(); }
    // The preview's own part (its voice, published sounds and retired buffers).
    PreviewPlayer& getPreviewPlayer() noexcept { return mPreview; }

    // Audition (IPadAuditionOverlay). A pad of a bank in a multi mode auditions on the bank's
    // source pad.
    void auditionSampleOnPad(int pad, const juce::File& file, int64_t token,
                             std::function<void(bool)> completion) override;
    void stopAudition() override;
    bool isAuditioning() const override { return mAudition.isAuditioning(); }
    int32_t auditionPad() const override { return mAudition.pad(); }
    int64_t auditionToken() const override { return mAudition.token(); }
    // The audition's own part (its request, published sound and retired sounds).
    PadAudition& getPadAudition() noexcept { return mAudition; }

    // In-use tests of retired preview and audition buffers: the preview one holds while the
    // preview voice sounds; the audition one while a pad voice started before the test was made
    // is active, or an active pad voice plays the buffer.
    std::function<bool()> makePreviewLivenessGuard();
    std::function<bool()> makeAuditionLivenessGuard(const juce::AudioBuffer<float>* buffer);

    // Audio thread, once per block after the pad voices (the master stage's preview step):
    // serves the preview's stop, start and replacement requests, adds the preview voice into
    // the first one or two channels of the view at the preview gain (copies when the view is
    // marked clear), and ends the sound of pad voices that an audition took over.
    void renderPreviewStep(float* const* view, int viewChannels, int numSamples, bool viewClear) noexcept;
    //==============================================================================
    // Offline voice render, pad resample jobs and pad effect bakers.
    // What a pad resample hands back: the pad's voice rendered offline at the engine rate,
    // with the pad's effects baked in when its chain has any active ones.
    using ResampleRender = PadResampler::Render;
    using ResampleCompletion = PadResampler::Completion;

    // Message thread. Renders what the pad plays into a new buffer on the job pool and hands
    // it to done on the message thread. The pad's `loading` property stays true until the
    // outcome is known; only the newest resample of a pad finishes it, and a result is
    // dropped (done not called) when the pad's sample changed meanwhile. Failures found
    // before the job starts reach done from inside this call. done may be empty.
    void resamplePadAsync(int pad, const OfflineVoiceRender::RenderConfig& config, ResampleCompletion done);
    // The pad's resample generation (0 outside 0..31).
    int32_t getResampleGeneration(int pad) const noexcept;
    // Pad effect bakers started and not yet cleaned up.
    int getNumRunningBakers() const noexcept { return mResampler.numRunningBakers(); }

private:
    void pressPadPath(int pad, float velocity);
    // The release of a press the press path played: held count, note repeat, voices.
    void releasePressPath(int pad);

    // First, so that it outlives every effect chain (they hold subscriptions on it).
    SidechainKeyBus mSidechainKeys;
    PadCommandQueue mPadCommands;
    NoteRepeatSlots mNoteRepeat;
    WakingAtomic<float> mMasterOutputGain{1.0f};
    std::function<void()> mOnDocumentChange;
    RenderCounters mRenderCounters;
    // Replaced pad banks wait here until no render and no voice can read them.
    Retirer mBankRetirer{&mRenderCounters};
    CaptureTap mCaptureTap;
    MasterStage mMaster{&mRenderCounters};
    AuditionSlot mAuditionSlot{&mRenderCounters};
    PadRenderer mRenderer;
    SampleCache mSampleCache;
    InternalTransportSource mInternalTransport;
    HostTransportSource mHostTransport;
    // Set by the audio thread before each block; read by the message thread too (the bake's
    // transport), so it is atomic.
    WakingAtomic<TransportSource*> mCurrentTransport{nullptr};
    SequencerEngine mSequencer{&mRenderCounters};
    PadPerformanceState mPerformance;
    PadActivityCounts mActivityCounts;

    // The machine face's hold on presses (its interceptors and the pad-activity ring).
    PadPressInterception mInterception{
        {[this](int pad, float velocity) { pressPadPath(pad, velocity); },
         [this](int pad) { releasePressPath(pad); }, [this](int pad) { releasePad(pad); }}};
    BlockTransportInfo mBlockTransport;
    std::atomic<bool> mTransportExternal{false};
    // Raised by every meter tap that measures a level (linkMeterTaps), lowered by takeMeterSound.
    std::atomic<bool> mMeterSound{false};
    std::shared_ptr<EngineJobPool> mJobPool;
    std::shared_ptr<int> mLiveness;
    std::atomic<double> mEngineRate{0.0};
    std::atomic<int> mBlockSize{0};
    WakingAtomic<int> mMachineMode{0};
    EngineSettings mSettings;
    PadManager& mPadManager;
    MidiIntentSource* mMidiIntents = nullptr;

    std::array<float*, PadRenderer::maxOutputs> mOutputPointers{};

    //==============================================================================
    // Block render, voice start, hosted notes, recorder events and MIDI output.
    // What the first half of a block hands to the master stage and the other per-block steps.
    struct BlockContext
    {
        int numSamples = 0;
        double rate = 0.0;
        TransportPosition position;
        bool offline = false;
        bool mixBlock = false;
        const MixOverlay* mix = nullptr;
        double startMs = 0.0; // when the block began, on the millisecond clock
        bool resting = false; // nothing has sounded in the block so far (see blockMayRest)
    };
    // Prepare: per-pad performance state and the note-repeat slots back to rest.
    void resetPerformanceState() noexcept;

    // Leaving it ends the block: the sounding-pad mask for the MIDI output, then the
    // render-exit count (also when an exception leaves the block).
    class RenderScope
    {
    public:
        explicit RenderScope(AudioEngine& engine) noexcept;
        ~RenderScope();
        RenderScope(const RenderScope&) = delete;
        RenderScope& operator=(const RenderScope&) = delete;

    private:
        AudioEngine& mEngine;
    };

    // A pad buffer with room reserved up front, for the MIDI of one piece of a long block.
    struct ReservedMidiBuffer
    {
        ReservedMidiBuffer() { buffer.ensureSize(8192); }
        juce::MidiBuffer buffer;
    };

    void renderChannels(float* const* channels, int numChannels, int total, const juce::MidiBuffer& midi) noexcept;
    void renderOneBlock(float* const* outputs, int numOutputs, int numSamples,
                        const juce::MidiBuffer& midi) noexcept;
    // Steps 2 to 26 of a block; may throw only what allocation throws.
    void runBlockSteps(float* const* outputs, int numOutputs, int numSamples, const juce::MidiBuffer& midi);
    // Its first steps: transport and clock, instruments' pending clears, the recorder, the
    // pad commands and note repeat, the renderer's block, file sampling, the sidechain keys
    // and the playing edge. Returns the transport the block plays from.
    TransportSource* beginBlockSteps(BlockContext& block, const juce::MidiBuffer& midi);
    // The sequencer, the MIDI pad intents, mute and solo, then the voices merged with the
    // events (one span for a block that stays at rest).
    void renderBlockEvents(float* const* outputs, int numOutputs, BlockContext& block,
                           const juce::MidiBuffer& midi);
    void exitBlock() noexcept;
    // Whether a block whose position shows the engine's own transport stopped may start at
    // rest: see setSkipsRestingBlocks (audio thread, once the block has read its position).
    bool blockMayRest(int numSamples, const juce::MidiBuffer& midi) const noexcept;
    bool mSkipsRestingBlocks = true;
    std::atomic<int64_t> mRestingBlocks{0};
    // The quiet block (setTakesQuietBlocks): whether this one may be quiet, and what the block
    // that ends a rest records for the next one (audio thread).
    bool blockIsQuiet(int numSamples, const juce::MidiBuffer& midi, uint64_t wake) const noexcept;
    void runQuietBlock(float* const* outputs, int numOutputs, int numSamples) noexcept;
    void recordRest(bool rested, uint64_t wake, float* const* outputs, int numOutputs, int numSamples) noexcept;
    // Whether the quiet blocks play the output stage's end of a block at rest: the main pair's
    // stage ringing out (or the polarity's -0.0) is what the blocks at rest gave.
    bool mQuietStageTail = false;
    static constexpr uint64_t noRest = ~uint64_t{0};
    bool mTakesQuietBlocks = true;
    bool mIntentsMoveTheWakeCount = true; // the MIDI intent source's inputs wake a quiet engine
    uint64_t mRestWake = noRest;  // the wake count at the start of the last block, when it rested
    uint64_t mQuietWake = noRest; // the wake count a quiet block must read (two rests in a row)
    std::atomic<int64_t> mQuietBlocks{0};
    void refreshRoutingWords() noexcept;
    void refreshVoiceFilters() noexcept;
    std::atomic<int64_t> mVoiceFilterVisits{0};
    void handlePlayingEdge(const TransportPosition& position, bool external) noexcept;

    MidiOutputPort* mMidiOutput = nullptr;
    MidiClockEmitter* mClockSender = nullptr;
    MidiClockTransportSource* mMidiClockTransport = nullptr;
    LibraryLookupHook mLibraryLookupHook;
    std::atomic<uint32_t> mSoundingMask{0};
    WakingAtomic<bool> mOffline{false};
    PadEventRecorder mRecorder;
    bool mPreviousBlockPlaying = false;
    std::atomic<double> mLastBlockPosition{0.0};
    std::atomic<bool> mLastBlockPlaying{false};
    std::atomic<double> mLastBlockTempo{0.0};
    CurrentBlock mBlock;
    ReservedMidiBuffer mPieceMidi;
    // What a hit plays and how a pad's voices end.
    PadVoiceStarter mVoices{
        {{mRenderer, mPadManager, mSampleCache, mAuditionSlot, mPerformance, mActivityCounts},
         mBlock, mMidiOutput, mEngineRate, mMachineMode, mSettings}};
    // The block's pad commands, note repeat, sequencer triggers and MIDI pad intents.
    BlockEventPlayer mEvents{{mVoices, mRecorder, mInterception, mPadCommands, mNoteRepeat, mBlock,
                              mMidiOutput, mCurrentTransport, mInternalTransport}};
    //==============================================================================
    // Effect chains, chain registry, stem sink and the renderer's chains.
    // Prepare, release and housekeeping of the chains the engine owns (master chain, sidechain
    // key buses, chain registry); the renderer's own chains are prepared with the renderer.
    void prepareEffectChains(int blockSize, double rate);
    void releaseEffectChains(bool keep);
    // Audio thread: the sidechain key buses at the start and the end of a block.
    void beginSidechainBlock() noexcept;
    void endSidechainBlock() noexcept;
    // Construction: render counters to the renderer's chains, the master chain and the
    // registry.
    void settleHostedEffects(EffectChain& chain);
    void wireEffectChains();
    ChainRegistry mChainRegistry;
    //==============================================================================
    // Prepare/release/housekeeping, master and output stage, turntable, live and file sampling.
    // Audio thread: the second half of a block (master strip and chain, metronome, preview, output
    // stage, meters, master volume, capture, monitor, polarity, load meter).
    // A resting block stays at rest while every step finds nothing to do; returns whether it
    // did.
    bool renderMasterSection(float* const* outputs, int numOutputs, const BlockContext& block) noexcept;
    // The main pair's output stage, then the master volume between the meters around it.
    // resting: the view holds +0.0 only (a block at rest up to the stage). Returns whether the
    // view holds +0.0 only afterwards (at rest, with a stage at rest or none).
    bool renderMainPairStage(float* const* view, int viewChannels, int n, const MasterStage::StageSwitches& stage,
                             float volume, bool resting) noexcept;
    // Audio thread: plays the looped file-sampling source into the live sampler.
    void renderFileSamplingStep(int numSamples) noexcept;
    // Every meter record of the renderer and the master back to 0.
    void resetMeters() noexcept;
    // Chain resets: asks the next block to bring the master strip, the output-stage pairs,
    // the bus activity, the deck mixer's gate and the meters back to rest.
    void requestMasterSideReset() noexcept { mMasterSideReset.store(true, std::memory_order_release); }
    // Copies the conditioning part of the settings into the sample cache and makes every
    // cached sound stale.
    void copyConditioningSettings();
    void rederiveTwelveBitPath() noexcept;

    static std::shared_ptr<const juce::AudioFormatManager> makeSamplingFormats();

    std::function<void()> mReleaseHook;
    std::atomic<int32_t> mReresampleGeneration{0};
    WakingAtomic<bool> mMasterSideReset{false};
    int mScratchFrames = 0;
    TurntableDeck mDeck;
    TurntableDeckHost mDeckHost{mPadManager, mSampleCache, mRenderer, mVoices};
    LiveSampler mLiveSampler;
    InputMonitorRing mMonitorRing;
    // File decode jobs run on the engine's shared pool and own a copy of the formats, so a
    // job that outlives the engine still decodes safely (its result is then dropped).
    std::shared_ptr<EngineJobPool> mSamplingPool = obtainSharedJobPool();
    std::shared_ptr<const juce::AudioFormatManager> mSamplingFormats = makeSamplingFormats();
    FileSampler mFileSampler{mLiveSampler, mMonitorRing, mRenderCounters, *mSamplingPool, mSamplingFormats};
    SampleCacheTakeStore mTakeStore{mSampleCache};
    LiveTakeCommitter mTakeCommitter{mPadManager, mTakeStore, [this](int pad, const juce::String& id) {
                                         notifySampleAssignmentListeners(pad, id);
                                     }};
    //==============================================================================
    // Preview, audition, decode jobs and sample assignment.
    // Prepare and release of the preview and the audition; their retired buffers.
    void preparePreviewAndAudition(int blockSize, double rate, bool keep);
    void releasePreviewAndAudition(bool keep);

    void previewDecoded(int request, const juce::File& file, bool first,
                        std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate);
    void auditionDecoded(int32_t request, int pad, int64_t token,
                         const std::shared_ptr<std::function<void(bool)>>& completion,
                         std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate);
    void endPadSoundsForAudition() noexcept;

    // The engine's own decode jobs on the shared pool: waited for when the engine goes, before
    // any member they use is destroyed.
    FileDecodeJobs mDecodes{mSampleCache, mLiveness, mEngineRate, obtainSharedJobPool()};

    // Sample assignment: decode jobs, load generations, listeners and the commit hook.
    PadSampleAssignment::Owner makeAssignmentOwner();
    PadSampleAssignment mAssignment{mPadManager, mSampleCache, obtainSharedJobPool(), makeAssignmentOwner()};

    // The file preview.
    PreviewPlayer mPreview{&mRenderCounters};

    // The audition of files on pads (after the slot it publishes to).
    PadAudition mAudition{mAuditionSlot, &mRenderCounters};

    //==============================================================================
    // Offline voice render, pad resample jobs and pad effect bakers.
    // Resample jobs, their generations and the pad effect bakers.
    PadResampler::Owner makeResamplerOwner();
    PadResampler mResampler{mPadManager, mSampleCache, obtainSharedJobPool(), makeResamplerOwner()};

    // Every retirer of the engine and of what it owns: housekeeping frees from all of them in
    // one pass. Filled at construction.
    RetirerSet mRetirers;
    void collectRetirers();
    // Points every meter tap at the engine's sound flag.
    void linkMeterTaps() noexcept;
    // True while a pad voice or the deck voice still reads parameters of the bank record.
    bool bankInUse(const PadManager::Bank& bank) const noexcept;
};
} // namespace ovra
