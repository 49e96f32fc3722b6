/*
 * Runs one background pass that shows the cached news first and then replaces it with the
 * downloaded feed. The pass and the message thread share the items and read ids under mItemsMutex,
 * while mStoreMutex keeps store calls apart; the two are not held together. Changes are made
 * before the revision is bumped, so a reader that sees the new number finds the new data. The stop
 * flag is tested between steps, and a stopped run publishes nothing further.
 */
#include "framework/feeds/NewsFeedClient.h"

#include "framework/feeds/WebAddress.h"

#include <algorithm>

namespace qoru::news
{
// The fetcher and store are borrowed: either may be null, and both must outlive this object, whose
// thread uses them until the join.
NewsFeedClient::NewsFeedClient(INewsFetcher* fetcher, INewsStore* store, std::string baseUrl,
                               std::string productKey, NewsLogger logger)
    : mFetcher(fetcher)
    , mStore(store)
    , mBaseUrl(std::move(baseUrl))
    , mProductKey(std::move(productKey))
    , mLogger(std::move(logger))
{
}

NewsFeedClient::~NewsFeedClient()
{
    // Set before the cancel, so when the aborted fetch returns, run() already sees the stop and
    // neither caches nor publishes.
    mStopRequested.store(true);
    // A download in flight ends now instead of at its deadline, so quitting never waits on it.
    if (mFetcher != nullptr)
        mFetcher->cancel();
    if (mThread.joinable())
        mThread.join();
}

void NewsFeedClient::start()
{
    // The exchange lets one caller through even if two arrive together; assigning over a joinable
    // mThread would end the program.
    if (mStarted.exchange(true))
        return;
    mThread = std::thread([this] { run(); });
}

std::string NewsFeedClient::feedAddress(const std::string& baseUrl)
{
    auto base = baseUrl;
    // Trailing slashes go first, so a base ending in "//" gives the same address as one without.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (!net::isValidWebAddress(base + "/x"))
        return {};
    return base + "/feeds/news.json";
}

void NewsFeedClient::log(std::string_view line) const
{
    if (mLogger)
        mLogger(line);
}

void NewsFeedClient::run()
{
    try
    {
        std::vector<std::string> marks;
        std::optional<std::string> cached;
        if (mStore != nullptr)
        {
            const std::lock_guard<std::mutex> lock(mStoreMutex);
            marks = mStore->readMarks();
            cached = mStore->readCache();
        }
        if (mStopRequested.load())
            return;
        {
            const std::lock_guard<std::mutex> lock(mItemsMutex);
            // Ids are checked again here because the store is an interface and may not filter them
            // itself.
            for (auto& id : marks)
                if (isValidNewsId(id))
                    mReadIds.insert(std::move(id));
        }
        if (cached)
        {
            if (auto items = parseNewsFeed(*cached, mProductKey, mLogger))
            {
                {
                    const std::lock_guard<std::mutex> lock(mItemsMutex);
                    mItems = std::move(*items);
                }
                bumpRevision();
            }
            else
            {
                log("qoru::news: ignored an unreadable cache");
            }
        }
        else
        {
            // With no cache the revision still moves, telling a poller that the read marks are
            // loaded.
            bumpRevision();
        }

        const auto address = feedAddress(mBaseUrl);
        if (!address.empty() && !mStopRequested.load() && mFetcher != nullptr)
        {
            const auto body = mFetcher->fetch(address);
            if (!mStopRequested.load() && body)
            {
                if (auto items = parseNewsFeed(*body, mProductKey, mLogger))
                {
                    if (!mStopRequested.load() && mStore != nullptr)
                    {
                        const std::lock_guard<std::mutex> lock(mStoreMutex);
                        // The body is stored as received, so the next run puts it through the same
                        // parse as a download.
                        mStore->writeCache(*body);
                    }
                    if (!mStopRequested.load())
                    {
                        // Set before publishItems bumps the revision, so whoever sees the new
                        // items also sees the online state.
                        mOnline.store(true, std::memory_order_release);
                        publishItems(std::move(*items));
                    }
                }
                else
                {
                    log("qoru::news: ignored a malformed feed");
                }
            }
        }
    }
    catch (...)
    {
        // Outside data never ends the program: whatever failed, the run ends as done.
    }
    // Reached after a failure too, so a poller isn't left waiting for isDone(); after a stop it
    // stays false.
    if (!mStopRequested.load())
    {
        mDone.store(true, std::memory_order_release);
        bumpRevision();
    }
}

void NewsFeedClient::publishItems(std::vector<NewsItem> items)
{
    {
        const std::lock_guard<std::mutex> lock(mItemsMutex);
        mItems = std::move(items);
    }
    bumpRevision();
}

void NewsFeedClient::markAllRead()
{
    std::vector<std::string> sorted;
    {
        const std::lock_guard<std::mutex> lock(mItemsMutex);
        // With no items yet, going on would replace the stored marks with an empty list.
        if (mItems.empty())
            return;
        std::set<std::string> ids;
        for (const auto& item : mItems)
            ids.insert(item.id);
        if (ids == mReadIds)
            return;
        // Replaces, not merges: with a and b read and items b and c, the result is b and c. Marks
        // of items gone from the feed drop out, so the set can't outgrow the feed.
        mReadIds = ids;
        sorted.assign(ids.begin(), ids.end());
    }
    bumpRevision();
    if (mStore == nullptr)
        return;
    try
    {
        // Writing happens after mItemsMutex is released, so a slow disk doesn't hold up readers of
        // the items.
        const std::lock_guard<std::mutex> lock(mStoreMutex);
        mStore->writeMarks(sorted);
    }
    catch (...)
    {
        // A store that fails keeps the old marks; the next change tries again.
    }
}

std::vector<NewsItem> NewsFeedClient::items() const
{
    const std::lock_guard<std::mutex> lock(mItemsMutex);
    return mItems;
}

bool NewsFeedClient::isRead(const std::string& id) const
{
    const std::lock_guard<std::mutex> lock(mItemsMutex);
    return mReadIds.count(id) > 0;
}

bool NewsFeedClient::hasUnread() const
{
    const std::lock_guard<std::mutex> lock(mItemsMutex);
    return std::any_of(mItems.begin(), mItems.end(),
                       [this](const NewsItem& item) { return mReadIds.count(item.id) == 0; });
}

std::vector<std::string> NewsFeedClient::readIds() const
{
    const std::lock_guard<std::mutex> lock(mItemsMutex);
    return {mReadIds.begin(), mReadIds.end()};
}
} // namespace qoru::news
