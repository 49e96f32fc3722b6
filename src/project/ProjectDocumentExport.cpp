/*
 * Exports the project as audio files: a mix, a single pad or a set of stems. The entry points
 * check exportBlockedReason, prepare a RenderRequest and pass it to startExport, which sets
 * mExporting and queues an ExportJob. The job runs writeExportOutputs on the pool thread, either
 * writing a ready buffer or rendering offline, and posts the result to finishExport on the message
 * thread. mExporting spans that whole path and keeps a second export, save or restore from
 * overlapping; the worker shares just the atomic progress value with it.
 */
#include "project/ProjectDocument.h"

#include "engine/AudioEngine.h"
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "platform/FolderListing.h"
#include "processor/settings/OutputRouting.h"
#include "processor/settings/SettingsStore.h"
#include "project/CaptureSession.h"
#include "project/ExportWavWriter.h"
#include "project/FileNames.h"
#include "project/IOfflineRenderHost.h"
#include "project/IProjectProcessor.h"
#include "project/OfflineRender.h"
#include "project/ProjectFolders.h"
#include "project/StemsArchive.h"

#include <cmath>
#include <set>

namespace ovra::project
{
namespace
{
// Render length in engine frames of the latest published sequence.
int64_t renderLength(AudioEngine& engine, double bpm)
{
    const double rate = engine.getEngineRate();
    const auto* buffer = engine.getSequencerEngine().latestBuffer();
    // Zero stands for no usable length, which startExport turns into "Nothing to export". The
    // negated comparison rejects a NaN rate as well.
    if (!(rate > 0.0) || buffer == nullptr)
        return 0;
    const double q = std::max(1, static_cast<int>(buffer->ticksPerQuarter));
    if (buffer->steps.empty())
    {
        if (!std::isfinite(bpm) || !(bpm > 0.0) || buffer->lengthTicks <= 0)
            return 0;
        // Ticks become quarters, then seconds, then frames: 384 ticks at 96 per quarter are 4
        // quarters, which at 120 bpm last 2 seconds, or 96000 frames at 48000.
        return std::llround(static_cast<double>(buffer->lengthTicks) / q * 60.0 / bpm * rate);
    }
    int64_t total = 0;
    for (const auto& step : buffer->steps)
    {
        // A step with no length or an unusable tempo adds nothing and does not fail the export.
        if (step.spanTicks <= 0 || !std::isfinite(step.tempo) || !(step.tempo > 0.0))
            continue;
        // Each step uses its own tempo and is rounded by itself. With 96 ticks per quarter, a span
        // of 384 played twice at 90 bpm is 8 quarters, 5.333 seconds or 235200 frames at 44100. A
        // repeat count below one plays as one.
        total += std::llround(static_cast<double>(step.spanTicks) * std::max(1, static_cast<int>(step.repeats)) / q
                              * 60.0 / step.tempo * rate);
    }
    return total;
}

// Pad number in two digits, label and sanitised name: "01-A1-Kick.wav", "12-B4.wav".
juce::String padStemFileName(int pad, const juce::String& padName)
{
    auto name = juce::String(pad + 1).paddedLeft('0', 2) + "-" + padLabel(pad);
    const auto clean = sanitiseFileName(padName);
    if (clean.isNotEmpty())
        name << "-" << clean;
    return name + ".wav";
}

juce::String groupStemFileName(int group, const juce::String& displayName)
{
    // A name with nothing left after sanitising falls back to the number, as in "03-Group 3.wav".
    // The leading number also keeps two groups with the same display name in separate files.
    auto clean = sanitiseFileName(displayName);
    if (clean.isEmpty())
        clean = "Group " + juce::String(group);
    return juce::String(group).paddedLeft('0', 2) + "-" + clean + ".wav";
}

// The pads the events of one segment play; a bank in a multi mode plays its source pad.
void collectSequencedPads(const juce::ValueTree& sequencer, PadManager& pads, int segment, std::set<int>& into)
{
    const auto segments = sequencer.getChildWithName(ids::segments);
    juce::ValueTree found;
    for (const auto& s : segments)
        if (s.hasType(ids::segment) && static_cast<int>(s.getProperty(ids::index, -1)) == segment)
        {
            found = s;
            break;
        }
    if (!found.isValid())
        return;
    for (const auto& event : found.getChildWithName(ids::events))
    {
        if (!event.hasType(ids::event))
            continue;
        // A missing or out-of-range pad number skips the event.
        int pad = static_cast<int>(event.getProperty(ids::eventPad, -1));
        if (pad < 0 || pad > 31)
            continue;
        // Pads 0 to 31 form four banks of eight, and the source pad counts within its bank: pad 13
        // is in bank 1, so source pad 2 gives 1 * 8 + 2 = 10. The set merges pads that end up the
        // same.
        const int bank = pad / 8;
        if (const auto* multi = pads.bankMultiMode(bank); multi != nullptr && multi->getActiveMode() != 0)
            pad = bank * 8 + multi->getSourcePad();
        if (pad >= 0 && pad <= 31)
            into.insert(pad);
    }
}

juce::String fileStemOf(const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}
} // namespace

// One export on the document's pool thread: writes a ready buffer, or has the offline render
// play the sequence into its files, then posts the outcome to the message thread.
class ProjectDocument::ExportJob final : public juce::ThreadPoolJob
{
public:
    ExportJob(IOfflineRenderHost* host, RenderRequest request, const juce::File& archive,
              const juce::File& stemFolder, const juce::String& jobName, const juce::String& detail,
              std::unique_ptr<juce::AudioBuffer<float>> readyBuffer, double readySampleRate,
              std::atomic<float>* progress, ProjectDocument& document)
        : juce::ThreadPoolJob("ovra project export")
        , mHost(host)
        , mRequest(std::move(request))
        , mArchive(archive)
        , mStemFolder(stemFolder)
        , mJobName(jobName)
        , mDetail(detail)
        , mReadyBuffer(std::move(readyBuffer))
        , mReadySampleRate(readySampleRate)
        , mProgress(progress)
        , mDocument(&document)
        , mOwner(document)
    {
    }

