#include "app/StandaloneMultiOutPlayer.h"

#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"

#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/ProcessorStubs.h"
#include "support/TestOutputDeviceType.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Writes a signature into each of its channels: channel c carries c + 1, so that a test sees
// which processor channel reached which device output. Counts overlapping prepares and
// releases, which must never run at the same time.
class SignatureProcessor : public ovra::test::ProcessorStubs<>
{
public:
    std::atomic<int> lastChannelCount{-1};
    std::atomic<int> prepares{0};
    std::atomic<int> releases{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> midiEventsSeen{0};

    static float signature(int channel) { return static_cast<float>(channel + 1); }

    const juce::String getName() const override { return "Signature"; }
    void prepareToPlay(double, int) override { busy("prepare", prepares); }
    void releaseResources() override { busy("release", releases); }
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        midiEventsSeen += midi.getNumEvents();
        lastChannelCount = buffer.getNumChannels();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(c), signature(c), buffer.getNumSamples());
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0); // dropped with the buffer
    }

private:
    void busy(const char*, std::atomic<int>& counter)
    {
        if (mInside.exchange(true))
            ++overlaps;
        // Stays inside a while, so that calls that overlap are seen to; calls that never
        // overlap pass however long this takes.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        mInside = false;
        ++counter;
    }
    std::atomic<bool> mInside{false};
};

struct Rig
{
    SignatureProcessor processor;
    std::atomic<int> mainOutput{0};
    std::atomic<int> outputCount{-1};
    ovra::app::StandaloneMultiOutPlayer player{processor, [this] { return mainOutput.load(); },
                                          [this](int count) { outputCount.store(count); }};
};

// Runs one block on `outputs` device outputs (each prefilled with the marker) and returns what
// each output holds afterwards.
std::vector<float> playOneBlock(Rig& rig, int outputs, int blockSize = 16)
{
    std::vector<std::vector<float>> device((size_t) outputs, std::vector<float>((size_t) blockSize, 9.0f));
    std::vector<float*> pointers;
    for (auto& channel : device)
        pointers.push_back(channel.data());
    rig.player.prepareViews(outputs, blockSize);
    rig.player.audioDeviceIOCallbackWithContext(nullptr, 0, pointers.data(), outputs, blockSize, {});
    std::vector<float> firstSamples;
    for (auto& channel : device)
        firstSamples.push_back(channel.front());
    return firstSamples;
}

std::vector<float> signatures(std::initializer_list<int> processorChannels)
{
    std::vector<float> values;
    for (int c : processorChannels)
        values.push_back(c < 0 ? 0.0f : SignatureProcessor::signature(c));
    return values;
}

TEST(StandaloneMultiOutPlayer, RoutesTheMainPairToTheChosenOutputs)
{
    struct Case
    {
        const char* what;
        int outputs;
        int mainOutput;
        std::vector<float> expected; // per device output: the processor channel heard there
    };
    const Case cases[] = {
        {"two outputs, main 4 does not fit", 2, 4, signatures({0, 1})},
        {"odd main channel", 4, 1, signatures({0, 1, 2, 3})},
        {"negative main channel", 4, -2, signatures({0, 1, 2, 3})},
        {"eight outputs, main 2", 8, 2, signatures({2, 3, 0, 1, 4, 5, 6, 7})},
        {"single output", 1, 0, signatures({0})},
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.mainOutput = c.mainOutput;
        EXPECT_EQ(playOneBlock(rig, c.outputs), c.expected) << c.what;
        EXPECT_EQ(rig.processor.lastChannelCount.load(), c.outputs) << c.what;
        EXPECT_EQ(rig.processor.midiEventsSeen.load(), 0) << c.what;
    }
}

TEST(StandaloneMultiOutPlayer, SeventyOutputsGiveSixtyFourChannelsAndSilenceAbove)
{
    Rig rig;
    rig.mainOutput = 62;
    const auto heard = playOneBlock(rig, 70);
    EXPECT_EQ(rig.processor.lastChannelCount.load(), 64);
    EXPECT_EQ(heard[62], SignatureProcessor::signature(0));
    EXPECT_EQ(heard[63], SignatureProcessor::signature(1));
    EXPECT_EQ(heard[0], SignatureProcessor::signature(62));
    EXPECT_EQ(heard[1], SignatureProcessor::signature(63));
    EXPECT_EQ(heard[30], SignatureProcessor::signature(30));
    for (int k = 64; k < 70; ++k)
        EXPECT_EQ(heard[(size_t) k], 0.0f) << k;
}

// Sixty-four outputs take the view the framework would allocate for every block; it is built
// at device start instead, and the MIDI buffer is reused.
TEST(StandaloneMultiOutPlayer, ABlockOfSixtyFourOutputsAllocatesNothingAndTakesNoLock)
{
    Rig rig;
    rig.mainOutput = 62;
    constexpr int outputs = 64;
    constexpr int blockSize = 64;
    std::vector<std::vector<float>> device(outputs, std::vector<float>(blockSize));
    std::vector<float*> pointers;
    for (auto& channel : device)
        pointers.push_back(channel.data());
    rig.player.prepareViews(outputs, blockSize);

    int64_t allocations = 0;
    int64_t locks = 0;
    {
        ovra::test::AllocationCounter allocationCounter;
        ovra::test::LockCounter lockCounter;
        for (int block = 0; block < 100; ++block)
        {
            rig.mainOutput = (block % 2) * 62;
            rig.player.audioDeviceIOCallbackWithContext(nullptr, 0, pointers.data(), outputs, blockSize, {});
        }
        allocations = allocationCounter.count();
        locks = lockCounter.count();
    }
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
    EXPECT_EQ(rig.player.viewRebuilds(), 0);
    EXPECT_EQ(rig.processor.lastChannelCount.load(), 64);
}

