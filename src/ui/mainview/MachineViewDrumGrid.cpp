// The drum grid editor of the main view (built hidden by the wiring, MachineViewWiringParts.cpp):
// opened over the machine as the sequencer grid (view 0) or the piano roll (view 1), its record
// key, and the count-in the toast shows.
#include "engine/AudioEngine.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/mainview/MachineView.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::mainview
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
    if (beatsLeft == mSongPreview.countInShown || mParts.toast == nullptr)
    {
        mSongPreview.countInShown = beatsLeft;
        return;
    }
    const bool wasCounting = mSongPreview.countInShown > 0;
    mSongPreview.countInShown = beatsLeft;
    if (beatsLeft > 0)
        mParts.toast->show("Count-in " + juce::String(beatsLeft));
    else if (wasCounting && recording)
        mParts.toast->show("Recording");
}

void MachineView::openDrumGrid(bool pianoRoll)
{
    if (mParts.drumGridEditor == nullptr)
        return;
    auto& grid = *mParts.drumGridEditor;
    if (grid.isVisible())
    {
        // A shown editor switches to the view asked for: the grid for view 0, the piano roll for 1.
        using ViewMode = ovra::ui::drumgrid::DrumGridEditorComponent::ViewMode;
        grid.setView(pianoRoll ? ViewMode::PianoRoll : ViewMode::Grid);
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
    if (mParts.drumGridEditor == nullptr || !mParts.drumGridEditor->isVisible())
        return;
    auto& grid = *mParts.drumGridEditor;
    if (grid.services.isRecording && grid.services.isRecording())
    {
        if (grid.services.onStopRecording)
            grid.services.onStopRecording();
    }
    else if (grid.services.onStartRecording)
        grid.services.onStartRecording();
    grid.resetPlayhead();
    grid.repaint();
}

bool MachineView::isDrumGridShowing() const
{
    return mParts.drumGridEditor != nullptr && mParts.drumGridEditor->isVisible();
}

int MachineView::drumGridHelpView() const
{
    if (!isDrumGridShowing())
        return -1;
    return mParts.drumGridEditor->view() == ovra::ui::drumgrid::DrumGridEditorComponent::ViewMode::PianoRoll ? 3 : 2;
}
} // namespace ovra::ui::mainview
