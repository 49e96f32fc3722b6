// The waveform editor in the main view: opened from the pad menu, the launcher and the views
// menu over the machine, wired to the processor's pads, history, loader and document; its undo
// following the step's pad with a notice (a recording pass over several pads told by its name
// alone); a resample landing in its history; the header's undo and redo going through it; the
// memory allowance of a pad in frames.
#include "ui/mainview/MainViewRig.h"

#include "engine/AudioEngine.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "padedit/PadPointCommands.h"
#include "padedit/ResampleService.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/Recorder.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "ui/mainview/ResampleAllowance.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra::test
{
namespace
{
using ViewId = ovra::ui::ViewId;

struct EditorInView : ::testing::Test
{
    MainViewRig rig;
    TempFolder files;
    PluginProcessor& processor() { return rig.rig.processor(); }
    ovra::ui::waveform::WaveformEditorComponent& editor() { return *rig.view->waveformEditor(); }
    PadParameters& pad(int n) { return processor().getPadManager().padParameters(n); }

    // A real WAV file of a loud tone loaded onto the pad through the processor's loader.
    void loadTone(int padNumber, int samples = 6000)
    {
        juce::AudioBuffer<float> audio(2, samples);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < samples; ++i)
                audio.setSample(c, i, 0.5f * std::sin(0.05f * static_cast<float>(i) + static_cast<float>(c)));
        const auto file = files.file("tone" + juce::String(padNumber) + ".wav");
        juce::WavAudioFormat wav;
        {
            std::unique_ptr<juce::AudioFormatWriter> writer(
                wav.createWriterFor(new juce::FileOutputStream(file), 26040.0, 2, 24, {}, 0));
            ASSERT_NE(writer, nullptr);
            writer->writeFromAudioSampleBuffer(audio, 0, samples);
        }
        const auto result = processor().getSampleLoader().loadSampleFile(padNumber, file);
        ASSERT_TRUE(result.ok) << result.error;
        deliverQueuedMessages();
    }

    juce::String toastText() { return rig.view->toast().text(); }
};
} // namespace

TEST_F(EditorInView, ThePadMenuOpensTheEditorOverTheMachineForThatPad)
{
    loadTone(9);
    ASSERT_NE(rig.view->waveformEditor(), nullptr);
    EXPECT_FALSE(editor().isVisible());
    rig.view->programmingPanel()->requestEditWaveform(9);
    deliverQueuedMessages();
    EXPECT_TRUE(editor().isVisible());
    EXPECT_TRUE(rig.view->isFullScreenViewShowing());
    EXPECT_FALSE(rig.view->machineArea().isVisible()) << "the editor covers the machine";
    EXPECT_EQ(processor().getPadManager().getSelectedPad(), 9);
    EXPECT_EQ(editor().shownPad(), 9);
    EXPECT_EQ(editor().getBounds(), rig.view->getLocalBounds());

    // Another full view closes it; the machine shows again.
    rig.view->openView(ovra::ui::ViewId::mixerDesk);
    EXPECT_FALSE(editor().isVisible());
    rig.view->closeFullScreenViews(nullptr);
    EXPECT_TRUE(rig.view->machineArea().isVisible());
}

TEST_F(EditorInView, TheLauncherAndTheViewsMenuOpenItForTheSelectedPad)
{
    loadTone(2);
    processor().getPadManager().setSelectedPad(2);
    EXPECT_TRUE(rig.view->launcher().isEditorEnabled(ViewId::waveformEditor));
    rig.view->launcher().onEditorChosen(ViewId::waveformEditor);
    deliverQueuedMessages();
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().shownPad(), 2);
    editor().closeEditor();
    EXPECT_FALSE(rig.view->isFullScreenViewShowing());

    rig.view->handleViewsMenuResult(
        ovra::ui::mainview::MachineView::viewsMenuItemId(ovra::ui::ViewId::waveformEditor));
    deliverQueuedMessages();
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().padTitle().substring(0, 2), "A3");
}

