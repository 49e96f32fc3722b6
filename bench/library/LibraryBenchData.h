#pragma once

// The sample library's benchmark data, made once beside the benchmark program (not on a tmpfs)
// and kept for later runs: 10,000 distinct half-second WAVs in 100 folders, and the
// 100,000-row library of those sounds imported and 90,000 analysed rows of files that exist only
// in the database.
#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"

#include "support/SampleLibraryCorpus.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace ovra::bench
{
inline constexpr int kBenchImportFiles = 10000;
inline constexpr int kBenchLibraryRows = 100000;

inline juce::File libraryBenchFolder()
{
    const auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile("library-bench-data");
    folder.createDirectory();
    return folder;
}

// 10,000 distinct half-second WAVs in 100 folders, made once.
inline juce::File benchSoundFolder()
{
    const auto folder = libraryBenchFolder().getChildFile("Sounds");
    const auto done = libraryBenchFolder().getChildFile("sounds-complete");
    if (!done.exists())
    {
        folder.deleteRecursively();
        for (int i = 0; i < kBenchImportFiles; ++i)
            ovra::test::writeSoundFile(
                folder.getChildFile("Folder" + juce::String(i / 100))
                    .getChildFile((i % 4 == 0 ? "kick_" : "hit_") + juce::String(i) + ".wav"),
                "wav", ovra::test::makeDistinctSound(i, 22050, 1, 44100.0), 44100.0);
        done.create();
    }
    return folder;
}

inline void deleteLibraryFiles(const juce::File& database)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        juce::File(database.getFullPathName() + suffix).deleteFile();
}

// Imports the folder into the store and waits for the job to end.
inline void importAndWait(ovra::library::LibraryStore& store, const juce::File& folder)
{
    ovra::library::LibraryImportService service(store);
    service.startThread();
    service.importFolder(folder, true);
    while (service.isImporting())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

inline void libraryBenchSql(const juce::File& database, const char* sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK)
    {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

inline int libraryBenchCount(const juce::File& database, const char* sql)
{
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return count;
}

// The 100,000-row library: the 10,000 imported sounds and 90,000 analysed rows of files that
// exist only in the database, made once.
inline juce::File benchBigLibrary()
{
    const auto database = libraryBenchFolder().getChildFile("big-library.db");
    const auto done = libraryBenchFolder().getChildFile("big-library-complete");
    if (done.exists())
        return database;
    deleteLibraryFiles(database);
    {
        ovra::library::LibraryStore store(database);
        importAndWait(store, benchSoundFolder());
        const char* const names[] = {"kick", "snare", "hat", "perc", "pad", "bass", "vox", "loop"};
        juce::Array<ovra::library::LibraryStore::NewSample> batch;
        for (int i = kBenchImportFiles; i < kBenchLibraryRows; ++i)
        {
            const juce::String name = juce::String(names[i % 8]) + " " + juce::String(i) + ".wav";
            batch.add({"/bench/Library/Folder" + juce::String(i / 500) + "/" + name, name, "wav", 44144, 0,
                       juce::String("Library/Folder" + juce::String(i / 500))});
            if (batch.size() == 10000)
            {
                store.insertPaths(batch);
                batch.clearQuick();
            }
        }
    }
    libraryBenchSql(
        database,
        "UPDATE samples SET analysis_status = 'done', hash = id * 2654435761, duration_seconds = 0.5, "
        "sample_rate = 44100, num_channels = 1, bpm = CASE WHEN id % 3 = 0 THEN NULL ELSE 60 + id % 120 "
        "END, tonal = id % 2, centroid = (id % 97) / 97.0, energy = (id % 89) / 89.0, "
        "waveform_blob = randomblob(516) WHERE path LIKE '/bench/%'");
    done.create();
    return database;
}
} // namespace ovra::bench
