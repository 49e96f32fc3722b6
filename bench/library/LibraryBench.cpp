// The sample library on disk (in a folder beside the benchmark program, not a tmpfs):
// - importing 10,000 distinct 0.5 s WAVs, walk, decode, hash, key, classifier and thumbnail
//   included (target: at least 200 files/s);
// - a browser query over 100,000 rows: name search, tempo range, tempo sort, 500 rows (target:
//   under 20 ms);
// - a thumbnail backlog of 10,000 rows in that library (target: 500 thumbnails/s);
// - opening that library, quick check included (target: under 500 ms);
// - where an import's time goes: each step of the analysis unit on its own, per file, over the
//   first 500 of those WAVs (decode, content hash, tempo and key, class, thumbnail, the row's two
//   writes).
// The sounds and the libraries are made once and kept for later runs.
#include "dsp/TempoKeyAnalysis.h"
#include "library/AudioContentHash.h"
#include "library/LibraryBenchData.h"
#include "library/LibraryImportService.h"
#include "library/LibrarySoundReader.h"
#include "library/LibraryStore.h"
#include "library/SampleClassifier.h"
#include "library/WaveformBlob.h"

#include "support/SampleLibraryCorpus.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using ovra::bench::benchBigLibrary;
using ovra::bench::benchSoundFolder;
using ovra::bench::deleteLibraryFiles;
using ovra::bench::importAndWait;
using ovra::bench::kBenchImportFiles;
using ovra::bench::kBenchLibraryRows;
using ovra::bench::libraryBenchCount;
using ovra::bench::libraryBenchFolder;
using ovra::bench::libraryBenchSql;
} // namespace

