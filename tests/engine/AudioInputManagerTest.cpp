/*
 * Runs an AudioInputManager against scripted input devices, after checking on its own how the text
 * of a channel selection is parsed. An InputRig gives the manager a factory that fills a
 * juce::AudioDeviceManager with ScriptedInputDeviceType objects, and points the manager's block
 * callback at a BlockRecorder. Devices made by device() are held: a test opens one, registers the
 * callback and only then releases the script, so the burst cannot pass unheard. Blocks arrive on
 * the device's thread while the test thread waits for them or copies them, with the recorder's
 * mutex between the two. expectScript then compares the copies with the burst that the chosen
 * device channels should carry.
 */
#include "engine/AudioInputManager.h"

#include "support/ScriptedInputDeviceType.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace
{
// Test names from free text: letters and digits kept, everything else an underscore.
std::string testName(const std::string& text, size_t index)
{
    std::string name;
    // The cast matters because std::isalnum is undefined for a negative char other than EOF.
    for (char ch : text)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    // The index keeps names unique when different texts collapse to the same letters: "-1,1" and "
    // 1,1" both become "_1_1", and end as "_1_1_7" and "_1_1_12". It also gives the empty text a
    // usable name, "_9".
    return name + "_" + std::to_string(index);
}

using ovra::AudioInputManager;
using ovra::test::ScriptedInputDeviceSpec;
using ovra::test::ScriptedInputDeviceType;

// --- channel selection text -------------------------------------------------------------

struct SelectionCase
{
    const char* text;
    // The expected return value; a refused text must also set first to -1 and count to 0, as the
    // rows below show.
    bool ok;
    int first;
    int count;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the quoted text instead
// of the raw bytes of the struct.
void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class InputChannelSelection : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(InputChannelSelection, ReadsFirstAndCountOrNothing)
{
    const auto& c = GetParam();
    // 77 is neither a result in the table nor the -1 and 0 of a refusal, so a parser that leaves
    // its outputs untouched fails the checks.
    int first = 77;
    int count = 77;
    EXPECT_EQ(ovra::parseInputChannelSelection(c.text, first, count), c.ok) << c.text;
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
}

// A count of 1 or 2 is accepted; 0 and 3 are refused, as are a negative first channel, blanks, a
// third field and a half left empty. The twenty nines exceed even a 64-bit integer, so that row
// fails unless overflow is detected.
INSTANTIATE_TEST_SUITE_P(Texts, InputChannelSelection,
                         ::testing::Values(SelectionCase{"0,2", true, 0, 2}, SelectionCase{"3,1", true, 3, 1},
                                           SelectionCase{"2,1", true, 2, 1}, SelectionCase{"3,", false, -1, 0},
                                           SelectionCase{",1", false, -1, 0}, SelectionCase{"0,3", false, -1, 0},
                                           SelectionCase{"0,0", false, -1, 0}, SelectionCase{"-1,1", false, -1, 0},
                                           SelectionCase{"1", false, -1, 0}, SelectionCase{"", false, -1, 0},
                                           SelectionCase{"a,1", false, -1, 0}, SelectionCase{"1,2,3", false, -1, 0},
                                           SelectionCase{" 1,1", false, -1, 0}, SelectionCase{"1, 2", false, -1, 0},
                                           SelectionCase{"99999999999999999999,1", false, -1, 0}),
                         [](const auto& info) { return testName(info.param.text, info.index); });

// --- the manager with scripted devices --------------------------------------------------

// Everything the block callback saw, kept for the test thread to inspect.
class BlockRecorder
{
public:
    struct Block
    {
        // One vector of samples per delivered channel, copied so that it stays readable after the
        // callback has returned.
        std::vector<std::vector<float>> channels;
        int numSamples = 0;
    };

    // The returned function holds a plain pointer to this recorder, so the recorder must outlive
    // whatever may still call it.
    AudioInputManager::BlockCallback callback()
    {
        return [this](const float* const* channels, int numChannels, int numSamples) {
            // The samples are copied before the lock is taken, which keeps the device thread's
            // time under the mutex down to the bookkeeping.
            Block block;
            block.numSamples = numSamples;
            for (int c = 0; c < numChannels; ++c)
                block.channels.emplace_back(channels[c], channels[c] + numSamples);
            {
                std::lock_guard<std::mutex> lock(mMutex);
                // Tested under the same lock that markStopped takes, so each block falls clearly
                // before or after the stop. Late blocks are counted and still stored.
                if (mStopped)
                    ++mBlocksAfterStop;
                mBlocks.push_back(std::move(block));
            }
            // Notified after the lock is released, so a woken waiter can take the mutex at once.
            mChanged.notify_all();
        };
    }

    // Waits (generously) until at least count blocks have arrived.
    bool waitForBlocks(size_t count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The predicate is tested before waiting, so blocks that have already come satisfy it
        // immediately. count is the total since the recorder was made, not a number of new blocks;
        // false means that 60 seconds passed without reaching it.
        return mChanged.wait_for(lock, std::chrono::seconds(60), [&] { return mBlocks.size() >= count; });
    }

    std::vector<Block> blocks()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // A copy, because the device thread may append to the vector, and so move its storage, as
        // soon as the lock is released.
        return mBlocks;
    }

    // From now on every block counts as one that should not have come.
    void markStopped()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopped = true;
    }

    int blocksAfterStop()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBlocksAfterStop;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Block> mBlocks;
    bool mStopped = false;
    int mBlocksAfterStop = 0;
};

