#include "processor/PluginProcessor.h"

#include "controls/ControlSurfaceBinder.h"
#include "engine/AudioEngine.h"
#include "frontpanel/LcdTexts.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "performance/PerformanceModeManager.h"
#include "processor/settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr int bankButton = 0;
constexpr int modeButton = 19;
constexpr double machineRate = 26040.0;
} // namespace

// The performance section's model lives with the processor: the fader mode, the faders'
// positions and what they drive are there whether an editor shows them or not.
void PluginProcessor::createPerformanceMode()
{
    mPerformanceMode = std::make_unique<performance::PerformanceModeManager>(*mPadManager);
    auto& manager = *mPerformanceMode;
    manager.setSampleCache(&mEngine->getSampleCache());
    manager.setSampleCommitter(mEngine.get());
    manager.setEditHistory(&mEditHistory);
    manager.setEffectsController(mEffectsController.get());
    manager.isSp1200Mode = [this] { return mEngine->getMachineMode() != 0; };
    manager.maxPadSpanFrames = [this](int pad) { return machineSpanFramesOf(pad); };
}

// The longest span of its source frames a pad may play in a machine mode (-1: no limit): the
// memory the machine has left for it, at the pad's own pitch and the engine's rate.
int PluginProcessor::machineSpanFramesOf(int pad)
{
    const int allowance = sp1200RegionAllowanceSpSamples(pad);
    if (allowance < 0 || allowance == 2147483647)
        return -1;
    double ratio = 1.0;
    if (isValidPadNumber(pad))
    {
        const float pitch = mPadManager->padParameters(pad).mirror().getFloat(PadMirrorField::pitch);
        if (std::isfinite(pitch) && pitch != 0.0f)
            ratio = std::pow(2.0, std::clamp(static_cast<double>(pitch), -120.0, 120.0) / 12.0);
    }
    double rate = mEngine->getEngineRate();
    if (rate <= 0.0)
        rate = machineRate;
    const double e = ratio * rate;
    if (allowance == 0)
        return 0;
    if (e <= 0.0 || std::abs(e - machineRate) <= 0.5)
        return allowance;
    return static_cast<int>(std::floor(e * allowance / machineRate));
}

// The face's controls that drive sound, as control targets of the processor: the eight faders
// and the mode button over the performance model, the bank button, and the mix volume,
// metronome volume and sample gain knobs over what they set. MIDI bindings and host Macros
// reach them with the editor closed; the face shows what they set.
void PluginProcessor::registerFaceSoundTargets()
{
    MachineActionHooks hooks;
    hooks.press[bankButton] = [this] { mPadManager->cycleBank(); };
    hooks.press[modeButton] = [this] { mPerformanceMode->cycleFaderMode(); };
    for (size_t f = 0; f < MachineActionHooks::faderCount; ++f)
    {
        const int fader = static_cast<int>(f);
        hooks.faderSet[f] = [this, fader](float value)
        { mPerformanceMode->handleFaderInput(fader, std::clamp(static_cast<int>(std::nearbyint(value)), 0, 127)); };
        hooks.faderGet[f] = [this, fader] { return static_cast<float>(mPerformanceMode->faderPosition(fader)); };
    }
    hooks.knobSet[0] = [this](float value)
    {
        const int knob = static_cast<int>(std::trunc(std::clamp(value, -1.0f, 1000.0f)));
        mEngine->setMasterOutputGain(std::max(0.0f, frontpanel::mixGainForKnob(knob)));
        knobsMoved();
    };
    hooks.knobGet[0] = [this] { return static_cast<float>(frontpanel::knobForMixGain(mEngine->getMasterOutputGain())); };
    hooks.knobSet[1] = [this](float value)
    {
        const int knob = static_cast<int>(std::trunc(std::clamp(value, -1.0f, 1000.0f)));
        const double gain = frontpanel::metronomeGainForKnob(knob);
        auto sequencer = mSequencerState->getSequencerTree();
        sequencer.setProperty(ids::metronomeGain, gain, nullptr);
        mSettingsStore->set(ids::metronomeGain, gain);
        knobsMoved();
    };
    hooks.knobGet[1] = [this]
    {
        const double gain = mSequencerState->getSequencerTree().getProperty(ids::metronomeGain, 0.5);
        return static_cast<float>(frontpanel::knobForMetronomeGain(gain));
    };
    hooks.knobSet[2] = [this](float value)
    {
        const int knob = static_cast<int>(std::trunc(std::clamp(value, 0.0f, 127.0f)));
        mEngine->getLiveSampler().setSampleGain(std::clamp(static_cast<float>(knob) / 64.0f, 0.0f, 2.0f));
        knobsMoved();
    };
    hooks.knobGet[2] = [this] { return mEngine->getLiveSampler().getSampleGain() * 64.0f; };
    mFaceSoundTargets.attach(mControlRegistry, std::move(hooks));
}

void PluginProcessor::knobsMoved()
{
    // A copy: the face it tells may go while it hears.
    if (const auto changed = faceKnobsChanged)
        changed();
}
} // namespace ovra