// A dying server stops the device on its own thread while the message thread starts it again:
// the processor never sees a prepare and a release at once.
TEST(StandaloneMultiOutPlayer, StartAndStopFromTwoThreadsNeverOverlap)
{
    Rig rig;
    ovra::test::TestOutputDeviceType type("Test", {{"Device", 8}});
    std::unique_ptr<juce::AudioIODevice> device(type.createDevice("Device", {}));
    juce::BigInteger outputs;
    outputs.setRange(0, 8, true);
    ASSERT_TRUE(device->open({}, outputs, 48000.0, 64).isEmpty());

    std::thread stopper([&] {
        for (int i = 0; i < 200; ++i)
            rig.player.audioDeviceStopped();
    });
    for (int i = 0; i < 200; ++i)
        rig.player.audioDeviceAboutToStart(device.get());
    stopper.join();

    EXPECT_EQ(rig.processor.overlaps.load(), 0);
    EXPECT_EQ(rig.processor.prepares.load(), 200);
    EXPECT_EQ(rig.processor.releases.load(), 200);
    EXPECT_EQ(rig.outputCount.load(), 8);
}

TEST(StandaloneMultiOutPlayer, PlaysThroughARunningDeviceAndAnnouncesItsOutputCount)
{
    Rig rig;
    rig.mainOutput = 2;
    ovra::test::TestOutputDeviceType* type = new ovra::test::TestOutputDeviceType("Test", {{"Device", 6}});
    auto record = type->record();
    juce::AudioDeviceManager manager;
    manager.addAudioDeviceType(std::unique_ptr<juce::AudioIODeviceType>(type));
    ASSERT_TRUE(manager.initialise(0, 6, nullptr, false, "Device").isEmpty());
    manager.addAudioCallback(&rig.player);
    EXPECT_EQ(rig.outputCount.load(), 6);
    EXPECT_EQ(rig.processor.getSampleRate(), 48000.0);

    // A loaded machine may start the device's thread late: wait for five blocks, up to 30 s.
    // They are counted from here: the device plays from the manager's start, and the blocks it
    // played before the player was added (or while it was added) are silence.
    const int startBlocks = record->blocks.load();
    const auto until = juce::Time::getMillisecondCounter() + 30000;
    while (record->blocks.load() - startBlocks < 5 && juce::Time::getMillisecondCounter() < until)
        juce::Thread::sleep(2);
    const auto blocks = record->blocks.load() - startBlocks;
    const auto block = record->snapshot();
    manager.removeAudioCallback(&rig.player);
    manager.closeAudioDevice();

    ASSERT_GE(blocks, 5) << "the device delivered too few blocks";
    ASSERT_EQ(block.size(), 6u);
    EXPECT_EQ(block[2][0], SignatureProcessor::signature(0));
    EXPECT_EQ(block[3][0], SignatureProcessor::signature(1));
    EXPECT_EQ(block[0][0], SignatureProcessor::signature(2));
    EXPECT_EQ(block[5][63], SignatureProcessor::signature(5));
    EXPECT_GE(rig.processor.releases.load(), 1);
}
} // namespace

// The program's own processor is asked for its main output channel straight, every block: a
// change reaches the next block.
TEST(StandaloneMultiOutPlayer, TheProgramsProcessorMovesItsMainPairWithTheNextBlock)
{
    ovra::PluginProcessor processor;
    ovra::app::StandaloneMultiOutPlayer player{processor};
    constexpr int outputs = 4;
    constexpr int blockSize = 256;
    processor.setDeviceOutputChannelCount(outputs);
    processor.prepareToPlay(26040.0, blockSize);
    player.prepareViews(outputs, blockSize);
    auto sound = std::make_unique<juce::AudioBuffer<float>>(1, 26040);
    juce::FloatVectorOperations::fill(sound->getWritePointer(0), 0.5f, 26040);
    auto& engine = processor.getEngine();
    ASSERT_TRUE(engine.getSampleCache().insertProcessed("sound:main", sound, 26040.0).ok);
    processor.getPadManager().padParameters(0).resetSampleInfo("sound:main");

    std::vector<std::vector<float>> device(outputs, std::vector<float>(blockSize));
    std::vector<float*> pointers;
    for (auto& channel : device)
        pointers.push_back(channel.data());
    const auto loudOutputs = [&]
    {
        std::vector<int> loud;
        for (int k = 0; k < outputs; ++k)
            if (juce::FloatVectorOperations::findMaximum(device[(size_t) k].data(), blockSize) > 0.01f)
                loud.push_back(k);
        return loud;
    };
    engine.triggerPad(0, 1.0f);
    for (const auto& [main, expected] : {std::pair{2, std::vector<int>{2, 3}}, {0, {0, 1}}, {2, {2, 3}}})
    {
        processor.setMainOutputChannel(main);
        player.audioDeviceIOCallbackWithContext(nullptr, 0, pointers.data(), outputs, blockSize, {});
        EXPECT_EQ(loudOutputs(), expected) << "main " << main;
    }
}
