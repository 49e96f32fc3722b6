// The waveform editor of the main view: made once, hidden, wired to the processor's pads, engine,
// history and document, and opened over the machine for a pad from the pad menu, the launcher and
// the menus.
#include "engine/AudioEngine.h"
#include "padedit/PadAnalysisController.h"
#include "padedit/PadSampleServices.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "ui/face/FaceTopComponent.h"
#include "ui/face/PerformanceComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/ResampleAllowance.h"
#include "ui/waveform/WaveformEditorComponent.h"

namespace ovra::ui
{
namespace
{
constexpr int filterFaderMode = 7;
} // namespace

void MachineView::buildWaveformEditor()
{
    auto& p = mProcessor;
    auto& engine = p.getEngine();
    const auto checkpoint = [&p](const juce::String& label)
    { return p.getProjectDocument().createCheckpoint(label, true); };
    // The frames of a pad's sound that fit its share of the SP-1200 memory; -1 without a limit.
    const auto allowance = [&p](int pad)
    {
        const float clean = ovra::isValidPadNumber(pad)
                                ? p.getPadManager().padParameters(pad).mirror().getFloat(
                                      ovra::PadMirrorField::turntableCleanPitch)
                                : 0.0f;
        return ovra::ui::mainview::padFramesAllowance(
            p.sp1200RegionAllowanceSpSamples(pad), clean,
            static_cast<double>(p.getEngine().getEngineSettings().machineRate));
    };

    mWaveformSampleServices = std::make_unique<ovra::PadSampleServices>();
    auto& services = *mWaveformSampleServices;
    services.createCheckpoint = checkpoint;
    services.padManager = &p.getPadManager();
    services.sampleCache = &engine.getSampleCache();
    services.committer = &engine;
    services.history = &p.getEditHistory();
    services.derived = &p.getDerivedSamples();

    mWaveformEditor = std::make_unique<ovra::ui::WaveformEditorComponent>();
    auto& editor = *mWaveformEditor;
    editor.setPadManager(&p.getPadManager());
    editor.mSampleCache = &engine.getSampleCache();
    editor.mPlayback = &engine;
    editor.mSampleCommitter = &engine;
    editor.setEditHistory(&p.getEditHistory());
    if (auto* panel = programmingPanel())
    {
        auto& analysis = panel->padAnalysis();
        analysis.padManager = &p.getPadManager();
        analysis.sampleCache = &engine.getSampleCache();
        editor.setAnalysisController(&analysis);
    }
    editor.mSampleServices = &services;
    editor.mChopExportServices.createCheckpoint = checkpoint;
    editor.mChopExportServices.padManager = &p.getPadManager();
    editor.mChopExportServices.sampleCache = &engine.getSampleCache();
    editor.mChopExportServices.padSampleAllowance = allowance;
    editor.mChopExportServices.sampleCommitter = &engine;
    editor.mChopExportServices.derived = &p.getDerivedSamples();
    editor.mCreateCheckpoint = checkpoint;
    editor.mPadSampleAllowance = allowance;
    editor.mDeletePad = [&p](int pad) { p.getSampleLoader().deletePadSample(pad); };
    editor.mIsInputStageEnabled = [&engine] { return engine.getEngineSettings().inputStage.values[0]; };
    editor.mOnEditHistoryChanged = [this] { refreshFaceAfterPadEdit(); };
    editor.mShowNotice = [this](const juce::String& text)
    {
        if (mToast != nullptr)
            mToast->show(text);
    };
    editor.timestretchDialog().projectBpm = [&p] { return p.getProjectBpm(); };
    editor.timestretchDialog().refreshLabels();
    addChildComponent(editor);
    editor.addComponentListener(this);
    editor.mControlRegistry = &p.getControlRegistry();
    editor.setMidiAssignController(&p.getMidiAssignController());

    if (auto* panel = programmingPanel())
        panel->services.pads.onEditWaveform = [this](int pad) { openWaveformEditor(pad); };
}

void MachineView::openWaveformEditor(int pad)
{
    if (mWaveformEditor == nullptr)
        return;
    closeFullScreenViews(mWaveformEditor.get());
    layoutFullScreenView(mWaveformEditor.get());
    mWaveformEditor->showForPad(pad);
}

void MachineView::refreshFaceAfterPadEdit()
{
    if (mFaceplate == nullptr)
        return;
    auto& top = mFaceplate->top();
    if (top.performanceMode().getMode() == filterFaderMode)
        top.performance().applyFaderCapDefaults();
    top.performance().refreshFaderRanges();
    top.masterControl().refreshLcd();
}
} // namespace ovra::ui