// The sounds are made, or found from an earlier run, before the loop, so the timed part is one
// import into a new database: opening the store, the service's work and closing the store at the
// end of the loop body.
static void BM_LibraryImportOfTenThousandWavs(benchmark::State& state)
{
    const auto folder = benchSoundFolder();
    const auto database = libraryBenchFolder().getChildFile("import.db");
    for (auto _ : state)
    {
        state.PauseTiming();
        // An import has to start from no rows, so the database goes together with its -wal and
        // -shm companions, outside the timing.
        deleteLibraryFiles(database);
        state.ResumeTiming();
        ovra::library::LibraryStore store(database);
        importAndWait(store, folder);
    }
    // A rate counter is divided by the elapsed time: 10,000 files in 40 s show as 250 files/s.
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(kBenchImportFiles) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
// The work runs on the service's thread while this one mostly sleeps in importAndWait, so the wall
// clock has to be used; this thread's CPU time would miss most of the import.
BENCHMARK(BM_LibraryImportOfTenThousandWavs)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Times the query alone: the library is built, if need be, and opened before the loop. The made-up
// rows have tempos from 60 to 179, or NULL when the id divides by 3, so the range has something to
// reject: id 10,001 gets 60 + 41 = 101 and lies inside it, id 10,100 gets 60 + 20 = 80 and lies
// outside.
static void BM_LibraryQueryOverHundredThousandRows(benchmark::State& state)
{
    ovra::library::LibraryStore store(benchBigLibrary());
    ovra::library::LibraryStore::Query query;
    query.search = "kick";
    query.bpmMin = 90.0;
    query.bpmMax = 140.0;
    query.sortField = ovra::library::LibraryStore::SortField::Bpm;
    query.limit = 500;
    size_t rows = 0;
    for (auto _ : state)
    {
        const auto records = store.queryRecords(query);
        // Overwritten on each pass, not summed, so the counter shows the size of one result, to be
        // compared with the limit of 500.
        rows = records.size();
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LibraryQueryOverHundredThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Clears the thumbnails of the imported sounds and times the service until no row lacks one. The
// made-up rows under /bench/ keep their random blobs, since their files do not exist and could not
// be drawn from.
static void BM_LibraryThumbnailBacklogOfTenThousand(benchmark::State& state)
{
    const auto database = benchBigLibrary();
    for (auto _ : state)
    {
        state.PauseTiming();
        libraryBenchSql(database, "UPDATE samples SET waveform_blob = NULL WHERE path NOT LIKE '/bench/%'");
        // The store is declared before the service built on it, so at the end of the pass the
        // service is destroyed first.
        ovra::library::LibraryStore store(database);
        ovra::library::LibraryImportService service(store);
        state.ResumeTiming();
        service.startThread();
        service.requestThumbnailRescan();
        // Progress is read through a separate read-only connection. The 20 ms sleep bounds how
        // often that count competes with the service, and adds little: at 500 thumbnails/s the
        // backlog takes 20 s, so one sleep is 0.1% of it.
        while (libraryBenchCount(database, "SELECT COUNT(*) FROM samples WHERE waveform_blob IS NULL") > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    state.counters["thumbnails/s"] =
        benchmark::Counter(static_cast<double>(kBenchImportFiles) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibraryThumbnailBacklogOfTenThousand)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The store is a local of the loop body, so each pass times closing the library as well as opening
// it.
static void BM_LibraryOpenWithQuickCheck(benchmark::State& state)
{
    const auto database = benchBigLibrary();
    for (auto _ : state)
    {
        ovra::library::LibraryStore store(database);
        if (!store.isOpen())
            state.SkipWithError("the library did not open");
    }
}
BENCHMARK(BM_LibraryOpenWithQuickCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace
{
// An upper bound: stageSounds() may hold fewer, so per-file figures divide by its size and not by
// this number.
constexpr int kStageFiles = 500;

// The values are the benchmark's argument, cast straight from the number: 0 runs decode, 5 runs
// rowWrites. Adding or reordering a step means changing the switch and the DenseRange at the
// registration with it.
enum class ImportStage
{
    decode,
    hash,
    tempoAndKey,
    classify,
    thumbnail,
    rowWrites,
};

// Owns its decoded audio, so it can be moved but not copied. The path is kept because decoding,
// classifying and inserting rows need it.
struct StageSound
{
    juce::String path;
    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    double rate = 0.0;
};

// The first kStageFiles sounds of the import folder, decoded as the analysis unit decodes them.
const std::vector<StageSound>& stageSounds()
{
    // Decoded on the first call and shared by every later one, as the benchmark function is
    // entered several times, for each stage and while the library settles on an iteration count.
    static const std::vector<StageSound> sounds = []
    {
        std::vector<StageSound> made;
        juce::AudioFormatManager formats;
        ovra::library::registerLibraryFormats(formats);
        auto files = benchSoundFolder().findChildFiles(juce::File::findFiles, true, "*.wav");
        // A directory search promises no order, so sorting is what makes each run pick the same
        // sounds. Paths compare as text, with Folder10 before Folder2, so these are not sounds 0
        // to 499.
        files.sort();
        for (int i = 0; i < kStageFiles && i < files.size(); ++i)
        {
            auto sound = ovra::library::readLibrarySound(formats, files[i].getFullPathName(), [] { return false; });
            // The steps below dereference the buffer without a check, so a sound that was not read
            // must stay out of the list.
            if (sound.status == ovra::library::LibrarySound::Status::read)
                made.push_back({files[i].getFullPathName(), std::move(sound.buffer), sound.sampleRate});
        }
        return made;
    }();
    return sounds;
}
} // namespace

// One pass runs a single step over all the held sounds. The time column is therefore for the whole
// set, and the s/file counter gives the cost of one sound.
static void BM_LibraryImportStagePerFile(benchmark::State& state)
{
    const auto stage = static_cast<ImportStage>(state.range(0));
    // Fetched before the loop, so that decoding the set on first use does not count towards
    // whichever stage runs first.
    const auto& sounds = stageSounds();
    juce::AudioFormatManager formats;
    ovra::library::registerLibraryFormats(formats);
    const ovra::AnalysisSettings keySettings;
    const ovra::library::ClassifierSettings classifierSettings;
    const auto database = libraryBenchFolder().getChildFile("stage.db");
    // Stays null except for rowWrites, the one stage that touches the database.
    std::unique_ptr<ovra::library::LibraryStore> store;
    juce::Array<int64_t> ids;
    for (auto _ : state)
    {
        if (stage == ImportStage::rowWrites)
        {
            state.PauseTiming();
            // The old store must be closed before its files are deleted and a new one opened on
            // the same path. Each pass then updates freshly inserted rows, and neither the reset
            // nor the insert is timed.
            store.reset();
            deleteLibraryFiles(database);
            store = std::make_unique<ovra::library::LibraryStore>(database);
            juce::Array<ovra::library::LibraryStore::NewSample> batch;
            for (const auto& sound : sounds)
                batch.add({sound.path, juce::File(sound.path).getFileName(), "wav", 44144, 0, {}});
            // The ids are used by position: ids[i] has to be the row of sounds[i].
            ids = store->insertPaths(batch);
            state.ResumeTiming();
        }
        for (size_t i = 0; i < sounds.size(); ++i)
        {
            const auto& sound = sounds[i];
            switch (stage)
            {
                case ImportStage::decode:
                    // Reads the file again from its path and drops the result; the buffer already
                    // held is not used.
                    benchmark::DoNotOptimize(
                        ovra::library::readLibrarySound(formats, sound.path, [] { return false; }));
                    break;
                case ImportStage::hash:
                    benchmark::DoNotOptimize(ovra::library::hashAudio(*sound.buffer, sound.rate));
                    break;
                case ImportStage::tempoAndKey:
                    benchmark::DoNotOptimize(ovra::analyseTempoAndKey(*sound.buffer, keySettings, sound.rate));
                    break;
                case ImportStage::classify:
                    // The arguments other than the sound, its rate, path and settings are
                    // constants, so no other step has to run first.
                    benchmark::DoNotOptimize(ovra::library::classifySample(*sound.buffer, sound.rate, false, 0.0,
                                                                           0.5, sound.path, classifierSettings));
                    break;
                case ImportStage::thumbnail:
                    benchmark::DoNotOptimize(
                        ovra::library::encodeWaveformBlob(*sound.buffer, ovra::library::kDefaultWaveformBins));
                    break;
                case ImportStage::rowWrites:
                {
                    ovra::library::LibraryStore::AnalysisUpdate update;
                    // Multiplied in 64 bits, so each index gets its own hash without overflow:
                    // index 499 gives 1,324,563,444,739.
                    update.hash = static_cast<int64_t>(i) * 2654435761;
                    update.analysisStatus = "done";
                    update.durationSeconds = 0.5;
                    update.sampleRate = 44100;
                    update.numChannels = 1;
                    update.bpm = 60.0 + static_cast<double>(i % 120);
                    update.tonal = 0;
                    update.centroid = 0.3;
                    update.energy = 0.4;
                    update.sampleClass = juce::String("perc");
                    update.classConfidence = 0.6;
                    store->updateAnalysis(ids[static_cast<int>(i)], update);
                    store->setWaveformBlob(ids[static_cast<int>(i)], std::vector<uint8_t>(516, 7));
                    break;
                }
            }
        }
    }
    // kInvert turns files per second into seconds per file: 500 sounds over 4 passes in 2 s give
    // 0.001 s.
    state.counters["s/file"] =
        benchmark::Counter(static_cast<double>(sounds.size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Closes the database before its files go; for the other stages the pointer is null and this
    // does nothing.
    store.reset();
    deleteLibraryFiles(database);
}
BENCHMARK(BM_LibraryImportStagePerFile)
    ->ArgName("stage")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
