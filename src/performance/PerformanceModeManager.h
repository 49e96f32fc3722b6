#pragma once

#include "frontpanel/PerformanceModeState.h"
#include "model/ChannelParamCommand.h"
#include "model/EffectChainTarget.h"
#include "model/MultiModeSnapshot.h"
#include "model/PadParamTarget.h"
#include "padedit/PadPointCommands.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace ovra
{
class BankMultiMode;
class DerivedSampleLedger;
class EditHistory;
class EffectsController;
class IPadManager;
class ISampleCommitter;
class PadParameters;
class SampleCache;
} // namespace ovra

namespace ovra::performance
{
// The model behind the eight faders of the front panel. It owns the fader mode, the eight
// fader positions, the filter sub-mode and the selected effect slot, and translates between
// fader positions and the project's pad parameters both ways: a moved fader writes the model
// for the current mode (faderMoved) and a change of mode, pad or slot recomputes where the
// faders must stand (syncFaderPositions). It also turns a fader drag into at most one undo step,
// runs the pending channel-assign edit, the filter bypass toggle, the zero-crossing snap of the
// truncate faders and the committed truncate, and switches banks into and out of their multi
// modes as undo steps.
//
// Every collaborator but the pad manager may be missing; only what needs it is then disabled.
// Message thread only.
class PerformanceModeManager : public frontpanel::PerformanceModeState
{
public:
    static constexpr int numFaders = 8;

    // What an effect fader drives in modes 8 and 9.
    struct EffectFader
    {
        int64_t instanceId = 0;
        juce::String paramKey;  // the parameter's id; empty for the sidechain and wet/dry faders
        juce::String paramName; // its label
        bool isWetDry = false;
        bool isSidechain = false;
        float minimum = 0.0f;
        float maximum = 1.0f;
        int steps = 0;
    };

    // The result of the three multi-mode enables: status 0 done, 1 the selected pad has no sound
    // for the mode (or its bank no multi model), 2 the bank already is in a multi mode; bank is
    // the selected pad's bank.
    struct MultiResult
    {
        int status = 1;
        int bank = 0;
    };

    enum class TruncateOutcome
    {
        committed,
        nothingToDo,
        refusedInMultiBank,
        storeFailed,
    };

    // Moves a truncate point to the nearest zero crossing 100 ms after the last fader move.
    class SnapTimer : public juce::Timer
    {
    public:
        explicit SnapTimer(PerformanceModeManager& owner)
            : mOwner(owner)
        {
        }
        void timerCallback() override
        {
            stopTimer();
            mOwner.snapToZeroCrossing();
        }

    private:
        PerformanceModeManager& mOwner;
    };

    explicit PerformanceModeManager(ovra::IPadManager& padManager);
    ~PerformanceModeManager() override;

    PerformanceModeManager(const PerformanceModeManager&) = delete;
    PerformanceModeManager& operator=(const PerformanceModeManager&) = delete;

    //==============================================================================
    // Collaborators, installed once after construction.
    void setSampleCache(ovra::SampleCache* cache) noexcept { mSampleCache = cache; }
    void setSampleCommitter(ovra::ISampleCommitter* committer) noexcept { mSampleCommitter = committer; }
    // Where derived sounds came from; keeps a truncated pad's source cached while its undo
    // step lives.
    void setDerivedSamples(ovra::DerivedSampleLedger* ledger) noexcept { mDerivedSamples = ledger; }
    void setEditHistory(ovra::EditHistory* history);
    void setGroupResetContext(ovra::GroupResetContext context) { mGroupResetContext = std::move(context); }
    void setEffectsController(ovra::EffectsController* controller) noexcept
    {
        mEffectsController = controller;
    }

