#pragma once

#include "engine/PadPressRule.h"
#include "model/BankSwitchListener.h"
#include "model/ChannelParamCommand.h"
#include "processor/ActivityWake.h"
#include "ui/pads/PadComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class EditHistory;
class IPadActivitySource;
class IPadManager;
class IPadTrigger;
class ISampleLoader;
class MidiAssignController;
class PadAnalysisController;
} // namespace ovra

namespace ovra::ui
{
class IPadContextActions;
class ISampleLoadUI;
class PadContextMenu;
} // namespace ovra::ui

namespace ovra::ui
{
// The strip of eight on-screen pads of the lower machine face: always the active bank's pads
// (absolute pad = bank x 8 + position). An on-screen or computer-key press goes to the face's
// pad press rule, as every other press does, which may take it (learn, live erase, the panel's
// pick, note repeat); what it leaves to play the grid triggers and selects, and the release goes
// to the pad that press went to, even after a bank switch. Without a rule every press plays.
// Pads the engine sounds on its own (sequence, MIDI notes, note repeat) light up through a 16 ms
// poll of its activity counters that runs only while the grid is showing. The grid owns the
// pads' context menu. Message thread only.
class PadGridComponent : public juce::Component,
                         public ovra::BankSwitchListener,
                         public juce::Timer,
                         public juce::ComponentListener
{
public:
    static constexpr int pollIntervalMs = 16;
    // A start seen by the poll lights its pad for at least this long.
    static constexpr juce::uint32 minimumLitMs = 90;

    PadGridComponent(ovra::IPadManager& padManager, ovra::ISampleLoader* sampleLoader,
                     ovra::IPadTrigger& padTrigger);
    ~PadGridComponent() override;

    // Layout, written by the owner (then resized and repainted).
    float mPadSize = 71.97f;
    float mTopMargin = 14.0f;
    float mLabelFontHeight = 14.72f;
    float mLabelGap = 6.0f;
    int mColumns = 8;
    float mRowGap = 0.0f;

    ovra::EditHistory* mEditHistory = nullptr;
    ovra::PadAnalysisController* mAnalysis = nullptr;

    // A press and release of the pad at the on-screen position 0..7, from the screen or the keys.
    void onPadPressed(int position, float velocity,
                      ovra::PadPressSource source = ovra::PadPressSource::screen);
    void onPadReleased(int position, ovra::PadPressSource source = ovra::PadPressSource::screen);
    // A computer key of the eight pads: pressed as the key's press and shown pressed; released
    // and shown released.
    void pressPadFromKey(int position, float velocity);
    void releasePadFromKey(int position);
    // The face's rule for a press (the grid's one way to the face's modes); nullptr: every
    // press plays. It also hears the presses the engine played itself (follow).
    void setPressRule(ovra::PadPressRule* rule) noexcept { mPressRule = rule; }
    void refreshPadLabels();
    void syncPlayStates();

    void attachContextActions(ovra::ui::IPadContextActions* actions);
    void setSampleLoadUi(ovra::ui::ISampleLoadUI* ui);
    void setActivitySource(ovra::IPadActivitySource* activity);
    // The machine's wake: with one that sleeps, the poll runs only after a raise, for as long as
    // pads light or their counts move (and while keepAwake holds, as a running sequence does),
    // and a little longer. Without one it runs whenever the grid shows.
    void setActivityWake(ovra::ActivityWake* wake, std::function<bool()> keepAwake);
    void setHostedEffectDropHandler(std::function<bool(int, juce::String)> handler);
    void setHostedInstrumentDropHandler(std::function<bool(int, juce::String)> handler);
    void setLibrarySamplesDropHandler(std::function<bool(int, std::vector<int64_t>)> handler);
    void setPadTransferHandler(std::function<void(int, int)> handler);
    void setGroupResetContext(ovra::GroupResetContext context);
    void setSp1200ModeQuery(std::function<int()> query);
    void setPadReceivesMidiNotes(std::function<bool(int)> predicate);
    void setMidiAssignController(ovra::MidiAssignController* controller);
    ovra::MidiAssignController* midiAssignController() const noexcept { return mAssignController; }
    void setEditHistory(ovra::EditHistory* history);
    void setAnalysisController(ovra::PadAnalysisController* analysis);

    // One step of the poll at a millisecond time (the timer passes the framework's counter);
    // true when something it shows changed or still lights.
    bool pollPlayStates(juce::uint32 nowMs);

    PadComponent* pad(int position) const;
    ovra::ui::PadContextMenu* contextMenu() const noexcept { return mContextMenu.get(); }
    // Whether the grid watches its activity source (it shows and has one): then it polls it,
    // at rest only once woken.
    bool isPolling() const { return mWatching; }
    int heldPad(int position) const;

    // juce::Component
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // ovra::BankSwitchListener
    void bankChanged(int bank) override;
    void banksWillRebuild() override;
    void banksRebuilt(int bank) override;

    // juce::Timer
    void timerCallback() override;

    // juce::ComponentListener
    void componentVisibilityChanged(juce::Component& component) override;

private:
    void createPadComponents();
    void rebindPads(int bank);
    void seedActivity();
    void watchAncestors();
    void unwatchAncestors();
    // The eight-column cells: x and width of each, the top and the usable height.
    struct Cells
    {
        std::array<int, 8> x{};
        std::array<int, 8> width{};
        int top = 0;
        int usableHeight = 0;
    };
    Cells eightColumnCells() const;

    ovra::IPadManager& mPadManager;
    ovra::ISampleLoader* mSampleLoader;
    ovra::IPadTrigger& mPadTrigger;
    ovra::ui::ISampleLoadUI* mSampleLoadUi = nullptr;
    ovra::ui::IPadContextActions* mContextActions = nullptr;
    std::unique_ptr<ovra::ui::PadContextMenu> mContextMenu;
    ovra::GroupResetContext mGroupResetContext;
    std::function<int()> mSp1200Mode;
    std::function<bool(int, juce::String)> mHostedEffectDropHandler;
    std::function<bool(int, juce::String)> mHostedInstrumentDropHandler;
    std::function<bool(int, std::vector<int64_t>)> mLibrarySamplesDropHandler;
    std::function<void(int, int)> mPadTransferHandler;
    std::array<std::unique_ptr<PadComponent>, 8> mPads;
    std::function<bool(int)> mPadReceivesMidiNotes;
    ovra::MidiAssignController* mAssignController = nullptr;
    ovra::PadPressRule* mPressRule = nullptr;
    // The pad each position's press sounds (played or repeated), and the one it was taken for.
    std::array<int, 8> mHeldPad{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int, 8> mTakenPad{-1, -1, -1, -1, -1, -1, -1, -1};
    ovra::IPadActivitySource* mActivity = nullptr;
    std::array<int32_t, 8> mLastStartCount{};
    std::array<int32_t, 8> mLastFollowCount{};
    std::array<juce::int64, 8> mLastStartMs{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<bool, 8> mLit{};
    std::vector<juce::Component::SafePointer<juce::Component>> mWatchedAncestors;
    std::function<bool()> mKeepAwake;
    ovra::ActivityTick mPollTick{*this, pollIntervalMs, 1500.0};
    bool mWatching = false;
};
} // namespace ovra::ui
