#include "ui/kit/RowBands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ovra::ui
{
namespace
{
// The rows of one image seen through a pixel object of its own: a worker drawing into its band
// of rows then sends no change message through the image's listener list, which the other
// workers would walk at the same time. Its coordinates are the whole image's.
class SharedRowsPixelData : public juce::ImagePixelData
{
public:
    SharedRowsPixelData(const juce::Image::BitmapData& rows, juce::Image::PixelFormat format)
        : juce::ImagePixelData(format, rows.width, rows.height),
          mRows(rows)
    {
    }
    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(juce::ImagePixelData::Ptr(this)));
    }
    juce::ImagePixelData::Ptr clone() override
    {
        juce::Image copy(pixelFormat, width, height, false, juce::SoftwareImageType());
        const juce::Image::BitmapData to(copy, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            std::memcpy(to.getLinePointer(y), mRows.getLinePointer(y), (size_t)(width * mRows.pixelStride));
        return copy.getPixelData();
    }
    std::unique_ptr<juce::ImageType> createType() const override
    {
        return std::make_unique<juce::SoftwareImageType>();
    }
    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode) override
    {
        const auto offset = (size_t)x * (size_t)mRows.pixelStride + (size_t)y * (size_t)mRows.lineStride;
        bitmap.data = mRows.data + offset;
        bitmap.size = (size_t)(height * mRows.lineStride) - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = mRows.lineStride;
        bitmap.pixelStride = mRows.pixelStride;
    }

private:
    const juce::Image::BitmapData& mRows;
};

std::atomic<int> singleBandScopes{0};
std::atomic<long long> workersStarted{0};

// One drawing in bands handed to the workers. Its bands are claimed one at a time by whoever
// comes first, its caller as well: a band no worker has reached yet is run by the caller instead
// of waited for, so a busy machine that is slow to wake a worker costs no more than one thread.
struct BandJob
{
    const std::function<void(int)>& band;
    const int count;
    std::atomic<int> next{0};
    // Workers inside the job (under the workers' mutex): the caller returns only once none is.
    int helpers = 0;

    bool hasUnclaimed() const noexcept { return next.load() < count; }
    void runUnclaimed() noexcept
    {
        for (int index = next++; index < count; index = next++)
            band(index);
    }
};

// The threads that run the bands beside their callers: started when a drawing needs more than
// are there, kept for the next one (a resize draws in bands many times a second) and ended after
// a while without work.
class BandWorkers
{
public:
    static BandWorkers& instance()
    {
        static BandWorkers workers;
        return workers;
    }

