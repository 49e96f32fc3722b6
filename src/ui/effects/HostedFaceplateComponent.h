#pragma once

#include "controls/assign/MidiAssignController.h"
#include "ui/effects/HostedFaceplateModel.h"
#include "ui/effects/HostedFaceplateOwner.h"
#include "ui/kit/FaceLabel.h"
#include "ui/kit/HelpTargetProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ovra
{
class Effect;
} // namespace ovra

namespace ovra::ui
{
// The drawn front plate of one chain slot holding a hosted VST3 or Audio Unit effect: the
// plug-in's name in the title band and its maker under it, six knobs with a small display above
// each naming the parameter it drives (its value while the knob is hovered or dragged), a wet/dry
// knob, a VU needle, the latency the plug-in reports, an open-editor button
// and a bypass button, over a generic faceplate picture; while the plug-in loads, has failed or
// has no usable audio output, a status overlay says so. Every region is a fixed fraction of the
// plate's size.
//
// The plate owns no effect state: it pulls what it shows from its owner into a
// HostedFaceplateModel at each refresh (the owner's rebuilds, and a 66 ms timer while visible)
// and reports every gesture back. A knob gesture is one start, any number of changes, then one
// end, or one cancel when the plate becomes read-only under a drag. Message thread only.
class HostedFaceplateComponent : public juce::Component,
                                 public HelpTargetProvider,
                                 public juce::Timer,
                                 public MidiAssignController::Listener,
                                 public juce::TooltipClient,
                                 public ui::FaceLabelSource
{
public:
    using LatencyReading = HostedLatencyReading;

    static constexpr int timerMs = 66;
    static constexpr int wetDryKnob = 6;
    static constexpr float dragPixels = 150.0f;

    HostedFaceplateComponent();
    ~HostedFaceplateComponent() override;

    // The slot that shows the plate (null: an empty plate whose gestures go nowhere). It outlives
    // the plate or is set back to null first.
    void setOwner(HostedFaceplateOwner* owner) noexcept { mOwner = owner; }
    HostedFaceplateOwner* getOwner() const noexcept { return mOwner; }

    // Pulls the effect, slot, instance id and latency, rebuilds the model and repaints what changed.
    void refresh();
    void setMidiAssignController(MidiAssignController* controller);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const noexcept { return mReadOnly; }

    const HostedFaceplateModel& getModel() const noexcept { return mModel; }
    int getRepaintCount() const noexcept { return mRepaints; }
    float getSpinnerAngle() const noexcept { return mSpinnerAngle; }
    float getShownMeterDb() const noexcept { return mMeterDb; }
    // The assign record of knob 0..5 or the wet/dry knob (6).
    const ControlAddress& assignAddress(int record) const;
    const juce::String& assignLabel(int record) const;

    // The regions, in the plate's coordinates.
    juce::Rectangle<float> openEditorArea() const;
    juce::Rectangle<float> bypassArea() const;
    juce::Rectangle<float> titleBandArea() const;
    juce::Rectangle<float> nameArea() const;
    juce::Rectangle<float> vendorArea() const;
    juce::Rectangle<float> latencyArea() const;
    juce::Rectangle<float> statusArea() const;
    juce::Rectangle<float> knobLcdArea(int knob) const;
    juce::Rectangle<float> knobSquare(int knob) const;
    juce::Point<float> knobCentre(int knob) const;
    juce::Point<float> needlePivot() const;
    // What knob 0..5's display says: the parameter's name, or its value (the plug-in's own text
    // for it) while the knob is hovered or dragged; shortened in the middle where the whole does
    // not fit (the tooltip gives the whole name).
    juce::String knobCaption(int knob) const;
    // The parameter's text for knob 0..5 at the value its pointer shows; empty without a plug-in.
    juce::String knobValueText(int knob) const;
    // What the wet/dry knob's caption says: WET/DRY, or the share of the effect in percent
    // while the knob is hovered or dragged.
    juce::String wetDryCaption() const;
    juce::Rectangle<float> wetDryCaptionArea() const;
    // The knob under the pointer (wet/dry included), -1 when none.
    int hoveredKnob() const noexcept { return mHoverKnob; }
    // The latency readout's text, empty when none is shown.
    juce::String latencyText() const;
    bool latencyIsHigh() const;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    // The texts drawn on the plate's buttons and captions, where and in which font.
    std::vector<ui::FaceLabel> faceLabels() const override;
    HelpTarget helpTargetAt(juce::Point<int> point) const override;
    // Over a knob or its display: the parameter's whole name; over the title: the plug-in's
    // name and maker.
    juce::String getTooltip() override;
    juce::String tooltipAt(juce::Point<float> point) const;
    void timerCallback() override;
    void assignStateChanged() override;
    void assignStatus(const juce::String& text, bool ok) override;

private:
    struct Tracking
    {
        bool seen = false;
        float stored = 0.0f;
        float live = 0.0f;
        float shown = 0.0f;
    };
    struct AssignRecord
    {
        ControlAddress address;
        juce::String label;
        int state = 0;
    };

    void requestRepaint();
    void rebuildAssignRecords();
    void refreshAssignLabels();
    float wetDryValue() const;
    bool latencyShown() const;
    int hitKnob(juce::Point<float> point) const;
    int knobUnder(juce::Point<float> point) const;
    juce::Rectangle<int> captionRepaintArea(int knob) const;
    void setHoveredKnob(int knob);
    // The caption's text and font for knob 0..5 in its display's text area.
    ui::FaceLabel knobCaptionLabel(int knob) const;
    void paintKnobPointer(juce::Graphics& g, int knob, float proportion) const;
    void paintKnobLcd(juce::Graphics& g, int knob) const;
    void paintStatus(juce::Graphics& g) const;

    HostedFaceplateOwner* mOwner = nullptr;
    HostedFaceplateModel mModel;
    std::array<Tracking, 16> mTracking{};
    int64_t mTrackingId = -1;
    float mMeterDb = -120.0f;
    bool mReadOnly = false;
    float mSpinnerAngle = 0.0f;
    LatencyReading mLatency;
    int mDragKnob = -1;
    int mHoverKnob = -1;
    float mDragStartY = 0.0f;
    float mDragStartValue = 0.0f;
    float mDragValue = 0.0f;
    juce::String mDragKey;
    float mDragMin = 0.0f;
    float mDragMax = 1.0f;
    MidiAssignController* mAssignController = nullptr;
    std::array<AssignRecord, 7> mAssign;
    int64_t mAssignId = -1;
    int mRepaints = 0;
    bool mEditorShownOpen = false;
};
} // namespace ovra::ui
