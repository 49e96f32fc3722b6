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
    ~JuceNewsFetcher() override;
    std::optional<std::string> fetch(const std::string& address) override;
    void cancel() override;

    static constexpr int deadlineMs = 1500;

private:
    qorm::DeadlineFetcher mFetcher;
};
} // namespace qoru::news
