#pragma once

#include "controls/AssignAddresses.h"
#include "controls/ControlAddress.h"
#include "controls/assign/MidiAssignController.h"
#include "model/StripField.h"
#include "model/StripValues.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/StaticLayer.h"
#include "ui/mixer/MixerFaderScale.h"
#include "ui/mixer/MixerMeterComponent.h"
#include "ui/mixer/MixerStripLayout.h"
#include "ui/mixer/MixerStripRef.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
// One channel strip of the mixer desk: a pad, a group or the master, drawn from its artwork with
// live knobs (gain or trim, comp and, on pads and groups, four EQ bands), a fader, an LED meter,
// its number and name, a group display with step buttons (pads), mute and solo with their LEDs
// (pads and groups), and on the master the effects summary and the run/stop button. It holds no
// mixer data: the desk points it at a strip, hands it what to show and hears every gesture
// through its callbacks; a knob or fader drag is reported as start, values and end, so that the
// desk makes one undo step of it. Each control is a MIDI assign target and names its help.
// Message thread only.
class MixerStripComponent : public juce::Component,
                            public juce::TooltipClient,
                            public HelpTargetProvider,
                            private MidiAssignController::Listener
{
public:
    using DeskTier = assignTargets::DeskTier;
    using Zone = mixerstrip::Zone;

    // What the strip shows, built fresh by the desk at every refresh.
    struct DisplayState
    {
        StripValues values;
        float padVolume = 1.0f;
        float faderGain = 1.0f;
        bool silenced = false;
        bool muted = false;
        bool soloed = false;
        juce::uint32 groupColour = 0;
        bool running = false;
        juce::String shortLabel;
        juce::String displayName;
        juce::String fxSummary;
        juce::String groupLabel;

        bool operator==(const DisplayState&) const = default;
    };

    // A control as assign mode sees it.
    struct AssignTarget
    {
        MidiAssignController* controller = nullptr;
        ControlAddress address;
        juce::String summary;
        int state = 0;
    };

    struct AssignHotspot
    {
        Zone zone = Zone::None;
        AssignTarget target;
    };

    class AssignableSlider;
    class StripKnob;
    class StripFader;
    class StripFaderLookAndFeel;

    MixerStripComponent();
    ~MixerStripComponent() override;

    std::function<void(StripField field, float value)> onKnobDragStart;
    std::function<void(StripField field, float value)> onKnobValueChange;
    std::function<void(StripField field, float value)> onKnobDragEnd;
    std::function<void(float gain)> onFaderDragStart;
    std::function<void(float gain)> onFaderValueChange;
    std::function<void(float gain)> onFaderDragEnd;
    std::function<void()> onGestureCancelled;
    std::function<void(juce::Rectangle<int> screenArea)> onFxClicked;
    std::function<void(juce::Rectangle<int> screenArea)> onMeterClicked;
    std::function<void()> onRunStopClicked;
    std::function<void(int delta)> onGroupStep;
    std::function<void(juce::Rectangle<int> screenArea)> onGroupClicked;
    std::function<void()> onNameClicked;
    std::function<void()> onMuteClicked;
    std::function<void()> onSoloClicked;

    void setStrip(DeskTier tier, const MixerStripRef& ref);
    DeskTier tier() const noexcept { return mTier; }
    const MixerStripRef& ref() const noexcept { return mRef; }
    void setDisplayState(const DisplayState& state);
    const DisplayState& displayState() const noexcept { return mState; }
    void setDarkMode(bool dark);
    bool isDarkMode() const noexcept { return mDarkMode; }
    // Artwork the desk rescaled for this strip's size (it outlives the strip); null draws the
    // tier's own artwork.
    void setBackgroundImage(const juce::Image* image);
    const juce::Image* backgroundImage() const noexcept { return mBackgroundImage; }
    // The strip's position on the desk (its MIDI-assign slot); -1 for none.
    void setDeskSlot(int slot);
    int deskSlot() const noexcept { return mDeskSlot; }
    void setMidiAssignController(MidiAssignController* controller);

    // Steps a control one hundredth of its range (a thousandth when fine) as one gesture; false
    // when there is no such control or a control is held.
    bool nudgeControl(int field, int direction, bool fine);
    Zone zoneAt(juce::Point<float> p) const;
    juce::Rectangle<float> zoneBounds(Zone zone) const;
    // The name as the strip draws it: whole, or shortened when its box is too narrow.
    juce::String shownName() const;
    // The master's chain as its box shows it: every effect when they fit, else the first and
    // how many follow ("Delay's +2"), else their count ("3 FX"); "ADD FX" for none.
    juce::String shownFxSummary() const;
    // The whole name while the pointer is over a shortened one, the whole chain over a
    // shortened chain.
    juce::String getTooltip() override;
    juce::String tooltipAt(juce::Point<float> p) const;
    void rebuildKnobs();
    void refreshAssignTargets();
    void refreshAssignStates();
    HelpTarget helpTargetAt(juce::Point<int> point) const override;
    juce::String groupHelpId(const juce::String& base) const;

    // A knob or the fader has a mouse button down on it.
    bool isControlHeld() const;
    const MixerFaderScale& faderScale() const;
    float faderPositionToGain(float position) const { return faderScale().positionToGain(position); }
    float gainToFaderPosition(float gain) const { return faderScale().gainToPosition(gain); }

    // While a knob or the fader is dragged its value reads as text over the strip, above the
    // control: dB for the levels and the bands, a percentage for the compressor. Empty text and
    // area while nothing is dragged.
    juce::String readoutText() const;
    juce::Rectangle<float> readoutArea() const;

    const std::vector<std::unique_ptr<StripKnob>>& knobs() const noexcept { return mKnobs; }
    StripKnob* knob(StripField field) const;
    // A legend the strip draws over its artwork's own, which shrinks with the artwork below a
    // readable size: the text laid out in its area at a font height (made smaller, then
    // narrower, where it does not fit), over a patch of the artwork's ground (sampled at a point
    // given as fractions of the artwork) that hides the artwork's legend.
    struct Legend
    {
        juce::String text;
        juce::Rectangle<float> area;
        juce::Rectangle<float> patch;
        juce::Point<float> groundAt;
        juce::Justification justification = juce::Justification::centred;
        float fontHeight = 0.0f;
    };
    // The legends of the strip's tier in a strip w x h: the knobs', EQ, GROUP, RUN / STOP and the
    // fader's numbers.
    std::vector<Legend> legends(float w, float h) const;
    // How much larger than their design size the strip draws its texts: as much as the strip is
    // shown scaled down by a transform of the views around it.
    float textScale() const;
    // Where a knob's legend is drawn, beside the knob, in a strip w x h.
    juce::Rectangle<float> knobLegendArea(StripField field, float w, float h) const;
    // Where the group's legend is drawn, between its minus and plus; empty where there is none.
    juce::Rectangle<float> groupLegendArea(float w, float h) const;
    StripFader& fader() const noexcept { return *mFader; }
    MixerMeterComponent& meter() noexcept { return mMeter; }
    const MixerMeterComponent& meter() const noexcept { return mMeter; }
    const AssignHotspot& hotspot(Zone zone) const;
    // How often the strip painted itself (not its children), for the repaint checks.
    int paintCount() const noexcept { return mPaintCount; }
    // The strip's own picture (artwork, tints, texts, legends, LEDs, run/stop) as last painted,
    // kept at the size and pixel scale it shows at: a paint that changes none of it copies it.
    const ui::StaticLayer& staticLayer() const noexcept { return mStaticLayer; }

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    void assignStateChanged() override;
    void assignStatus(const juce::String& text, bool ok) override;
    // Whether the desk's artwork lands one image pixel on one device pixel at that pixel scale.
    bool copiesBackground(float pixelScale) const;
    void paintArtwork(juce::Graphics& g) const;
    void paintStatic(juce::Graphics& g) const;
    void drawStatic(juce::Graphics& g);
    std::uint64_t staticLayerKey() const;
    void paintTexts(juce::Graphics& g) const;
    void paintLegends(juce::Graphics& g) const;
    void paintLeds(juce::Graphics& g) const;
    void paintRunStop(juce::Graphics& g) const;
    void paintReadout(juce::Graphics& g) const;
    void setReadoutControl(const AssignableSlider* control);
    void readoutValueMoved(const AssignableSlider& control);
    void refreshReadout();
    void refreshTargetState(AssignTarget& target) const;
    bool hotspotPressTaken(const juce::MouseEvent& event, AssignTarget& target) const;
    void updateFaderDefault();
    void updateMeterBackdrop();
    juce::Rectangle<int> screenAreaOf(Zone zone) const;

    DeskTier mTier = DeskTier::pad;
    MixerStripRef mRef;
    DisplayState mState;
    bool mStateShown = false;
    const juce::Image* mBackgroundImage = nullptr;
    bool mDarkMode = false;
    MidiAssignController* mAssignController = nullptr;
    std::array<AssignHotspot, 5> mHotspots;
    bool mAssignPressTaken = false;
    int mDeskSlot = -1;
    std::unique_ptr<StripFaderLookAndFeel> mLookAndFeel;
    std::vector<std::unique_ptr<StripKnob>> mKnobs;
    std::unique_ptr<StripFader> mFader;
    MixerMeterComponent mMeter;
    ui::StaticLayer mStaticLayer;
    int mPaintCount = 0;
    const AssignableSlider* mReadoutControl = nullptr;
    juce::Rectangle<int> mReadoutPainted;
};

