// Save and load of a full project (32 stereo pads of 60 s at 44.1 kHz) next to a plain
// store-only ZIP of the same WAV files, and checkpoint capture with cold and warm caches.
#include "model/Identifiers.h"
#include "project/CheckpointCapture.h"
#include "project/ContainerReader.h"
#include "project/ContainerWriter.h"
#include "project/EncodeCache.h"
#include "project/History.h"
#include "project/PadAudioEntries.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using namespace ovra::project;

constexpr int padCount = 32;
// 2646000 frames per channel, which as stereo floats takes about 21 MB.
constexpr int framesPerPad = 60 * 44100;

// The tone is built once, on the first call, and every later call returns the same buffer. All 32
// pads can thus point to one 21 MB block instead of holding about 677 MB between them. Since the
// buffer is shared by every benchmark here, nothing may write to it after it is built.
std::shared_ptr<AudioBufferF> sharedTone()
{
    static const auto tone = [] {
        auto audio = std::make_shared<AudioBufferF>(2, framesPerPad);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < framesPerPad; ++i)
                audio->setSample(ch, i, 0.5f * std::sin(0.0013f * static_cast<float>(i * (ch + 1))));
        return audio;
    }();
    return tone;
}

// With keyed set, each pad gets its own sample id and a version, which the checkpoint benchmarks
// use; the save and load benchmarks leave both unset. The ids differ from pad to pad although the
// audio behind them is the same buffer.
ProjectBundle fullProject(bool keyed)
{
    ProjectBundle bundle;
    bundle.engineRate = 44100.0;
    bundle.state = juce::ValueTree(ovra::ids::projectState);
    for (int i = 0; i < padCount; ++i)
    {
        PadAudioEntry entry;
        // Eight pads to a bank: index 13 becomes bank 1, pad 5.
        entry.bank = i / 8;
        entry.pad = i % 8;
        entry.channels = 2;
        entry.lengthSamples = framesPerPad;
        entry.ownedAudio = sharedTone();
        if (keyed)
        {
            entry.liveSampleId = "stock:pad" + juce::String(i);
            entry.sampleVersion = 1;
        }
        bundle.pads.push_back(std::move(entry));
    }
    return bundle;
}

// The folder has a fixed name and is created again on each call if it is gone. The file benchmarks
// rely on this, since each of them deletes the whole folder at its end and the next one starts
// from an empty one.
juce::File benchFolder()
{
    auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("ovra-bench-project");
    folder.createDirectory();
    return folder;
}

// The plain store-only ZIP of the same WAV files, made once from already encoded bytes.
void writePlainZip(const juce::File& target)
{
    const auto folder = benchFolder();
    juce::MemoryBlock wav;
    ovra::LoadResult result;
    int shift = 0;
    // One encoding serves all 32 files, as every pad has the same audio.
    encodePadWav(result, *sharedTone(), wav, shift, 44100.0);
    juce::Array<juce::File> files;
    for (int i = 0; i < padCount; ++i)
    {
        auto file = folder.getChildFile("pad" + juce::String(i) + ".wav");
        file.replaceWithData(wav.getData(), wav.getSize());
        files.add(file);
    }
    juce::ZipFile::Builder builder;
    // Level 0 stores the bytes without compression. The builder opens the files only when it
    // writes the archive, so they must stay on disk until writeToStream has returned.
    for (const auto& file : files)
        builder.addFile(file, 0);
    // juce::FileOutputStream appends to a file that already exists, so an old archive has to go
    // first.
    target.deleteFile();
    {
        // The inner scope closes the stream before the source files are deleted and before the
        // caller opens the archive.
        juce::FileOutputStream out(target);
        builder.writeToStream(out, nullptr);
        out.flush();
    }
    for (const auto& file : files)
        file.deleteFile();
}

void BM_SaveProject32StereoPads60s(benchmark::State& state)
{
    const auto target = benchFolder().getChildFile("bench.ovra");
    for (auto _ : state)
    {
        // The bundle is made anew for each save, inside the timed loop. That costs little once the
        // shared tone exists, because only pointers to the audio are handed out.
        auto bundle = fullProject(false);
        const auto result = writeContainerToFile(bundle, target, nullptr, nullptr, true);
        if (!result.ok)
            state.SkipWithError(result.error.toRawUTF8());
    }
    // The size is read from disk, so this has to come before the folder is deleted.
    state.SetBytesProcessed(state.iterations() * target.getSize());
    benchFolder().deleteRecursively();
}
BENCHMARK(BM_SaveProject32StereoPads60s)->Unit(benchmark::kMillisecond)->Iterations(2);

