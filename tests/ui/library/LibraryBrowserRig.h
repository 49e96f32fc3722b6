#pragma once

// What the library browser's list is tested on: a real library.db, filled through the store's
// own writes or imported from real sound folders by the import thread, and a view model over it.
#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"
#include "support/MessagePump.h"
#include "support/SampleLibraryCorpus.h"
#include "support/TempFolder.h"
#include "ui/library/LibraryBrowserViewModel.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace ovra::test
{
// One sample row as a test wants it.
struct LibrarySampleSpec
{
    juce::String name {};
    std::optional<juce::String> tags {};
    std::optional<double> bpm {};
    std::optional<int> keyPc {};
    std::optional<int> keyMode {};
    std::optional<int> tonal {};
    std::optional<double> duration {};
    std::optional<juce::String> sampleClass {};
    std::optional<double> classConfidence {};
    juce::String status = "done";
    int favorite = 0;
    std::optional<int64_t> hash {};
    std::optional<double> centroid {};
    std::optional<double> energy {};
    juce::String path {}; // empty: /sounds/<tags>/<name>
};

// Delivers messages, as the event loop does, until the condition holds; false when the time is up.
inline bool waitForLibrary(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        deliverQueuedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs SQL on a connection of its own, as another program (or damage) would change the file.
inline bool execLibrarySql(const juce::File& database, const juce::String& sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
              SQLITE_OK;
    if (ok)
    {
        sqlite3_busy_timeout(db, 5000);
        ok = sqlite3_exec(db, sql.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close_v2(db);
    return ok;
}

// Writes a row through the store's own calls (the write connection; no import thread may run).
inline int64_t addLibrarySample(library::LibraryStore& store, const LibrarySampleSpec& spec)
{
    auto path = spec.path;
    if (path.isEmpty())
        path = "/sounds/" + spec.tags.value_or("untagged") + "/" + spec.name;
    const auto id = store.insertSample({path, spec.name, "wav", 1000, 1, spec.tags});
    EXPECT_GT(id, 0) << spec.name;
    library::LibraryStore::AnalysisUpdate update;
    update.analysisStatus = spec.status;
    update.hash = spec.hash;
    update.bpm = spec.bpm;
    update.keyPc = spec.keyPc;
    update.keyMode = spec.keyMode;
    update.tonal = spec.tonal;
    update.durationSeconds = spec.duration;
    update.sampleClass = spec.sampleClass;
    update.classConfidence = spec.classConfidence;
    update.centroid = spec.centroid;
    update.energy = spec.energy;
    EXPECT_EQ(store.updateAnalysis(id, update), library::LibraryStore::WriteStatus::Ok) << spec.name;
    if (spec.favorite != 0)
        store.setFavorite(id, true);
    return id;
}

// Imports the folder (and its sub-folders) with an import thread of its own and waits for the
// job to end.
inline void importLibraryFolder(library::LibraryStore& store, const juce::File& folder)
{
    auto finished = std::make_shared<int>(0);
    library::LibraryImportService service(store);
    service.setImportFinishedCallback([finished](library::LibraryImportService::Summary) { ++*finished; });
    service.startThread();
    service.importFolder(folder, true);
    ASSERT_TRUE(waitForLibrary([&finished] { return *finished > 0; }, 120000));
}

// A library.db of the test's own and a view model over it.
struct LibraryStoreRig
{
    TempFolder temp;
    library::LibraryStore store{temp.file("library.db")};
    ui::libraryui::LibraryBrowserViewModel model{&store};

    // The labels of the rows, with their depth as leading dots and samples as their names.
    std::vector<juce::String> outline() const
    {
        std::vector<juce::String> lines;
        for (const auto& row : model.rows())
        {
            const auto text =
                row.kind == ui::libraryui::LibraryBrowserViewModel::RowKind::Sample && !row.isMessage
                    ? row.record.name
                    : row.label;
            lines.push_back(juce::String::repeatedString(".", row.depth) + text);
        }
        return lines;
    }

    // The first row with that label (node) or name (sample); -1 when none.
    int find(const juce::String& text) const
    {
        const auto& rows = model.rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].label == text || (rows[i].label.isEmpty() && rows[i].record.name == text))
                return static_cast<int>(i);
        return -1;
    }

    void open(const juce::String& text)
    {
        const int index = find(text);
        ASSERT_GE(index, 0) << text;
        const auto row = model.rows()[static_cast<size_t>(index)];
        model.toggleExpanded(row);
    }
};

// Counts the view model's notifications.
struct RowsChangedCounter : ui::libraryui::LibraryBrowserViewModel::Listener
{
    int count = 0;
    void libraryRowsChanged() override { ++count; }
};
} // namespace ovra::test
