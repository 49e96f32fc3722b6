#pragma once

#include "engine/EngineSettings.h"
#include "padedit/PadAnalysisController.h"
#include "padedit/PadEditRig.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/waveform/WaveformClipboard.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovra::test
{
// The waveform editor over a whole processor, wired the way the main view wires it: the pad
// manager, the engine's cache, playback and committer, the project's history, the pad edit
// services with the derived-sample ledger, the chop export, the checkpoint, delete and notice
// hooks, at the program's default window size.
struct WaveformEditorRig
{
    LoadedFaceAssets assets;
    PadEditRig pads;
    PadAnalysisController analysis;
    std::unique_ptr<ui::waveform::WaveformEditorComponent> ownedEditor = std::make_unique<ui::waveform::WaveformEditorComponent>();
    ui::waveform::WaveformEditorComponent& editor = *ownedEditor;
    std::vector<juce::String> notices;
    std::vector<juce::String> checkpoints;
    int allowance = -1;

    WaveformEditorRig()
    {
        auto& processor = pads.processor;
        analysis.padManager = &processor.getPadManager();
        analysis.sampleCache = &processor.getEngine().getSampleCache();
        editor.setPadManager(&processor.getPadManager());
        editor.services.sampleCache = &processor.getEngine().getSampleCache();
        editor.services.sampleCommitter = &processor.getEngine();
        editor.services.playback = &processor.getEngine();
        editor.setEditHistory(&processor.getEditHistory());
        editor.services.sampleServices = &pads.services;
        editor.services.chopExport.padManager = &processor.getPadManager();
        editor.services.chopExport.sampleCache = &processor.getEngine().getSampleCache();
        editor.services.chopExport.sampleCommitter = &processor.getEngine();
        editor.services.chopExport.derived = &processor.getDerivedSamples();
        editor.services.createCheckpoint = [this](const juce::String& name) -> std::optional<int>
        {
            checkpoints.push_back(name);
            return std::nullopt;
        };
        editor.services.padSampleAllowance = [this](int) { return allowance; };
        editor.services.deletePad = [&processor](int pad)
        { processor.getSampleLoader().deletePadSample(pad); };
        editor.services.showNotice = [this](const juce::String& text) { notices.push_back(text); };
        editor.setSize(894, 671);
        ui::waveform::WaveformClipboard::instance().store({}, 0.0);
    }

    ~WaveformEditorRig() { ui::waveform::WaveformClipboard::instance().store({}, 0.0); }

    // The editor destroyed as a host closing its window would; editor must not be used after.
    void destroyEditor() { ownedEditor.reset(); }

    // A 24-bit WAV file at the machine rate whose samples are given by fill, loaded onto the pad.
    void loadSound(int pad, int channels, int samples,
                   const std::function<float(int channel, int index)>& fill, double rate = 26040.0)
    {
        pads.load(pad, pads.writeWav("pad" + juce::String(pad) + "-" + juce::String(++files) + ".wav",
                                     channels, samples, rate, fill));
        deliverQueuedMessages();
    }

    // A sound exactly as given, stored in the cache under its own id and put on the pad (for the
    // cases where the converter's character would be in the way, such as digital silence).
    void placeSound(int pad, juce::AudioBuffer<float> sound, double rate = 26040.0)
    {
        const auto id = "test:placed-" + juce::String(pad) + "-" + juce::String(++files);
        ASSERT_TRUE(pads.processor.getEngine().commitSample(id, std::move(sound), rate).ok);
        this->pad(pad).resetSampleInfo(id);
        deliverQueuedMessages();
    }

    // Turns the machine's input-stage character off, so that a sound loads as the file holds
    // it (only brought to 12 bits): silence stays silence.
    void cleanImports()
    {
        for (const auto& key : InputStageSwitches::keys())
            pads.processor.getEngine().applyEngineSetting(key, false);
    }

    // A loud signal that changes every sample, so that any shift of the audio shows.
    static float busy(int channel, int index)
    {
        return 0.5f * std::sin(0.37f * static_cast<float>(index) + 1.3f * static_cast<float>(channel)) +
               0.001f * static_cast<float>(index % 97 - 48);
    }

    void loadBusy(int pad, int samples, int channels = 2) { loadSound(pad, channels, samples, &busy); }

    // Shows the pad in the editor and lets the pad manager's selection notice arrive.
    void show(int pad)
    {
        editor.showForPad(pad);
        deliverQueuedMessages();
    }

    PadParameters& pad(int index) { return pads.pad(index); }
    juce::String idOf(int index) { return pads.idOf(index); }
    SampleCache& cache() { return pads.cache(); }
    EditHistory& history() { return pads.history(); }
    const juce::AudioBuffer<float>* soundOf(int index) { return cache().getBuffer(idOf(index)); }

    // The play range of a pad in samples, written as the editor writes it.
    void setPlayRange(int index, int64_t start, int64_t end)
    {
        editor.writePlayRange(pad(index), start, end);
        deliverQueuedMessages();
    }

    // Steps that can be undone.
    int stepCount()
    {
        auto& manager = history().getUndoManager();
        return manager.getUndoDescriptions().size();
    }

    // The canvas pixel of a sample position in the editor's current view.
    double xOf(int64_t sample)
    {
        const auto& view = editor.view();
        return static_cast<double>(sample - view.start) / static_cast<double>(view.end - view.start) *
               editor.display().getWidth();
    }

    // A canvas gesture through the canvas's own callbacks, from one sample to another.
    void dragOnCanvas(int64_t from, int64_t to)
    {
        auto& canvas = editor.display();
        canvas.onPress(xOf(from));
        canvas.onDrag(xOf((from + to) / 2));
        canvas.onDrag(xOf(to));
        canvas.onRelease(xOf(to));
        deliverQueuedMessages();
    }

    void clickOnCanvas(int64_t at) { dragOnCanvas(at, at); }

    juce::String lastStepName() { return history().getUndoManager().getUndoDescription(); }

    int files = 0;
};
} // namespace ovra::test
