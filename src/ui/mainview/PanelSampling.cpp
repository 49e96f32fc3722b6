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
// The ceiling captureLimit() puts on any take, whatever the page's length or the memory allows.
constexpr float longestTakeSeconds = 60.0f;
} // namespace

PanelSampling::PanelSampling(Machine machine, Services services)
    : mMachine(machine)
    , mServices(std::move(services))
{
}

// The selected pad is brought into range too, so callers can use the result as a pad index without
// a check.
int PanelSampling::targetPad()
{
    if (juce::isPositiveAndBelow(mPad, ovra::numPads))
        return mPad;
    return juce::jlimit(0, ovra::numPads - 1, mMachine.pads.getSelectedPad());
}

// Three results: not limited (no mode on, or a negative count from the region allowance), limited
// with zero seconds (full), or limited with the seconds left. Callers must check limited first,
// since zero seconds alone does not mean full.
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
    // Fewer than four samples count as no room: limited stays true with zero seconds, which
    // memoryFull() reports.
    if (left < 4)
        return allowance;
    auto semitones =
        mMachine.pads.padParameters(pad).mirror().getFloat(ovra::PadMirrorField::pitch);
    // The pad's pitch scales the time the samples are worth: 26040 left at +12 semitones gives a
    // factor of 2 and so 2 seconds, at -12 half a second. A pitch of zero, NaN or infinity takes
    // the factor 1, and the limit of 120 semitones keeps the power finite.
    const double factor =
        std::isnormal(semitones) ? std::pow(2.0, juce::jlimit(-120.0f, 120.0f, semitones) / 12.0) : 1.0;
    allowance.seconds = static_cast<double>(left) * factor / machineRate;
    return allowance;
}

// Less than one sample's time counts as full. Four samples left at -36 semitones have a factor of
// 0.125, which is half a sample, so the notice shows. Each call that finds the memory full shows
// the notice again.
bool PanelSampling::memoryFull()
{
    const auto left = allowance();
    if (!left.limited || left.seconds >= 1.0 / machineRate)
        return false;
    mServices.showMemoryFull();
    return true;
}

// The shorter of the page's length and the allowance: a length of 10 with 2.5 seconds left gives
// 2.5, and no length gives the allowance alone. With neither the result is 0. An allowance of zero
// does not shorten the length here; the arm and record paths ask memoryFull() before they come to
// this.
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
    panel.services.sampling.attach(this);
}

LiveSampler& PanelSampling::sampler()
{
    return mMachine.engine.getLiveSampler();
}

//==============================================================================
// Live input: the standalone program opens its own device; a plug-in cannot sample here.
int PanelSampling::openSamplingInput()
{
    // The page gets a code: 0 for an open input, 1 for a plug-in, 2 for a device that did not
    // open.
    if (!mMachine.standalone)
        return 1;
    return mMachine.input.open() ? 0 : 2;
}

void PanelSampling::stopLiveSampling()
{
    mMachine.input.stop();
}

bool PanelSampling::isSamplingInputActive()
{
    // An open device is not enough; the sampler must be active as well.
    return mMachine.input.isOpen() && sampler().isActive();
}

juce::String PanelSampling::getInputDeviceName()
{
    auto* input = mMachine.input.input();
    return input != nullptr ? input->describeCurrentDevice() : juce::String();
}

bool PanelSampling::cycleInputDevice(int direction)
{
    return mMachine.input.cycle(direction);
}

void PanelSampling::setInputGain(float gain)
{
    sampler().setInputGain(juce::jlimit(0.0f, 10.0f, gain));
}

float PanelSampling::getInputLevel()
{
    return sampler().getLevel();
}

void PanelSampling::setInputMonitoring(bool on)
{
    mMachine.engine.setInputMonitoring(on);
}

bool PanelSampling::isInputMonitoring()
{
    return mMachine.engine.isInputMonitoring();
}

