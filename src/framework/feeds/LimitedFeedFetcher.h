#pragma once

#include "framework/feeds/DeadlineFetch.h"

#include <optional>
#include <string>

namespace qoru::net
{
// A feed's fetcher over one deadline-bounded download: the feed's interface (its fetch and its
// cancel) answered with the limits it was made with. A fetcher cancelled, or destroyed while a
// download runs, aborts that download; later fetches give nothing.
template <typename FeedFetcher>
class LimitedFeedFetcher : public FeedFetcher
{
public:
    explicit LimitedFeedFetcher(const DeadlineFetchLimits& limits)
        : mLimits(limits)
    {
    }

    ~LimitedFeedFetcher() override { mFetcher.cancel(); }

    std::optional<std::string> fetch(const std::string& address) override { return mFetcher.fetch(address, mLimits); }

    void cancel() override { mFetcher.cancel(); }

private:
    DeadlineFetchLimits mLimits;
    DeadlineFetcher mFetcher;
};
} // namespace qoru::net
