// One analysis unit of the import thread: decode, content hash, tempo and key, class, thumbnail;
// or the merge of a moved file into its earlier row.
#include "library/LibraryImportService.h"

#include "dsp/TempoKeyAnalysis.h"
#include "library/AudioContentHash.h"
#include "library/LibrarySoundReader.h"
#include "library/SampleClassifier.h"
#include "library/WaveformBlob.h"

namespace ovra::library
{
namespace
{
// Settings of the tempo and key detection of library samples (the detector's defaults).
const AnalysisSettings& libraryKeySettings()
{
    static const AnalysisSettings settings;
    return settings;
}

const ClassifierSettings& libraryClassifierSettings()
{
    static const ClassifierSettings settings;
    return settings;
}

constexpr double kTonalConfidenceFloor = 0.5;

bool existsAsFile(const juce::String& path)
{
    return path.isNotEmpty() && juce::File(path).existsAsFile();
}
} // namespace

void LibraryImportService::analyse(const AnalysisItem& item)
{
    setCurrentFileName(juce::File(item.path).getFileName());
    const auto stop = [this] { return threadShouldExit(); };
    auto sound = readLibrarySound(mFormats, item.path, stop);
    if (sound.status == LibrarySound::Status::stopped || stop())
        return; // the row stays 'pending' and is analysed at the next start
    if (sound.status != LibrarySound::Status::read)
    {
        recordAnalysisFailure(item);
        return;
    }

    const auto& buffer = *sound.buffer;
    const double rate = sound.sampleRate;
    const auto hash = hashAudio(buffer, rate);
    const auto key = analyseTempoAndKey(buffer, libraryKeySettings(), rate);
    if (stop())
        return;
    const auto classes = classifySample(buffer, rate, key.hasKey, key.keyConfidence, kTonalConfidenceFloor,
                                        item.path, libraryClassifierSettings());
    if (stop())
        return;

    LibraryStore::AnalysisUpdate update;
    update.hash = hash;
    update.analysisStatus = "done";
    update.durationSeconds = static_cast<double>(buffer.getNumSamples()) / rate;
    update.sampleRate = static_cast<int>(rate);
    update.numChannels = buffer.getNumChannels();
    if (key.hasBpm)
        update.bpm = key.bpm;
    update.tonal = key.hasKey ? 1 : 0;
    if (key.hasKey)
    {
        update.keyPc = key.keyPitchClass;
        update.keyMode = key.minor ? 1 : 0;
        update.keyConfidence = key.keyConfidence;
    }
    update.centroid = classes.centroid;
    update.energy = classes.energy;
    update.sampleClass = classes.sampleClass;
    update.classConfidence = classes.classConfidence;

    switch (mStore.updateAnalysis(item.sampleId, update))
    {
        case LibraryStore::WriteStatus::Ok:
            ++mAnalysedCount;
            ++mProcessedCount;
            if (mStore.setWaveformBlob(item.sampleId, encodeWaveformBlob(buffer, kDefaultWaveformBins)) !=
                LibraryStore::WriteStatus::Ok)
                mThumbnailBacklogExhausted = false;
            break;
        case LibraryStore::WriteStatus::Conflict:
        {
            // Another row holds this audio: a moved file takes its earlier row back, a copy
            // beside a file still in place is a duplicate.
            const auto other = mStore.findByHash(hash);
            if (other && other->id != item.sampleId && !existsAsFile(other->path) &&
                existsAsFile(item.path) &&
                mStore.relocateSample(item.sampleId, other->id) == LibraryStore::WriteStatus::Ok)
            {
                ++mRelocatedCount;
                ++mProcessedCount;
                mThumbnailBacklogExhausted = false;
                break;
            }
            update.hash.reset();
            update.analysisStatus = "duplicate";
            if (mStore.updateAnalysis(item.sampleId, update) == LibraryStore::WriteStatus::Ok)
            {
                ++mDuplicateCount;
                ++mProcessedCount;
            }
            break;
        }
        case LibraryStore::WriteStatus::Busy:
        case LibraryStore::WriteStatus::Failed:
            break; // stays 'pending'; analysed again at the next start
    }
}

void LibraryImportService::recordAnalysisFailure(const AnalysisItem& item)
{
    if (item.keepResultsOnFailure)
    {
        if (mStore.markAnalysisDone(item.sampleId) == LibraryStore::WriteStatus::Ok)
        {
            ++mFailedCount;
            ++mProcessedCount;
        }
        return;
    }
    LibraryStore::AnalysisUpdate failed;
    failed.analysisStatus = "failed";
    if (mStore.updateAnalysis(item.sampleId, failed) == LibraryStore::WriteStatus::Ok)
    {
        ++mFailedCount;
        ++mProcessedCount;
    }
}
} // namespace ovra::library
