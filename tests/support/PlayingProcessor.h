// A processor playing on an audio thread of its own while a test works on the message thread:
// blocks at about the pace a device asks for them, a pad triggered now and then, and the
// allocations and locks of every block counted (the first blocks after each start excepted:
// they may warm up lazily made state), what hosted plug-ins do on their own apart, and the code
// that locked or allocated named once the playing stopped. Pause it around a device restart, as a device stops its
// callback before it is released and prepared again.
#pragma once

#include "engine/AudioEngine.h"
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/CodeAddresses.h"
#include "support/LockCounter.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace ovra::test
{
class PlayingProcessor
{
public:
    PlayingProcessor(PluginProcessor& processor, int channels, int blockSize)
        : mProcessor(processor), mBuffer(channels, blockSize)
    {
        mMidi.ensureSize(1024);
        start();
    }
    ~PlayingProcessor() { stop(); }

    PlayingProcessor(const PlayingProcessor&) = delete;
    PlayingProcessor& operator=(const PlayingProcessor&) = delete;

    void start()
    {
        if (mThread.joinable())
            return;
        mRunning.store(true);
        mThread = std::thread([this] { play(); });
    }
    // Returns once no block is being rendered.
    void stop()
    {
        mRunning.store(false);
        if (mThread.joinable())
            mThread.join();
    }

    int64_t blocks() const noexcept { return mBlocks.load(); }
    int64_t allocations() const noexcept { return mAllocations.load(); }
    int64_t locks() const noexcept { return mLocks.load(); }
    int64_t pluginLocks() const noexcept { return mPluginLocks.load(); }
    int64_t pluginAllocations() const noexcept { return mPluginAllocations.load(); }

    // The code of the render that locked or allocated, named, leaving out the framework's VST3
    // host in a plug-in instance's event lists (and, for locks, the two that host takes for the
    // parameter values it passes: see isFrameworkHostLockOnRender); call once stopped.
    std::vector<juce::String> lockingCodeOutsideEventLists() const
    {
        return namedOutsideEventLists(mLockCallers, &isFrameworkHostLockOnRender);
    }
    std::vector<juce::String> allocatingCodeOutsideEventLists() const
    {
        return namedOutsideEventLists(mAllocationCallers, nullptr);
    }

private:
    void play()
    {
        const auto pause = std::chrono::microseconds(2000);
        for (int block = 0; mRunning.load(); ++block)
        {
            mMidi.clear();
            if (block % 50 == 0)
                mProcessor.getEngine().triggerPad(block / 50 % 4, 1.0f);
            int64_t allocations = 0;
            int64_t locks = 0;
            int64_t pluginAllocations = 0;
            int64_t pluginLocks = 0;
            {
                const AllocationCounter allocationCounter;
                const LockCounter lockCounter;
                mProcessor.processBlock(mBuffer, mMidi);
                allocations = allocationCounter.count();
                locks = lockCounter.count();
                pluginAllocations = allocationCounter.pluginCount();
                pluginLocks = lockCounter.pluginCount();
                if (block >= 4)
                {
                    mLockCallers.addFrom(lockCounter);
                    mAllocationCallers.addFrom(allocationCounter);
                }
            }
            if (block >= 4)
            {
                mAllocations += allocations;
                mLocks += locks;
                mPluginAllocations += pluginAllocations;
                mPluginLocks += pluginLocks;
            }
            ++mBlocks;
            std::this_thread::sleep_for(pause);
        }
    }

    // Distinct addresses, kept without allocating.
    struct Callers
    {
        template <typename Counter>
        void addFrom(const Counter& counter) noexcept
        {
            for (int i = 0; i < counter.callerCount(); ++i)
                add(counter.caller(i));
        }
        void add(const void* caller) noexcept
        {
            for (int i = 0; i < count; ++i)
                if (addresses[i] == caller)
                    return;
            if (count < 64)
                addresses[count++] = caller;
        }
        const void* addresses[64] = {};
        int count = 0;
    };

    static std::vector<juce::String> namedOutsideEventLists(const Callers& callers,
                                                           bool (*alsoLeftOut)(const juce::String&))
    {
        std::vector<juce::String> named;
        for (int i = 0; i < callers.count; ++i)
        {
            const auto description = describeCode(callers.addresses[i]);
            if (!isFrameworkVst3EventListCode(description) &&
                (alsoLeftOut == nullptr || !alsoLeftOut(description)))
                named.push_back(description);
        }
        return named;
    }

    PluginProcessor& mProcessor;
    juce::AudioBuffer<float> mBuffer;
    juce::MidiBuffer mMidi;
    std::thread mThread;
    std::atomic<bool> mRunning{false};
    std::atomic<int64_t> mBlocks{0};
    std::atomic<int64_t> mAllocations{0};
    std::atomic<int64_t> mLocks{0};
    std::atomic<int64_t> mPluginAllocations{0};
    std::atomic<int64_t> mPluginLocks{0};
    Callers mLockCallers;
    Callers mAllocationCallers;
};
} // namespace ovra::test
