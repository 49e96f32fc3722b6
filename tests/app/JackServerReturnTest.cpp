// A JACK server that dies while the program plays and comes back: the output is opened again
// from the message thread and the audio resumes. Uses the JACK dummy back end (no sound card).
#include "app/AudioDeviceLossWatch.h"
#include "app/OutputDeviceFollower.h"

#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"

#include "model/Identifiers.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "support/JackClientLock.h"
#include "support/MessageOrder.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace
{
// A jackd with the dummy back end and 64 playback ports, stopped by its process id.
class DummyJackServer
{
public:
    explicit DummyJackServer(const juce::String& name) : mName(name) {}
    ~DummyJackServer() { stop(SIGTERM); }

    bool start()
    {
        mPid = ::fork();
        if (mPid == 0)
        {
            // A test process that dies before its teardown (an abort, a sanitizer's stop) takes its
            // server with it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const auto name = mName.toStdString();
            ::execlp("jackd", "jackd", "-n", name.c_str(), "--no-realtime", "-d", "dummy", "-P", "64", "-C", "0",
                     (char*) nullptr);
            ::_exit(127);
        }
        // Serving once a client can list its ports (a loaded machine may take a while).
        std::unique_ptr<juce::AudioIODeviceType> jack(juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        const auto until = juce::Time::getMillisecondCounter() + 60000;
        while (mPid > 0 && ::waitpid(mPid, nullptr, WNOHANG) == 0 &&
               juce::Time::getMillisecondCounter() < until)
        {
            jack->scanForDevices();
            if (!jack->getDeviceNames(false).isEmpty())
                return true;
            juce::Thread::sleep(100);
        }
        return false;
    }

    void stop(int signalNumber)
    {
        if (mPid <= 0)
            return;
        ::kill(mPid, signalNumber);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
    }

private:
    juce::String mName;
    pid_t mPid = -1;
};

struct CountingCallback : juce::AudioIODeviceCallback
{
    std::atomic<int> blocks{0};
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs, int samples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        for (int c = 0; c < numOutputs; ++c)
            juce::FloatVectorOperations::clear(outputs[c], samples);
        ++blocks;
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
};

// A dummy JACK server of the test's own and a device manager playing through it with a counting
// callback; the follower is made by each test.
class JackServerReturn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!juce::File("/usr/bin/jackd").existsAsFile())
            GTEST_SKIP() << "jackd is not installed";
        // The server's name is the test's own, not one per process: the machine's JACK registry
        // has room for eight servers, and one killed by a test keeps its place until a server of
        // the same name takes it back, so names that change with each run fill it within a few
        // runs and no server can start after that.
        // (A short tag of the name: the server's socket paths must stay short.)
        const juce::String test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const auto name = "ovratest" + juce::String::toHexString(test.hashCode());
        jackClients.emplace();
        server.emplace("JACK_DEFAULT_SERVER", name.toRawUTF8());
        noAutostart.emplace("JACK_NO_START_SERVER", "1");
        jack = std::make_unique<DummyJackServer>(name);
        ASSERT_TRUE(jack->start());
        settings.load();
        manager.addAudioDeviceType(std::unique_ptr<juce::AudioIODeviceType>(
            juce::AudioIODeviceType::createAudioIODeviceType_JACK()));
        ASSERT_TRUE(manager.initialise(0, 64, nullptr, true).isEmpty());
        manager.addAudioCallback(&callback);
        // The framework's device writes its active-port bits on this thread as it opens, while its
        // process callback already reads them (a race of the framework's, suppressed by name).
        // The first block is waited for here, while the sanitizer's history of this thread still
        // holds that write, so that its report can be matched to the suppression; a test that
        // went on to build an engine first would leave the write's stack unknown.
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return callback.blocks.load() > 0; }, 60.0));
    }

    void TearDown() override
    {
        manager.removeAudioCallback(&callback);
        manager.closeAudioDevice();
        jack.reset();
    }

    // Kills the server and delivers messages until the device has heard that it went; false after
    // a minute.
    bool killTheServerUntilTheDeviceStops()
    {
        jack->stop(SIGKILL);
        return ovra::test::pumpMessagesUntil(
            [&]
            {
                auto* device = manager.getCurrentAudioDevice();
                return device == nullptr || !device->isOpen() || !device->isPlaying();
            },
            60.0);
    }

    // Delivers messages until ten more blocks than `before` have been played; false after a minute.
    bool tenMoreBlocksThan(int before)
    {
        return ovra::test::pumpMessagesUntil([&] { return callback.blocks.load() > before + 10; }, 60.0);
    }

    // Taken in SetUp and given back last, after the server has stopped.
    std::optional<ovra::test::JackClientLock> jackClients;
    std::optional<ovra::test::ScopedEnvironment> server, noAutostart;
    std::unique_ptr<DummyJackServer> jack;
    ovra::test::TempFolder temp;
    ovra::SettingsStore settings{temp.file("daw-Ovra.settings")};
    juce::AudioDeviceManager manager;
    CountingCallback callback;
};

