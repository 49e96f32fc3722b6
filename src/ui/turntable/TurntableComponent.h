#pragma once

#include "controls/AssignTargetsRegistration.h"
#include "ui/assign/AssignableHotspots.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/kit/CloseAffordanceComponent.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/PadMenuLookAndFeel.h"
#include "ui/turntable/CueStripComponent.h"
#include "ui/turntable/MixerComponent.h"
#include "ui/turntable/TurntableActions.h"
#include "ui/turntable/TurntableDeckLayout.h"
#include "ui/turntable/TurntableViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace ovra
{
class ControlRegistry;
class MidiAssignController;
} // namespace ovra

namespace ovra::ui::turntable
{
// The full-screen turntable: a drawn record player (platter with the record and its label,
// tonearm, start/stop, 33/45/78, quartz reset, the x2 pitch range and the pitch fader) between
// the cue strip and the two-channel mixer side, which it owns; a pair of arrows moves the mixer
// side to the other side of the deck, and a round close button and the help button sit in the
// corners. The deck changes no state itself: every control calls the turntable's model. It also
// offers every turntable control as an assignable target while it is open, names help targets,
// takes dropped audio files onto an empty deck pad and plays the hot cues from the number keys
// 1 to 8 (several held at once).
//
// Painting and its image caches: TurntableDeckPaint.cpp; gestures, keys and drops:
// TurntableDeckInput.cpp; the timer: TurntableDeckTimer.cpp; the assignable targets:
// TurntableAssignTargets.cpp. Message thread only.
class TurntableComponent : public juce::Component,
                           private juce::Timer,
                           public juce::FileDragAndDropTarget,
                           public HelpTargetProvider,
                           public TurntableViewModel::Listener
{
public:
    static constexpr int timerMs = 16;
    static constexpr int cueHoldMs = 500;
    static constexpr int jogReleaseMs = 81;
    // Turns a second of the record at 33 1/3 rpm.
    static constexpr double nominalTurnsPerSecond = 0.5555556;
    // The span between two ticks the hand's speed is measured over, in milliseconds.
    static constexpr double minTickMs = 4.0;
    static constexpr double maxTickMs = 100.0;
    // Idle ticks in a row after which a deck at rest stops its timer.
    static constexpr int restAfterIdleTicks = 31;

    // The arrow that moves the mixer side; the right one is the left picture turned round.
    class MixerSideArrow : public juce::Component
    {
    public:
        juce::Image image;
        bool flipped = false;
        std::function<void()> onClick;

        bool isHovered() const noexcept { return mHovered; }
        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void enablementChanged() override;
        void paint(juce::Graphics& g) override;

    private:
        bool mHovered = false;
    };

    TurntableComponent();
    ~TurntableComponent() override;

    void setViewModel(TurntableViewModel* model);
    TurntableViewModel* viewModel() const noexcept { return mViewModel; }
    void setMidiAssignController(MidiAssignController* controller);
    void setControlRegistry(ControlRegistry* registry) { mRegistry = registry; }
    // Registers the turntable's 27 control targets (while the view is open).
    void refreshAssignHotspots();
    std::vector<ControlDescriptor> buildAssignDescriptors();

    void showView();
    void close();
    void toggleStartStop();
    void setRotated(bool rotated);
    bool isRotated() const noexcept { return mRotated; }
    bool isMixerOnLeft() const noexcept { return mMixerOnLeft; }
    void showLoadMenu();

    // Set by the owner; an empty one is skipped (the provider then counts as false).
    std::function<void()> onLoadSoundRequested;
    std::function<void()> onClosed;
    std::function<void(const juce::StringArray& paths)> onFilesDropped;
    std::function<bool()> reverseCrossfaderProvider;

    // The clock of the timer, the hot cues and the hand, in milliseconds (the framework's
    // high-resolution counter unless a test sets another).
    std::function<double()> clock;

    // One tick of the 16 ms timer.
    void tick();
    // What the timer does at each of its callbacks: keeps its period at 16 ms of the clock against
    // the message loop's delay, then tick(). The framework's timer calls it; a test may call it
    // itself to drive the deck on its own clock.
    void onTimer();
    // The period the timer asks for now, in milliseconds (0 while it rests).
    int timerPeriodMs() const noexcept { return getTimerInterval(); }

    CueStripComponent& cueStrip() noexcept { return mCueStrip; }
    MixerComponent& mixer() noexcept { return mMixer; }
    CloseAffordanceComponent& closeButton() noexcept { return mCloseAffordance; }
    help::HelpToggleButton& helpButton() noexcept { return mHelpButton; }
    MixerSideArrow& leftArrow() noexcept { return mLeftArrow; }
    MixerSideArrow& rightArrow() noexcept { return mRightArrow; }
    const AssignableHotspots& hotspots() const noexcept { return mHotspots; }
    const assignTargets::Registration& registration() const noexcept { return mAssignRegistration; }

    // Layout and deck space.
    const turntable::DeckLayout& layout() const noexcept { return mLayout; }
    float layoutScale() const noexcept { return mLayout.scale; }
    juce::Point<int> toDeckPoint(juce::Point<int> componentPoint) const;
    juce::Point<float> toDeckSpace(juce::Point<float> componentPoint) const;
    // A deck-space rectangle through deckTransform (its bounding box), in component pixels.
    juce::Rectangle<int> deckToComponent(juce::Rectangle<int> deckSpace) const;
    juce::Rectangle<int> startStopArea() const noexcept { return mStartStopArea; }
    juce::Rectangle<int> speedArea(int rpm) const noexcept;
    juce::Rectangle<int> pitchRangeArea() const noexcept { return mPitchRangeArea; }
    juce::Rectangle<int> pitchFaderArea() const noexcept { return mPitchFaderArea; }
    juce::Point<int> quartzCentre() const noexcept { return mQuartzCentre; }
    int quartzRadius() const noexcept { return mQuartzRadius; }
    juce::Rectangle<int> platterArea() const noexcept { return mPlatterArea; }
    // The platter's area in component pixels, limited to the component.
    juce::Rectangle<int> platterRepaintArea() const;

    // Animation and gesture state.
    float platterAngle() const noexcept { return mPlatterAngle; }
    float tonearmAngle() const noexcept { return mTonearmAngle; }
    float tonearmScale() const noexcept { return mTonearmScale; }
    int platterSource() const noexcept { return mPlatterSource; }
    bool isJogActive() const noexcept { return mJogActive; }
    bool isTouchHeld() const noexcept { return mTouchHeld; }
    int cuePressCount() const noexcept { return static_cast<int>(mCuePresses.size()); }
    bool isCueKeyDown(int cue) const noexcept { return mCueKeyDown[static_cast<size_t>(cue & 7)]; }
    bool isTicking() const noexcept { return isTimerRunning(); }
    int tickCount() const noexcept { return mTickCount; }
    const juce::String& shownBpm() const noexcept { return mShownBpm; }
    const juce::String& shownKey() const noexcept { return mShownKey; }

    // The deck pad holds a sample (and the model has its pad manager).
    bool boundPadHoldsSample() const;

    // Image caches (TurntableDeckPaint.cpp).
    void rebuildScaledImages();
    juce::Image rotatedForDeck(const juce::Image& image) const;
    float pixelScale() const noexcept { return mPixelScale; }
    const juce::Image& baseCache() const noexcept { return mBaseCache; }
    const juce::Image& recordCache() const noexcept { return mRecordCache; }
    int cacheRebuilds() const noexcept { return mCacheRebuilds; }
    // Stores the display's pixel scale and rebuilds the caches when it moved by more than 0.01
    // (decoding the pictures first if the deck was never shown).
    void followPixelScale(float scale);
    // Decodes the deck's pictures (its own, the mixer's and the cue strip's) and makes their
    // caches, once: when the deck is first shown or drawn, not when it is built, since the main
    // view builds a deck that may never open.
    void loadArt();
    bool isArtLoaded() const noexcept { return mArtLoaded; }
    // The tonearm's box at rest, in deck space.
    juce::Rectangle<int> tonearmRestBox() const;
    // What the record and the arm can cover, in component pixels: the timer repaints only this.
    juce::Rectangle<int> motionArea() const noexcept { return mMotionArea; }

    // juce::Component
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void resized() override;
    void visibilityChanged() override;

    HelpTarget helpTargetAt(juce::Point<int> point) const override;
    void stateChanged() override;
    bool isInterestedInFileDrag(const juce::StringArray& paths) override;
    void filesDropped(const juce::StringArray& paths, int x, int y) override;

private:
    enum Grab : int
    {
        grabPlatter = 1,
        grabFader = 2,
    };

    struct CueKeyPress
    {
        double time = 0.0;
        bool fired = false;
    };

    void timerCallback() override;
    // Starts the timer when it rests (something may move).
    void wake();
    bool hasMotion() const;
    double now() const;

    // Input (TurntableDeckInput.cpp).
    void grab(int source, int kind, juce::Point<int> q, juce::Point<float> exact);
    // Ends that pointer's grab (a fader grab ends its pitch gesture); true when it held the platter.
    bool dropGrab(int source);
    void releaseGrab(int source);
    void followFader(juce::Point<int> q);
    double platterAngleAt(juce::Point<float> deckPoint) const;
    bool inPlatter(juce::Point<int> q) const;
    bool inQuartz(juce::Point<int> q) const;
    void applyMixerSide(bool onLeft);
    void cueKeyReleasedChecks();

    // Painting (TurntableDeckPaint.cpp).
    void paintRecord(juce::Graphics& g, juce::Point<float> c, float r) const;
    void drawReadout(juce::Graphics& g, const juce::String& caption, const juce::String& text, float dx,
                     juce::Point<float> c, float k) const;
    void paintTonearm(juce::Graphics& g) const;
    void paintFaderCapAndLamps(juce::Graphics& g) const;

    // Assign targets (TurntableAssignTargets.cpp).
    void buildAssignHotspots();
    void addHotspot(editorActionKey::Turntable key, std::function<juce::Rectangle<int>()> bounds);
    ControlDescriptor makeDescriptor(editorActionKey::Turntable key, std::function<void()> action);
    ControlDescriptor makeContinuousDescriptor(editorActionKey::Turntable key, const juce::String& unit,
                                               std::function<float()> getter,
                                               std::function<void(float)> setter, float minimum,
                                               float maximum, float defaultValue);
    void jog(float value);
    void touch(float value);

    CueStripComponent mCueStrip;
    MixerComponent mMixer;
    help::HelpToggleButton mHelpButton;
    CloseAffordanceComponent mCloseAffordance;
    MixerSideArrow mLeftArrow;
    MixerSideArrow mRightArrow;

    TurntableViewModel* mViewModel = nullptr;
    ControlRegistry* mRegistry = nullptr;

    bool mRotated = false;
    bool mMixerOnLeft = false;
    turntable::DeckLayout mLayout;
    juce::Rectangle<int> mStartStopArea;
    juce::Rectangle<int> mSpeed33Area;
    juce::Rectangle<int> mSpeed45Area;
    juce::Rectangle<int> mSpeed78Area;
    juce::Rectangle<int> mPitchRangeArea;
    juce::Rectangle<int> mPitchFaderArea;
    juce::Point<int> mQuartzCentre;
    int mQuartzRadius = 0;
    juce::Rectangle<int> mPlatterArea;
    juce::Point<int> mDeckAreaSize;
    juce::Rectangle<int> mMotionArea;

    std::map<int, int> mGrabs;
    int mPlatterSource = -1;
    double mGrabAngle = 0.0;
    double mScratchTurns = 0.0;
    double mLastScratchTurns = 0.0;
    double mLastHandTick = 0.0;
    bool mJogActive = false;
    bool mTouchHeld = false;
    double mLastJogTime = 0.0;
    std::map<int, CueKeyPress> mCuePresses;
    std::array<bool, 8> mCueKeyDown{};

    float mPlatterAngle = 0.0f;
    float mTonearmAngle = 0.0f;
    float mTonearmScale = 1.0f;
    int mTickCount = 0;
    int mIdleTicks = 0;
    // The framework's timer counts each period from the tick it ran in, so its ticks come late
    // by the message loop's delay: the period is shortened by the delay seen, to keep 16 ms.
    double mLastTickTime = 0.0;
    double mTickDelay = 0.0;
    juce::String mShownBpm;
    juce::String mShownKey;

    AssignableHotspots mHotspots;
    assignTargets::Registration mAssignRegistration;
    // While the deck shows, the keyboard that comes back to a component it covers (the window
    // regaining the focus after a menu, which hands it to where it was before) goes on to the deck.
    struct KeyboardKeeper : juce::FocusChangeListener
    {
        explicit KeyboardKeeper(TurntableComponent& owner)
            : deck(owner)
        {
        }
        void globalFocusChanged(juce::Component* focused) override;
        TurntableComponent& deck;
    };
    KeyboardKeeper mKeyboardKeeper{*this};
    bool mHotspotsBuilt = false;
    PadMenuLookAndFeel mPadMenuLook{false};

    // Source pictures (decoded by loadArt) and the caches painting draws from.
    bool mArtLoaded = false;
    juce::Image mBase;
    juce::Image mRecord;
    juce::Image mTonearm;
    juce::Image mOverlay;
    juce::Image mFaderCap;
    juce::Image mBaseCache;
    juce::Image mRecordCache;
    // The record's label alone (a circle, transparent around it): the grooves are drawn still,
    // as a spinning record shows them, and only the label turns.
    juce::Image mLabelCache;
    // The overlay's drawn part and where it lies in deck space.
    juce::Image mOverlayCache;
    juce::Rectangle<float> mOverlayArea;
    juce::Rectangle<int> mOverlayBox; // in the overlay picture's pixels
    juce::Image mCapCache;
    float mPixelScale = 0.0f;
    juce::Point<float> mCapSize;
    int mCacheRebuilds = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(TurntableComponent)
};
} // namespace ovra::ui::turntable
