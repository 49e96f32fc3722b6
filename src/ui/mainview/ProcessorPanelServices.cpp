/*
 * Joins the programming panel to the processor in both directions. One call hands the panel the
 * models it edits and gives it a provider object, which the panel then owns. Through that object
 * the panel asks for tempo, transport and song times, and reports changes that have to reach the
 * engine, the settings or the published sequence. The provider reads the processor anew on each
 * call and keeps no copy of these values, so the processor must outlive the panel's use of it.
 */
#include "ui/mainview/ProcessorPanelServices.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/SequencerState.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "ui/frontpanel/MasterControlComponent.h"

namespace ovra::ui::mainview
{
void ProcessorPanelServices::connect(MasterControlComponent& panel, PluginProcessor& processor)
{
    auto& p = processor;
    auto& engine = p.getEngine();
    panel.setSequencerState(&p.getSequencerState());
    panel.setSongState(&p.getSongState());
    panel.setEditHistory(&p.getEditHistory());
    panel.setEffectsController(&p.getEffectsController());
    panel.setMixPool(&p.getStoredMixes());
    panel.setMixerDesk(&p.getMixerGroups(), &p.getMasterStrip());
    panel.setSampleLoader(&p.getSampleLoader());
    panel.setSampleCache(&engine.getSampleCache());
    panel.setDerivedSamples(&p.getDerivedSamples());

    // The provider attaches itself while this function still holds it. Moving the unique pointer
    // afterwards leaves the object at the same address, so the attached links stay valid.
    auto services = std::make_unique<ProcessorPanelServices>(processor);
    services->attachClockAndMixes(panel);
    panel.adoptServiceProvider(std::move(services));

    // The trees come after the provider is in place, and the metronome knob is synced last, once
    // the panel has its state.
    panel.attachStateTree(p.getProjectState().getChildWithName(ovra::ids::metadata));
    panel.followProjectTree(p.getProjectState());
    panel.syncMetronomeKnobFromState();
}

void ProcessorPanelServices::attachClockAndMixes(MasterControlComponent& panel)
{
    panel.services.clock.attach(this);
    panel.services.mixes.attach(this);
}

double ProcessorPanelServices::getProjectTempo()
{
    return mProcessor.getProjectBpm();
}

void ProcessorPanelServices::setProjectTempo(double bpm)
{
    mProcessor.setProjectBpm(bpm);
}

bool ProcessorPanelServices::isExternalClockActive()
{
    return mProcessor.isFollowingExternalClock();
}

int ProcessorPanelServices::getSp1200Mode()
{
    return mProcessor.getSp1200Mode();
}

void ProcessorPanelServices::setSp1200Mode(int /*mode*/) {}

bool ProcessorPanelServices::isTransportPlaying()
{
    // Transport values are read one at a time, so playing, position and tempo from separate calls
    // need not belong to the same moment.
    return mProcessor.getEngine().getInternalTransport().playing.load();
}

double ProcessorPanelServices::getTransportPosition()
{
    return mProcessor.getEngine().getInternalTransport().position.load();
}

double ProcessorPanelServices::getTransportTempo()
{
    return mProcessor.getEngine().getInternalTransport().bpm.load();
}

long long ProcessorPanelServices::getSongTickPosition()
{
    // Outside song mode the answer is -1, which getSongTimes() takes as no position: it still
    // gives the total, with an elapsed time of zero.
    return mProcessor.isSongModeOn() ? mProcessor.getEngine().getSequencerEngine().getSongTickForDisplay()
                                     : -1;
}

std::vector<long long> ProcessorPanelServices::getSongStepLengths()
{
    // The entries are used as one length in ticks per step, not as running positions;
    // getSongTimes() adds them up itself.
    const auto steps = mProcessor.getEngine().getSequencerEngine().songStepPositions();
    return std::vector<long long>(steps.begin(), steps.end());
}

// Answers false for an empty song and then leaves both outputs untouched. Example at 96 ticks per
// quarter: two steps of 384 ticks at 120 and 60 bpm last 2 and 4 seconds, so the total is 6. Tick
// 480 has passed the whole first step and 96 ticks of the second, which makes 3 seconds elapsed.
bool ProcessorPanelServices::getSongTimes(long long tick, double& elapsed, double& total)
{
    const auto& sequencer = mProcessor.getEngine().getSequencerEngine();
    const auto steps = sequencer.songStepPositions();
    if (steps.empty())
        return false;
    // Each step lasts its ticks at its own tempo.
    const auto tempos = sequencer.songStepTempos();
    // Lower bounds of 1 for the tempo and the resolution keep the division below from meeting a
    // zero.
    const double projectTempo = juce::jmax(1.0, mProcessor.getProjectBpm());
    const double ticksPerQuarter = juce::jmax(1, mProcessor.getSequencerState().getPpqResolution());
    elapsed = 0.0;
    total = 0.0;
    long long start = 0;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto length = static_cast<long long>(steps[i]);
        // A step without a tempo of its own, by a short list or a value of zero or below, plays at
        // the project's tempo.
        const double tempo = i < tempos.size() && tempos[i] > 0.0 ? tempos[i] : projectTempo;
        const double secondsPerTick = 60.0 / (tempo * ticksPerQuarter);
        total += static_cast<double>(length) * secondsPerTick;
        // The limit gives a finished step its full length, the current one the part played and
        // later ones nothing.
        if (tick >= 0)
            elapsed += static_cast<double>(juce::jlimit(0LL, length, tick - start)) * secondsPerTick;
        start += length;
    }
    return true;
}

bool ProcessorPanelServices::isSequencerRecording()
{
    return mProcessor.getRecorder().isRecording();
}

void ProcessorPanelServices::onActiveSequenceChanged()
{
    mProcessor.publishSequence();
}

void ProcessorPanelServices::onTimeSignatureChanged(int numerator, int denominator)
{
    auto& transport = mProcessor.getEngine().getInternalTransport();
    // A zero or negative part falls back to 4, each on its own, so 3 over 0 becomes 3/4.
    transport.timeSigNumerator.store(numerator > 0 ? numerator : 4);
    transport.timeSigDenominator.store(denominator > 0 ? denominator : 4);
}

void ProcessorPanelServices::onMixVolumeChanged(float gain)
{
    // A negative gain becomes silence; there is no upper limit here.
    mProcessor.getEngine().setMasterOutputGain(juce::jmax(0.0f, gain));
}

void ProcessorPanelServices::onMetronomeVolumeChanged(float level)
{
    // The level goes into the settings store, not straight to the engine.
    mProcessor.getSettingsStore().set(ovra::ids::metronomeGain, static_cast<double>(level));
}

void ProcessorPanelServices::onMuteSoloChanged()
{
    auto& sequencer = mProcessor.getSequencerState();
    auto& engine = mProcessor.getEngine();
    // The notice names no pad, so the flags of all pads are copied again.
    for (int pad = 0; pad < ovra::numPads; ++pad)
    {
        engine.setPadMuted(pad, sequencer.isPadMuted(pad));
        engine.setPadSoloed(pad, sequencer.isPadSoloed(pad));
    }
}

void ProcessorPanelServices::onMixStateChanged()
{
    mProcessor.pushMixStateToEngine(false);
}
} // namespace ovra::ui::mainview
