#pragma once

#include "framework/feeds/LimitedFeedFetcher.h"
#include "framework/feeds/NewsStore.h"

namespace qoru::news
{
// Downloads the news feed over HTTP(S): 2500 ms to connect, no redirects, status 200 only,
// at most a little over 524288 bytes, and the whole fetch done within 1500 ms or nothing.
class JuceNewsFetcher : public net::LimitedFeedFetcher<INewsFetcher>
{
public:
    static constexpr int connectTimeoutMs = 2500;
    static constexpr int deadlineMs = 1500;

    JuceNewsFetcher()
        : JuceNewsFetcher(connectTimeoutMs, deadlineMs)
    {
    }
    // Other time limits, for tests that must tell a cancel from a time-out.
    JuceNewsFetcher(int connectTimeout, int deadline);
};
} // namespace qoru::news