    ~BandWorkers()
    {
        {
            const std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mWake.notify_all();
        for (auto& worker : mWorkers)
            worker->thread.join();
    }

    void run(int count, const std::function<void(int)>& band)
    {
        BandJob job{band, count};
        {
            const std::lock_guard lock(mMutex);
            startWorkers(count - 1);
            mJobs.push_back(&job);
        }
        mWake.notify_all();
        job.runUnclaimed();
        std::unique_lock lock(mMutex);
        mJobs.erase(std::remove(mJobs.begin(), mJobs.end(), &job), mJobs.end());
        mFinished.wait(lock, [&job] { return job.helpers == 0; });
    }

    int running()
    {
        const std::lock_guard lock(mMutex);
        return (int)std::count_if(mWorkers.begin(), mWorkers.end(), [](const auto& w) { return !w->ended; });
    }

    void setIdleLimit(std::chrono::milliseconds limit)
    {
        {
            const std::lock_guard lock(mMutex);
            mIdleLimit = limit;
        }
        mWake.notify_all();
    }

private:
    struct Worker
    {
        std::thread thread;
        bool ended = false;
    };

    BandWorkers() = default;

    // Under the mutex: at least `wanted` workers, the ended ones joined first.
    void startWorkers(int wanted)
    {
        for (auto it = mWorkers.begin(); it != mWorkers.end();)
        {
            if ((*it)->ended)
            {
                // An ended worker has let go of the mutex for good: it only returns now.
                (*it)->thread.join();
                it = mWorkers.erase(it);
            }
            else
                ++it;
        }
        while ((int)mWorkers.size() < juce::jmin(wanted, maxWorkers))
        {
            auto worker = std::make_unique<Worker>();
            auto* const self = worker.get();
            worker->thread = std::thread([this, self] { work(*self); });
            mWorkers.push_back(std::move(worker));
            ++workersStarted;
        }
    }

    BandJob* jobWithUnclaimedBands() const noexcept
    {
        for (auto* job : mJobs)
            if (job->hasUnclaimed())
                return job;
        return nullptr;
    }

    void work(Worker& self)
    {
        std::unique_lock lock(mMutex);
        while (!mStopping)
        {
            if (auto* job = jobWithUnclaimedBands())
            {
                ++job->helpers;
                lock.unlock();
                job->runUnclaimed();
                lock.lock();
                if (--job->helpers == 0)
                    mFinished.notify_all();
                continue;
            }
            // Idle: waits for a drawing until the limit (which may change meanwhile) has passed.
            // Only the time decides the end: the bands of a drawing are claimed without the
            // mutex, so one seen with bands to take may have none a moment later.
            const auto idleSince = std::chrono::steady_clock::now();
            bool idleTooLong = false;
            while (!mStopping && jobWithUnclaimedBands() == nullptr)
            {
                if (std::chrono::steady_clock::now() >= idleSince + mIdleLimit)
                {
                    idleTooLong = true;
                    break;
                }
                mWake.wait_until(lock, idleSince + mIdleLimit);
            }
            if (idleTooLong)
                break;
        }
        self.ended = true;
    }

    static constexpr int maxWorkers = 7;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mFinished;
    std::deque<BandJob*> mJobs;
    std::vector<std::unique_ptr<Worker>> mWorkers;
    std::chrono::milliseconds mIdleLimit{3000};
    bool mStopping = false;
};
} // namespace

ScopedSingleRowBand::ScopedSingleRowBand() noexcept
{
    ++singleBandScopes;
}

ScopedSingleRowBand::~ScopedSingleRowBand()
{
    --singleBandScopes;
}

int rowBandsFor(int width, int height) noexcept
{
    return (std::int64_t)width * height < 256 * 1024 || height < 16 ? 1 : 4;
}

int weighingRowBandsFor(int width, int height) noexcept
{
    return (std::int64_t)width * height < 64 * 1024 || height < 16 ? 1 : 4;
}

int inRowBands(int height, int bands, const std::function<void(int top, int bottom)>& work)
{
    if (height <= 0)
        return 0;
    const int count = singleBandScopes.load() > 0 ? 1 : juce::jlimit(1, height, bands);
    if (count == 1)
    {
        work(0, height);
        return 1;
    }
    const std::function<void(int)> band = [height, count, &work](int index)
    { work(height * index / count, height * (index + 1) / count); };
    BandWorkers::instance().run(count, band);
    return count;
}

long long rowBandThreadsStarted() noexcept
{
    return workersStarted.load();
}

int rowBandWorkersRunning()
{
    return BandWorkers::instance().running();
}

void setRowBandWorkerIdleLimit(std::chrono::milliseconds limit)
{
    BandWorkers::instance().setIdleLimit(limit);
}

int drawInRowBands(juce::Image& image, int bands, const std::function<void(juce::Graphics&)>& draw)
{
    if (!image.isValid())
        return 0;
    const int width = image.getWidth();
    const int height = image.getHeight();
    const int count = singleBandScopes.load() > 0 ? 1 : juce::jlimit(1, juce::jmax(1, height), bands);
    const juce::Image::BitmapData rows(image, juce::Image::BitmapData::readWrite);
    std::vector<std::unique_ptr<juce::Graphics>> contexts;
    for (int band = 0; band < count; ++band)
    {
        const int top = height * band / count;
        const int bottom = height * (band + 1) / count;
        auto g = std::make_unique<juce::Graphics>(
            juce::Image(juce::ImagePixelData::Ptr(new SharedRowsPixelData(rows, image.getFormat()))));
        g->reduceClipRegion(0, top, width, bottom - top);
        contexts.push_back(std::move(g));
    }
    // The bands are the contexts' clips: band i draws through context i.
    inRowBands(count, count, [&draw, &contexts](int band, int) { draw(*contexts[(size_t)band]); });
    contexts.clear();
    return count;
}
} // namespace ovra::ui
