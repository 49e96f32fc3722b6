/*
 * Runs a blocking download on a second thread so that the caller can stop waiting at a set time.
 * fetch starts run and waits on mChanged; the two share a Download, which outlives whichever of
 * them lets go first. Its fields and mCurrent are guarded by mLock. Giving up means setting
 * abandoned and cancelling the stream, if one is registered; run checks the flag between its
 * steps.
 */
#include "framework/feeds/DeadlineFetch.h"

#include "platform/Utf8Text.h"

#include <chrono>

namespace qoru::net
{
// One download: its stream while it runs, whether the caller gave up on it, and its result.
struct DeadlineFetcher::Download
{
    // Points at a local of run and owns nothing; null until run registers it.
    juce::WebInputStream* stream = nullptr;
    bool abandoned = false;
    bool finished = false;
    std::optional<std::string> body;
};

DeadlineFetcher::~DeadlineFetcher()
{
    // Has to come before the join, which would otherwise wait for a running download to finish by
    // itself.
    cancel();
    if (mThread.joinable())
        mThread.join();
}

void DeadlineFetcher::cancel()
{
    const std::lock_guard<std::mutex> lock(mLock);
    mCancelled = true;
    if (mCurrent != nullptr)
    {
        mCurrent->abandoned = true;
        if (mCurrent->stream != nullptr)
            mCurrent->stream->cancel();
    }
    mChanged.notify_all();
}

void DeadlineFetcher::run(std::shared_ptr<Download> download, std::string address, DeadlineFetchLimits limits)
{
    std::optional<std::string> body;
    try
    {
        const auto text = ovra::platform::utf8TextFromBytes(address.data(), address.size());
        juce::WebInputStream stream(juce::URL(text.value_or(juce::String())), false);
        stream.withConnectionTimeout(limits.connectTimeoutMs).withNumRedirectsToFollow(0);
        auto abandoned = [&]
        {
            const std::lock_guard<std::mutex> lock(mLock);
            return download->abandoned;
        };
        {
            const std::lock_guard<std::mutex> lock(mLock);
            // A download given up on before this point registers no stream, and the check below
            // then keeps it from connecting.
            if (!download->abandoned)
                download->stream = &stream;
        }
        if (!abandoned() && stream.connect(nullptr) && stream.getStatusCode() == 200)
        {
            std::string bytes;
            char chunk[4096];
            bool failed = false;
            // The size is tested before each read, so the body can pass the limit by up to one
            // chunk: with maxBytes 10000, full reads give 4096, 8192, then 12288 and stop. That
            // body is still returned, and its size tells the caller it is too large.
            while (!stream.isExhausted() && bytes.size() <= limits.maxBytes && !abandoned())
            {
                const int got = stream.read(chunk, static_cast<int>(sizeof(chunk)));
                if (got < 0)
                {
                    failed = true;
                    break;
                }
                if (got == 0)
                    break;
                bytes.append(chunk, static_cast<std::size_t>(got));
            }
            if (!failed && !stream.isError() && !abandoned())
                body = std::move(bytes);
        }
        // cancel and fetch use the pointer under this lock, so from here on they find null, not a
        // stream about to go out of scope.
        const std::lock_guard<std::mutex> lock(mLock);
        download->stream = nullptr;
    }
    catch (...)
    {
        const std::lock_guard<std::mutex> lock(mLock);
        download->stream = nullptr;
        body.reset();
    }
    const std::lock_guard<std::mutex> lock(mLock);
    download->body = std::move(body);
    download->finished = true;
    mChanged.notify_all();
}

std::optional<std::string> DeadlineFetcher::fetch(const std::string& address,
                                                  const DeadlineFetchLimits& limits)
{
    // Taken before the join, so time spent waiting for an earlier thread counts against this
    // fetch.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.deadlineMs);
    // An earlier download that was given up on has been aborted: it ends by itself.
    if (mThread.joinable())
        mThread.join();

    auto download = std::make_shared<Download>();
    {
        const std::lock_guard<std::mutex> lock(mLock);
        // Checked under the same lock that sets mCurrent: a cancel comes either before, and is
        // seen here, or after, and finds the download.
        if (mCancelled)
            return std::nullopt;
        mCurrent = download;
    }
    try
    {
        mThread = std::thread([this, download, address, limits] { run(download, address, limits); });
    }
    catch (...)
    {
        return std::nullopt;
    }

    std::unique_lock<std::mutex> lock(mLock);
    const bool finished =
        mChanged.wait_until(lock, deadline, [&] { return download->finished || download->abandoned; });
    // A cancel that arrives after the download finished but before this thread wakes still wins.
    if (finished && download->finished && !download->abandoned)
    {
        auto body = std::move(download->body);
        mCurrent = nullptr;
        lock.unlock();
        mThread.join();
        return body;
    }
    // The deadline passed or the owner cancelled: abort the connection and answer at once.
    download->abandoned = true;
    if (download->stream != nullptr)
        download->stream->cancel();
    mCurrent = nullptr;
    return std::nullopt;
}
} // namespace qoru::net
