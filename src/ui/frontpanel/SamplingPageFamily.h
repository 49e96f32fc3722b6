#pragma once

#include "frontpanel/SamplingPagesModel.h"
#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelModels.h"
#include "ui/frontpanel/ServiceLink.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
class PanelPadActions;

// The audio side of the live sampler and the file sampling runs. The owner answers every verb;
// its Unattached answers stand in while nobody is attached.
class PanelSamplingServices : public LinkedService
{
public:
    virtual ~PanelSamplingServices() = default;

    // The take: threshold, length, arm, target pad, record, keep and discard.
    virtual void setSamplingThreshold(float level) = 0;
    virtual void setMaxSampleLength(float seconds) = 0;
    virtual void setSamplingArmed(bool on) = 0;
    virtual bool isSamplingArmed() = 0;
    virtual void setSamplingTargetPad(int pad) = 0;
    virtual void startLiveRecording() = 0;
    virtual bool isLiveRecording() = 0;
    virtual bool hasLiveTake() = 0;
    virtual bool commitLiveTake() = 0;
    virtual void discardLiveTake() = 0;
    // The live input: 0 when it opened, 1 when the program cannot sample here (a plug-in), 2
    // when there is no input device; -1 when there is no sampler at all (the pages stay shut).
    virtual int openSamplingInput() = 0;
    virtual void stopLiveSampling() = 0;
    virtual bool isSamplingInputActive() = 0;
    virtual juce::String getInputDeviceName() = 0;
    // False when no other input device could be opened.
    virtual bool cycleInputDevice(int direction) = 0;
    virtual void setInputGain(float gain) = 0;
    virtual float getInputLevel() = 0;
    virtual void setInputMonitoring(bool on) = 0;
    virtual bool isInputMonitoring() = 0;
    // Entering the sampling pages (the views over the machine make room).
    virtual void enterSamplingMode() = 0;
    // Sampling from a file: the engine made ready, then one run answered on the message thread.
    virtual bool prepareFileSampling() = 0;
    virtual void startFileSampling(const juce::File& file, double speed,
                                   std::function<void(bool, juce::String)> done) = 0;
    virtual bool isFileSamplingBusy() = 0;

    // What the panel's link answers while no owner is attached.
    class Unattached;
};

// Nobody attached (a panel on its own): there is no input to open (-1 keeps the sampling pages
// shut), so every verb does nothing and every reading answers empty.
class PanelSamplingServices::Unattached final : public PanelSamplingServices
{
public:
    void setSamplingThreshold(float /*level*/) override {}
    void setMaxSampleLength(float /*seconds*/) override {}
    void setSamplingArmed(bool /*on*/) override {}
    bool isSamplingArmed() override { return false; }
    void setSamplingTargetPad(int /*pad*/) override {}
    void startLiveRecording() override {}
    bool isLiveRecording() override { return false; }
    bool hasLiveTake() override { return false; }
    bool commitLiveTake() override { return false; }
    void discardLiveTake() override {}
    int openSamplingInput() override { return -1; }
    void stopLiveSampling() override {}
    bool isSamplingInputActive() override { return false; }
    juce::String getInputDeviceName() override { return {}; }
    bool cycleInputDevice(int /*direction*/) override { return true; }
    void setInputGain(float /*gain*/) override {}
    float getInputLevel() override { return 0.0f; }
    void setInputMonitoring(bool /*on*/) override {}
    bool isInputMonitoring() override { return false; }
    void enterSamplingMode() override {}
    bool prepareFileSampling() override { return false; }
    void startFileSampling(const juce::File& /*file*/, double /*speed*/,
                           std::function<void(bool, juce::String)> /*done*/) override
    {
    }
    bool isFileSamplingBusy() override { return false; }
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
        // Lights the pad that took a sample for a moment (it does not play it).
        std::function<void(int)> lightTakenPad;
    };

    // Reads the models and services as they stand at each call; the pad actions answer which
    // pads are taken and open the file chooser.
    SamplingPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models,
                       const ServiceLink<PanelSamplingServices>& services, const PanelPadActions& pads, Panel panel);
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
    const ServiceLink<PanelSamplingServices>& mServices;
    const PanelPadActions& mPads;
    Panel mPanel;
    std::unique_ptr<MeterTimer> mMeterTimer;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SamplingPageFamily)
};
} // namespace ovra::ui