// The follower looks for the output again every two seconds: the sound comes back by itself.
TEST_F(JackServerReturn, AudioResumesByItselfAfterTheServerComesBack)
{
    ovra::app::OutputDeviceFollower follower(manager, settings);
    ASSERT_TRUE(tenMoreBlocksThan(0));

    // The device has heard that its server went.
    ASSERT_TRUE(killTheServerUntilTheDeviceStops());
    ASSERT_TRUE(jack->start());
    EXPECT_TRUE(tenMoreBlocksThan(callback.blocks.load()));
    ASSERT_NE(manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(manager.getCurrentAudioDevice()->getActiveOutputChannels().countNumberOfSetBits(), 64);
}

// A scan of JACK opens a client of the server: while the output plays the wanted ports nothing
// is scanned, and a stopped output, or one that is not the chosen, is looked for again.
TEST_F(JackServerReturn, WhileTheWantedOutputPlaysTheFollowerDoesNotScanTheServer)
{
    ovra::app::OutputDeviceFollower follower(manager, settings);
    ASSERT_TRUE(tenMoreBlocksThan(0));
    const int interval = ovra::app::DefaultOutputListener::rescanIntervalMs;
    const int playing = follower.rescans();
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(interval, 3, 120.0));
    EXPECT_EQ(follower.rescans(), playing) << "the default output plays: nothing to look for";

    // A chosen output that is not there: the follower keeps looking for it.
    settings.set(ovra::ids::selectedOutputDevice, "a client that is not running");
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(interval, 3, 120.0));
    EXPECT_GT(follower.rescans(), playing) << "the chosen output is looked for";
    settings.set(ovra::ids::selectedOutputDevice, juce::String());
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(interval, 2, 120.0));
    const int following = follower.rescans();
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(interval, 3, 120.0));
    EXPECT_EQ(follower.rescans(), following) << "following the default again";

    ASSERT_TRUE(killTheServerUntilTheDeviceStops());
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(interval, 3, 120.0));
    EXPECT_GT(follower.rescans(), following) << "a stopped output is looked for";
    ASSERT_TRUE(jack->start());
    EXPECT_TRUE(tenMoreBlocksThan(callback.blocks.load()));
}

// At rest, the wanted output playing, the follower does not look at all (its timer stops, so it
// wakes nothing); a change of the chosen output and a device that stops make it look again at once.
TEST_F(JackServerReturn, AtRestTheFollowerStopsLookingAndAChangeMakesItLookAgain)
{
    ovra::app::OutputDeviceFollower follower(manager, settings);
    ASSERT_TRUE(tenMoreBlocksThan(0));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !follower.isLooking(); }, 60.0))
        << "the default output plays: the follower still looks";
    const int resting = follower.rescans();
    const int interval = ovra::app::DefaultOutputListener::rescanIntervalMs;
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(interval, 2, 120.0));
    EXPECT_EQ(follower.rescans(), resting);

    settings.set(ovra::ids::selectedOutputDevice, "a client that is not running");
    EXPECT_TRUE(follower.isLooking()) << "another output chosen: it looks for it";
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return follower.rescans() > resting; }, 60.0));
    settings.set(ovra::ids::selectedOutputDevice, juce::String());
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !follower.isLooking(); }, 60.0))
        << "following the default again, it still looks";

    ASSERT_TRUE(killTheServerUntilTheDeviceStops());
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return follower.isLooking(); }, 60.0))
        << "its output stopped: it does not look for it";
    ASSERT_TRUE(jack->start());
    EXPECT_TRUE(tenMoreBlocksThan(callback.blocks.load()))
        << "the server came back: the output is not opened again";
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return !follower.isLooking(); }, 60.0))
        << "the output plays again: it still looks";
}

