/*
 * Records the engine's live output to a file in real time, or hands the job to the offline
 * renderer when the setting or the audio device rules that out. startCapture arms the engine's
 * capture tap and starts a CaptureSession thread on it; captureStatus turns the tap's state into a
 * phase for display; finishCapture takes the outcome and reports it as an ordinary ExportResult.
 * The tap, mCapture and mExporting belong together: they are set up in startCapture and cleared in
 * finishCapture.
 */
#include "project/ProjectDocument.h"

#include "engine/AudioEngine.h"
#include "engine/CaptureTap.h"
#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "project/CaptureSession.h"
#include "project/IOfflineRenderHost.h"
#include "project/IProjectProcessor.h"

#include <cmath>

namespace ovra::project
{
LoadResult ProjectDocument::startCapture(const juce::File& target)
{
    if (auto refusal = exportBlockedReason(); !refusal.ok)
        return refusal;
    if (target.getFullPathName().isEmpty())
        return LoadResult::failure("No file");
    const auto detail = target.getFileNameWithoutExtension();
    auto& settings = mProcessor.getSettingsStore();
    auto* host = mProcessor.getOfflineRenderHost();
    // A missing host counts as running here, so with the setting on it reaches the host check
    // below. A host whose device has stopped takes the offline render even when real-time capture
    // is chosen.
    const bool deviceRuns = host == nullptr || host->isAudioDeviceRunning();
    if (!static_cast<bool>(settings.get(ids::exportRealtimeCapture)) || !deviceRuns)
    {
        RenderRequest request;
        request.kind = 0;
        request.target = target;
        return startExport(std::move(request), "Record Beat", detail, nullptr, 0.0, {}, {});
    }

    auto& engine = mProcessor.getEngine();
    if (engine.getInternalTransport().playing.load() || engine.isLastBlockPlaying())
        return LoadResult::failure("Stop playback first");
    if (host == nullptr || host->getPreparedBlockSize() < 1 || !(mProcessor.getLastPreparedRate() > 0.0))
        return LoadResult::failure("Audio not ready");

    auto& tap = engine.getCaptureTap();
    tap.clearCounters();
    const double engineRate = engine.getEngineRate();
    // Both limits are given in seconds and converted to engine frames. They must be set before
    // arm, so that an armed tap already knows when its tail ends.
    tap.setTail(static_cast<int>(std::lround(captureTailQuietSeconds * engineRate)),
                static_cast<int>(std::lround(captureTailLimitSeconds * engineRate)));
    tap.arm();

    CaptureSettings capture;
    capture.tap = &tap;
    capture.target = target;
    // Any stored rate other than 48000 falls back to 44100, and any depth other than 16 to 24.
    capture.outputRate = static_cast<int>(settings.get(ids::exportSampleRate)) == 48000 ? 48000.0 : 44100.0;
    capture.bitDepth = static_cast<int>(settings.get(ids::exportBitDepth)) == 16 ? 16 : 24;
    capture.engineRate = static_cast<double>(static_cast<int>(engine.getEngineRate()));
    capture.converterMode = host->getConverterMode();
    // The weak reference lets a result that arrives after the document is gone be dropped.
    capture.completion = [document = juce::WeakReference<ProjectDocument>(this)](CaptureResult result)
    {
        if (auto* d = document.get())
            d->finishCapture(result);
    };

    // The session stands before the listeners hear of the export: what they show of it (the
    // capture waiting for Play) is there from the start. Its outcome comes back through the
    // message loop, after these calls.
    mExportProgress.store(0.0f, std::memory_order_relaxed);
    mExporting = true;
    mCapture.reset();
    mCapture = std::make_unique<CaptureSession>(std::move(capture));
    mCapture->startThread();
    callListeners([&detail](Listener& l) { l.exportStarted("Record Beat", detail); });
    notifyDocumentStateChanged();
    return LoadResult::success();
}

CaptureStatus ProjectDocument::captureStatus() const
{
    if (mCapture == nullptr)
        return {};
    auto& engine = mProcessor.getEngine();
    const auto& tap = engine.getCaptureTap();
    switch (tap.getState())
    {
    case CaptureTap::armed:
        return {CaptureStatus::Phase::waiting, 0.0};
    case CaptureTap::capturing:
    {
        const double rate = engine.getEngineRate();
        // Frames over the engine rate give seconds: 96000 frames at 48000 show as 2.0. A rate of
        // zero shows 0.0 instead of dividing by it.
        return {CaptureStatus::Phase::recording,
                rate > 0.0 ? static_cast<double>(tap.getCapturedFrames()) / rate : 0.0};
    }
    default:
        // Ringing out, finished, or already reset by a cancel: the file is being finished.
        return {CaptureStatus::Phase::finishing, 0.0};
    }
}

void ProjectDocument::finishCapture(const CaptureResult& result)
{
    // The tap is released and mExporting cleared before the listeners are called, so a listener
    // that asks for a new export is not refused because of this one.
    mProcessor.getEngine().getCaptureTap().reset();
    mExporting = false;
    mCapture.reset();

    ExportResult exported;
    exported.ok = result.ok;
    exported.error = result.message;
    exported.jobName = "Record Beat";
    exported.detail = juce::File(result.filePath).getFileNameWithoutExtension();
    if (result.filePath.isNotEmpty())
        exported.files.add(result.filePath);
    exported.warnings = result.warnings;
    if (result.ok && result.clippedSamples > 0)
        exported.warnings.add("Clipped!");
    exported.clippedSamples = result.clippedSamples;
    exported.cancelled = result.cancelled;
    callListeners([&exported](Listener& l) { l.exportFinished(exported); });
    notifyDocumentStateChanged();
}
} // namespace ovra::project
