#pragma once

#include <memory>

namespace qoru::news
{
class JuceNewsFetcher;
class JuceNewsStore;
class NewsFeedClient;
} // namespace qoru::news

namespace qoru::update
{
class UpdateCheckOwner;
}

namespace ovra
{
// The maker's news, fetched once per run on a thread of its own, and the update check: both
// start with the first editor. Freed first the update check (its download cancelled), then the
// news client (its download cancelled and its thread joined) before its store and fetcher.
// Message thread.
class MakerFeeds
{
public:
    MakerFeeds();
    ~MakerFeeds();

    MakerFeeds(const MakerFeeds&) = delete;
    MakerFeeds& operator=(const MakerFeeds&) = delete;

    // Starts the news client's thread and the update check (once each); an update check that
    // is skipped (where the platform's store updates the program) is made but asks nothing.
    void start(bool skipUpdateCheck);
    qoru::news::NewsFeedClient* newsClient() const noexcept { return mNewsClient.get(); }

private:
    std::unique_ptr<qoru::news::JuceNewsFetcher> mNewsFetcher;
    std::unique_ptr<qoru::news::JuceNewsStore> mNewsStore;
    std::unique_ptr<qoru::news::NewsFeedClient> mNewsClient;
    std::unique_ptr<qoru::update::UpdateCheckOwner> mUpdateCheck;
};
} // namespace ovra