// A server stopped the usual way (SIGTERM) first takes its ports away, which the device hears as
// a change of its connections to be read on the message thread, and then tells the device it
// goes. The follower's next look opens a client, which makes the client library drop what it
// held of the dead server; a read of the old device's connections after that ends the process
// in the library's assertion. The follower waits a tick before it looks.
TEST_F(JackServerReturn, AServerStoppedTheUsualWayLeavesTheProgramRunningAndComesBack)
{
    ovra::app::OutputDeviceFollower follower(manager, settings);
    ASSERT_TRUE(tenMoreBlocksThan(0));
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE("stop " + std::to_string(round + 1));
        jack->stop(SIGTERM);
        ASSERT_TRUE(ovra::test::pumpMessagesUntil(
            [&]
            {
                auto* device = manager.getCurrentAudioDevice();
                return device == nullptr || !device->isOpen() || !device->isPlaying();
            },
            60.0));
        // Looks while the server is gone.
        const int before = follower.rescans();
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return follower.rescans() >= before + 2; }, 60.0));
        ASSERT_TRUE(jack->start());
        EXPECT_TRUE(tenMoreBlocksThan(callback.blocks.load())) << "the server came back: the output is not opened again";
    }
}

// Waits for the condition without delivering any message, so that the follower cannot look in
// the meantime; false when it still does not hold after a minute.
bool holdsWithoutMessages(const std::function<bool()>& condition)
{
    const auto until = juce::Time::getMillisecondCounter() + 60000;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > until)
            return false;
        juce::Thread::sleep(5);
    }
    return true;
}

// The server is killed and back before the follower looks again, twice over: the list of
// outputs it sees never changes, and still the output is opened again each time.
TEST_F(JackServerReturn, AudioResumesEachTimeTheServerIsBackBeforeTheNextLook)
{
    ovra::app::OutputDeviceFollower follower(manager, settings);
    ASSERT_TRUE(tenMoreBlocksThan(0));
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE("return " + std::to_string(round + 1));
        jack->stop(SIGKILL);
        // The device closes itself on the server's thread when the server goes.
        ASSERT_TRUE(holdsWithoutMessages(
            [&]
            {
                auto* device = manager.getCurrentAudioDevice();
                return device == nullptr || !device->isOpen();
            }));
        ASSERT_TRUE(jack->start());
        ASSERT_TRUE(tenMoreBlocksThan(callback.blocks.load()));
    }
}
} // namespace

// A server that dies while the transport runs is told at once and stops the transport, whose
// lamp would otherwise stay lit over a position that no longer moves; its return is told too.
TEST_F(JackServerReturn, ALostDeviceIsToldAndStopsTheTransportAndItsReturnIsTold)
{
    juce::ValueTree padRoot{ovra::ids::projectState};
    ovra::PadManager pads{padRoot};
    ovra::AudioEngine engine{pads};
    std::vector<std::pair<ovra::app::AudioDeviceLossWatch::Change, juce::String>> told;
    ovra::app::OutputDeviceFollower follower(manager, settings);
    ovra::SequencerState sequencer{padRoot};
    ovra::EditHistory history;
    ovra::Recorder recorder{sequencer, history, engine, {}};
    ovra::app::AudioDeviceLossWatch watch(manager, engine, recorder,
                                          [&](ovra::app::AudioDeviceLossWatch::Change change, const juce::String& name)
                                          { told.emplace_back(change, name); });
    ASSERT_TRUE(tenMoreBlocksThan(0));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !follower.isLooking(); }, 60.0));
    EXPECT_TRUE(told.empty()) << "a device that runs is nothing to tell";
    engine.getInternalTransport().playing.store(true);
    const auto deviceName = manager.getCurrentAudioDevice()->getName();

    ASSERT_TRUE(killTheServerUntilTheDeviceStops());
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !told.empty(); }, 60.0)) << "the loss is told";
    EXPECT_EQ(told.front().first, ovra::app::AudioDeviceLossWatch::Change::lost);
    EXPECT_EQ(told.front().second, deviceName);
    EXPECT_TRUE(watch.isLost());
    EXPECT_FALSE(engine.getInternalTransport().playing.load()) << "nothing plays the transport any more";

    ASSERT_TRUE(jack->start());
    EXPECT_TRUE(tenMoreBlocksThan(callback.blocks.load()));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return told.size() >= 2; }, 60.0)) << "the return is told";
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].first, ovra::app::AudioDeviceLossWatch::Change::back);
    EXPECT_FALSE(watch.isLost());
    EXPECT_FALSE(engine.getInternalTransport().playing.load()) << "the return does not start playing by itself";
}

