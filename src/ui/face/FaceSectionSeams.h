#pragma once

// The least forms of the three front-panel sections of the upper face that the programming
// keys, performance section and portrait numpad bring later: their keys, faders, lamps and
// callbacks with the names the face wires, laid out plainly. The upper face uses them through
// the aliases ProgrammingSection, PerformanceSection and PortraitNumpad; when the full sections
// exist, the aliases name those instead.

#include "model/BankSwitchListener.h"
#include "model/IPadManager.h"
#include "ui/editor/SectionTitle.h"
#include "ui/face/ButtonComponent.h"
#include "ui/face/FaderComponent.h"
#include "ui/face/LedIndicatorComponent.h"
#include "ui/face/PerformanceModeSeam.h"

#include "frontpanel/ScreenModeManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The eight programming keys with their two legends and the Song/Segment key.
class ProgrammingSectionSeam : public juce::Component, public ScreenModeManager::Listener
{
public:
    static constexpr int keyCount = 8;

    ProgrammingSectionSeam();
    ~ProgrammingSectionSeam() override;

    // Listens to the screen mode; the Song/Segment key toggles it.
    void setScreenModeManager(ScreenModeManager* manager);
    void setPortraitLayout(bool portrait);
    void setLabelScale(bool large);

    std::function<void(int)> onKeyPressed;
    std::function<void(int)> onKeyReleased;

    ButtonComponent& key(int index) { return *mKeys[static_cast<size_t>(index)]; }
    ButtonComponent& songSegmentButton() { return *mSongSegment; }
    LedIndicatorComponent& songLamp() { return mSongLamp; }
    SectionTitle& title() { return mTitle; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    void modeChanged(int mode) override;
    void segmentChanged(int) override {}
    void songChanged(int) override {}
    void tempoChanged(double) override {}

    static const char* upperLegend(int index);
    static const char* lowerLegend(int index);

private:
    std::array<std::unique_ptr<ButtonComponent>, keyCount> mKeys;
    std::unique_ptr<ButtonComponent> mSongSegment;
    LedIndicatorComponent mSongLamp;
    SectionTitle mTitle{"PROGRAMMING"};
    ScreenModeManager* mScreenMode = nullptr;
    bool mPortrait = false;
    bool mLargeLabels = false;
};

// The eight faders, the mode key and the four mode lamps (tune, mix, pan, multi).
class PerformanceSectionSeam : public juce::Component,
                               public PerformanceModeManager::Listener,
                               public ovra::BankSwitchListener
{
public:
    PerformanceSectionSeam();
    ~PerformanceSectionSeam() override;

    void setPerformanceModeManager(PerformanceModeSeam* manager);
    void setPadManager(ovra::IPadManager* pads);
    void setPortraitLayout(bool portrait);
    void setLabelScale(bool large);

    // Lights the multi lamp when the active bank is in a multi mode; reports the lamps.
    void refreshMultiLamp();
    void applyFaderCapDefaults() {}
    void refreshFaderRanges() {}
    std::array<bool, 4> modeLampStates() const;

    std::function<void(std::array<bool, 4>)> onModeLedsChanged;
    bool rememberedMulti = false;

    FaderComponent& fader(int index) { return *mFaders[static_cast<size_t>(index)]; }
    ButtonComponent& modeButton() { return *mModeButton; }
    LedIndicatorComponent& lamp(int index) { return *mLamps[static_cast<size_t>(index)]; }
    SectionTitle& title() { return mTitle; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    void performanceModeChanged(int mode) override;
    void faderValueChanged(int fader, int value) override;
    void bankChanged(int bank) override;

private:
    void showModeLamps();

    std::array<std::unique_ptr<FaderComponent>, 8> mFaders;
    std::unique_ptr<ButtonComponent> mModeButton;
    std::array<std::unique_ptr<LedIndicatorComponent>, 4> mLamps;
    SectionTitle mTitle{"PERFORMANCE"};
    PerformanceModeSeam* mManager = nullptr;
    ovra::IPadManager* mPads = nullptr;
    bool mPortrait = false;
    bool mLargeLabels = false;
};

// The numpad overlay of the portrait face: the panel's ten digit keys lent to it.
class PortraitNumpadSeam : public juce::Component
{
public:
    PortraitNumpadSeam();

    void setDigitButton(int digit, ButtonComponent* button);
    ButtonComponent* digitButton(int digit) const { return mDigits[static_cast<size_t>(digit)]; }
    // The close area: x from width - 50 to width - 6, y from 8 to 52.
    juce::Rectangle<int> closeArea() const { return {getWidth() - 50, 8, 44, 44}; }

    std::function<void()> onClose;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    std::array<ButtonComponent*, 10> mDigits{};
};

using ProgrammingSection = ProgrammingSectionSeam;
using PerformanceSection = PerformanceSectionSeam;
using PortraitNumpad = PortraitNumpadSeam;