// Block size, burst length and the other fields keep their defaults, which expectScript relies on
// when it reads them from a fresh spec.
ScriptedInputDeviceSpec device(const juce::String& name, int numInputs = 2)
{
    ScriptedInputDeviceSpec spec;
    spec.name = name;
    spec.numInputs = numInputs;
    spec.holdUntilReleased = true;
    return spec;
}

// A manager whose device manager knows only the given scripted types.
struct InputRig
{
    // The factory captures the types by value, since the manager keeps it and runs it only in
    // createDeviceManager. It also captures this, to fill scriptedTypes, so a rig must stay where
    // it was built.
    explicit InputRig(std::vector<std::pair<juce::String, std::vector<ScriptedInputDeviceSpec>>> types)
        : manager(
              [this, types]
              {
                  auto deviceManager = std::make_unique<juce::AudioDeviceManager>();
                  for (const auto& [name, devices] : types)
                  {
                      auto type = std::make_unique<ScriptedInputDeviceType>(name, devices);
                      // The plain pointer is taken before ownership moves to the device manager;
                      // it is valid only as long as that device manager lives.
                      scriptedTypes.push_back(type.get());
                      deviceManager->addAudioDeviceType(std::move(type));
                  }
                  return deviceManager;
              })
    {
        // Has to come before any open: without a device manager, openInputDevice only returns an
        // error.
        manager.createDeviceManager();
        manager.setBlockCallback(recorder.callback());
    }

    // Opens, registers, then releases, in that order. A held device already delivers silent
    // blocks, so the listener hears some silence first and then the whole burst; releasing before
    // registering could lose the start. The release also happens when the open failed, and the
    // caller gets the open's result either way.
    AudioInputManager::OpenResult openAndListen(const juce::String& name, int first, int count)
    {
        const auto result = manager.openInputDevice(name, first, count);
        if (result.ok)
            manager.registerCallback();
        for (auto* type : scriptedTypes)
            type->releaseHeldDevices();
        return result;
    }

    juce::BigInteger activeInputs() const
    {
        auto* open = manager.getDeviceManager()->getCurrentAudioDevice();
        return open == nullptr ? juce::BigInteger() : open->getActiveInputChannels();
    }

    // Declared before the manager so that it is destroyed after it: the device may deliver blocks
    // to the recorder until the manager has gone.
    BlockRecorder recorder;
    std::vector<ScriptedInputDeviceType*> scriptedTypes;
    AudioInputManager manager;
};

