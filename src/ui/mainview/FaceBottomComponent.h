#pragma once

#include "processor/ActivityWake.h"
#include "ui/face/BankSelectorComponent.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/FaceLabel.h"
#include "ui/kit/FrameClock.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/LedIndicatorComponent.h"
#include "ui/mainview/FaceServices.h"
#include "ui/pads/PadGridComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace ovra::ui::mainview
{
// The lower half of the drawn machine: the bank selector, the pads of the active bank, the
// Tap/Repeat, Run/Stop and Rec/Edit keys with the run and record lamps and, in portrait, a copy
// of the performance section's mode key with four mirror lamps. It starts and stops the
// transport and the recorder itself and lends the processor the record key for remote control.
// Its lamps follow the transport every 33 ms; at rest in the standalone program that tick sleeps
// until the machine's wake is raised and runs while something plays, records or is edited.
// Message thread only.
class FaceBottomComponent : public juce::Component,
                            public ovra::ui::HelpTargetProvider,
                            public ovra::ui::FaceLabelSource,
                            private FrameTimer
{
public:
    static constexpr int lampTickMs = 33;

    explicit FaceBottomComponent(const FaceServices& services);
    ~FaceBottomComponent() override;

    bool largeLabels = false;
    bool portrait = false;
    int portraitPadSize = 0;
    int portraitGap = 0;
    std::function<void()> onModeMirrorPressed;
    juce::StringArray modeLabels{"Tune", "Mix", "Pan", "Multi"};
    int padSize = 71;
    juce::StringArray transportLabels{"Tap/Repeat", "Run/Stop", "Rec/Edit"};
    // First and second action of a Tap/Repeat press, and its release.
    std::function<void()> onTapTempo;
    std::function<void()> onRepeatPressed;
    std::function<void()> onRepeatReleased;
    // Asked first on a Rec/Edit press; true takes the press.
    std::function<bool()> recEditInterceptor;
    // An engaged edit mode that also lights the record lamp.
    std::function<bool()> editEngagedProvider;

    void setPortraitLayout(bool portrait, int padSize, int gap);
    void setMidiAssignController(ovra::MidiAssignController* controller);

    // The Run/Stop and Rec/Edit presses.
    void runStopAction();
    void recordAction();
    // One step of the lamp timer.
    void updateLamps();
    // While something covers the face its lamps stop following; shown again they catch up at
    // once and follow as before.
    void setShown(bool shown);
    // Whether the lamp timer runs, and how many steps it took (for tests).
    bool lampsFollow() const noexcept { return isTimerRunning(); }
    int lampSteps() const noexcept { return mLampSteps; }

    BankSelectorComponent& bankSelector() noexcept { return *mBankSelector; }
    PadGridComponent& padGrid() noexcept { return *mPadGrid; }
    ButtonComponent& tapRepeatKey() noexcept { return *mTapKey; }
    ButtonComponent& runStopKey() noexcept { return *mRunKey; }
    ButtonComponent& recEditKey() noexcept { return *mRecKey; }
    LedIndicatorComponent& runLamp() noexcept { return *mRunLamp; }
    LedIndicatorComponent& recordLamp() noexcept { return *mRecordLamp; }
    ButtonComponent& modeMirrorButton() noexcept { return *mModeButton; }
    LedIndicatorComponent& mirrorLamp(int index) noexcept
    {
        return *mMirrorLamps[static_cast<size_t>(index)];
    }

    void paint(juce::Graphics& g) override;
    // The transport keys' words and, in portrait, the mode lamps' words.
    std::vector<ovra::ui::FaceLabel> faceLabels() const override;
    void resized() override;
    ovra::ui::HelpTarget helpTargetAt(juce::Point<int> point) const override;

private:
    void timerCallback() override;
    void layOutLandscape();
    void layOutPortrait();
    void writeLandscapeGridMetrics();
    bool recording() const;

    FaceServices mServices;
    ovra::ActivityTick mLampTick{static_cast<FrameTimer&>(*this), lampTickMs, 1000.0};
    bool mShown = true;
    int mLampSteps = 0;
    std::unique_ptr<BankSelectorComponent> mBankSelector;
    std::unique_ptr<PadGridComponent> mPadGrid;
    std::unique_ptr<ButtonComponent> mTapKey;
    std::unique_ptr<ButtonComponent> mRunKey;
    std::unique_ptr<ButtonComponent> mRecKey;
    std::unique_ptr<LedIndicatorComponent> mRunLamp;
    std::unique_ptr<LedIndicatorComponent> mRecordLamp;
    std::unique_ptr<ButtonComponent> mModeButton;
    std::array<std::unique_ptr<LedIndicatorComponent>, 4> mMirrorLamps;
    // Where the labels go: the three transport columns (x, width) and the label row.
    std::array<juce::Range<int>, 3> mTransportColumns;
    juce::Range<int> mLabelRows;
    int mModeLabelX = 0;
};
} // namespace ovra::ui::mainview
