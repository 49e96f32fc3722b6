#pragma once

#include "framework/feeds/LimitedFeedFetcher.h"
#include "framework/feeds/UpdateFeed.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace qoru::update
{
// Downloads the update feed.
class IUpdateFetcher
{
public:
    virtual ~IUpdateFetcher() = default;
    virtual std::optional<std::string> fetch(const std::string& address) = 0;
    // Ends a running fetch as soon as it can; later fetches give nothing. Any thread.
    virtual void cancel() {}
};

// The result of the once-per-process check. state: 0 no result yet, 1 nothing to offer, 2 an
// update is offered. The offer is complete before its pointer is stored, and the pointer before
// the state (release); readers read the state first (acquire).
struct UpdateCheckResult
{
    std::atomic<int> state{0};
    std::atomic<const UpdateOffer*> offer{nullptr};
    std::atomic<bool> claimed{false};
    // Owns the published offer for as long as the result lives (the process-wide one: until
    // the process ends).
    std::unique_ptr<UpdateOffer> storage;
};

// The process-wide result the editor polls.
UpdateCheckResult& processUpdateResult();

// The published state and offer, read in the safe order. Message thread or any other.
struct PublishedUpdate
{
    int state = 0;
    UpdateOffer offer;
};
PublishedUpdate readPublishedUpdate(const UpdateCheckResult& result);

// What one check needs.
struct UpdateCheckInputs
{
    std::string baseUrl;               // empty: no check
    IUpdateFetcher* fetcher = nullptr; // not owned
    bool skip = false;                 // true in builds that never check (AUv3)
    std::string productId = "ovra";
    std::string platformKey;
    std::string installedVersion;
};

// The platform key of this build: "linux_deb", or "linux_deb_arm64" on 64-bit ARM.
const char* thisPlatformKey();
} // namespace qoru::update

namespace qoru::update
{
// Downloads the update feed: 2500 ms to connect, no redirects, status 200 only, at most a
// little over 65536 bytes, all within 5 s.
class JuceUpdateFetcher : public net::LimitedFeedFetcher<qoru::update::IUpdateFetcher>
{
public:
    static constexpr int connectTimeoutMs = 2500;
    static constexpr int deadlineMs = 5000;
    static constexpr std::size_t maxFeedBytes = 65536;

    JuceUpdateFetcher()
        : JuceUpdateFetcher(connectTimeoutMs, deadlineMs)
    {
    }
    // Other time limits, for tests that must tell a cancel from a time-out.
    JuceUpdateFetcher(int connectTimeout, int deadline);
};

// Runs the check once into `result`: nothing when skipped, without a base address, when asked
// to stop or when another check has claimed the result. A check stopped before it publishes
// publishes nothing and releases the claim. shouldStop is polled before the check and before
// publishing.
void checkForUpdateOnce(const qoru::update::UpdateCheckInputs& inputs,
                        qoru::update::UpdateCheckResult& result, const std::function<bool()>& shouldStop);

// The background thread of the check: waits 2000 ms, then checks once into the process-wide
// result. Its destructor cancels a running download and waits for the thread to end; it never
// kills it.
class UpdateOnlyWorker : public juce::Thread
{
public:
    UpdateOnlyWorker(const qoru::update::UpdateCheckInputs& inputs, qoru::update::UpdateCheckResult& result,
                     int initialWaitMs = 2000);
    ~UpdateOnlyWorker() override;

    void run() override;
    // Asks the thread to end and cancels the download it may be running.
    void requestStop();

private:
    const qoru::update::UpdateCheckInputs& mInputs;
    qoru::update::UpdateCheckResult& mResult;
    int mInitialWaitMs;
};

// Owns the fetcher, the inputs and the worker of the process's update check.
class UpdateCheckOwner
{
public:
    UpdateCheckOwner(std::string baseUrl, bool skip, std::string installedVersion);
    ~UpdateCheckOwner();

    // Starts the worker once.
    void start();

private:
    JuceUpdateFetcher mFetcher;
    qoru::update::UpdateCheckInputs mInputs;
    std::unique_ptr<UpdateOnlyWorker> mWorker;
};
} // namespace qoru::update
