#include "framework/feeds/JuceNewsFetcher.h"

#include "framework/feeds/NewsFeedFormat.h"

namespace qoru::news
{
JuceNewsFetcher::JuceNewsFetcher(int connectTimeout, int deadline)
    : mConnectTimeoutMs(connectTimeout)
    , mDeadlineMs(deadline)
{
}

JuceNewsFetcher::~JuceNewsFetcher()
{
    mFetcher.cancel();
}

std::optional<std::string> JuceNewsFetcher::fetch(const std::string& address)
{
    net::DeadlineFetchLimits limits;
    limits.connectTimeoutMs = mConnectTimeoutMs;
    limits.deadlineMs = mDeadlineMs;
    limits.maxBytes = maxNewsFeedBytes;
    return mFetcher.fetch(address, limits);
}

void JuceNewsFetcher::cancel()
{
    mFetcher.cancel();
}
} // namespace qoru::news
