#pragma once

#include "ui/frontpanel/SamplingPageFamily.h"
#include "ui/mainview/MainViewForwards.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace ovra
{
class AudioEngine;
class LiveSampler;
class LiveSamplingInput;
class PadManager;
} // namespace ovra

namespace ovra::ui::mainview
{
// The sampling services of the programming panel: the engine's live sampler driven from the
// panel's sampling page, within the SP-1200 memory when a mode is on, and sampling from a file.
// It keeps the page's length and pad between calls; each service reaches the machine's parts when
// it runs. Message thread only.
class PanelSampling final : public PanelSamplingServices
{
public:
    // The parts of the machine the sampling pages drive.
    struct Machine
    {
        AudioEngine& engine;
        PadManager& pads;
        // The project, whose sounds and sequence share the SP-1200 memory with a take.
        const juce::ValueTree& project;
        // The standalone program's own input device; a plug-in samples nothing here.
        LiveSamplingInput& input;
        bool standalone = false;
    };

    struct Services
    {
        // The LCD's notice that the SP-1200 memory is full.
        std::function<void()> showMemoryFull;
        // A checkpoint under a label before a take replaces a pad's sound.
        std::function<void(const juce::String& label)> checkpoint;
        // Entering the sampling pages closes the full-screen views.
        std::function<void()> closeFullScreenViews;
    };

    PanelSampling(Machine machine, Services services);

    // Attaches the panel's sampling link to this object.
    void connect(MasterControlComponent& panel);

    // PanelSamplingServices
    void setSamplingThreshold(float level) override;
    void setMaxSampleLength(float seconds) override;
    void setSamplingArmed(bool on) override;
    bool isSamplingArmed() override;
    void setSamplingTargetPad(int pad) override;
    void startLiveRecording() override;
    bool isLiveRecording() override;
    bool hasLiveTake() override;
    bool commitLiveTake() override;
    void discardLiveTake() override;
    int openSamplingInput() override;
    void stopLiveSampling() override;
    bool isSamplingInputActive() override;
    juce::String getInputDeviceName() override;
    bool cycleInputDevice(int direction) override;
    void setInputGain(float gain) override;
    float getInputLevel() override;
    void setInputMonitoring(bool on) override;
    bool isInputMonitoring() override;
    void enterSamplingMode() override;
    bool prepareFileSampling() override;
    void startFileSampling(const juce::File& file, double speed,
                           std::function<void(bool, juce::String)> done) override;
    bool isFileSamplingBusy() override;

    // What the SP-1200 memory leaves for a take on the sampling pad (not limited without a mode).
    struct Allowance
    {
        bool limited = false;
        double seconds = 0.0;
    };
    Allowance allowance();
    int targetPad();
    // Shows "MEMORY FULL!" and answers true when the sampling pad has no room left.
    bool memoryFull();
    // The seconds a take may hold: the panel's length within the SP-1200 allowance, 0..60.
    float captureLimit();

private:
    LiveSampler& sampler();

    Machine mMachine;
    Services mServices;
    // The sampling page's length (0 or below: none) and pad (above 31: the selected pad).
    float mLengthSeconds = 0.0f;
    int mPad = 32;
    bool mFileSamplingBusy = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PanelSampling)
};
} // namespace ovra::ui::mainview
