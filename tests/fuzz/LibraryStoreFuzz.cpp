// Fuzz target: the sample library's SQLite file. The bytes are written as library.db and
// opened as the program opens it at start-up (a damaged file is set aside, an old one
// upgraded), then every reader the browser and the import thread use reads it: the rows with
// their analysis columns, the pending and presence lists, roots, collections, smart
// collections, tags, thumbnails and their waveform blobs, lookups by id, path and hash. A few
// writes follow, as an import and the browser make them.
#include "FuzzSupport.h"

#include "library/LibraryStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    // A folder of its own per input: a damaged file is set aside beside it.
    const auto folder = ovra::fuzz::scratchFolder().getChildFile("library");
    folder.deleteRecursively();
    if (!folder.createDirectory())
        return 0;
    const auto file = folder.getChildFile("library.db");
    if (!file.replaceWithData(data, size))
        return 0;
    {
        ovra::library::LibraryStore store(file);
        if (store.isOpen())
        {
            using Store = ovra::library::LibraryStore;
            const auto records = store.queryRecords({});
            (void)store.queryMatchCandidates({});
            (void)store.listPending();
            (void)store.listPresence();
            (void)store.listRoots();
            (void)store.listCollections();
            (void)store.listSmartCollections();
            (void)store.listDistinctTags();
            (void)store.listThumbnailQueue(32, {});
            int looked = 0;
            for (const auto& record : records)
            {
                if (++looked > 16)
                    break;
                const auto again = store.getRecord(record.id);
                if (!again || again->id != record.id)
                    std::abort();
                (void)store.getWaveformBlob(record.id);
                (void)store.getThumbnailCandidate(record.id);
                (void)store.findIdByPath(record.path);
            }
            (void)store.findByHash(0);
            (void)store.findPathByHash(1);

            Store::Query query;
            query.search = "kick";
            query.favoritesOnly = true;
            query.folder = juce::String("Drums");
            (void)store.queryRecords(query);

            const auto id = store.insertSample({"/fuzz/new.wav", "new.wav", "wav", 100, 1, {}});
            if (id >= 0)
            {
                (void)store.setFavorite(id, true);
                (void)store.markAnalysisDone(id);
                (void)store.setWaveformBlob(id, {0xE1, 0x01, 0x01, 0x00, 0x10, 0x20});
            }
            (void)store.addRoot("/fuzz");
            (void)store.createCollection("Fuzz");
            if (!records.empty())
                (void)store.purgeSample({records.front().id});
        }
    }
    folder.deleteRecursively();
    return 0;
}
