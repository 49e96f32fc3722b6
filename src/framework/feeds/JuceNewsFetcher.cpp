/*
 * Joins the two given times with the feed format's size cap into one set of limits.
 */
#include "framework/feeds/JuceNewsFetcher.h"

#include "framework/feeds/NewsFeedFormat.h"

namespace qoru::news
{
JuceNewsFetcher::JuceNewsFetcher(int connectTimeout, int deadline)
    : LimitedFeedFetcher(net::DeadlineFetchLimits{connectTimeout, deadline, maxNewsFeedBytes})
{
}
} // namespace qoru::news
