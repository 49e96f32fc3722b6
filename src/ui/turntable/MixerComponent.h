#pragma once

#include "ui/assign/AssignableHotspots.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/WaveformDisplayComponent.h"
#include "ui/kit/WaveformPadSelectorLookAndFeel.h"
#include "ui/turntable/MixerFold.h"
#include "ui/turntable/TurntableViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace ovra
{
class MidiAssignController;
} // namespace ovra

namespace ovra::ui::turntable
{
// The drawn two-channel mixer beside the deck: channel 0 the deck ("Deck"), channel 1 the rest of
// the machine ("SP"), each with hi, mid and low EQ knobs and an upfader, the crossfader and its
// curve knob, and a small waveform screen of the deck's sample with its cues and the play cursor;
// a click on the screen picks the pad on the deck. It edits nothing itself: every gesture calls
// a setter of the turntable's model, which clamps, stores and tells it to redraw.
//
// One artwork picture scaled to fit (letterboxed), or folded in two side by side for a tall
// window (mixerFold.h); every control is found by geometry in the picture's own pixels. Several
// pointers can drag different controls at once. Message thread.
class MixerComponent : public juce::Component,
                       public HelpTargetProvider,
                       public TurntableViewModel::Listener
{
public:
    static constexpr float designWidth = turntable::mixerFold::designWidth;
    static constexpr float designHeight = turntable::mixerFold::designHeight;

    struct MixerHit
    {
        enum Kind : int
        {
            none = 0,
            upfader = 1,
            crossfader = 2,
            curveKnob = 3,
            eqKnob = 4,
        };
        int kind = none;
        int channel = 0;
        int band = 0;
    };

    // What the waveform screen shows of the deck's sample.
    struct ShownSample
    {
        int64_t length = 0;
        const juce::AudioBuffer<float>* buffer = nullptr;
        juce::String sampleId;
        uint64_t version = 0;
    };

    MixerComponent();
    ~MixerComponent() override;

    void setViewModel(TurntableViewModel* model);
    TurntableViewModel* viewModel() const noexcept { return mViewModel; }
    void setMidiAssignController(MidiAssignController* controller);
    // Reloads the waveform when the deck's sample changed, sets the cue markers and follows the
    // play position.
    void refreshFromModel();
    // The visible window and the play cursor (the deck's timer calls it every tick).
    void followPlayhead();
    void showPadSelector();
    // The pad selector's answer (pad + 1; 0 when dismissed): the machine's selected pad and the
    // deck's pad both become that pad.
    void choosePad(int menuResult);

    MixerHit hitTestControl(juce::Point<int> point) const;
    juce::Rectangle<int> upfaderBounds(int channel) const
    {
        return mUpfaders[static_cast<size_t>(channel & 1)];
    }
    juce::Rectangle<int> crossfaderBounds() const noexcept { return mCrossfader; }
    // Knobs 0..5 the EQ (Deck hi, mid, low, SP hi, mid, low), 6 the curve.
    juce::Point<int> knobCentre(int knob) const { return mKnobs[static_cast<size_t>(knob)]; }
    juce::Rectangle<int> knobHitSquare(int knob) const;
    juce::Rectangle<int> knobHelpSquare(int knob) const;
    // A design point in component pixels.
    juce::Point<float> toComponent(float x, float y) const noexcept { return mPlacement.toComponent(x, y); }
    // The picture folded in two, its lower part right of its upper part (the deck's stacked layout).
    void setFolded(bool folded);
    bool isFolded() const noexcept { return mPlacement.folded; }
    const turntable::mixerFold::Placement& placement() const noexcept { return mPlacement; }

    WaveformDisplayComponent& waveform() noexcept { return mWaveform; }
    const ShownSample& shownSample() const noexcept { return mShown; }
    float layoutScale() const noexcept { return mLayoutScale; }
    // Where picture pixel (0, 0) lies: for the upper part, or for the part holding picture row y.
    juce::Point<float> layoutOrigin() const noexcept { return mLayoutOrigin; }
    juce::Point<float> layoutOrigin(float designY) const noexcept { return mPlacement.originFor(designY); }
    int dragCount() const noexcept { return static_cast<int>(mDrags.size()); }
    int pyramidBuilds() const noexcept { return mPyramidBuilds; }
    const AssignableHotspots& hotspots() const noexcept { return mHotspots; }
    juce::LookAndFeel& padSelectorLook() noexcept { return mPadSelectorLook; }
    // Decodes the mixer's pictures, once: when its deck is first shown or the mixer first drawn.
    void loadArt();

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    HelpTarget helpTargetAt(juce::Point<int> point) const override;
    void stateChanged() override;

private:
    struct MixerDrag
    {
        MixerHit hit;
        int startY = 0;
        float startValue = 0.0f;
    };

    void buildAssignHotspots();
    void rescaleImages();
    void applyDrag(const MixerDrag& drag, juce::Point<int> p);
    float valueOf(const MixerHit& hit) const;
    void paintPointer(juce::Graphics& g, juce::Point<int> centre, float value) const;
    void paintCap(juce::Graphics& g, const juce::Image& cap, float w, float h, float x, float y) const;

    TurntableViewModel* mViewModel = nullptr;
    WaveformPadSelectorLookAndFeel mPadSelectorLook;
    WaveformDisplayComponent mWaveform;
    ShownSample mShown;
    bool mArtLoaded = false;
    juce::Image mBaseImage;
    juce::Image mUpfaderCapImage;
    juce::Image mCrossfaderCapImage;
    juce::Image mBaseCache;
    juce::Image mUpfaderCapCache;
    juce::Image mCrossfaderCapCache;
    float mPixelScale = 0.0f;
    float mLayoutScale = 1.0f;
    juce::Point<float> mLayoutOrigin;
    bool mFolded = false;
    turntable::mixerFold::Placement mPlacement;
    std::array<juce::Rectangle<int>, 2> mUpfaders;
    juce::Rectangle<int> mCrossfader;
    std::array<juce::Point<int>, 7> mKnobs;
    std::map<int, MixerDrag> mDrags;
    AssignableHotspots mHotspots;
    bool mHotspotsBuilt = false;
    int mPyramidBuilds = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MixerComponent)
};
} // namespace ovra::ui::turntable
