#pragma once

#include "effects/DocumentContext.h"
#include "effects/Effect.h"
#include "effects/IHostedEffect.h"
#include "hosting/HostedPluginHolder.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// A VST3 effect plug-in in an effect slot (type 22). To the chain it is one more effect: it is
// prepared, reset, run and saved like a built-in one, reports its latency and output level,
// and exposes up to 16 of the plug-in's parameters as its own, six of which the user can put on
// the faceplate's knobs.
//
// The plug-in is created asynchronously (after a trial run in a scanner child, see
// CreationTrials, through the holder every hosted plug-in shares) and reaches the audio thread
// only once it is prepared. Until then, and when
// it is not installed, blacklisted or failed, audio passes through unchanged and the slot's
// tree (description, parameter values and state text) is written back as it was read.
//
// Threads: loading, the creation callback, saving, knob assignment and setParameter on the
// message thread; process on the audio thread. Every call into the plug-in is guarded: an
// exception it throws is caught and the plug-in counts as failed.
class HostedEffect : public Effect,
                     public hosted::HostedPluginHolder,
                     public IHostedEffect
{
public:
    static constexpr int maxExposed = 16;
    static constexpr int knobCount = 6;
    static constexpr float meterFloorDb = meterFloor;

    HostedEffect();
    ~HostedEffect() override;

    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    // The plug-in's memory is emptied the way a host empties it, with the plug-in's own reset
    // (the framework's, under the lock its wrapper holds around processing). That call may block
    // and allocate, so a live render on the device's thread never makes it: from there the reset
    // is left to the message thread's next turn (the chains ask for it when they stop, so that it
    // is done long before they run again). Should a block come before it is done, the plug-in is
    // not run (audio passes through it unchanged, as while it loads), so that nothing it held
    // sounds. Anywhere else (the message thread, an offline render, a baker's chain) the reset
    // happens at once.
    void clearBuffers() noexcept override;
    void requestClear() noexcept override;
    // Asked once its output has been silent for its whole tail: nothing it holds can sound, so a
    // block that comes before the message thread's reset withdraws the reset and runs the
    // plug-in as it is.
    void requestClearAfterSilence() noexcept override;
    // True while a reset waits for the message thread, or runs.
    bool isResetPending() const noexcept { return mReset.load(std::memory_order_acquire) != ResetStep::none; }
    // True while a block would find the plug-in held (passing its input through): a reset runs,
    // or one waits whose plug-in may still sound.
    bool isHeldForReset() const noexcept
    {
        const auto step = mReset.load(std::memory_order_acquire);
        return step == ResetStep::held || step == ResetStep::running;
    }
    // After its reset a plug-in is given this much silence that nobody hears (at least a block).
    static constexpr double settleSeconds = 0.05;
    int getLatencySamples() const noexcept override { return HostedPluginHolder::getLatencySamples(); }
    float getMeterDb() const override { return mMeterDb.load(std::memory_order_relaxed); }
    // The tail the plug-in gives its host (taken on the message thread, at most
    // maxReportedTailSeconds), within which it may fall silent and sound again. One that gives
    // none, as many do whatever they hold (a delay of seconds among them), may ring and fall
    // silent and ring again for as long as that too: it is never taken for ended by its
    // silence, only by the longest tail.
    int getTailSamples() const noexcept override
    {
        const int reported = getReportedTailSamples();
        return reported > 0 ? reported : unreportedTailSamples();
    }
    int getTailGapSamples() const noexcept override { return getTailSamples(); }
    int unreportedTailSamples() const noexcept
    {
        return static_cast<int>(maxReportedTailSeconds * getSampleRate());
    }

    // The slot's settings are the plug-in's state (`opaqueState`) and, beside it, the value of
    // every parameter the plug-in offers (`effectParams`, by parameter id): both are taken from
    // the plug-in at the same moment, and a plug-in is given the state first and then every value
    // that differs from what the state gave it. The values are therefore what comes back even of
    // a plug-in whose state lags behind its parameters (one that only takes a value into its
    // state once it has processed a block), and of a file whose values were written later than
    // its state.
    //
    // Loading while a plug-in runs changes only what the slot brings that differs from the
    // settings last read from or written into a slot of this effect: a rebuild of the chain from
    // its tree leaves a plug-in's own changes alone, while an undo, a stored mix or a preset
    // (another state) is given to it.
    void loadState(const juce::ValueTree& effectNode) override;
    // With a plug-in: its settings as taken now, and its description. Without one: the slot is
    // written back as it was read.
    void saveState(juce::ValueTree& effectNode) const override;
    // The live plug-in's state, or the stored state while there is no instance.
    juce::MemoryBlock getStateBlob() const override;
    void setStateBlob(const juce::MemoryBlock& blob) override;
    void setParameter(int index, float value) override;

    // Message thread. Writes the running plug-in's settings as taken now into the slot (its
    // `effectParams` values and `opaqueState`, in place) and makes them the settings this effect
    // last recorded: for the project's own slot, or a slot that is about to become it. False,
    // with the slot untouched, when no plug-in runs.
    bool captureSettings(juce::ValueTree& slot);
    // The same into a copy kept elsewhere (a stored mix, a preset): what the effect last
    // recorded stays as it was.
    bool writeSettings(juce::ValueTree& slot) const;
    // Writes only the running plug-in's state into the slot and records it (the slot's values
    // are left as they are): for a plug-in that has just started from what its slot held.
    bool captureStateText(juce::ValueTree& slot);
    // Writes the settings last recorded (every offered value and the state text) into the slot,
    // before an undo step takes the slot as the state it goes back to: a plug-in whose state
    // lags behind its values gets its values back.
    void writeRecord(juce::ValueTree& slot) const;
    // Whether the running plug-in's offered parameter values differ from those last recorded.
    bool valuesDifferFromRecord() const;

    // Called on the message thread, with the undo step's name ("Set " and the parameter's name,
    // or "Edit " and the plug-in's name), when the plug-in changed its settings itself (its
    // editor, a program it loaded) and they now differ from what was last recorded.
    void setSettingsChangedCallback(std::function<void(const juce::String& stepName)> callback) override
    {
        mOnSettingsChanged = std::move(callback);
    }

    // IEditableHostedPlugin / IHostedEffect
    bool isLoaded() const noexcept override { return HostedPluginHolder::isLoaded(); }
    bool isLoading() const noexcept override { return HostedPluginHolder::isLoading(); }
    int32_t getPluginUid() const noexcept override { return mLoadedUid; }
    void setDocumentContext(const DocumentContext& context) noexcept override { mContext = context; }
    void setReadyCallback(std::function<void()> callback) override { mOnLoaded = std::move(callback); }
    const DocumentContext& getDocumentContext() const noexcept { return mContext; }

    // The load step of loadState: resolves the slot's plug-in and asks for an instance.
    void beginAsyncLoad(const juce::ValueTree& effectNode) { HostedPluginHolder::beginAsyncLoad(effectNode); }

    // The value of exposed parameter i: the plug-in's own value while loaded, else the stored
    // one; 0 outside the table.
    float getParameterValue(int index) const;

    // The six knob ids of a slot tree (`hostedKnobParams`, lines), cut or padded to six.
    static juce::StringArray readKnobParameterList(const juce::ValueTree& slot);
    // Writes six knob ids (cut or padded); all empty removes the property.
    static void writeKnobParameterList(juce::ValueTree& slot, const juce::StringArray& ids,
                                       juce::UndoManager* undoManager);

    // Screen state.
    bool isNotFound() const noexcept { return mNotFound; }
    bool hasNoAudioOutput() const noexcept { return mNoAudioOutput; }
    const juce::PluginDescription& getDescription() const noexcept { return mDescription; }
    int getExposedCount() const noexcept { return mExposedCount; }
    int getExposedIndex(int i) const noexcept;
    const EffectParamTable& getPluginParameterTable() const noexcept { return mPluginTable; }
    // What a knob may drive: the parameters the plug-in offers to the user (automatable and
    // writable; no meter, hidden or program-change parameter), in the plug-in's order.
    EffectParamTable getKnobChoices() const;

    // Makes plug-in slots of every chain hold a HostedEffect (see setHostedEffectMaker).
    static void installAsEffectMaker() noexcept;

private:
    // The message thread's turn for a reset a live render asked for.
    class PendingResetTimer final : public juce::Timer
    {
    public:
        explicit PendingResetTimer(HostedEffect& owner) : mOwner(owner) {}
        void timerCallback() override { mOwner.carryOutPendingReset(); }

    private:
        HostedEffect& mOwner;
    };
    static constexpr int pendingResetPollMs = 10;

    // Where the plug-in's reset stands: none waits; one waits for the message thread after its
    // output fell silent for its whole tail (a block may withdraw it and run the plug-in), or
    // while it may still sound (a block finds it held); one runs now (a block finds it held).
    enum class ResetStep : uint8_t
    {
        none,
        afterSilence,
        held,
        running
    };

    // Message thread: the reset a live render asked for, if any.
    void carryOutPendingReset();
    // Both requests: held or afterSilence, as the reset waits for the message thread when asked
    // from a live render; anywhere else the reset happens at once.
    void askForReset(ResetStep step) noexcept;
    // Never on a live render: the plug-in's reset and its settling, the render holding it
    // meanwhile; one at a time, without a lock (a reset asked for while one runs is that one).
    void resetAndSettle() noexcept;
    // The reset this thread took (the step is running): done, the step returns to none.
    void runTakenReset() noexcept;
    // False when the plug-in could not be reset here (a failure an offline render's thread
    // leaves to the message thread).
    bool settle(juce::AudioPluginInstance& plugin, bool owner) noexcept;
    // The settling's own buffers (the render's are its own), sized with the scratch (message
    // thread, no render running).
    void sizeSettleBuffer();

    bool adoptInstance(std::unique_ptr<juce::AudioPluginInstance>& instance) override;
    void pluginChangedItsSettings(const hosted::ChangeWatch::Report& report) override;
    void applyKnobAssignment();
    // With a plug-in: what the slot brings that differs from the settings last recorded (its
    // state, then its values; every value when it brought a state) goes to the plug-in.
    void applySlotToPlugin(const juce::ValueTree& effectNode);
    // Gives the running plug-in a state; false when it threw (it is then dropped).
    bool restoreLiveState(const juce::MemoryBlock& blob);
    // Sets every offered parameter the values name (by id, clamped to 0..1) whose value differs
    // from the plug-in's own, leaving out those whose value equals the one in `unchanged`.
    void applyParameterValues(const juce::ValueTree& values, const juce::ValueTree& unchanged);
    // The exposed parameters' values become the plug-in's own (what the knobs show and the
    // render compares with what it last sent).
    void takeValuesFromPlugin();
    // The values the slot did not name go into the record as the plug-in holds them, so that a
    // later change of one is told from the record.
    void completeRecord();
    // The index in the plug-in's table of the offered parameter with that id, or -1.
    int offeredIndexOf(const juce::String& id) const;

    // The settings last read from or written into a slot of this effect: written back while no
    // plug-in runs, and what a later load is compared with.
    juce::ValueTree mStoredParams;
    juce::var mStoredStateText;
    std::function<void(const juce::String&)> mOnSettingsChanged;
    // The stored state is still the one the slot's text gave (no state was set since).
    bool mStateTextCurrent = false;
    int mMainInputChannels = 2;
    juce::MidiBuffer mEmptyMidi;
    EffectParamTable mPluginTable;
    std::vector<juce::AudioProcessorParameter*> mPluginParameters;
    std::vector<bool> mPluginEnabled;
    std::array<std::atomic<int>, maxExposed> mExposedIndex{};
    int mExposedCount = 0;
    std::array<int, maxExposed> mSyncedIndex{};
    std::array<std::atomic<float>, maxExposed> mLastSent{};
    juce::StringArray mKnobIds;
    // Changed only by compare-and-swap, so that a block and the message thread never both
    // take a waiting reset: the message thread takes it to run it, a block to withdraw it.
    std::atomic<ResetStep> mReset{ResetStep::none};
    static_assert(std::atomic<ResetStep>::is_always_lock_free, "a block reads the reset's step without a lock");
    // The plug-in ran in the render since its last reset (since it went live): it may hold sound.
    std::atomic<bool> mRanSinceReset{false};
    juce::AudioBuffer<float> mSettle;
    juce::MidiBuffer mSettleMidi;
    // The thread that made the effect (the message thread), told apart without a lock.
    const juce::Thread::ThreadID mOwnerThread = juce::Thread::getCurrentThreadId();
    PendingResetTimer mPendingResetTimer{*this};
};
} // namespace ovra