TEST_F(EditorInView, ItsEditsGoThroughTheProjectsHistoryAndItsUndoFollowsTheStepsPad)
{
    loadTone(3);
    loadTone(8);
    rig.view->openWaveformEditor(3);
    deliverQueuedMessages();
    EXPECT_EQ(editor().editHistory(), &processor().getEditHistory());

    // A region move on A4, then B1 shown; undoing from the header goes back to bank A and A4.
    auto& a4 = pad(3);
    a4.replaceRegions({{0.1f, 0.2f, 0, "Chop 1"}});
    const auto points = ovra::PadPointState::capture(a4);
    processor().getEditHistory().perform(new ovra::RegionCommand(&processor().getPadManager(), 3,
                                                                 a4.getRegions(), {{0.4f, 0.5f, 0, "Chop 1"}},
                                                                 points, points),
                                         3, "Move Region");
    deliverQueuedMessages();
    processor().getPadManager().setActiveBank(1);
    editor().showForPad(8);
    deliverQueuedMessages();
    ASSERT_EQ(processor().getPadManager().getActiveBank(), 1);
    rig.view->header().onUndoClicked();
    deliverQueuedMessages();
    EXPECT_EQ(processor().getPadManager().getActiveBank(), 0);
    EXPECT_EQ(processor().getPadManager().getSelectedPad(), 3);
    EXPECT_EQ(editor().shownPad(), 3);
    EXPECT_EQ(toastText(), "Undo: Move Region (A4)");
    EXPECT_FLOAT_EQ(pad(3).getRegion(0).start, 0.1f);
    rig.view->redo();
    deliverQueuedMessages();
    EXPECT_EQ(toastText(), "Redo: Move Region (A4)");
}

// A recording pass over two pads is one step: the header's undo in the middle of the pass and
// its redo tell it by its name, as the Edit menu does, and name neither pad over the other.
TEST_F(EditorInView, AnUndoInARecordingPassOverTwoPadsIsToldByTheStepsNameBothWays)
{
    auto& p = processor();
    p.prepareToPlay(44100.0, 512);
    const auto render = [&p]
    {
        juce::AudioBuffer<float> audio(2, 512);
        audio.clear();
        juce::MidiBuffer midi;
        p.processBlock(audio, midi);
    };
    auto& sequencer = p.getSequencerState();
    const auto hits = [&] { return sequencer.segment(sequencer.getActiveSegment()).getEventsTree().getNumChildren(); };
    // Recording is switched on while the transport runs (no count-in).
    auto& transport = p.getEngine().getInternalTransport();
    transport.position.store(0.0);
    transport.playing.store(true);
    render();
    auto& recorder = p.getRecorder();
    recorder.start();
    auto& padCommands = p.getEngine().getPadCommands();
    for (const int n : {2, 3})
    {
        padCommands.triggerPad(n, 0.9f);
        render();
        padCommands.releasePad(n);
        render();
    }
    recorder.drainPadEvents();
    ASSERT_EQ(hits(), 2);
    ASSERT_EQ(p.getEditHistory().getUndoManager().getUndoDescription(), "Record");

    rig.view->header().onUndoClicked();
    deliverQueuedMessages();
    EXPECT_EQ(hits(), 0);
    EXPECT_EQ(toastText(), "Undo: Record");
    rig.view->header().onRedoClicked();
    deliverQueuedMessages();
    EXPECT_EQ(hits(), 2);
    EXPECT_EQ(toastText(), "Redo: Record");
    recorder.stop();
    p.releaseResources();
}

TEST_F(EditorInView, DeletingThePadAsksFirstAndOneUndoBringsItBack)
{
    loadTone(0);
    pad(0).setPadName("Kick");
    const auto id = pad(0).sampleIdSnapshot();
    rig.view->openWaveformEditor(0);
    deliverQueuedMessages();
    editor().confirmDeletePad();
    ASSERT_TRUE(editor().isConfirmationOpen());
    editor().acceptConfirmation();
    deliverQueuedMessages();
    EXPECT_EQ(editor().statusText(), "Pad deleted");
    EXPECT_TRUE(pad(0).sampleIdSnapshot().isEmpty());
    EXPECT_EQ(processor().getEditHistory().getUndoManager().getUndoDescription(), "Delete Pad");
    editor().undo();
    deliverQueuedMessages();
    EXPECT_EQ(pad(0).sampleIdSnapshot(), id);
    EXPECT_EQ(pad(0).getPadName(), "Kick");
    EXPECT_EQ(editor().shownPad(), 0);
}

