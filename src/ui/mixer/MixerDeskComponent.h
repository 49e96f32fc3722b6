#pragma once

#include "controls/assign/MidiAssignController.h"
#include "engine/MeterTap.h"
#include "model/EffectChainTarget.h"
#include "model/StripField.h"
#include "processor/ActivityWake.h"
#include "ui/kit/FrameClock.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/mixer/MixerDeskLayout.h"
#include "ui/mixer/MixerDeskServices.h"
#include "ui/mixer/MixerHeaderComponent.h"
#include "ui/mixer/MixerStripComponent.h"
#include "ui/mixer/MixerStripRef.h"
#include "ui/mixer/MixerViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ovra::ui
{
class PadMenuLookAndFeel;
} // namespace ovra::ui

namespace ovra::ui
{
// The mixer screen: a header bar over a console drawn at a fixed design size and scaled to the
// desk, with a left panel, the master strip, a run of pad and group strips that scrolls sideways
// by whole strips, and a right panel. What it shows comes from the view model; everything it
// changes goes out through its services, which the main view implements: the desk turns
// gestures, clicks and keys into service calls, keeps its strips, meters and header in step with
// the model and manages its own scrolling. A small pool of strips is reused for whatever part of
// the run is in view. Message thread only.
class MixerDeskComponent : public juce::Component,
                           public HelpTargetProvider,
                           private MixerViewModel::Listener,
                           private MidiAssignController::Listener,
                           private FrameTimer
{
public:
    // The control the arrow keys nudge: the last knob or fader grabbed.
    struct KeyFocus
    {
        bool active = false;
        MixerStripRef ref;
        StripField field = StripField::fader;
    };

    // A press in progress, per mouse source.
    struct DragState
    {
        int startScroll = 0;
        float startX = 0.0f;
        bool dragging = false;
        bool blocked = false;
        bool onScrollBar = false;
    };

    // Keeps one strip at its screen slot across a refresh.
    struct StripAnchor
    {
        MixerStripRef ref;
        bool active = false;
        int offset = 0;
    };

    // An entry of the last effects menu.
    struct EffectMenuEntry
    {
        int slotIndex = 0;
        int typeNumber = 0;
        juce::int64 instanceId = 0;
    };

    static constexpr int headerHeight = MixerDeskLayout::headerHeight;
    // The desk's one timer: it refreshes the master's live values and polls every meter.
    static constexpr int timerMs = 33;
    // Whether the window is minimised is asked of the window system (a round trip) once in this
    // many ticks; a minimised window's desk only asks that, once a second, until it shows again.
    static constexpr int windowCheckTicks = 30;
    static constexpr int minimisedTimerMs = 1000;
    // At rest (the transport stopped and no meter lighting a segment) for this many ticks in a
    // row, the timer slows to restTimerMs until a meter reads a level, the transport runs or the
    // desk is pressed, shown or played from. A rest tick asks only whether a tap measured a
    // level or the transport runs: it polls the meters and reads the master's values only then.
    static constexpr int restTicks = 30;
    static constexpr int restTimerMs = 200;
    // Where an activity wake tells of MIDI, keys, clicks and edits (the standalone program), the
    // rest tick only looks out for what comes without one (a level from an input, a transport
    // that another program starts), once in this period, and the wake brings the full rate.
    static constexpr int wokenRestTimerMs = 1000;
    // The drag that starts panning the strips, in pixels.
    static constexpr float panThreshold = 24.0f;
    // The menus' item ids.
    static constexpr int bankMenuAll = 100;
    static constexpr int bankMenuGroups = 101;
    static constexpr int groupMenuBase = 1000;
    static constexpr int effectMenuRack = 1;
    static constexpr int effectMenuSlotBase = 100;

    MixerDeskComponent();
    ~MixerDeskComponent() override;

    // Takes the services over (none gives a desk that offers nothing), installs the header's
    // theme switch when the theme can be stored, applies the stored theme and refreshes the strips.
    void setServices(std::unique_ptr<MixerDeskServices> services);
    MixerDeskServices& services() const noexcept { return *mServices; }
    // Follows the model (once, right after setServices) and refreshes.
    void setModel(MixerViewModel* model);
    MixerViewModel* model() const noexcept { return mModel; }
    void setMidiAssignController(MidiAssignController* controller);
    // Follows this wake (null: none): each raise brings the full rate back at once.
    void setActivityWake(ActivityWake* wake);
    MidiAssignController* midiAssignController() const noexcept { return mAssignController; }

    // Rebuilds the strip list and the whole layout.
    void refreshStrips();
    // Refreshes when the model changed while the desk was hidden.
    void refreshIfStale()
    {
        if (mStale)
            refreshStrips();
    }
    // Refreshes, shows the desk in front and gives it the keyboard focus.
    void showDesk();
    // The desk's close: pop-up menus dismissed, open gestures finished, presses dropped, hidden.
    void closeDesk();

    // Points a strip at a channel and fills it.
    void pointStrip(MixerStripComponent& strip, const MixerStripRef& ref);
    // Fills a strip from the model.
    void updateStripFromModel(MixerStripComponent& strip);
    // Refreshes only what a strip shows that changes without the model telling: its values
    // and the run lamp (what a tick does for the master).
    void refreshLiveValues(MixerStripComponent& strip);
    // Connects a strip's callbacks to the desk.
    void wireStrip(MixerStripComponent& strip);
    // Where a strip's meter listens: before (true) or after its fader.
    void setMeterPreFader(const MixerStripRef& ref, bool preFader);
    bool isMeterPreFader(const MixerStripRef& ref) const;
    int meterChannel(const MixerStripRef& ref) const;

    void setDarkMode(bool dark);
    bool isDarkMode() const noexcept { return mDarkMode; }
    MixerHeaderComponent& header() noexcept { return mHeader; }

    void openBankMenu();
    void openExportMenu();

    // The strips listed (the master first), the layout, the index among the channel strips of
    // the first one shown.
    const std::vector<MixerStripRef>& strips() const noexcept { return mStripList.strips; }
    const MixerViewModel::StripList& stripList() const noexcept { return mStripList; }
    const MixerDeskLayout& layout() const noexcept { return mLayout; }
    int slotCount() const noexcept { return mLayout.slotCount; }
    int shownCount() const noexcept { return mLayout.shownCount; }
    int scrollIndex() const noexcept { return mScrollIndex; }
    // Scrolls the run within its limits and refreshes when it moved.
    void setScrollIndex(int index);
    MixerDeskLayout::ScrollBar scrollBar() const;

    MixerStripComponent& masterStrip() noexcept { return *mMasterStrip; }
    size_t poolSize() const noexcept { return mStripPool.size(); }
    MixerStripComponent& poolStrip(size_t k) noexcept { return *mStripPool[k]; }
    // The strip that shows the reference: the master strip, or a visible pool strip; null when
    // none does.
    MixerStripComponent* stripShowing(const MixerStripRef& ref) const;
    // What the strip that shows the reference shows; a default record when none does.
    MixerStripComponent::DisplayState stripDisplay(const MixerStripRef& ref) const;
    juce::Component& stripArea() noexcept { return mStripArea; }
    const KeyFocus& keyFocus() const noexcept { return mKeyFocus; }
    size_t pressCount() const noexcept { return mDragStates.size(); }
    const std::map<int, EffectMenuEntry>& effectMenuEntries() const noexcept { return mEffectMenuEntries; }
    // The rescaled artwork of a kind (for the strips) and the pixel scale it was made for.
    const juce::Image& padBackground() const noexcept { return mPadBackground; }
    const juce::Image& groupBackground() const noexcept { return mGroupBackground; }
    const juce::Image& masterBackground() const noexcept { return mMasterBackground; }
    float artworkPixelScale() const noexcept { return mPixelScale; }
    // What the console says while it lists no channel strip; empty while it lists some.
    juce::String emptyMessage() const;
    // How often the desk painted itself (not its children), for the repaint checks.
    int paintCount() const noexcept { return mPaintCount; }
    // Whether the desk and all its parents are visible on a window that was not minimised when
    // last asked: what isShowing says, without a round trip to the window system.
    bool showsOnScreen() const;
    // The window's minimised state as last asked.
    bool isWindowMinimised() const noexcept { return mWindowMinimised; }
    // Asks the window system now whether the window is minimised and follows the answer.
    void checkWindowMinimised();
    // The desk timer's period now (0 while it is stopped).
    int timerInterval() const noexcept { return getTimerInterval(); }
    // How many ticks polled the meters and read the master's values, for the rest checks.
    int pollingTickCount() const noexcept { return mPollingTicks; }
    // One tick of the desk's timer, as the timer makes it (for tests that count ticks).
    void tickNow() { timerCallback(); }
    // Back to the full rate at once, for what the desk is about to show.
    void wakeTimer();
    // The period of a tick at rest: longer while a wake that sleeps tells of activity.
    int restInterval() const noexcept;

    HelpTarget helpTargetAt(juce::Point<int> point) const override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void mixerChanged() override;
    void assignStateChanged() override;
    void mixerReset() override;
    void timerCallback() override;
    void padBankSelected(int bank) override;

    class RestWake final : public ActivityWake::Watcher
    {
    public:
        explicit RestWake(MixerDeskComponent& desk)
            : mDesk(desk)
        {
        }
        void activityRaised() override { mDesk.wakeTimer(); }

    private:
        MixerDeskComponent& mDesk;
    };

    void toggleTheme();
    void refreshHeaderState();
    void rebuildBackgroundImages(float pixelScale);
    float currentPixelScale() const;
    void resizePool(size_t size);
    void dropPresses();
    void followShowing();
    bool scrollBy(int strips);
    int channelCount() const noexcept;
    int channelIndexOf(const MixerStripRef& ref) const;
    bool isListed(const MixerStripRef& ref) const;
    bool isControlHeld() const;
    MixerStripComponent* stripFor(const juce::Component* component) const;
    juce::uint32 groupColourOf(int group) const;
    juce::String effectsSummary(const MixerStripRef& ref) const;
    void withAnchor(const MixerStripRef& ref, const std::function<void()>& change);
    void openGroupMenu(const MixerStripRef& ref, juce::Rectangle<int> screenArea);
    void openEffectsMenu(const MixerStripRef& ref, juce::Rectangle<int> screenArea);
    void openMeterMenu(const MixerStripRef& ref, juce::Rectangle<int> screenArea);
    void installMeterSource(MixerStripComponent& strip, const MixerStripRef& ref, bool preFader);
    static int stripKey(const MixerStripRef& ref);
    static EffectChainTarget chainTargetOf(const MixerStripRef& ref, int& index);

    std::unique_ptr<MixerDeskServices> mServices = std::make_unique<MixerDeskServices::Unattached>();
    MidiAssignController* mAssignController = nullptr;
    MixerViewModel* mModel = nullptr;
    MixerDeskLayout mLayout;
    MixerViewModel::StripList mStripList;
    std::unique_ptr<PadMenuLookAndFeel> mMenuLook;
    MixerHeaderComponent mHeader;
    std::unique_ptr<MixerStripComponent> mMasterStrip;
    std::vector<std::unique_ptr<MixerStripComponent>> mStripPool;
    KeyFocus mKeyFocus;
    juce::Image mPadBackground;
    juce::Image mGroupBackground;
    juce::Image mMasterBackground;
    juce::Image mLeftPanel;
    juce::Image mRightPanel;
    float mPixelScale = 1.0f;
    bool mDarkMode = false;
    int mScrollIndex = 0;
    float mWheelRemainder = 0.0f;
    int mLastBankFilter = MixerViewModel::allPads;
    std::map<int, DragState> mDragStates;
    StripAnchor mPendingAnchor;
    juce::Component mStripArea;
    std::map<int, int> mMeterChannels;
    std::map<int, bool> mMeterPreFader;
    std::map<int, EffectMenuEntry> mEffectMenuEntries;
    bool mStale = false;
    int mPaintCount = 0;
    bool mWindowMinimised = false;
    int mTicksToWindowCheck = 0;
    int mQuietTicks = 0;
    int mPollingTicks = 0;
    // Set while a tick, which found the desk on screen, polls the meters.
    bool mShownThisTick = false;
    ActivityWake* mActivityWake = nullptr;
    RestWake mRestWake{*this};
};
} // namespace ovra::ui
