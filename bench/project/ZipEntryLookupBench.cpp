// Finding the history blobs of a container of many entries: each name looked up by a walk of
// every entry (findZipEntry, as the reader did) next to one index of the names built once
// for the read (ZipEntryIndex, as it does now). The archive holds the given number of empty
// entries, then 512 blobs, which are looked up in their order.
#include "project/ProjectContainer.h"
#include "project/ZipEntryRead.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
using namespace ovra::project;

constexpr int lookedUpBlobCount = 512;

struct LookupArchive
{
    juce::MemoryBlock bytes;
    std::vector<juce::String> blobNames;
};

const LookupArchive& lookupArchiveOf(int emptyEntries)
{
    static std::map<int, std::unique_ptr<LookupArchive>> made;
    auto& archive = made[emptyEntries];
    if (archive != nullptr)
        return *archive;
    archive = std::make_unique<LookupArchive>();
    juce::ZipFile::Builder builder;
    for (int i = 0; i < emptyEntries; ++i)
        builder.addEntry(new juce::MemoryInputStream(nullptr, 0, false), 0, "x/" + juce::String(i), {});
    for (int i = 0; i < lookedUpBlobCount; ++i)
    {
        const auto name = container::historyBlobEntry(juce::String::toHexString(i).paddedLeft('0', 32));
        archive->blobNames.push_back(name);
        builder.addEntry(new juce::MemoryInputStream("blob", 4, true), 0, name, {});
    }
    juce::MemoryOutputStream out(archive->bytes, false);
    builder.writeToStream(out, nullptr);
    return *archive;
}

void BM_BlobLookupsByWalkingEveryEntry(benchmark::State& state)
{
    const auto& archive = lookupArchiveOf(static_cast<int>(state.range(0)));
    juce::MemoryInputStream in(archive.bytes, false);
    juce::ZipFile zip(in);
    for (auto _ : state)
    {
        int found = 0;
        for (const auto& name : archive.blobNames)
            found += findZipEntry(zip, name) >= 0 ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BlobLookupsByWalkingEveryEntry)->Arg(4096)->Arg(16384)->Arg(65000)->Unit(benchmark::kMillisecond);

void BM_BlobLookupsThroughOneIndex(benchmark::State& state)
{
    const auto& archive = lookupArchiveOf(static_cast<int>(state.range(0)));
    juce::MemoryInputStream in(archive.bytes, false);
    juce::ZipFile zip(in);
    for (auto _ : state)
    {
        const ZipEntryIndex entries(zip);
        int found = 0;
        for (const auto& name : archive.blobNames)
            found += entries.find(name) >= 0 ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BlobLookupsThroughOneIndex)->Arg(4096)->Arg(16384)->Arg(65000)->Unit(benchmark::kMillisecond);
} // namespace
