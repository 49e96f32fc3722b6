#pragma once

#include "frontpanel/SamplingPagesModel.h"
#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelModels.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
class PanelPadActions;

// The audio side of the live sampler and the file sampling runs; an empty function does nothing.
struct PanelSamplingServices
{
    std::function<void(float)> setSamplingThreshold;
    std::function<void(float)> setMaxSampleLength;
    std::function<void(bool)> setSamplingArmed;
    std::function<void(int)> setSamplingTargetPad;
    std::function<void()> discardLiveTake;
    std::function<bool()> isLiveRecording;
    std::function<int()> openSamplingInput;
    std::function<bool()> prepareFileSampling;
    std::function<void(float)> setInputGain;
    std::function<juce::String()> getInputDeviceName;
    std::function<void()> stopLiveSampling;
    std::function<bool()> isSamplingInputActive;
    std::function<void()> startLiveRecording;
    std::function<bool()> commitLiveTake;
    std::function<bool()> hasLiveTake;
    std::function<void(bool)> setInputMonitoring;
    std::function<bool()> isInputMonitoring;
    std::function<float()> getInputLevel;
    std::function<bool()> isSamplingArmed;
    std::function<bool(int)> cycleInputDevice;
    std::function<void()> enterSamplingMode;
    std::function<void(const juce::File&, double, std::function<void(bool, juce::String)>)> startFileSampling;
    std::function<bool()> isFileSamplingBusy;
};

// The front panel's sampling pages of the sampling fader mode: choose the pad, record from the
// input (meter, arm, monitor, input device), input level, threshold, sample length, and the
// speed of a file played through the sampling path. What a key, digit or fader does is the
// page model's answer (frontpanel::SamplingPagesModel); this family performs it through the
// sampling services and draws the page. Message thread only.
class SamplingPageFamily
{
public:
    // What the pages ask of the panel they sit on.
    struct Panel
    {
        // Closes the open menu (a take was kept).
        std::function<void()> closeMenu;
        // Chooses the sample menu's item with the number.
        std::function<void(int)> openSampleMenuItem;
        // Flashes the pad that took a sample.
        std::function<void(int)> flashPad;
    };

    // Reads the models and services as they stand at each call; the pad actions answer which
    // pads are taken and open the file chooser.
    SamplingPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models,
                       const PanelSamplingServices& services, const PanelPadActions& pads, Panel panel);
    ~SamplingPageFamily();

    // Opens a page of the sampling mode (after the input or the file path is ready).
    void open(frontpanel::SamplingPage page, bool fresh, frontpanel::SamplingSource source);
    void draw();
    // Performs what the page model answers for a key, digit or fader.
    void run(frontpanel::SamplingStep step);
    void fileChosen(const juce::File& file);
    // The fader mode entered or left the sampling mode: the input meter runs while it is on,
    // and leaving ends the sampling the pages started.
    void enterMode();
    void leaveMode();
    // The number of lit cells of the input meter (3 dB each from -60 dBFS).
    int meterCells() const;

private:
    class MeterTimer;

    int faderMode() const;
    void leaveSamplingMode();
    void drawInputMeter(int row);
    int targetPad() const;
    void showRowOneMessage(const juce::String& text, int durationMs);
    void launchFilePicker();
    void startFileRun();
    void fileRunDone(bool ok, const juce::String& error);
    void toggleRecording();
    void toggleArm();
    void toggleMonitor();
    void cycleInput(int direction);
    void finishTake();
    void meterTick();

    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const PanelModels& mModels;
    const PanelSamplingServices& mServices;
    const PanelPadActions& mPads;
    Panel mPanel;
    std::unique_ptr<MeterTimer> mMeterTimer;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SamplingPageFamily)
};
} // namespace ovra::ui
