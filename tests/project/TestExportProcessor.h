/*
 * Stands in for the plugin processor during exports and acts as its own offline render host. A
 * render and the optional live callback thread share one engine; the rendering flag and the
 * callback lock keep them apart. Tests set the plain fields, such as bpm or songMode, to steer
 * what the host reports, and read the counters to see what was called.
 */
#pragma once

#include "TestProjectProcessor.h"

#include "processor/conversion/RateConverter.h"
#include "project/IOfflineRenderHost.h"
#include "sequencer/SequencePublisher.h"

#include <atomic>
#include <chrono>
#include <thread>

// The processor side of exports for tests: the real engine and sequencer of the project
// model, a real callback lock, and an optional live callback thread that renders the engine
// at real-time pace the way the audio device would.
struct TestExportProcessor final : TestProjectProcessor, ovra::project::IOfflineRenderHost
{
    explicit TestExportProcessor(double engineRate = 26040.0, int blockSize = 512)
        : TestProjectProcessor(engineRate)
        , preparedBlockSize(blockSize)
    {
        // The base class is given only the rate, so any block size other than 512 needs the engine
        // prepared again.
        if (blockSize != 512)
            model.engine.prepareToPlay(engineRate, blockSize);
    }

    // A std::thread destroyed while still joinable ends the program, and the callback uses members
    // of this object, so it is joined first.
    ~TestExportProcessor() override { stopCallback(); }

    ovra::AudioEngine& getEngine() override { return model.engine; }
    ovra::project::IOfflineRenderHost* getOfflineRenderHost() override { return this; }

    // The real compile and publish of the active segment or song.
    void publishSequence() override
    {
        ++publishes;
        ovra::SequencePublishContext context;
        context.engine = &model.engine.getSequencerEngine();
        context.sequencer = &model.sequencer;
        context.songs = &model.songs;
        context.root = model.root;
        context.songModeOn = songMode;
        ovra::publishSequence(context);
    }

    // The rendering flag is raised before the lock is taken, so the callback starts skipping
    // blocks while this call waits for one in progress. The transport and effects are then reset
    // under the lock. Clearing cancelFlag first keeps an earlier request from stopping this
    // render.
    void beginOfflineRender() override
    {
        cancelFlag = false;
        rendering = true;
        const juce::SpinLock::ScopedLockType lock(callbackLock);
        model.engine.getInternalTransport().playing.store(false);
        model.engine.resetEffectChains(true);
        model.engine.setOfflineRender(true);
        renderingOffline = true;
        ++offlineRenders;
    }
    juce::SpinLock& getCallbackLock() override { return callbackLock; }
    void leaveOfflineRender() override { renderingOffline = false; }
    // Separate from leaving the offline render: the live callback stays silent until this flag is
    // cleared.
    void clearRenderingFlag() override { rendering = false; }
    bool isExportCancelRequested() override { return cancelFlag; }
    void requestExportCancel() override { cancelFlag = true; }
    void flushMidiInputs() override { ++midiFlushes; }
    double getProjectBpm() override { return bpm; }
    int getPreparedBlockSize() const override { return preparedBlockSize; }
    bool isSongMode() override { return songMode; }
    int getConverterMode() override { return converterMode; }
    int getOutputChannelCount() override { return outputChannels; }
    bool isTurntableEngaged() override { return turntableEngaged; }

    // The live audio callback: renders one block every block's duration, silence while the
    // callback lock is taken or a render is flagged.
    void startCallback()
    {
        // Set before the thread starts, or its loop could end at once.
        callbackRunning = true;
        callback = std::thread([this] {
            juce::AudioBuffer<float> out(2, preparedBlockSize);
            juce::MidiBuffer midi;
            // With 512 samples at 26040 Hz this is 19662 microseconds.
            const auto period = std::chrono::microseconds(
                static_cast<int64_t>(1.0e6 * preparedBlockSize / model.engine.getEngineRate()));
            auto next = std::chrono::steady_clock::now();
            while (callbackRunning)
            {
                // tryEnter never waits, so a block that finds the lock taken is skipped and not
                // counted in callbackBlocks.
                if (!rendering && callbackLock.tryEnter())
                {
                    model.engine.renderBlock(out, midi);
                    callbackLock.exit();
                    ++callbackBlocks;
                }
                // Counting on from the previous deadline, not from the current time, keeps the
                // pace from drifting by the time each block takes.
                next += period;
                std::this_thread::sleep_until(next);
            }
        });
    }
    void stopCallback()
    {
        callbackRunning = false;
        // The check lets this run when the callback was never started or has already been stopped.
        if (callback.joinable())
            callback.join();
    }

    // Plays from the start at the project tempo.
    void play()
    {
        auto& transport = model.engine.getInternalTransport();
        transport.bpm.store(bpm);
        transport.position.store(0.0);
        // Set last, so a callback that sees the transport start also finds the new tempo and
        // position.
        transport.playing.store(true);
    }
    void stop() { model.engine.getInternalTransport().playing.store(false); }

    juce::SpinLock callbackLock;
    std::atomic<bool> rendering{false};
    std::atomic<bool> cancelFlag{false};
    std::atomic<bool> callbackRunning{false};
    std::atomic<int> callbackBlocks{0};
    std::thread callback;
    int preparedBlockSize = 512;
    double bpm = 120.0;
    bool songMode = false;
    int converterMode = ovra::RateConverter::Lagrange;
    int outputChannels = 2;
    bool turntableEngaged = false;
    int publishes = 0;
    int offlineRenders = 0;
    int midiFlushes = 0;
};