    // Receives "Truncate A1" just before a truncate is committed, or "Exit Multi mode first"
    // when a truncate is refused in a multi bank.
    std::function<void(const juce::String&)> onTruncateMessage;
    // The longest span of source frames a pad may play; below 1 means no limit.
    std::function<int(int pad)> maxPadSpanFrames;
    std::function<bool()> isSp1200Mode;
    std::function<void()> onPadSampleChanged;
    // The fader display must be refreshed although the mode did not change.
    std::function<void()> onFaderStateChanged;
    // A multi-mode step was performed or undone.
    std::function<void()> onMultiModeChanged;

    //==============================================================================
    // Fader input from an on-screen fader or a MIDI binding: stores the clamped position,
    // drives the model unless the mode is 0, and tells every listener. Ignored while the input
    // is locked or for a fader outside 0..7.
    void handleFaderInput(int fader, int value);
    // The stored position; 0 for a fader outside 0..7.
    int faderPosition(int fader) const noexcept;
    const std::array<int, numFaders>& getFaderPositions() const noexcept { return mFaderPositions; }

    // Raised by the front panel while its truncate prompt is showing.
    void setFaderInputLocked(bool locked) noexcept { mFaderInputLocked = locked; }
    bool isFaderInputLocked() const noexcept { return mFaderInputLocked; }

    //==============================================================================
    // Modes.
    void cycleFaderMode();
    void setFaderMode(int mode);
    void stepFilterSubMode(int direction);
    void selectEffectSlot(int slot);
    void stepEffectSlot(int direction);
    // The front panel's selected pad changed.
    void selectedPadChanged();

    int getFilterSubMode() const noexcept { return mFilterSubMode; }
    int getSelectedEffectSlot() const noexcept { return mSelectedEffectSlot; }
    int getLastEffectFader() const noexcept { return mLastEffectFader; }

    //==============================================================================
    // Mapping.
    void faderMoved(int fader, int value);
    void syncFaderPositions();

    bool effectChainTargetForMode(ovra::EffectChainTarget& kind, int& index) const;
    ovra::PadParameters* selectedMultiInstance() const;
    juce::String selectedSampleId() const;
    std::optional<EffectFader> resolveEffectFader(int fader) const;
    int effectFaderSteps(int fader) const;
    juce::String effectFaderLabel(int fader) const;
    // Step 0 none, 1..32 "pad:0".."pad:31", 33..64 "channel:1".."channel:32".
    static juce::String sidechainSourceId(int step);
    // "A1".."D8", "GR 1".."GR 32", else "None".
    static juce::String sidechainSourceLabel(int step);

    //==============================================================================
    // Gestures: a drag of an on-screen fader ends in at most one undo step.
    void beginFaderGesture(int fader);
    void endFaderGesture(int fader);
    bool isGestureActive() const noexcept { return mGesture.active; }
    // Ends the gesture that runs, if any, as its fader's release would (the view that dragged
    // it goes).
    void endOpenGesture();
    void snapToZeroCrossing();
    bool isSnapPending() const { return mSnapTimer.isTimerRunning(); }

    // The channel-assign edit of mode 5: live writes, one "Channel Assign" step at the commit.
    void beginChannelAssignEdit();
    void commitPendingChannelEdit();
    void stepChannelAssignment(int delta);
    void setChannelAssignment(int channel);

    void toggleSelectedPadFilterBypass();

    // Cuts the selected pad's sample to its start..end and switches the pad to the shorter
    // sound as one undo step "Truncate " + the pad's label. Refused in a multi bank, where the
    // faders edit an instance rather than the pad.
    TruncateOutcome commitTruncate();

