/*
 * Owns a news client and an update check and starts both on request. The constructor builds only
 * the news side; start, which runs for each editor created, starts the client and makes the update
 * check.
 */
#include "processor/MakerFeeds.h"

#include "framework/feeds/JuceNewsFetcher.h"
#include "framework/feeds/JuceNewsStore.h"
#include "framework/feeds/NewsFeedClient.h"
#include "framework/feeds/ServiceAddresses.h"
#include "framework/feeds/UpdateCheck.h"
#include "platform/SettingsFolder.h"
#include "project/BuildInfo.h"

namespace ovra
{
MakerFeeds::MakerFeeds()
{
    mNewsFetcher = std::make_unique<qoru::news::JuceNewsFetcher>();
    mNewsStore = std::make_unique<qoru::news::JuceNewsStore>(platform::makerDataFolder(), "ovra");
    // The client's log lines are not kept.
    mNewsClient = std::make_unique<qoru::news::NewsFeedClient>(
        mNewsFetcher.get(), mNewsStore.get(), qoru::newsServiceBaseUrl(), "ovra", [](std::string_view) {});
}

// Defined here because unique_ptr needs the complete types to delete them.
MakerFeeds::~MakerFeeds() = default;

void MakerFeeds::start(bool skipUpdateCheck)
{
    if (mNewsClient != nullptr)
        mNewsClient->start();
    // Made on the first call only, so a later call's skipUpdateCheck has no effect.
    if (mUpdateCheck == nullptr)
    {
        mUpdateCheck = std::make_unique<qoru::update::UpdateCheckOwner>(qoru::updateServiceBaseUrl(), skipUpdateCheck,
                                                                project::appVersion);
        mUpdateCheck->start();
    }
}
} // namespace ovra