namespace
{
// An edit of the test's own: a value set and set back.
struct FlagEdit : juce::UndoableAction
{
    explicit FlagEdit(bool& flag) : mFlag(flag) {}
    bool perform() override { return mFlag = true; }
    bool undo() override { return !(mFlag = false); }
    bool& mFlag;
};
} // namespace

// A server that dies in the middle of a recording pass ends the pass as the Stop key would: the
// pass is one step under its name, nothing is left armed and recording on the stopped transport,
// and an edit made after it is a step of its own, not a part of the pass.
TEST_F(JackServerReturn, ALostDeviceEndsARecordingPassAsTheStopKeyWould)
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::AudioEngine engine{pads};
    ovra::SequencerState sequencer{root};
    sequencer.ensure();
    ovra::EditHistory history;
    ovra::Recorder recorder{sequencer, history, engine, {}};
    using Change = ovra::app::AudioDeviceLossWatch::Change;
    bool lostTold = false;
    ovra::app::OutputDeviceFollower follower(manager, settings);
    ovra::app::AudioDeviceLossWatch watch(manager, engine, recorder, [&](Change change, const juce::String&)
                                          { lostTold = lostTold || change == Change::lost; });
    ASSERT_TRUE(tenMoreBlocksThan(0));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !follower.isLooking(); }, 60.0));

    recorder.start();
    ASSERT_TRUE(engine.getInternalTransport().playing.load());
    recorder.commitNote(2, 0, 24, std::nullopt, std::nullopt, 0.8f, 0.0f, std::nullopt);
    recorder.commitNote(5, 96, 24, std::nullopt, std::nullopt, 0.8f, 0.0f, std::nullopt);
    ASSERT_TRUE(history.isRunOpen(recorder.takeSteps())) << "the take's step takes its next hits";

    ASSERT_TRUE(killTheServerUntilTheDeviceStops());
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return lostTold; }, 60.0)) << "the loss is told";
    EXPECT_FALSE(recorder.isRecording()) << "the pass still records on a stopped transport";
    EXPECT_FALSE(engine.isRecording()) << "the engine still stamps presses for the recorder";
    EXPECT_FALSE(history.isRunOpen(recorder.takeSteps())) << "the pass's step is still open";
    EXPECT_FALSE(history.isTransactionOpen());
    EXPECT_FALSE(engine.getInternalTransport().playing.load());
    EXPECT_EQ(history.getUndoManager().getUndoDescriptions(), juce::StringArray({"Record"}));
    EXPECT_EQ(sequencer.segment(sequencer.getActiveSegment()).getEventsTree().getNumChildren(), 2);

    bool edited = false;
    ASSERT_TRUE(history.perform(new FlagEdit(edited), 0, "Mute Pad"));
    EXPECT_EQ(history.getUndoManager().getUndoDescriptions(), juce::StringArray({"Mute Pad", "Record"}))
        << "a later edit joined the pass";
    ASSERT_TRUE(history.undo());
    EXPECT_FALSE(edited);
    EXPECT_EQ(sequencer.segment(sequencer.getActiveSegment()).getEventsTree().getNumChildren(), 2)
        << "undoing the later edit took the pass's hits with it";
}

TEST(AudioDeviceLossWatchTexts, TheNoticesNameTheDeviceAndWhatToDo)
{
    EXPECT_EQ(ovra::app::AudioDeviceLossWatch::lostNotice("system"),
              "Audio device \"system\" was lost: playback stopped. Ovra reconnects when it is back, or choose another "
              "in Options > Audio Device Setup...");
    EXPECT_EQ(ovra::app::AudioDeviceLossWatch::backNotice(""), "The audio device is back.");
}