bool isSilent(const BlockRecorder::Block& block)
{
    // The comparison with zero is exact, so the faintest sample makes a block loud. A block
    // without channels or samples counts as silent.
    for (const auto& channel : block.channels)
        for (float sample : channel)
            if (sample != 0.0f)
                return false;
    return true;
}

// A callback of the test's own on the device manager: counts the device's blocks.
struct DeviceBlockCounter : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int samples, const juce::AudioIODeviceCallbackContext&) override
    {
        // JUCE expects a callback to fill the output buffers, which may hold old data, so they are
        // cleared even though only the block count matters.
        for (int c = 0; c < numOutputs; ++c)
            juce::FloatVectorOperations::clear(outputs[c], samples);
        ++blocks;
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    // Waits (generously) until at least count blocks have come.
    bool waitFor(int count) const
    {
        // Polls once a millisecond rather than using a condition variable, so the callback needs
        // no lock. The count is read again at the end, so a block that arrives just at the
        // deadline still counts.
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (blocks.load() < count && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep(1);
        return blocks.load() >= count;
    }

    // Atomic because the device's thread increments it while the test thread polls.
    std::atomic<int> blocks{0};
};

// Waits until the burst has passed: some block after a loud one is silent again.
bool waitForBurstToPass(BlockRecorder& recorder)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        // Each round scans a fresh copy from the first block, so loud starts again at false. The
        // silent, loud, silent order is required: silence before the burst does not end the wait.
        const auto blocks = recorder.blocks();
        bool loud = false;
        for (const auto& block : blocks)
        {
            if (!isSilent(block))
                loud = true;
            else if (loud)
                return true;
        }
        // Sleeps until there is one block more than the copy held, instead of scanning the same
        // blocks again. If more came during the scan, it returns at once.
        recorder.waitForBlocks(blocks.size() + 1);
    }
    return false;
}

// The script as heard: silence, then exactly the burst on the expected device channels, then
// silence again; every block of the device's size and width.
void expectScript(const std::vector<BlockRecorder::Block>& blocks, const std::vector<int>& deviceChannels)
{
    // Supplies the block size and burst length that device() leaves at their defaults.
    const ScriptedInputDeviceSpec defaults;
    size_t index = 0;
    // Skips the silence before the burst; index ends at the first loud block, or at the end if
    // there is none.
    while (index < blocks.size() && isSilent(blocks[index]))
        ++index;
    ASSERT_GE(index, 1u) << "listening started before the script";
    // Strictly greater, because the last check reads the block after the burst. With three silent
    // blocks and a burst of n, at least 3 + n + 1 blocks are needed.
    ASSERT_GT(blocks.size(), index + static_cast<size_t>(defaults.burstBlocks));

    for (size_t b = 0; b < blocks.size(); ++b)
    {
        ASSERT_EQ(blocks[b].numSamples, defaults.blockSize);
        ASSERT_EQ(blocks[b].channels.size(), deviceChannels.size());
    }
    for (int burst = 0; burst < defaults.burstBlocks; ++burst, ++index)
        for (size_t c = 0; c < deviceChannels.size(); ++c)
        {
            // Position c in a recorded block is matched with device channel deviceChannels[c]. The
            // value depends on the device channel, so swapped or shifted channels show up; the
            // first two samples must be that value and its negative.
            const float expected = ScriptedInputDeviceSpec::burstValue(deviceChannels[c]);
            EXPECT_EQ(blocks[index].channels[c][0], expected) << "burst block " << burst << " channel " << c;
            EXPECT_EQ(blocks[index].channels[c][1], -expected) << "burst block " << burst << " channel " << c;
        }
    // The loop has moved index just past the burst, so a burst that is too long, for instance from
    // blocks delivered twice, fails here.
    EXPECT_TRUE(isSilent(blocks[index]));
}