    // A render job dropped before it ran still gives the engine back.
    ~ExportJob() override
    {
        // mRan is set first thing in runJob, so this covers just jobs the pool discards unstarted.
        // Jobs with a ready buffer are left out because startExport calls beginOfflineRender for
        // renders alone.
        if (!mRan && mReadyBuffer == nullptr && mHost != nullptr)
            abandonOfflineRender(*mHost);
    }

    JobStatus runJob() override
    {
        mRan = true;
        const auto result = mOwner.writeExportOutputs(*this, [this] { return shouldExit(); });
        // The result is copied into the callback, as the pool may delete the job before the
        // message thread gets to it. The weak reference is checked there, so a closed document is
        // skipped.
        juce::MessageManager::callAsync([document = mDocument, result] {
            if (auto* d = document.get())
                d->finishExport(result);
        });
        return jobHasFinished;
    }

    // May be null for a ready buffer, which needs no engine.
    IOfflineRenderHost* mHost;
    RenderRequest mRequest;
    juce::File mArchive;
    juce::File mStemFolder;
    juce::String mJobName;
    juce::String mDetail;
    std::unique_ptr<juce::AudioBuffer<float>> mReadyBuffer;
    double mReadySampleRate;
    std::atomic<float>* mProgress;
    juce::WeakReference<ProjectDocument> mDocument;
    ProjectDocument& mOwner; // only its thread-safe writeExportOutputs is called
    bool mRan = false;
};

// Shared gate of the export entry points; success means nothing stands in the way. Playback is not
// a reason to refuse here, so startCapture checks that itself.
LoadResult ProjectDocument::exportBlockedReason() const
{
    if (mExporting)
        return LoadResult::failure("Export in progress");
    if (mSaving[0] || mSaving[1])
        return LoadResult::failure("A save is in progress");
    if (mLoading)
        return LoadResult::failure("A load is in progress");
    auto& engine = mProcessor.getEngine();
    if (engine.getLiveSampler().isArmed() || engine.getLiveSampler().isActive())
        return LoadResult::failure("Stop sampling first");
    if (engine.isRecording() || mProcessor.isRecorderRecording())
        return LoadResult::failure("Stop recording first");
    return LoadResult::success();
}

bool ProjectDocument::padInUse(int pad) const
{
    auto& pads = mProcessor.getPadManager();
    const auto& parameters = pads.padParameters(pad);
    // A pad with an instrument but no sample still counts, since it can sound in the render.
    return parameters.getSampleId().isNotEmpty() || parameters.getTree().getChildWithName(ids::padInstrument).isValid();
}

int ProjectDocument::countGroupsRoutedOutOfMix(IOfflineRenderHost& host) const
{
    const int outputs = host.getOutputChannelCount();
    auto& root = mProcessor.getProjectState();
    // Without a routing node every group plays on the main pair (and none is made here).
    if (!root.getChildWithName(ids::channelRouting).isValid())
        return 0;
    const OutputRouting routing(root);
    int count = 0;
    for (int g = MixerGroups::firstGroup; g <= MixerGroups::lastGroup; ++g)
    {
        // A group needs at least one pad in use to count; routing an empty group away takes
        // nothing out of the mix.
        bool used = false;
        for (const int pad : mProcessor.getMixerGroups().padsOfGroup(g))
            if (pad >= 0 && pad <= 31 && padInUse(pad))
            {
                used = true;
                break;
            }
        if (!used)
            continue;
        // Routing is looked up one below the group number.
        const int bus = routing.outputBusOf(g - 1, 0);
        const int width = routing.outputWidthOf(g - 1, 2);
        // Buses 0 and 1 are the main pair. A group counts as routed out only if its whole width
        // fits the outputs: with 8 outputs, a stereo group on bus 6 ends at 8 and counts, while on
        // bus 7 it would need 9 and does not.
        if (outputs >= 1 && bus >= 2 && bus + (width == 1 ? 1 : 2) <= outputs)
            ++count;
    }
    return count;
}

LoadResult ProjectDocument::startExport(RenderRequest request, const juce::String& jobName, const juce::String& detail,
                                        std::unique_ptr<juce::AudioBuffer<float>> readyBuffer, double readySampleRate,
                                        const juce::File& archive, const juce::File& stemFolder)
{
    auto& settings = mProcessor.getSettingsStore();
    request.sampleRate = static_cast<int>(settings.get(ids::exportSampleRate)) == 48000 ? 48000.0 : 44100.0;
    request.bitDepth = static_cast<int>(settings.get(ids::exportBitDepth)) == 16 ? 16 : 24;

    auto* host = mProcessor.getOfflineRenderHost();
    // A null buffer asks for a render of the sequence; otherwise the samples are ready and the
    // host is not used. Every refusal below comes before mExporting is set and the engine is
    // taken, so a failed start leaves no export state to undo.
    const bool render = readyBuffer == nullptr;
    if (render)
    {
        if (host == nullptr)
            return LoadResult::failure("Audio not ready");
        // Must come before renderLength, which measures the latest published buffer and would
        // otherwise miss recent edits.
        mProcessor.publishSequence();
        request.lengthSamples = renderLength(mProcessor.getEngine(), host->getProjectBpm());
        request.blockSize = host->getPreparedBlockSize();
        request.songMode = host->isSongMode();
        if (request.lengthSamples < 1)
            return LoadResult::failure("Nothing to export");
        if (request.blockSize < 1)
            return LoadResult::failure("Audio not ready");
        // Groups that play on separate outputs will be absent from the mix. That is worth a
        // warning but does not stop the export.
        if (!mProcessor.getEngine().getRenderer().getRoutedChannelsStayInMain())
            if (const int n = countGroupsRoutedOutOfMix(*host); n > 0)
                request.warnings.add(juce::String(n) + " grp not in mix");
        if (host->isTurntableEngaged())
            request.warnings.add("Deck not exported");
    }

    auto job = std::make_unique<ExportJob>(host, std::move(request), archive, stemFolder, jobName, detail,
                                           std::move(readyBuffer), readySampleRate, &mExportProgress, *this);
    mExportProgress.store(0.0f, std::memory_order_relaxed);
    mExporting = true;
    callListeners([&](Listener& l) { l.exportStarted(jobName, detail); });
    notifyDocumentStateChanged();
    // The engine is put into offline mode before the job is queued, because the worker may start
    // as soon as addJob is called.
    if (render)
        host->beginOfflineRender();
    // Passing true makes the pool delete the job, hence the release.
    mPool->addJob(job.release(), true);
    return LoadResult::success();
}

// Runs on the pool thread, so it reads the job and calls free functions but touches no member of
// the document. Keep it that way: the message thread uses those members at the same time.
ExportResult ProjectDocument::writeExportOutputs(ExportJob& job, const std::function<bool()>& isCancelled)
{
    ExportResult result;
    result.ok = true;
    result.jobName = job.mJobName;
    result.detail = job.mDetail;
    const auto& request = job.mRequest;

    if (job.mReadyBuffer != nullptr)
    {
        // A ready buffer is written in stereo at its own sample rate, not the one from the
        // settings; of those, just the bit depth applies. Cancellation is not polled on this path.
        ExportWavWriter writer;
        const auto opened = writer.open(request.target, request.bitDepth, 2, job.mReadySampleRate);
        if (!opened.ok)
        {
            result.ok = false;
            result.error = opened.error;
        }
        else if (!writer.write(*job.mReadyBuffer, 0, job.mReadyBuffer->getNumSamples()))
        {
            result.ok = false;
            result.error = writer.failureText();
        }
        else
        {
            result.clippedSamples = writer.clippedSamples();
            const auto finished = writer.finish();
            if (finished.ok)
                result.files.add(request.target.getFullPathName());
            else
            {
                result.ok = false;
                result.error = finished.error;
            }
        }
        // Reached on success as well as failure, so discard must leave a finished file in place.
        writer.discard();
        result.jobName = job.mJobName;
        result.detail = job.mDetail;
        job.mReadyBuffer.reset();
        return result;
    }

    RenderResult rendered;
    if (job.mHost != nullptr)
        renderOffline(rendered, *job.mHost, request, job.mProgress, isCancelled);
    else
        rendered.error = "Audio not ready";
    result.ok = rendered.ok;
    result.error = rendered.error;
    result.files = rendered.files;
    result.warnings = rendered.warnings;
    result.clippedSamples = rendered.clippedSamples;
    result.cancelled = rendered.cancelled;
    // Counts the stems asked for, so it keeps its value when the file list shrinks to one archive.
    result.stemCount = static_cast<int>(request.stems.size());

    // Both paths are set just for a stems export. The rendered files live in the temporary folder
    // removed below, so the list must end up naming the archive or nothing; leaving the stems in
    // it would point listeners at deleted files.
    if (job.mArchive.getFullPathName().isNotEmpty() && job.mStemFolder.getFullPathName().isNotEmpty())
    {
        if (result.ok && !result.cancelled)
        {
            juce::String error;
            if (writeStemsArchive(job.mArchive, result.files, error))
                result.files = juce::StringArray(job.mArchive.getFullPathName());
            else
            {
                result.ok = false;
                result.error = error;
                result.files.clear();
            }
        }
        else
            result.files.clear();
        platform::removeFolderTree(job.mStemFolder);
    }
    return result;
}

void ProjectDocument::finishExport(const ExportResult& result)
{
    // Cleared before the listeners run, so one of them can start the next export from its
    // callback. The copy is there to take the added warning.
    mExporting = false;
    auto copy = result;
    if (copy.ok && copy.clippedSamples > 0)
        copy.warnings.add("Clipped!");
    callListeners([&copy](Listener& l) { l.exportFinished(copy); });
    notifyDocumentStateChanged();
}

void ProjectDocument::cancelExport()
{
    // Cancelling is a request: mExporting stays set until finishCapture or finishExport brings the
    // outcome.
    if (!mExporting)
        return;
    if (mCapture != nullptr)
    {
        // The session is told to stop before the tap is reset, so that it does not meet a reset
        // tap while it still believes it should record.
        mCapture->requestStop();
        mProcessor.getEngine().getCaptureTap().reset();
        return;
    }
    if (auto* host = mProcessor.getOfflineRenderHost())
        host->requestExportCancel();
}

LoadResult ProjectDocument::exportPad(int pad, const juce::File& target)
{
    if (auto refusal = exportBlockedReason(); !refusal.ok)
        return refusal;
    if (target.getFullPathName().isEmpty())
        return LoadResult::failure("No file");
    if (pad < 0 || pad > 31)
        return LoadResult::failure("No sample on pad");
    const auto id = mProcessor.getPadManager().padParameters(pad).getSampleId();
    if (id.isEmpty())
        return LoadResult::failure("No sample on pad");

    auto& cache = mProcessor.getEngine().getSampleCache();
    const auto* source = cache.getBuffer(id);
    // An unknown rate becomes 0.0 and is refused by the check below.
    const double rate = cache.getRate(id).value_or(0.0);
    if (source == nullptr || source->getNumSamples() == 0 || !(rate > 0.0) || source->getNumChannels() < 1)
        return LoadResult::failure("No sample on pad");
    auto buffer = std::make_unique<juce::AudioBuffer<float>>(2, source->getNumSamples());
    // A new AudioBuffer has undefined contents, so a source marked as cleared still has to be
    // written out as zeros.
    if (source->hasBeenCleared())
        buffer->clear();
    else
    {
        buffer->copyFrom(0, 0, *source, 0, 0, source->getNumSamples());
        // A mono sample goes to both channels; from a sample with more than two, the first two are
        // taken.
        buffer->copyFrom(1, 0, *source, source->getNumChannels() >= 2 ? 1 : 0, 0, source->getNumSamples());
    }

    RenderRequest request;
    request.kind = 0;
    request.target = target;
    // The sample's own rate goes along, so the pad is exported without resampling.
    return startExport(std::move(request), "Export Pad", fileStemOf(target), std::move(buffer), rate, {}, {});
}

LoadResult ProjectDocument::exportPadToExportsFolder(int pad)
{
    // These checks are repeated in exportPad, but running them first keeps a refused export from
    // creating folders or deleting old temporary files.
    if (auto refusal = exportBlockedReason(); !refusal.ok)
        return refusal;
    if (pad < 0 || pad > 31)
        return LoadResult::failure("No sample on pad");
    const auto& parameters = mProcessor.getPadManager().padParameters(pad);
    const auto id = parameters.getSampleId();
    if (id.isEmpty() || mProcessor.getEngine().getSampleCache().getBuffer(id) == nullptr)
        return LoadResult::failure("No sample on pad");

    const auto exports = exportsFolder();
    const auto folder = exportSubfolder(exports, exportKindPads);
    deleteStaleExportTempFiles(exports, 600.0);
    deleteStaleExportTempFiles(folder, 600.0);
    if (ensureFolder(folder) == juce::File())
        return LoadResult::failure("Exports dir error");

    auto base = sanitiseFileName(parameters.getPadName());
    if (base.isEmpty())
        base = padLabel(pad);
    auto file = folder.getChildFile(base + ".wav");
    // Tries Kick.wav, then Kick-2.wav and so on up to Kick-9999.wav.
    for (int n = 2; file.exists() && n < 10000; ++n)
        file = folder.getChildFile(base + "-" + juce::String(n) + ".wav");
    // Every free name is taken: never replace a file the user already has.
    if (file.exists())
        return LoadResult::failure("Exports dir error");
    return exportPad(pad, file);
}

juce::String ProjectDocument::defaultStemsArchiveName() const
{
    auto name = sanitiseFileName(projectName());
    if (name.isEmpty())
        name = "Untitled";
    return name + "-stems";
}

LoadResult ProjectDocument::exportStems(const juce::File& archive)
{
    if (auto refusal = exportBlockedReason(); !refusal.ok)
        return refusal;
    if (archive.getFullPathName().isEmpty())
        return LoadResult::failure("No file");
    // The random name gives each export a folder of its own, so leftovers of an earlier one cannot
    // mix in.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("ovra-stems-" + juce::Uuid().toString());
    if (!folder.createDirectory())
        return LoadResult::failure("Exports dir error");

    RenderRequest request;
    // For kind 1 the target is a folder that receives the stems; the kind 0 requests name a single
    // file.
    request.kind = 1;
    request.target = folder;
    request.master = folder.getChildFile("master.wav");

    auto& root = mProcessor.getProjectState();
    auto& pads = mProcessor.getPadManager();
    const auto sequencer = root.getChildWithName(ids::sequencer);
    std::set<int> sequenced;
    auto* host = mProcessor.getOfflineRenderHost();
    // In song mode the pads come from the segments of every step in the active song, otherwise
    // from the active segment alone. Without a host the segment branch is taken, and startExport
    // then refuses.
    if (host != nullptr && host->isSongMode())
    {
        const auto songs = root.getChildWithName(ids::songs);
        const int active = static_cast<int>(songs.getProperty(ids::activeSong, 1));
        for (const auto& song : songs)
            if (song.hasType(ids::song) && static_cast<int>(song.getProperty(ids::index, -1)) == active)
            {
                for (const auto& step : song.getChildWithName(ids::steps))
                    if (step.hasType(ids::step))
                        collectSequencedPads(sequencer, pads, static_cast<int>(step.getProperty(ids::segmentRef, -1)),
                                             sequenced);
                break;
            }
    }
    else
        collectSequencedPads(sequencer, pads, static_cast<int>(sequencer.getProperty(ids::activeSegment, 1)),
                             sequenced);

    // Mode 1 makes one stem per pad, with group 0 and the pad number set; any other mode makes one
    // per mixer group, with -1 for the pad.
    if (static_cast<int>(mProcessor.getSettingsStore().get(ids::stemsExportMode)) == 1)
    {
        for (const int pad : sequenced)
            if (padInUse(pad))
                request.stems.push_back(
                    {0, folder.getChildFile(padStemFileName(pad, pads.padParameters(pad).getPadName())), pad});
    }
    else
    {
        // The set merges pads that share a group and orders the stems by group number. Pads whose
        // mixGroup is not a group number give no stem in this mode.
        std::set<int> groups;
        for (const int pad : sequenced)
            if (padInUse(pad))
            {
                const int group = static_cast<int>(pads.padParameters(pad).getTree().getProperty(ids::mixGroup, 0));
                if (MixerGroups::isGroupNumber(group))
                    groups.insert(group);
            }
        for (const int group : groups)
            request.stems.push_back(
                {group,
                 folder.getChildFile(groupStemFileName(group, mProcessor.getMixerGroups().displayName(group))),
                 -1});
    }
    // Happens when nothing is sequenced or the sequenced pads are all unused. The folder already
    // exists by now and has to go.
    if (request.stems.empty())
    {
        platform::removeFolderTree(folder);
        return LoadResult::failure("Nothing to export");
    }
    auto started = startExport(std::move(request), "Export Stems", fileStemOf(archive), nullptr, 0.0, archive, folder);
    // Once started, the job owns the folder and removes it after archiving; on a refusal no job
    // will, so it is removed here.
    if (!started.ok)
        platform::removeFolderTree(folder);
    return started;
}
} // namespace ovra::project