// A strip's knob or fader as assign mode sees it: while assign mode is on, a press is first offered to
// the assign controller (arm learn, map a Macro) and the slider sees it only when the controller did
// not take it; a taken double-click resets nothing.
class MixerStripComponent::AssignableSlider : public juce::Slider
{
public:
    explicit AssignableSlider(juce::Slider::SliderStyle style);

    AssignTarget target;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    // A mouse drag of the control shows its value on the strip until it ends.
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

private:
    bool pressTakenByAssignMode() const;
    MixerStripComponent* strip() const;

    bool mPressTaken = false;
};

// A strip's knob: a rotary slider that draws only its pointer over the artwork's knob body.
class MixerStripComponent::StripKnob : public AssignableSlider
{
public:
    explicit StripKnob(StripField field);

    StripField field() const noexcept { return mField; }
    float sizeScale() const noexcept { return mSizeScale; }
    void setSizeScale(float scale) noexcept { mSizeScale = scale; }

    void paint(juce::Graphics& g) override;

private:
    StripField mField;
    float mInnerRadius = 0.2f;
    float mOuterRadius = 0.86f;
    float mSizeScale = 1.0f;
};

// A strip's fader: a vertical slider over the position 0..1 that draws the cap image.
class MixerStripComponent::StripFader : public AssignableSlider
{
public:
    StripFader();

    float capHalfHeight() const noexcept { return mCapHalfHeight; }
    void setCapHalfHeight(float pixels) noexcept { mCapHalfHeight = pixels; }
    // The cap's picture at the size and pixel scale it shows at.
    const ui::StaticLayer& capLayer() const noexcept { return mCapLayer; }

    void paint(juce::Graphics& g) override;

private:
    float mCapHalfHeight = 0.0f;
    ui::StaticLayer mCapLayer;
};

// Keeps the framework's mouse mapping of the fader aligned with its drawn cap.
class MixerStripComponent::StripFaderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    StripFaderLookAndFeel();
    int getSliderThumbRadius(juce::Slider& slider) override;
};
} // namespace ovra::ui