TEST(AudioInputManager, DoesNothingBeforeItsDeviceManagerExists)
{
    // createDeviceManager is not called in this test: queries must give null or empty results,
    // closing and registering must do nothing, and opening must fail with an error text.
    AudioInputManager manager;
    EXPECT_EQ(manager.getDeviceManager(), nullptr);
    EXPECT_TRUE(manager.describeCurrentDevice().isEmpty());
    EXPECT_TRUE(manager.listInputDevices().isEmpty());
    manager.closeInputDevice();
    manager.registerCallback();
    EXPECT_FALSE(manager.isCallbackRegistered());

    const auto result = manager.openInputDevice("Anything", 0, 2);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Audio input manager not initialised");
}

TEST(AudioInputManager, CreatesItsDeviceManagerOnceWithNoDeviceOpen)
{
    // Counts how often the factory runs; the second createDeviceManager must neither run it again
    // nor replace the existing device manager.
    int made = 0;
    AudioInputManager manager([&made] {
        ++made;
        auto deviceManager = std::make_unique<juce::AudioDeviceManager>();
        deviceManager->addAudioDeviceType(
            std::make_unique<ScriptedInputDeviceType>("Scripted", std::vector{device("Desk In")}));
        return deviceManager;
    });

    manager.createDeviceManager();
    auto* first = manager.getDeviceManager();
    manager.createDeviceManager();

    EXPECT_EQ(made, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.getDeviceManager(), first);
    EXPECT_EQ(first->getCurrentAudioDevice(), nullptr);
}

TEST(AudioInputManager, ListsInputsOfEveryTypeInOrderEachNameOnce)
{
    InputRig rig({{"First", {device("Desk In"), device("USB Mic")}},
                  {"Second", {device("USB Mic"), device("usb mic"), device("Rack In")}}});

    const auto names = rig.manager.listInputDevices();

    // "USB Mic" is offered by both types but listed once, at its first place. "usb mic" stays, so
    // names are compared with regard to case.
    EXPECT_EQ(names, juce::StringArray({"Desk In", "USB Mic", "usb mic", "Rack In"}));
    for (auto* type : rig.scriptedTypes)
        EXPECT_GE(type->numScans(), 2) << "each type rescans when listed";
}

TEST(AudioInputManager, OpensTheDefaultInputAndDeliversTheDevicesBlocks)
{
    InputRig rig({{"Scripted", {device("Desk In"), device("USB Mic")}}});

    // An empty name asks for the default input, and -1 with 0 stands for no channel selection,
    // which gives the first pair.
    const auto result = rig.openAndListen({}, -1, 0);

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(rig.manager.describeCurrentDevice(), "Desk In");
    EXPECT_TRUE(rig.manager.isCallbackRegistered());
    ASSERT_TRUE(waitForBurstToPass(rig.recorder));
    expectScript(rig.recorder.blocks(), {0, 1});
}

struct ChannelCase
{
    const char* name;
    int deviceInputs;
    int first;
    int count;
    // Device channel numbers in the order they should be delivered, not positions in the delivered
    // block.
    std::vector<int> expectedChannels;
};

void PrintTo(const ChannelCase& c, std::ostream* os)
{
    *os << c.name;
}

class AudioInputManagerChannels : public ::testing::TestWithParam<ChannelCase>
{
};

TEST_P(AudioInputManagerChannels, DeliversTheSelectedDeviceChannels)
{
    const auto& c = GetParam();
    InputRig rig({{"Scripted", {device("Interface", c.deviceInputs)}}});

    const auto result = rig.openAndListen("Interface", c.first, c.count);

    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_TRUE(waitForBurstToPass(rig.recorder));
    expectScript(rig.recorder.blocks(), c.expectedChannels);
}

