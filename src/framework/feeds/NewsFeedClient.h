#pragma once

#include "framework/feeds/NewsFeedFormat.h"
#include "framework/feeds/NewsStore.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qoru::news
{
// Gets the maker's news once per run on a thread of its own: loads the cached feed and the
// seen ids, downloads "/feeds/news.json" under the base address, validates, caches and
// publishes the items. The user interface polls revision() and reads the rest on the message
// thread. The destructor stops the download and joins the thread.
class NewsFeedClient
{
public:
    NewsFeedClient(INewsFetcher* fetcher, INewsStore* store, std::string baseUrl, std::string productKey,
                   NewsLogger logger);
    ~NewsFeedClient();

    NewsFeedClient(const NewsFeedClient&) = delete;
    NewsFeedClient& operator=(const NewsFeedClient&) = delete;

    // Starts the fetch thread on the first call only.
    void start();
    // The user has seen every published item: the seen ids become exactly the items' ids and
    // are stored. Message thread.
    void markAllRead();
    void publishItems(std::vector<NewsItem> items);

    std::uint64_t revision() const noexcept { return mRevision.load(std::memory_order_acquire); }
    bool isDone() const noexcept { return mDone.load(std::memory_order_acquire); }
    bool isOnline() const noexcept { return mOnline.load(std::memory_order_acquire); }
    std::vector<NewsItem> items() const;
    bool isRead(const std::string& id) const;
    // True when some published item is not marked read.
    bool hasUnread() const;
    std::vector<std::string> readIds() const;

    // The feed's address for a base address, or empty when the base is not a web address.
    static std::string feedAddress(const std::string& baseUrl);

private:
    void run();
    void log(std::string_view line) const;
    void bumpRevision() { mRevision.fetch_add(1, std::memory_order_acq_rel); }

    INewsFetcher* mFetcher;
    INewsStore* mStore;
    std::string mBaseUrl;
    std::string mProductKey;
    NewsLogger mLogger;
    mutable std::mutex mItemsMutex;
    std::mutex mStoreMutex;
    std::vector<NewsItem> mItems;
    std::set<std::string> mReadIds;
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mStopRequested{false};
    std::atomic<bool> mOnline{false};
    std::atomic<bool> mDone{false};
    std::atomic<std::uint64_t> mRevision{0};
    std::thread mThread;
};
} // namespace qoru::news
