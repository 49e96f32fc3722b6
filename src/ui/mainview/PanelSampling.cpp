// The sampling services of the programming panel.
#include "ui/mainview/PanelSampling.h"

#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "model/PadMirrorField.h"
#include "model/PadNumbering.h"
#include "processor/LiveSamplingInput.h"
#include "processor/MachineModeConform.h"
#include "ui/frontpanel/MasterControlComponent.h"

#include <cmath>

namespace ovra::ui::mainview
{
namespace
{
constexpr double machineRate = 26040.0;
constexpr float longestTakeSeconds = 60.0f;
} // namespace

PanelSampling::PanelSampling(Machine machine, Services services)
    : mMachine(machine)
    , mServices(std::move(services))
{
}

int PanelSampling::targetPad()
{
    if (juce::isPositiveAndBelow(mPad, ovra::numPads))
        return mPad;
    return juce::jlimit(0, ovra::numPads - 1, mMachine.pads.getSelectedPad());
}

PanelSampling::Allowance PanelSampling::allowance()
{
    Allowance allowance;
    if (mMachine.engine.getMachineMode() == 0)
        return allowance;
    const int pad = targetPad();
    const int left = machineRegionAllowance(mMachine.engine, mMachine.pads, mMachine.project, pad);
    if (left < 0)
        return allowance;
    allowance.limited = true;
    if (left < 4)
        return allowance;
    auto semitones =
        mMachine.pads.padParameters(pad).mirror().getFloat(ovra::PadMirrorField::pitch);
    const double factor =
        std::isnormal(semitones) ? std::pow(2.0, juce::jlimit(-120.0f, 120.0f, semitones) / 12.0) : 1.0;
    allowance.seconds = static_cast<double>(left) * factor / machineRate;
    return allowance;
}

bool PanelSampling::memoryFull()
{
    const auto left = allowance();
    if (!left.limited || left.seconds >= 1.0 / machineRate)
        return false;
    mServices.showMemoryFull();
    return true;
}

float PanelSampling::captureLimit()
{
    double limit = mLengthSeconds;
    if (const auto left = allowance(); left.limited && left.seconds > 0.0)
        limit = mLengthSeconds <= 0.0f ? left.seconds
                                       : juce::jmin(left.seconds, static_cast<double>(mLengthSeconds));
    return static_cast<float>(juce::jlimit(0.0, static_cast<double>(longestTakeSeconds), limit));
}

void PanelSampling::connect(MasterControlComponent& panel)
{
    auto& engine = mMachine.engine;
    auto& input = mMachine.input;
    auto& sampler = engine.getLiveSampler();
    auto& sampling = panel.services.sampling;

    // Live input: the standalone program opens its own device; a plug-in cannot sample here.
    sampling.openSamplingInput = [&input, standalone = mMachine.standalone]
    {
        if (!standalone)
            return 1;
        return input.open() ? 0 : 2;
    };
    sampling.stopLiveSampling = [&input] { input.stop(); };
    sampling.isSamplingInputActive = [&input, &sampler] { return input.isOpen() && sampler.isActive(); };
    sampling.getInputDeviceName = [&input]
    {
        auto* device = input.input();
        return device != nullptr ? device->describeCurrentDevice() : juce::String();
    };
    sampling.cycleInputDevice = [&input](int direction) { return input.cycle(direction); };
    sampling.setInputGain = [&sampler](float gain) { sampler.setInputGain(juce::jlimit(0.0f, 10.0f, gain)); };
    sampling.getInputLevel = [&sampler] { return sampler.getLevel(); };
    sampling.setInputMonitoring = [&engine](bool on) { engine.setInputMonitoring(on); };
    sampling.isInputMonitoring = [&engine] { return engine.isInputMonitoring(); };

    connectTake(panel);

    // Sampling from a file: the engine decodes on its pool and answers on the message thread.
    sampling.prepareFileSampling = [&engine, &input] { return engine.beginFileSampling(input.isOpen()); };
    sampling.startFileSampling =
        [this, &engine](const juce::File& file, double speed, std::function<void(bool, juce::String)> done)
    {
        mFileSamplingBusy = true;
        engine.startFileSamplingFromFileAsync(
            file,
            [weak = juce::WeakReference<PanelSampling>(this),
             done = std::move(done)](bool ok, const juce::String& text)
            {
                if (weak != nullptr)
                    weak->mFileSamplingBusy = false;
                if (done)
                    done(ok, text);
            },
            speed);
    };
    sampling.isFileSamplingBusy = [this] { return mFileSamplingBusy; };
}

void PanelSampling::connectTake(MasterControlComponent& panel)
{
    auto& sampler = mMachine.engine.getLiveSampler();
    auto& sampling = panel.services.sampling;

    // The take: target pad, threshold, length and the record, stop and cancel keys.
    sampling.setSamplingTargetPad = [this, &sampler](int pad)
    {
        mPad = pad;
        sampler.setTargetPad(juce::jlimit(0, ovra::numPads - 1, pad));
        sampler.setMaxSeconds(captureLimit());
    };
    sampling.setSamplingThreshold = [&sampler](float level)
    { sampler.setThreshold(juce::jlimit(0.001f, 16.0f, std::isfinite(level) ? level : 0.001f)); };
    sampling.setMaxSampleLength = [this, &sampler](float seconds)
    {
        mLengthSeconds = std::isfinite(seconds) ? seconds : 0.0f;
        sampler.setMaxSeconds(captureLimit());
    };
    sampling.setSamplingArmed = [this, &sampler](bool on)
    {
        if (on && memoryFull())
            return;
        if (on)
            sampler.setMaxSeconds(captureLimit());
        sampler.setArmed(on);
    };
    sampling.isSamplingArmed = [&sampler] { return sampler.isArmed(); };
    sampling.startLiveRecording = [this, &sampler]
    {
        if (memoryFull())
            return;
        sampler.setMaxSeconds(captureLimit());
        if (!sampler.isActive())
            return;
        sampler.setArmed(false);
        sampler.recordNow();
    };
    sampling.isLiveRecording = [&sampler] { return sampler.isRecording(); };
    sampling.hasLiveTake = [&sampler] { return sampler.hasTake(); };
    sampling.discardLiveTake = [&sampler]
    {
        sampler.setArmed(false);
        sampler.discardTake();
    };
    sampling.commitLiveTake = [this, &sampler]
    {
        sampler.setArmed(false);
        if (sampler.isRecording())
            sampler.stopRecording();
        const int pad = sampler.getTargetPad();
        // Overwriting a pad's sound stays recoverable from the undo history.
        if (ovra::isValidPadNumber(pad) &&
            mMachine.pads.padParameters(pad).getSampleSource().isNotEmpty())
            mServices.checkpoint("Sample " + ovra::padDisplayName(pad));
        return mMachine.engine.commitLiveSample();
    };
    sampling.enterSamplingMode = [this] { mServices.closeFullScreenViews(); };
}
} // namespace ovra::ui::mainview
