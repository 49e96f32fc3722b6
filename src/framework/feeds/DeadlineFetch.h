#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qoru::net
{
struct DeadlineFetchLimits
{
    int connectTimeoutMs = 2500;
    // The whole fetch (connection, headers and body) gives its answer by then, or nothing.
    int deadlineMs = 1500;
    // Reading stops once more than this many bytes are held; the caller refuses such a body.
    std::size_t maxBytes = 0;
};

// GET of one address (parameters in the address) without following redirects, bounded in
// time. The download runs on a thread of the fetcher's own while the caller waits for it: at
// the deadline, or when the owner cancels, the caller gets nothing at once and the connection
// is aborted (WebInputStream::cancel); the download thread then ends by itself and is joined
// by the next fetch or the destructor. No thread is ever killed.
class DeadlineFetcher
{
public:
    DeadlineFetcher() = default;
    ~DeadlineFetcher();

    DeadlineFetcher(const DeadlineFetcher&) = delete;
    DeadlineFetcher& operator=(const DeadlineFetcher&) = delete;

    // The body, or nothing when no connection was made, the status is not 200, a read failed,
    // the deadline passed or the fetcher was cancelled. Never throws. One caller at a time.
    std::optional<std::string> fetch(const std::string& address, const DeadlineFetchLimits& limits);

    // Any thread: aborts a running download and makes every later fetch give nothing.
    void cancel();

private:
    struct Download;

    void run(std::shared_ptr<Download> download, std::string address, DeadlineFetchLimits limits);

    std::mutex mLock;
    std::condition_variable mChanged;
    bool mCancelled = false;
    std::shared_ptr<Download> mCurrent;
    std::thread mThread;
};
} // namespace qoru::net