//==============================================================================
// Sampling from a file: the engine decodes on its pool and answers on the message thread.
bool PanelSampling::prepareFileSampling()
{
    return mMachine.engine.beginFileSampling(mMachine.input.isOpen());
}

void PanelSampling::startFileSampling(const juce::File& file, double speed,
                                      std::function<void(bool, juce::String)> done)
{
    // Set before the request goes out, so an answer can only clear it afterwards.
    mFileSamplingBusy = true;
    // The answer may come after this object is gone. The weak reference then skips the busy flag,
    // while the caller's function still runs.
    mMachine.engine.startFileSamplingFromFileAsync(
        file,
        [weak = juce::WeakReference<PanelSampling>(this), done = std::move(done)](bool ok, const juce::String& text)
        {
            if (weak != nullptr)
                weak->mFileSamplingBusy = false;
            if (done)
                done(ok, text);
        },
        speed);
}

bool PanelSampling::isFileSamplingBusy()
{
    return mFileSamplingBusy;
}

//==============================================================================
// The take: target pad, threshold, length and the record, stop and cancel keys.
void PanelSampling::setSamplingTargetPad(int pad)
{
    // The pad is kept as given, because a number outside the pads makes targetPad() follow the
    // selection; the sampler gets one in range. The limit comes last, as the allowance depends on
    // the pad just stored.
    mPad = pad;
    sampler().setTargetPad(juce::jlimit(0, ovra::numPads - 1, pad));
    sampler().setMaxSeconds(captureLimit());
}

void PanelSampling::setSamplingThreshold(float level)
{
    // A level that is not finite becomes the lowest threshold, 0.001, since limiting alone does
    // not mend a NaN.
    sampler().setThreshold(juce::jlimit(0.001f, 16.0f, std::isfinite(level) ? level : 0.001f));
}

void PanelSampling::setMaxSampleLength(float seconds)
{
    mLengthSeconds = std::isfinite(seconds) ? seconds : 0.0f;
    sampler().setMaxSeconds(captureLimit());
}

void PanelSampling::setSamplingArmed(bool on)
{
    // Only arming can be refused; disarming goes through even when the memory is full.
    if (on && memoryFull())
        return;
    if (on)
        sampler().setMaxSeconds(captureLimit());
    sampler().setArmed(on);
}

bool PanelSampling::isSamplingArmed()
{
    return sampler().isArmed();
}

void PanelSampling::startLiveRecording()
{
    if (memoryFull())
        return;
    auto& live = sampler();
    // Worked out anew for each take, as the selected pad, its pitch or the memory in use may have
    // changed since the page set the length.
    live.setMaxSeconds(captureLimit());
    if (!live.isActive())
        return;
    // The sampler is disarmed before the take is started by hand, so it is not left armed beside a
    // running recording.
    live.setArmed(false);
    live.recordNow();
}

bool PanelSampling::isLiveRecording()
{
    return sampler().isRecording();
}

bool PanelSampling::hasLiveTake()
{
    return sampler().hasTake();
}

void PanelSampling::discardLiveTake()
{
    sampler().setArmed(false);
    sampler().discardTake();
}

bool PanelSampling::commitLiveTake()
{
    auto& live = sampler();
    // The order matters: disarm, end a take still running, save the checkpoint, then commit. A
    // checkpoint after the commit would already hold the new sound.
    live.setArmed(false);
    if (live.isRecording())
        live.stopRecording();
    // The sampler's own target decides which pad's sound is checkpointed; an empty pad needs no
    // checkpoint.
    const int pad = live.getTargetPad();
    // Overwriting a pad's sound stays recoverable from the undo history.
    if (ovra::isValidPadNumber(pad) && mMachine.pads.padParameters(pad).getSampleSource().isNotEmpty())
        mServices.checkpoint("Sample " + ovra::padDisplayName(pad));
    return mMachine.engine.commitLiveSample();
}

void PanelSampling::enterSamplingMode()
{
    mServices.closeFullScreenViews();
}
} // namespace ovra::ui::mainview
