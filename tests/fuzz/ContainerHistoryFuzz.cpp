// Fuzz target: the history of a project container ("history/index.json") read as opening a
// project reads it: the index, then every blob it names, found among the container's entries by
// name, size and content hash. The bytes are the index; the container around them is a saved
// project that holds two blobs of known bytes (the seeds name them), so that an index reaches
// both the blobs it finds and those it does not.
#include "FuzzSupport.h"

#include "project/ContainerReader.h"
#include "project/ContainerWriter.h"
#include "project/ContentHash.h"
#include "project/History.h"
#include "project/ProjectContainer.h"
#include "project/ProjectTestBundles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// The container's entries other than the index: the manifest of an empty saved project and
// the two blobs ("history/blobs/abee229c...wav", 1000 bytes, and ".../0d432c2d...wav", 2808).
const std::vector<std::pair<juce::String, juce::MemoryBlock>>& historyContainerEntries()
{
    static const auto entries = []
    {
        std::vector<std::pair<juce::String, juce::MemoryBlock>> made;
        auto bundle = ovra::test::testBundle(0);
        juce::MemoryBlock saved;
        if (!ovra::project::writeContainerToMemory(bundle, saved).ok)
            __builtin_trap();
        juce::MemoryInputStream in(saved, false);
        juce::ZipFile zip(in);
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            std::unique_ptr<juce::InputStream> entry(zip.createStreamForEntry(i));
            juce::MemoryBlock bytes;
            if (entry != nullptr)
                entry->readIntoMemoryBlock(bytes);
            made.emplace_back(zip.getEntry(i)->filename, std::move(bytes));
        }
        for (const auto& [size, step, offset] : {std::tuple{1000, 7, 0}, std::tuple{2808, 13, 5}})
        {
            juce::MemoryBlock blob(static_cast<size_t>(size));
            for (int i = 0; i < size; ++i)
                static_cast<uint8_t*>(blob.getData())[i] = static_cast<uint8_t>((i * step + offset) & 0xff);
            made.emplace_back(ovra::project::container::historyBlobEntry(ovra::project::contentHashHex(blob)),
                              std::move(blob));
        }
        return made;
    }();
    return entries;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : historyContainerEntries())
        builder.addEntry(new juce::MemoryInputStream(bytes, false), 0, name, {});
    builder.addEntry(new juce::MemoryInputStream(data, size, false), 0, ovra::project::container::historyIndexEntry, {});
    juce::MemoryBlock container;
    {
        juce::MemoryOutputStream out(container, false);
        builder.writeToStream(out, nullptr);
    }

    ovra::project::ProjectBundle bundle;
    ovra::LoadResult result;
    ovra::project::readContainerFromMemory(result, container.getData(), container.getSize(), bundle, nullptr, {});
    if (!result.ok)
        __builtin_trap(); // the index never costs the project
    if (bundle.history != nullptr)
    {
        // A blob taken from the container is the one its hash names.
        for (const auto& [hash, blob] : bundle.history->blobs)
            if (blob.wav != nullptr
                && (static_cast<int64_t>(blob.wav->getSize()) != blob.bytes
                    || ovra::project::contentHashHex(*blob.wav) != hash))
                __builtin_trap();
        // What was read is written again as an index.
        (void) bundle.history->writeIndex();
    }
    return 0;
}
