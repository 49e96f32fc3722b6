// The drum grid editor of the main view: made once, hidden, wired to the processor's pads,
// sequencer, history, engine, recorder and document, and opened over the machine as the
// sequencer grid (view 0) or the piano roll (view 1).
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/SongState.h"
#include "model/SongSteps.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "sequencer/ProjectSequencingLookups.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MixerStripEdits.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
void MachineView::followCountIn()
{
    auto& engine = mProcessor.getEngine();
    const bool recording = mProcessor.getRecorder().isRecording();
    const double position = engine.getLastBlockPosition();
    const auto& transport = engine.getInternalTransport();
    // Before the first block of the recording the engine still tells the start it was given.
    const double at = recording && transport.playing.load() && !engine.isLastBlockPlaying()
                          ? transport.position.load()
                          : position;
    int beatsLeft = 0;
    if (recording && !engine.isTransportExternal() && transport.playing.load() && at < 0.0)
    {
        const double quartersPerBeat = 4.0 / std::max(1, transport.timeSigDenominator.load());
        beatsLeft = std::max(1, static_cast<int>(std::ceil(-at / quartersPerBeat - 1.0e-9)));
    }
    if (beatsLeft == mCountInShown || mToast == nullptr)
    {
        mCountInShown = beatsLeft;
        return;
    }
    const bool wasCounting = mCountInShown > 0;
    mCountInShown = beatsLeft;
    if (beatsLeft > 0)
        mToast->show("Count-in " + juce::String(beatsLeft));
    else if (wasCounting && recording)
        mToast->show("Recording");
}

void MachineView::buildDrumGridEditor()
{
    auto& p = mProcessor;
    auto& engine = p.getEngine();
    mDrumGridEditor = std::make_unique<ovra::ui::DrumGridEditorComponent>();
    auto& grid = *mDrumGridEditor;
    grid.setPadManager(&p.getPadManager());
    grid.mSequencerState = &p.getSequencerState();
    grid.mEditHistory = &p.getEditHistory();
    grid.mTransport = &engine.getInternalTransport();
    grid.mPadTrigger = &engine;
    grid.mSampleCache = &engine.getSampleCache();
    grid.setActivityWake(&p.getActivityWake());

    grid.createCheckpoint = [&p](const juce::String& name) { return p.getProjectDocument().createCheckpoint(name, true); };
    grid.onSequenceEdited = [&p] { p.publishSequence(); };
    grid.isRecording = [&p] { return p.getRecorder().isRecording(); };
    grid.onStartRecording = [this, &p]
    {
        p.getRecorder().start();
        // The count-in shows from the first tick.
        p.getActivityWake().raise();
        followCountIn();
    };
    grid.onStopRecording = [&p] { p.getRecorder().stop(); };
    grid.showToast = [this](const juce::String& text)
    {
        if (mToast != nullptr)
            mToast->show(text);
    };
    grid.isSp1200Mode = [&engine] { return engine.getMachineMode() != 0; };
    grid.isPlaying = [&engine] { return engine.isLastBlockPlaying(); };
    // A count-in runs before the segment's start: the playhead waits there meanwhile.
    grid.getPlayPosition = [&engine] { return std::max(0.0, engine.getLastBlockPosition()); };
    grid.isExternalTempo = [&engine] { return engine.isTransportExternal(); };
    grid.getExternalTempo = [&engine] { return engine.getLastBlockTempo(); };
    grid.getSongStep = [&p, &engine]
    { return p.isSongModeOn() ? static_cast<int>(engine.getSequencerEngine().getCurrentStepIndex()) : -1; };
    grid.segmentForSongStep = [&p](int step)
    {
        if (step < 0)
            return -1;
        const auto steps = ovra::activeSongTree(p.getSongState()).getChildWithName(ovra::ids::steps);
        if (!steps.isValid() || step >= steps.getNumChildren())
            return -1;
        return ovra::SongSteps::readStep(steps.getChild(step)).segmentRef;
    };
    grid.onMuteSoloEdited = [&p] { ovra::ui::MixerStripEdits::copyMuteSoloToEngine(p.getSequencerState(), p.getEngine()); };
    grid.getProjectTempo = [&p] { return p.getProjectBpm(); };
    grid.setProjectTempo = [&p](double bpm) { p.setProjectBpm(bpm); };

    addChildComponent(grid);
    grid.addComponentListener(this);
    grid.helpButton().setViewModel(&mHelpMode);
    grid.mControlRegistry = &p.getControlRegistry();
    grid.setMidiAssignController(&p.getMidiAssignController());

    if (auto* panel = programmingPanel())
        panel->services.sequence.onQuantizeChanged = [this](int quantize)
        {
            if (mDrumGridEditor != nullptr)
                mDrumGridEditor->setDivisionFromQuantize(quantize);
        };
}

void MachineView::openDrumGrid(bool pianoRoll)
{
    if (mDrumGridEditor == nullptr)
        return;
    auto& grid = *mDrumGridEditor;
    if (grid.isVisible())
    {
        // A shown grid stays as it is for view 0; view 1 switches it to the piano roll.
        if (pianoRoll)
            grid.setView(ovra::ui::DrumGridEditorComponent::ViewMode::PianoRoll);
        return;
    }
    closeFullScreenViews(&grid);
    layoutFullScreenView(&grid);
    if (pianoRoll)
        grid.openPianoRoll();
    else
        grid.open();
    raiseAssignOverlay();
}

void MachineView::toggleDrumGridRecording()
{
    if (mDrumGridEditor == nullptr || !mDrumGridEditor->isVisible())
        return;
    auto& grid = *mDrumGridEditor;
    if (grid.isRecording && grid.isRecording())
    {
        if (grid.onStopRecording)
            grid.onStopRecording();
    }
    else if (grid.onStartRecording)
        grid.onStartRecording();
    grid.resetPlayhead();
    grid.repaint();
}

bool MachineView::isDrumGridShowing() const
{
    return mDrumGridEditor != nullptr && mDrumGridEditor->isVisible();
}

int MachineView::drumGridHelpView() const
{
    if (!isDrumGridShowing())
        return -1;
    return mDrumGridEditor->view() == ovra::ui::DrumGridEditorComponent::ViewMode::PianoRoll ? 3 : 2;
}
} // namespace ovra::ui
