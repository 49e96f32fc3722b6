/*
 * Runs the update check on a background thread and publishes its outcome through atomics that
 * other threads can poll. The owner starts a worker, which waits, fetches the feed, lets
 * decideUpdateOffer judge it and stores the offer, its pointer and then the state. A claim flag
 * keeps two checks from filling the same result. Stopping wakes the wait and cancels the fetch, so
 * the worker can be joined before the data it refers to goes away.
 */
#include "framework/feeds/UpdateCheck.h"

namespace qoru::update
{
UpdateCheckResult& processUpdateResult()
{
    static UpdateCheckResult result;
    return result;
}

PublishedUpdate readPublishedUpdate(const UpdateCheckResult& result)
{
    PublishedUpdate published;
    published.state = result.state.load(std::memory_order_acquire);
    // A non-zero state read with acquire makes the earlier pointer store visible. State 1 also has
    // a pointer, to an offer with empty fields.
    if (published.state != 0)
        if (const auto* offer = result.offer.load(std::memory_order_acquire))
            published.offer = *offer;
    return published;
}

const char* thisPlatformKey()
{
#if defined(__aarch64__)
    return "linux_deb_arm64";
#else
    return "linux_deb";
#endif
}
} // namespace qoru::update

namespace qoru::update
{
JuceUpdateFetcher::JuceUpdateFetcher(int connectTimeout, int deadline)
    : LimitedFeedFetcher(net::DeadlineFetchLimits{connectTimeout, deadline, maxFeedBytes})
{
}

void checkForUpdateOnce(const qoru::update::UpdateCheckInputs& inputs,
                        qoru::update::UpdateCheckResult& result, const std::function<bool()>& shouldStop)
{
    using namespace qoru::update;
    auto stopped = [&shouldStop] { return shouldStop && shouldStop(); };
    if (inputs.skip || inputs.baseUrl.empty() || stopped())
        return;
    // exchange returns the earlier value, so of several callers only the one that saw false goes
    // on.
    if (result.claimed.exchange(true, std::memory_order_acq_rel))
        return;

    UpdateOffer offer;
    bool offered = false;
    try
    {
        const auto address = updateFeedAddress(inputs.baseUrl, inputs.productId);
        if (!address.empty() && inputs.fetcher != nullptr)
            if (const auto body = inputs.fetcher->fetch(address))
                offered = decideUpdateOffer(*body, inputs.productId, inputs.platformKey,
                                            inputs.installedVersion, offer);
    }
    catch (...)
    {
        // A failure counts as nothing to offer: state becomes 1 and the claim stays taken, so this
        // result is not checked again.
        offered = false;
    }
    if (!offered)
        offer = {};

    // A cancelled fetch looks like a failed one, so the stop is tested before publishing. Giving
    // the claim back lets a later check still fill the result.
    if (stopped())
    {
        result.claimed.store(false, std::memory_order_release);
        return;
    }
    result.storage = std::make_unique<UpdateOffer>(std::move(offer));
    result.offer.store(result.storage.get(), std::memory_order_release);
    result.state.store(offered ? 2 : 1, std::memory_order_release);
}

UpdateOnlyWorker::UpdateOnlyWorker(const qoru::update::UpdateCheckInputs& inputs,
                                   qoru::update::UpdateCheckResult& result, int initialWaitMs)
    : juce::Thread("qoru-update-check")
    , mInputs(inputs)
    , mResult(result)
    , mInitialWaitMs(initialWaitMs)
{
}

UpdateOnlyWorker::~UpdateOnlyWorker()
{
    // run uses this class's members, so the thread must have ended before they are destroyed.
    requestStop();
    // The stop cancels the download, so the thread ends within one network poll: wait for it
    // without a limit rather than kill it.
    waitForThreadToExit(-1);
}

void UpdateOnlyWorker::requestStop()
{
    signalThreadShouldExit();
    // Wakes the initial wait in run, which would otherwise last its full time.
    notify();
    if (mInputs.fetcher != nullptr)
        mInputs.fetcher->cancel();
}

void UpdateOnlyWorker::run()
{
    wait(mInitialWaitMs);
    if (threadShouldExit())
        return;
    checkForUpdateOnce(mInputs, mResult, [this] { return threadShouldExit(); });
}

UpdateCheckOwner::UpdateCheckOwner(std::string baseUrl, bool skip, std::string installedVersion)
{
    mInputs.baseUrl = std::move(baseUrl);
    mInputs.fetcher = &mFetcher;
    mInputs.skip = skip;
    mInputs.platformKey = qoru::update::thisPlatformKey();
    mInputs.installedVersion = std::move(installedVersion);
}

UpdateCheckOwner::~UpdateCheckOwner()
{
    // The worker refers to mInputs, which points at mFetcher, so it must end before either of
    // them.
    mWorker.reset();
}

void UpdateCheckOwner::start()
{
    // The pointer stays set after the thread has finished, so a second call never starts another
    // check.
    if (mWorker != nullptr)
        return;
    mWorker = std::make_unique<UpdateOnlyWorker>(mInputs, qoru::update::processUpdateResult());
    mWorker->startThread();
}
} // namespace qoru::update
