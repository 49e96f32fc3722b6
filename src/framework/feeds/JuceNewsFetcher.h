#pragma once

#include "framework/feeds/DeadlineFetch.h"
#include "framework/feeds/NewsStore.h"

namespace qoru::news
{
// Downloads the news feed over HTTP(S): 2500 ms to connect, no redirects, status 200 only,
// at most a little over 524288 bytes, and the whole fetch done within 1500 ms or nothing.
class JuceNewsFetcher : public INewsFetcher
{
public:
    static constexpr int connectTimeoutMs = 2500;
    static constexpr int deadlineMs = 1500;

    JuceNewsFetcher() = default;
    // Other time limits, for tests that must tell a cancel from a time-out.
    JuceNewsFetcher(int connectTimeout, int deadline);
    ~JuceNewsFetcher() override;
    std::optional<std::string> fetch(const std::string& address) override;
    void cancel() override;

private:
    int mConnectTimeoutMs = connectTimeoutMs;
    int mDeadlineMs = deadlineMs;
    net::DeadlineFetcher mFetcher;
};
} // namespace qoru::news
