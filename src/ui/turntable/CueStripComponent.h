#pragma once

#include "ui/assign/AssignableHotspots.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/turntable/TurntableViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>

namespace ovra
{
class MidiAssignController;
} // namespace ovra

namespace ovra::ui::turntable
{
// The column of eight hot-cue buttons beside the deck, with the MIDI LEARN button at its foot.
// A tap while the record spins stores the current spot in an empty cue or jumps to a stored
// one; a hold of half a second deletes it; a stored cue lights its button in its own colour.
// Several fingers can press at once, each judged on its own. Drawn from one picture scaled to
// fit (letterboxed); all geometry is in the picture's pixels. Message thread only.
class CueStripComponent : public juce::Component,
                          private juce::Timer,
                          public HelpTargetProvider,
                          public TurntableViewModel::Listener
{
public:
    static constexpr float designWidth = 336.0f;
    static constexpr float designHeight = 1429.0f;
    static constexpr int holdMs = 500;
    static constexpr int timerMs = 25;
    static constexpr juce::uint32 background = 0xff1e1e1e;

    // The cue colours by index 0..7.
    static juce::Colour cueColour(int cue);

    CueStripComponent();
    ~CueStripComponent() override;

    void setViewModel(TurntableViewModel* model);
    TurntableViewModel* viewModel() const noexcept { return mViewModel; }
    void setMidiAssignController(MidiAssignController* controller);
    // Drops every press and stops the timer (the deck closes).
    void cancelHolds();

    // The clock the holds are timed by, in milliseconds (the framework's high-resolution counter
    // unless a test sets another).
    std::function<double()> clock;
    // One turn of the hold timer: a press held half a second deletes its cue.
    void checkHolds();

    // Where cue i (0..7) and the MIDI LEARN button are, in component pixels; empty while there is
    // no room (and the button also without an assign controller).
    juce::Rectangle<int> cueBounds(int cue) const;
    juce::Rectangle<int> learnButtonBounds() const;
    // The cue under a point (left and top inclusive), or -1.
    int cueAt(juce::Point<int> point) const;

    float layoutScale() const noexcept { return mLayoutScale; }
    juce::Point<float> layoutOrigin() const noexcept { return mLayoutOrigin; }
    float pixelScale() const noexcept { return mPixelScale; }
    int pressCount() const noexcept { return static_cast<int>(mPresses.size()); }
    bool isHoldTimerRunning() const noexcept { return isTimerRunning(); }
    const juce::Image& scaledImage() const noexcept { return mScaledImage; }
    const AssignableHotspots& hotspots() const noexcept { return mHotspots; }
    // Stores the display's pixel scale and rescales the picture when it moved by more than 0.01
    // (decoding it first if it was never drawn).
    void followPixelScale(float scale);
    // Decodes the strip's picture, once: when its deck is first shown or the strip first drawn.
    void loadArt();

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    HelpTarget helpTargetAt(juce::Point<int> point) const override;
    void stateChanged() override;

private:
    struct CuePress
    {
        int cue = -1;
        double pressTime = 0.0;
        bool held = false;
    };

    void timerCallback() override;
    double now() const;
    void buildAssignHotspots();
    void rescaleImage();
    juce::Rectangle<int> mapDesignBox(float left, float top, float right, float bottom) const;
    bool cueIsSet(int cue) const;
    void paintLitCue(juce::Graphics& g, int cue, juce::Rectangle<int> area) const;
    void paintLearnButton(juce::Graphics& g) const;
    void dropPress(int source);

    TurntableViewModel* mViewModel = nullptr;
    std::map<int, CuePress> mPresses;
    AssignableHotspots mHotspots;
    MidiAssignController* mAssignController = nullptr;
    bool mHotspotsBuilt = false;
    bool mArtLoaded = false;
    juce::Image mStripImage;
    juce::Image mScaledImage;
    float mPixelScale = 0.0f;
    float mLayoutScale = 1.0f;
    juce::Point<float> mLayoutOrigin;
};
} // namespace ovra::ui::turntable