// The baseline: the same WAV bytes, already encoded, written as a store-only ZIP.
void BM_PlainStoreOnlyZipOfTheSameWavs(benchmark::State& state)
{
    const auto folder = benchFolder();
    juce::MemoryBlock wav;
    ovra::LoadResult result;
    int shift = 0;
    encodePadWav(result, *sharedTone(), wav, shift, 44100.0);
    juce::Array<juce::File> files;
    for (int i = 0; i < padCount; ++i)
    {
        auto file = folder.getChildFile("pad" + juce::String(i) + ".wav");
        file.replaceWithData(wav.getData(), wav.getSize());
        files.add(file);
    }
    const auto target = folder.getChildFile("plain.zip");
    for (auto _ : state)
    {
        juce::ZipFile::Builder builder;
        for (const auto& file : files)
            builder.addFile(file, 0);
        // Needed in every iteration: without it the second archive would be appended to the first,
        // and the file size used for the throughput below would cover both.
        target.deleteFile();
        juce::FileOutputStream out(target);
        builder.writeToStream(out, nullptr);
        out.flush();
    }
    state.SetBytesProcessed(state.iterations() * target.getSize());
    benchFolder().deleteRecursively();
}
BENCHMARK(BM_PlainStoreOnlyZipOfTheSameWavs)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadProject32StereoPads60s(benchmark::State& state)
{
    const auto target = benchFolder().getChildFile("bench.ovra");
    // The save benchmark removes its folder when it ends, so this one writes its own project when
    // none is there. That happens ahead of the loop and is not timed.
    if (!target.existsAsFile())
    {
        auto bundle = fullProject(false);
        writeContainerToFile(bundle, target, nullptr, nullptr, true);
    }
    for (auto _ : state)
    {
        // A fresh bundle per iteration, so no load starts with pads left by the one before.
        // Freeing the loaded audio falls inside the timed loop as well.
        ProjectBundle bundle;
        ovra::LoadResult result;
        readContainerFile(result, target, bundle, nullptr, {});
        if (!result.ok)
            state.SkipWithError(result.error.toRawUTF8());
        benchmark::DoNotOptimize(bundle.pads.data());
    }
    state.SetBytesProcessed(state.iterations() * target.getSize());
    benchFolder().deleteRecursively();
}
BENCHMARK(BM_LoadProject32StereoPads60s)->Unit(benchmark::kMillisecond)->Iterations(2);

// The baseline: every entry of the plain ZIP read into memory, nothing decoded.
void BM_PlainZipReadOfTheSameWavs(benchmark::State& state)
{
    const auto target = benchFolder().getChildFile("plain.zip");
    writePlainZip(target);
    for (auto _ : state)
    {
        // Opened inside the loop, so reading the archive's directory counts as part of each load.
        juce::ZipFile zip(target);
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            // createStreamForEntry hands over a stream that the caller owns; the unique_ptr frees
            // it after each entry.
            std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(i));
            juce::MemoryBlock bytes;
            in->readIntoMemoryBlock(bytes);
            benchmark::DoNotOptimize(bytes.getData());
        }
    }
    state.SetBytesProcessed(state.iterations() * target.getSize());
    benchFolder().deleteRecursively();
}
BENCHMARK(BM_PlainZipReadOfTheSameWavs)->Unit(benchmark::kMillisecond)->Iterations(2);

// An in-memory cache that searches a plain vector from the front, so the key needs only an
// equality operator, with no hash or ordering.
class MapEncodeCache : public EntryEncodeCache
{
public:
    const EncodedEntry* find(const EncodeKey& key) override
    {
        // The result points into the vector. A later store() of a new key may move the elements,
        // so the pointer must not be kept across one.
        for (auto& [k, v] : mEntries)
            if (k == key)
                return &v;
        return nullptr;
    }
    void store(const EncodeKey& key, const EncodedEntry& entry) override
    {
        // A known key has its entry replaced in place, which keeps each key in the vector once and
        // find() unambiguous.
        for (auto& [k, v] : mEntries)
            if (k == key)
            {
                v = entry;
                return;
            }
        mEntries.emplace_back(key, entry);
    }
    // Both notifications are ignored, as these benchmarks report time only and no counts.
    void noteEncoded() override {}
    void noteHashed() override {}

private:
    std::vector<std::pair<EncodeKey, EncodedEntry>> mEntries;
};

void BM_CheckpointCaptureCold(benchmark::State& state)
{
    const auto bundle = fullProject(true);
    for (auto _ : state)
    {
        // Both caches are created inside the loop, so every iteration starts with them empty.
        // Moving them out would turn this into the warm case from the second iteration on.
        PadBlobCache padBlobs;
        MapEncodeCache cache;
        Checkpoint checkpoint;
        BlobMap blobs;
        buildCheckpoint(bundle, "Clear Bank A", "t", History(), &cache, padBlobs, checkpoint, blobs);
        benchmark::DoNotOptimize(blobs.size());
    }
}
BENCHMARK(BM_CheckpointCaptureCold)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CheckpointCaptureWarm(benchmark::State& state)
{
    const auto bundle = fullProject(true);
    PadBlobCache padBlobs;
    MapEncodeCache cache;
    {
        Checkpoint checkpoint;
        BlobMap blobs;
        buildCheckpoint(bundle, "Clear Bank A", "t", History(), &cache, padBlobs, checkpoint, blobs);
    }
    for (auto _ : state)
    {
        // The outputs are new each time while the bundle and the caches stay the same, so the
        // pads' ids and versions match those of the first capture.
        Checkpoint checkpoint;
        BlobMap blobs;
        buildCheckpoint(bundle, "Clear Bank A", "t", History(), &cache, padBlobs, checkpoint, blobs);
        benchmark::DoNotOptimize(blobs.size());
    }
}
BENCHMARK(BM_CheckpointCaptureWarm)->Unit(benchmark::kMillisecond);
} // namespace
