#pragma once

// Shared pieces of the sample library's tests: plain SQLite access to the real database file
// beside the store (its own connection, as another program would read it), and waiting for the
// import thread's reports on the message thread.

#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"
#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace ovra::test
{
// One connection of its own to a database file, for checks and for writing fixtures.
class RawDatabase
{
public:
    explicit RawDatabase(const juce::File& file, bool readOnly = false)
    {
        const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (sqlite3_open_v2(file.getFullPathName().toRawUTF8(), &mDb, flags, nullptr) != SQLITE_OK)
        {
            sqlite3_close_v2(mDb);
            mDb = nullptr;
        }
        if (mDb != nullptr)
            sqlite3_busy_timeout(mDb, 5000);
    }
    ~RawDatabase() { sqlite3_close_v2(mDb); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    bool isOpen() const { return mDb != nullptr; }

    bool exec(const char* sql) const
    {
        char* error = nullptr;
        const bool ok = sqlite3_exec(mDb, sql, nullptr, nullptr, &error) == SQLITE_OK;
        sqlite3_free(error);
        return ok;
    }
    bool exec(const juce::String& sql) const { return exec(sql.toRawUTF8()); }

    // Column 0 of every row, as text ("" for NULL); empty when the statement fails.
    std::vector<juce::String> column(const juce::String& sql) const
    {
        std::vector<juce::String> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(mDb, sql.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
            {
                const auto* text = sqlite3_column_text(statement, 0);
                values.push_back(text != nullptr ? juce::String::fromUTF8(reinterpret_cast<const char*>(text))
                                                 : "");
            }
        sqlite3_finalize(statement);
        return values;
    }

    // Column 0 of the first row, or "<none>" when there is none.
    juce::String scalar(const juce::String& sql) const
    {
        const auto values = column(sql);
        return values.empty() ? juce::String("<none>") : values.front();
    }

    int count(const juce::String& sql) const { return scalar(sql).getIntValue(); }

    sqlite3* handle() const { return mDb; }

private:
    sqlite3* mDb = nullptr;
};

// Collects what the import thread posts to the message thread.
struct ImportReports
{
    std::vector<library::LibraryImportService::Summary> summaries;
    std::vector<std::vector<int64_t>> thumbnailBatches;

    void attach(library::LibraryImportService& service)
    {
        auto alive = mAlive;
        service.setImportFinishedCallback(
            [this, alive](library::LibraryImportService::Summary summary)
            {
                if (*alive)
                    summaries.push_back(summary);
            });
        service.setThumbnailsChangedCallback(
            [this, alive](std::vector<int64_t> ids)
            {
                if (*alive)
                    thumbnailBatches.push_back(std::move(ids));
            });
    }

    ~ImportReports() { *mAlive = false; }

    // Delivers posted reports until `count` summaries have arrived or the time is up.
    bool waitForSummaries(size_t count, int timeoutMs = 120000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (summaries.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            deliverQueuedMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return summaries.size() >= count;
    }

private:
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace ovra::test
