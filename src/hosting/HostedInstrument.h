#pragma once

#include "realtime/AudioThreadWake.h"

#include "effects/EffectParamDescriptor.h"
#include "hosting/HostContext.h"
#include "hosting/HostedPluginHolder.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// An instrument plug-in played on a pad in place of the pad's sample. The pad instrument
// host owns one per pad that carries an instrument, feeds it the pad's notes as MIDI and asks
// it for one span of audio at a time, which the renderer then mixes into the pad's path.
//
// The instance is created through the guarded creation (after a trial run in a scanner child)
// by the holder every hosted plug-in shares and handed over through onInstanceCreated; it is
// prepared and only then published to the audio thread, which sees it through a plain atomic
// pointer and never sees an unprepared instance or one whose owner is being destroyed.
//
// Threads: loading, the creation callback, statusText, getStateBlob and destruction on the
// message thread; prepare on the thread that prepares the engine (render stopped); render,
// the note queue and the requests on the audio thread. The reset request may also be set
// from the message thread, and whoever takes it first delivers the reset.
class HostedInstrument : public hosted::HostedPluginHolder
{
public:
    static constexpr int midiBufferBytes = 8192;
    static constexpr int enabledParameterCount = 16;
    static constexpr float meterFloorDb = meterFloor;

    HostedInstrument();
    ~HostedInstrument() override;

    HostedInstrument(const HostedInstrument&) = delete;
    HostedInstrument& operator=(const HostedInstrument&) = delete;

    //==============================================================================
    // Message thread.
    void setHostContext(const hosted::HostContext& context) { mContext = context; }
    // Called on the message thread whenever an instance is published.
    void setOnLoaded(std::function<void()> onLoaded) { mOnLoaded = std::move(onLoaded); }

    // Takes the pad's `padInstrument` node: refreshes the stored plug-in state from its
    // `opaqueState` (every time, also while a plug-in runs; it is used at the next creation)
    // and, unless an instance exists or is being created, starts loading the plug-in that
    // its `hostedPlugin` child describes. A running plug-in whose state differs from the node's
    // is given the node's (an undone editor change, another project's settings).
    void loadFromTree(const juce::ValueTree& padInstrument);

    // Called on the message thread, with the undo step's name ("Set " and the parameter's name,
    // or "Edit " and the plug-in's name) and the state text last recorded, when the plug-in
    // changed its settings itself (its editor, a program it loaded) and they now differ from
    // that record. The record then holds the new settings.
    using SettingsChanged = std::function<void(const juce::String& stepName, const juce::String& stateBefore)>;
    void setSettingsChangedCallback(SettingsChanged callback) { mOnSettingsChanged = std::move(callback); }

    // The result of an instance creation (onInstanceCreated) checks MIDI input and audio
    // output, lays out the buses (all inputs off, the first output stereo), prepares the
    // instance when a block size is known, restores the stored state and publishes it.

    // The screen's status text: empty once the plug-in plays, else "loading", "no MIDI input",
    // "no audio output", "failed to load", "plugin not found" or "not ready".
    juce::String statusText() const;

    // The live plug-in's state when an instance exists, else the stored state.
    juce::MemoryBlock getStateBlob() const { return pluginState(); }

    // The plug-in's parameters: descriptors, objects and enabled flags (the first 16),
    // built when an instance is taken; empty without one.
    const EffectParamTable& getParameterTable() const noexcept { return mParameterTable; }
    const std::vector<juce::AudioProcessorParameter*>& getParameters() const noexcept { return mParameters; }
    const std::vector<bool>& getParameterEnabled() const noexcept { return mParameterEnabled; }

    const juce::PluginDescription& getDescription() const noexcept { return mDescription; }
    int getLoadedUid() const noexcept { return mLoadedUid; }
    // Resets the plug-in (release of the engine); the meter falls to the floor.
    void resetPlugin();

    //==============================================================================
    // Render stopped.
    void prepare(int blockSize, double sampleRate);

    //==============================================================================
    // Audio thread.
    // Renders min(numSamples, block size, buffer length) samples of the plug-in with the MIDI
    // queued for it into the buffer's first channels, replacing what they held.
    void render(juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    // Queues a three-byte message for the next render, at the given sample of it.
    void queueMidi(uint8_t status, uint8_t data1, uint8_t data2, int samplePosition = 0) noexcept;

    // The next render first sends sustain off, all notes off and all sound off on channel 1.
    void requestAllNotesOff() noexcept { mSilenceRequest.store(true, std::memory_order_release); }
    // The next render (or whoever takes it first) sends all notes off on every channel and
    // resets the plug-in.
    void requestReset() noexcept { mResetRequest.store(true, std::memory_order_release); }
    bool isResetRequested() const noexcept { return mResetRequest.load(std::memory_order_acquire); }

    // Output level of the last render, dB, floored at -120.
    float getOutputLevelDb() const noexcept { return mMeterDb.load(std::memory_order_relaxed); }
    void resetMeter() noexcept { mMeterDb.store(meterFloorDb, std::memory_order_relaxed); }

private:
    bool adoptInstance(std::unique_ptr<juce::AudioPluginInstance>& instance) override;
    void instanceDropped() override { mParameters.clear(); }
    void pluginChangedItsSettings(const hosted::ChangeWatch::Report& report) override;
    void appendQueuedEvents(int numSamples) noexcept;
    // The running plug-in's state and parameter values become the record changes are told
    // against.
    void takeRecord();
    std::vector<float> parameterValues() const;

    SettingsChanged mOnSettingsChanged;
    juce::String mRecordedState;
    std::vector<float> mRecordedValues;

    bool mNoMidiInput = false;
    juce::MidiBuffer mNoteQueue;
    juce::MidiBuffer mControlBuffer;
    WakingAtomic<bool> mResetRequest{false};
    WakingAtomic<bool> mSilenceRequest{false};
    EffectParamTable mParameterTable;
    std::vector<juce::AudioProcessorParameter*> mParameters;
    std::vector<bool> mParameterEnabled;
};
} // namespace ovra