TEST_F(EditorInView, AResampleLandsInTheEditorsHistoryAndTheEditorShowsTheNewSound)
{
    loadTone(1);
    rig.view->openWaveformEditor(1);
    deliverQueuedMessages();
    auto& service = rig.view->resampleService();
    ASSERT_EQ(service.editor, static_cast<ovra::IResampleEditor*>(&editor()));
    // The render itself (the engine's offline voice, which wants a running device) is scripted.
    service.runner = [](int padNumber, ovra::ResampleService::Completion done)
    {
        ovra::ResampleService::RenderedSample rendered;
        rendered.audio.setSize(2, 4000);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4000; ++i)
                rendered.audio.setSample(c, i, 0.4f * std::sin(0.03f * static_cast<float>(i)));
        rendered.sampleRate = 26040.0;
        rendered.ok = true;
        done(padNumber, std::move(rendered));
    };
    const auto before = pad(1).sampleIdSnapshot();
    service.startResample(1);
    // The new sound reaches the pad, its undo step and the editor one after another.
    ASSERT_TRUE(rig.waitFor(
        [&]
        {
            return pad(1).sampleIdSnapshot() != before &&
                   processor().getEditHistory().getUndoManager().getUndoDescription() == "Resample" &&
                   editor().shownSampleId() == pad(1).sampleIdSnapshot();
        }));
    EXPECT_EQ(processor().getEditHistory().getUndoManager().getUndoDescription(), "Resample");
    EXPECT_EQ(editor().shownSampleId(), pad(1).sampleIdSnapshot());
    EXPECT_TRUE(editor().canUndoNow());
}

TEST_F(EditorInView, TheHooksReachTheToastTheInputStageAndTheProjectTempo)
{
    loadTone(0);
    rig.view->openWaveformEditor(0);
    deliverQueuedMessages();
    ASSERT_TRUE(editor().services.showNotice);
    editor().services.showNotice("Hello");
    EXPECT_EQ(toastText(), "Hello");
    ASSERT_TRUE(editor().services.isInputStageEnabled);
    EXPECT_TRUE(editor().services.isInputStageEnabled());
    processor().getEngine().applyEngineSetting(ovra::ids::inputStageEnabled, false);
    EXPECT_FALSE(editor().services.isInputStageEnabled());
    ASSERT_TRUE(editor().timestretchDialog().projectBpm);
    EXPECT_DOUBLE_EQ(editor().timestretchDialog().projectBpm(), processor().getProjectBpm());
    // Without the SP-1200 mode no pad's sound is limited.
    ASSERT_TRUE(editor().services.padSampleAllowance);
    EXPECT_EQ(editor().services.padSampleAllowance(0), -1);
    ASSERT_TRUE(editor().services.chopExport.padSampleAllowance);
    EXPECT_EQ(editor().services.chopExport.padSampleAllowance(5), -1);
    // The editor's targets are registered while it shows.
    EXPECT_NE(processor().getControlRegistry().find(ovra::ControlAddress::stable("app", "wfmPlayStop")),
              nullptr);
    editor().closeEditor();
    EXPECT_EQ(processor().getControlRegistry().find(ovra::ControlAddress::stable("app", "wfmPlayStop")),
              nullptr);
}

TEST(PadFramesAllowance, ThePadsCleanPitchScalesItsShareOfTheMemory)
{
    using ovra::ui::mainview::padFramesAllowance;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        int allowance;
        float pitch;
        double rate;
        int frames;
    } cases[] = {
        {-1, 0.0f, 26040.0, -1},          {std::numeric_limits<int>::max(), 12.0f, 26040.0, -1},
        {0, 12.0f, 26040.0, 0},           {1000, 0.0f, 26040.0, 1000},
        {1000, 12.0f, 26040.0, 2000},     {1000, -12.0f, 26040.0, 500},
        {1000, nan, 26040.0, 1000},       {1000, inf, 26040.0, 1000},
        {1000, 0.0f, 0.0, 1000},          {1000, 0.0f, 44100.0, 1693},
        {1000, 500.0f, 26040.0, 1024000}, {2000000000, 120.0f, 26040.0, std::numeric_limits<int>::max() - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(padFramesAllowance(c.allowance, c.pitch, c.rate), c.frames)
            << c.allowance << " at " << c.pitch << " semitones, " << c.rate << " Hz";
}
} // namespace ovra::test