// "StereoFromSecond" starts at 1 and takes two, so it expects device channels 1 and 2. A first
// channel beyond the device's inputs falls back to the first pair instead of failing the open, and
// a device with one input narrows that pair to channel 0.
INSTANTIATE_TEST_SUITE_P(
    Selections, AudioInputManagerChannels,
    ::testing::Values(ChannelCase{"MonoThirdInput", 4, 2, 1, {2}}, ChannelCase{"StereoFromSecond", 4, 1, 2, {1, 2}},
                      ChannelCase{"NoSelectionTakesFirstPair", 4, -1, 0, {0, 1}},
                      ChannelCase{"OutOfRangeFallsBackToFirstPair", 2, 4, 2, {0, 1}},
                      ChannelCase{"AbsurdFirstFallsBackToFirstPair", 2, 2000000000, 2, {0, 1}},
                      ChannelCase{"MonoDeviceGivesItsOneChannel", 1, -1, 0, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioInputManager, PreferredDeviceThatIsGoneOpensTheDefaultInput)
{
    InputRig rig({{"Scripted", {device("Desk In"), device("USB Mic")}}});
    // Makes the second device the default, so that falling back to the default can be told apart
    // from simply taking the first in the list.
    rig.scriptedTypes[0]->setDevices({device("Desk In"), device("USB Mic")}, 1);

    const auto result = rig.manager.openInputDevice("Unplugged Interface", 0, 2);

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(rig.manager.describeCurrentDevice(), "USB Mic");
}

TEST(AudioInputManager, OpensADeviceOfAnotherType)
{
    InputRig rig({{"First", {device("Desk In")}}, {"Second", {device("Rack In", 4)}}});

    // Channels 2 and 3 also prove that the selection survives the switch from the first type to
    // the second.
    const auto result = rig.openAndListen("Rack In", 2, 2);

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(rig.manager.describeCurrentDevice(), "Rack In");
    EXPECT_EQ(rig.manager.getDeviceManager()->getCurrentAudioDeviceType(), "Second");
    ASSERT_TRUE(waitForBurstToPass(rig.recorder));
    expectScript(rig.recorder.blocks(), {2, 3});
}

TEST(AudioInputManager, WithoutAnyInputDeviceNothingOpens)
{
    InputRig rig({{"Scripted", std::vector<ScriptedInputDeviceSpec>{}}});

    const auto result = rig.manager.openInputDevice({}, -1, 0);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "No input device available");
    EXPECT_EQ(rig.manager.getDeviceManager()->getCurrentAudioDevice(), nullptr);
}

TEST(AudioInputManager, DeviceThatFailsToOpenReportsItsError)
{
    auto broken = device("Broken In");
    // Set before the rig is built, because the rig takes its own copy of the spec.
    broken.openError = "Device is busy";
    InputRig rig({{"Scripted", {broken}}});

    const auto result = rig.manager.openInputDevice("Broken In", 0, 1);

    EXPECT_FALSE(result.ok);
    // The device's own error text has to reach the caller unchanged.
    EXPECT_EQ(result.error, "Device is busy");
    EXPECT_EQ(rig.manager.getDeviceManager()->getCurrentAudioDevice(), nullptr);
}

TEST(AudioInputManager, DeviceWithoutInputsOpensWithZeroActiveChannels)
{
    InputRig rig({{"Scripted", {device("Output Only", 0)}}});

    // The device itself reports no error here; the result fails because no input channel became
    // active, and the message names the device.
    const auto result = rig.manager.openInputDevice("Output Only", -1, 0);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Input device 'Output Only' opened with zero active input channels");
}

TEST(AudioInputManager, NoBlockArrivesOnceClosed)
{
    InputRig rig({{"Scripted", {device("Desk In")}}});
    ASSERT_TRUE(rig.openAndListen("Desk In", 0, 2).ok);
    // Makes sure blocks were really flowing, otherwise the silence after closing would prove
    // nothing.
    ASSERT_TRUE(rig.recorder.waitForBlocks(3));

    rig.manager.closeInputDevice();
    // Marked only after closeInputDevice has returned: a block during the close is allowed, one
    // after it is not.
    rig.recorder.markStopped();

    EXPECT_FALSE(rig.manager.isCallbackRegistered());
    // The device is gone, and its thread with it (a device ends its thread when it closes):
    // nothing can deliver a block any more.
    EXPECT_EQ(rig.manager.getDeviceManager()->getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(rig.recorder.blocksAfterStop(), 0);

    rig.manager.closeInputDevice(); // a second close changes nothing
    EXPECT_EQ(rig.manager.getDeviceManager()->getCurrentAudioDevice(), nullptr);
}

TEST(AudioInputManager, ReopensAfterClosing)
{
    InputRig rig({{"Scripted", {device("Desk In")}}});
    ASSERT_TRUE(rig.openAndListen("Desk In", 0, 2).ok);
    ASSERT_TRUE(rig.recorder.waitForBlocks(2));
    rig.manager.closeInputDevice();
    // The recorder keeps the blocks of the first opening, so the wait below has to ask for more
    // than this number.
    const auto before = rig.recorder.blocks().size();

    ASSERT_TRUE(rig.openAndListen("Desk In", 0, 1).ok);

    ASSERT_TRUE(rig.recorder.waitForBlocks(before + 2));
    // The first opening delivered two channels, so a last block of one channel comes from the
    // second opening and its new selection.
    EXPECT_EQ(rig.recorder.blocks().back().channels.size(), 1u);
}

TEST(AudioInputManager, DeliversNothingUntilRegistered)
{
    InputRig rig({{"Scripted", {device("Desk In")}}});
    ASSERT_TRUE(rig.manager.openInputDevice("Desk In", 0, 2).ok);
    ASSERT_NE(rig.manager.getDeviceManager()->getCurrentAudioDevice(), nullptr);
    // The open device runs: once a callback of the test's own has had two of its blocks, a
    // block meant for the listener would have come too.
    DeviceBlockCounter counter;
    rig.manager.getDeviceManager()->addAudioCallback(&counter);
    ASSERT_TRUE(counter.waitFor(2));
    // The counter is destroyed before the rig, so it has to be removed while it still exists, or
    // the running device would call a dead object.
    rig.manager.getDeviceManager()->removeAudioCallback(&counter);
    EXPECT_TRUE(rig.recorder.blocks().empty());

    rig.manager.registerCallback();
    rig.manager.registerCallback(); // once only
    // Released only now, so the burst falls entirely after the registration.
    rig.scriptedTypes[0]->releaseHeldDevices();
    ASSERT_TRUE(waitForBurstToPass(rig.recorder));
    expectScript(rig.recorder.blocks(), {0, 1}); // each block once: exactly the burst's length
}

TEST(AudioInputManager, BlockCallbackCanBeReplacedWhileBlocksFlow)
{
    BlockRecorder second; // outlives the rig, whose device may call it to the end
    InputRig rig({{"Scripted", {device("Desk In")}}});
    ASSERT_TRUE(rig.openAndListen("Desk In", 0, 2).ok);
    ASSERT_TRUE(rig.recorder.waitForBlocks(2));

    rig.manager.setBlockCallback(second.callback());
    // The old recorder is marked as soon as setBlockCallback returns, so the replacement must not
    // return while a block is still on its way to the old callback.
    rig.recorder.markStopped();

    // Three blocks at the new recorder show that the stream went on, and leave time for a stray
    // block to reach the old one.
    EXPECT_TRUE(second.waitForBlocks(3));
    EXPECT_EQ(rig.recorder.blocksAfterStop(), 0);
}

TEST(AudioInputManager, DestroyingWhileBlocksFlowStopsTheDevice)
{
    BlockRecorder recorder;
    {
        // The inner scope destroys the manager, without a close, while the recorder still exists
        // to take the last blocks.
        AudioInputManager manager([] {
            auto deviceManager = std::make_unique<juce::AudioDeviceManager>();
            deviceManager->addAudioDeviceType(
                std::make_unique<ScriptedInputDeviceType>("Scripted", std::vector{device("Desk In")}));
            return deviceManager;
        });
        manager.createDeviceManager();
        manager.setBlockCallback(recorder.callback());
        // The script is left held, since its silent blocks are enough to show that the device is
        // running.
        ASSERT_TRUE(manager.openInputDevice({}, -1, 0).ok);
        manager.registerCallback();
        ASSERT_TRUE(recorder.waitForBlocks(3));
    }
    recorder.markStopped();
    // The device went with the manager, and its thread with it: no block can come now.
    EXPECT_EQ(recorder.blocksAfterStop(), 0);
}
} // namespace