    //==============================================================================
    // Bank multi modes as undo steps.
    MultiResult enableMultiPitch(int scale, bool restoreCached);
    MultiResult enableMultiLevel();
    MultiResult enableMultiChop();
    bool exitMultiMode();
    ovra::MultiModeSnapshot restoreCachedInstances(int bank, int position, int mode,
                                                   const ovra::MultiModeSnapshot& fallback);

private:
    struct FaderGesture
    {
        bool active = false;
        int fader = -1;
        int pad = -1;
        int mode = 0;
        int filterSubMode = 0;
        bool isMultiInstance = false;
        int bank = -1;
        int entry = -1;
        int sourcePad = -1;
        float valueBefore = 0.0f;
        float coupledBefore = 0.0f;
        bool hasCoupled = false;
        bool isTruncate = false;
        ovra::TruncateState truncateBefore;
        bool chebyshevCaptured = false;
        int chebyshevPresetBefore = 1;
        float chebyshevBrightnessBefore = 1.0f;
        bool isEffect = false;
        bool effectIsWetDry = false;
        bool effectIsSidechain = false;
        int64_t effectInstanceId = 0;
        juce::String effectParamKey;
    };

    struct PendingChannelEdit
    {
        bool active = false;
        int pad = -1;
        int channelBefore = 1;
        int groupBefore = 1;
        bool isMultiEntry = false;
        int bank = -1;
        int entry = -1;
    };

    // Targets.
    ovra::BankMultiMode* activeMultiOf(int bank) const;
    bool isBankInMulti(int bank) const { return activeMultiOf(bank) != nullptr; }
    int selectedPad() const;
    // The selected pad, or its bank's multi source pad; -1 when none is selected.
    int editPad() const;
    ovra::PadParamTarget bankFaderTarget(int fader) const;
    ovra::PadParamTarget truncateTarget() const;
    ovra::PadParameters* resolve(const ovra::PadParamTarget& target) const;
    bool sp1200() const { return isSp1200Mode && isSp1200Mode(); }
    int maxSpanForSelectedPad() const;

    // Samples.
    const juce::AudioBuffer<float>* cachedSound(const juce::String& id) const;
    int selectedSampleLength() const;

    // Mapping by mode.
    void moveBankFader(int fader, int value);
    void moveEnvelopeFader(int fader, int value);
    void moveFilterFader(int fader, int value);
    void moveTruncateFader(int fader, int value);
    void moveEffectFader(int fader, int value);
    void syncTruncateFaders();
    void syncEffectFaders();

    // Gesture ends.
    void resetGesture();
    // What a fader's press takes hold of, in each family of modes.
    void beginBankFaderGesture(int fader);
    void beginTruncateGesture(int fader);
    void beginEditPadGesture(int fader);
    void beginEffectGesture(int fader);
    void finalizeTruncateGesture(int fader);
    void finalizeEffectGesture(int fader);
    void finalizeModelGesture();
    float currentGestureValue(const ovra::PadParameters& pad, bool isInstance) const;
    // The mode change an undo step's callback makes: the rules of setFaderMode, nothing when
    // the mode is already the one given.
    void applyModeFromUndo(int mode);
    void afterModelUndoStep(int mode);
    // The live channel write of mode 5: the new channel from the current one (1..count).
    void writeChannelLive(const std::function<int(int current, int count)>& nextChannel);
    // The applied callback of a multi-mode step: tells onMultiModeChanged while this lives.
    std::function<void()> multiAppliedCallback();

    ovra::IPadManager& mPadManager;
    ovra::SampleCache* mSampleCache = nullptr;
    ovra::ISampleCommitter* mSampleCommitter = nullptr;
    ovra::DerivedSampleLedger* mDerivedSamples = nullptr;
    ovra::EditHistory* mEditHistory = nullptr;
    ovra::GroupResetContext mGroupResetContext;
    ovra::EffectsController* mEffectsController = nullptr;

    std::array<int, numFaders> mFaderPositions{};
    bool mFaderInputLocked = false;
    SnapTimer mSnapTimer{*this};
    int mSnapTarget = 0;
    int mSelectedEffectSlot = 0;
    int mLastEffectFader = 0;
    FaderGesture mGesture;
    // Whether the running effect gesture opened the history's transaction.
    bool mGestureTransactionOpen = false;
    PendingChannelEdit mPendingChannelEdit;
    int mFilterSubMode = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PerformanceModeManager)
};
} // namespace ovra::performance
