#include "framework/feeds/JuceNewsFetcher.h"

#include "framework/feeds/NewsFeedFormat.h"

namespace qoru::news
{
JuceNewsFetcher::~JuceNewsFetcher()
{
    mFetcher.cancel();
}

std::optional<std::string> JuceNewsFetcher::fetch(const std::string& address)
{
    qorm::DeadlineFetchLimits limits;
    limits.connectTimeoutMs = 2500;
    limits.deadlineMs = deadlineMs;
    limits.maxBytes = maxNewsFeedBytes;
    return mFetcher.fetch(address, limits);
}

void JuceNewsFetcher::cancel()
{
    mFetcher.cancel();
}
} // namespace qoru::news
