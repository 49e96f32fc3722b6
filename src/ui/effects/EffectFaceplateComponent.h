#pragma once

#include "controls/assign/MidiAssignController.h"
#include "ui/effects/EffectFaceplateOwner.h"
#include "ui/effects/FaceplateSpec.h"
#include "ui/kit/FaceLabel.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ovra::ui
{
// The drawn front plate of one chain slot that holds a built-in effect: its picture, its
// knobs and faders, a bypass switch and, where the effect has them, mode buttons, a VU needle,
// a sidechain display and a choice display. Nothing is coded per effect: the owner hands it a
// FaceplateSpec and the plate builds its knobs and hit areas from it, every position a
// fraction of the plate's size.
//
// The plate owns no effect state. What it shows beyond its knobs is pulled from its owner, and
// every gesture goes back out to it; the owner performs the edits through the effects controller. A knob gesture is one start, any number of value changes and
// one end, or a cancel when the description changes under a held knob. Message thread only.
class EffectFaceplateComponent : public juce::Component,
                                 public HelpTargetProvider,
                                 public juce::Timer,
                                 public MidiAssignController::Listener,
                                 public ui::FaceLabelSource
{
public:
    class FaceplateKnob;
    class FaderLookAndFeel;

    static constexpr int meterTimerMs = 33;
    static constexpr float meterStepDb = 0.05f;

    EffectFaceplateComponent();
    ~EffectFaceplateComponent() override;

    // The slot that shows the plate (null: nothing shown beyond the knobs, gestures go nowhere).
    // It outlives the plate or is set back to null first.
    void setOwner(EffectFaceplateOwner* owner) noexcept { mOwner = owner; }
    EffectFaceplateOwner* getOwner() const noexcept { return mOwner; }

    // Builds the plate for a description (null: an empty plate). The pointer already set does
    // nothing; another one replaces every knob, so the owner sets ranges and values again.
    void setSpec(const FaceplateSpec* spec);
    const FaceplateSpec* getSpec() const noexcept { return mSpec; }
    // The knob's range and the value a double-click restores; a logarithmic knob with a
    // positive minimum below its maximum and interval 0 maps its travel logarithmically.
    void setKnobRange(int index, double minimum, double maximum, double defaultValue, double interval);
    int getNumKnobs() const noexcept { return static_cast<int>(mKnobs.size()); }
    FaceplateKnob* getKnob(int index) const noexcept;
    // Shows the knobs of the current mode (a knob under a held button keeps its state).
    void updateKnobVisibility();
    // The knobs' assign addresses ("fx." and the instance id, the parameter key), badge texts
    // and highlight states.
    void refreshAssignTargets();
    void setMidiAssignController(MidiAssignController* controller);
    void setEffectTypeId(const juce::String& id) { mEffectTypeId = id; }
    // The name in the plate's title band (the name the picker lists), the legend under knob i
    // with how its value reads (the unit after the number, or one text per step), and the
    // names of the mode buttons. A knob without a legend is named after its parameter key.
    void setTitle(const juce::String& title);
    const juce::String& getTitle() const noexcept { return mTitle; }
    void setKnobLegend(int index, const juce::String& legend, const juce::String& unit,
                       const juce::StringArray& steps = {});
    void setModeLabels(const juce::StringArray& labels);
    juce::String knobLegend(int index) const;
    // What knob i's value reads as ("-12.0 dB", "Tape", "75 %").
    juce::String knobValueText(int index) const;
    // Where knob i's legend (or, while the knob is hovered or held, its value) is drawn.
    juce::Rectangle<float> legendArea(int index) const;
    // The title band, drawn over the picture's own.
    juce::Rectangle<float> titleBandArea() const noexcept;
    // Every text the plate draws, where and in which font (title, legends or values, modes).
    std::vector<ui::FaceLabel> faceLabels() const override;
    const juce::String& getEffectTypeId() const noexcept { return mEffectTypeId; }
    // While a stored mix is shown: clicks are ignored, knobs cannot move, the displays shaded.
    // Read-only (a playing mix's slot): no knob acts, and each is drawn at this alpha.
    static constexpr float readOnlyAlpha = 0.4f;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const noexcept { return mReadOnly; }
    float getShownMeterDb() const noexcept { return mMeterDb; }
    int getMeterRepaintCount() const noexcept { return mMeterRepaints; }
    // How often the plate's still art (all but the needle and the displays) was drawn anew.
    int artRenderCount() const noexcept { return mArtLayer.renderCount(); }

    // The areas of the description on the plate as it is now (rounded to whole pixels where a
    // caller needs them).
    juce::Rectangle<float> scaledArea(juce::Rectangle<float> fraction) const noexcept;
    juce::Rectangle<int> needleRepaintArea() const;

    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    HelpTarget helpTargetAt(juce::Point<int> point) const override;
    void assignStateChanged() override;
    void assignStatus(const juce::String& text, bool ok) override;

    // The help id of knob i (public for tests).
    juce::String knobHelpId(int index) const;

    void timerCallback() override;

private:
    int currentMode() const;
    bool anyKnobHeld() const;
    static bool isHeld(const juce::Component& knob);
    void refreshAssignLabels();
    void repaintLegend(int index);
    // The VU meter's dial behind its needle.
    juce::Rectangle<float> meterFaceArea() const;
    void paintMeterFace(juce::Graphics& g, const FaceplateVuSpec& vu) const;
    // The picture shown for the bypass state and mode (null: none).
    const juce::Image* shownPicture(bool bypassed, int mode) const;
    // Whether every picture the description shows is opaque.
    bool coversItsBounds() const;
    // What paint draws before the needle: the picture, the title band, the buttons, the bypass
    // switch, the legends (or values) and the meter's dial; and a key of what it shows.
    void paintPlateArt(juce::Graphics& g, const juce::Image* picture, bool bypassed, int mode) const;
    std::uint64_t plateArtKey(const juce::Image* picture, bool bypassed, int mode) const;

    struct KnobText
    {
        juce::String legend;
        juce::String unit;
        juce::StringArray steps;
    };

    EffectFaceplateOwner* mOwner = nullptr;
    const FaceplateSpec* mSpec = nullptr;
    juce::String mEffectTypeId;
    bool mReadOnly = false;
    MidiAssignController* mAssignController = nullptr;
    // Before the knobs: they use it until they go.
    std::unique_ptr<FaderLookAndFeel> mFaderLook;
    std::vector<std::unique_ptr<FaceplateKnob>> mKnobs;
    float mMeterDb = -120.0f;
    int mMeterRepaints = 0;
    juce::String mTitle;
    std::vector<KnobText> mKnobTexts;
    juce::StringArray mModeLabels;
    ui::StaticLayer mArtLayer;
};
} // namespace ovra::ui
