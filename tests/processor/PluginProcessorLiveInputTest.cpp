/*
 * Runs a standalone processor against scripted input devices and follows live input from the
 * opened device through the hand-over to the sampler's take. The fixture installs a device manager
 * factory before it makes the processor, and clears it once the processor is gone. Tests choose a
 * device by writing the settings, then open, cycle or stop the input through the processor. What
 * they check is read back from the sampler, the hand-over and the settings.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "support/ScriptedInputDeviceType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ovra
{
namespace
{
using test::ScriptedInputDeviceSpec;
using test::ScriptedInputDeviceType;

// An empty openError describes a device that opens; a text makes the opening fail. The block size
// of 256 is shared by the devices, and the recording test relies on it.
ScriptedInputDeviceSpec device(const juce::String& name, int inputs, double rate, const juce::String& openError = {})
{
    ScriptedInputDeviceSpec spec;
    spec.name = name;
    spec.numInputs = inputs;
    spec.sampleRate = rate;
    spec.blockSize = 256;
    spec.burstBlocks = 1000000; // plays its burst for as long as a test runs
    spec.openError = openError;
    return spec;
}

// A standalone processor whose sampling input sees only the scripted devices.
class PluginProcessorLiveInputTest : public testing::Test
{
protected:
    // The order of the list matters to the cycling test, which needs "Stereo Mic" first and the
    // device that cannot be opened last.
    explicit PluginProcessorLiveInputTest(std::vector<ScriptedInputDeviceSpec> devices = {
                                              device("Stereo Mic", 2, 48000.0), device("Mono Line", 1, 22050.0),
                                              device("Broken", 2, 48000.0, "the device is busy")})
    {
        // The factory is static, so it outlasts this fixture unless it is cleared. It captures the
        // list by value because the constructor's parameter is gone by the time a later call might
        // need it.
        PluginProcessor::setSamplingDeviceManagerFactory([devices] {
            auto manager = std::make_unique<juce::AudioDeviceManager>();
            manager->addAudioDeviceType(std::make_unique<ScriptedInputDeviceType>("Scripted", devices));
            return manager;
        });
        // As the application's holder does before it makes the processor.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<PluginProcessor>();
        // JUCE keeps the type until it is set again, so without this line a processor made later
        // on this thread would also count as standalone.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    }

    ~PluginProcessorLiveInputTest() override
    {
        // The processor goes first, while the factory it was made with is still installed.
        processor.reset();
        PluginProcessor::setSamplingDeviceManagerFactory({});
    }

    void prefer(const juce::String& name)
    {
        processor->getSettingsStore().set(ids::selectedInputDevice, name);
        // Clears a channel choice that may belong to another device. With no choice stored, the
        // tests expect two channels from the stereo device and one from the mono device.
        processor->getSettingsStore().set(ids::selectedInputChannels, juce::String());
    }

    juce::String currentDevice() const { return processor->getSamplingInput()->describeCurrentDevice(); }
    LiveSampler& sampler() { return processor->getEngine().getLiveSampler(); }

    std::unique_ptr<PluginProcessor> processor;
};

TEST_F(PluginProcessorLiveInputTest, OpeningPreparesTheSamplerAndTheConverterForTheDevice)
{
    ASSERT_NE(processor->getSamplingInput(), nullptr);
    struct Case
    {
        const char* name;
        int channels;
        double rate;
        int convertedBlock;
    };
    // The slower device needs the larger converted block: 9675 + 16 = 9691 frames at 22050 Hz,
    // against 8192 + 16 = 8208 at 48000 Hz.
    for (const auto& c : {Case{"Stereo Mic", 2, 48000.0, 8192 + 16}, Case{"Mono Line", 1, 22050.0, 9675 + 16}})
    {
        SCOPED_TRACE(c.name);
        prefer(c.name);
        ASSERT_TRUE(processor->openSamplingInputDevice());
        EXPECT_TRUE(processor->isSamplingInputOpen());
        EXPECT_EQ(currentDevice(), c.name);
        EXPECT_EQ(sampler().getChannelCount(), c.channels);
        EXPECT_EQ(sampler().getRate(), c.rate);
        EXPECT_TRUE(sampler().isActive());
        EXPECT_EQ(processor->getLiveInputHandOver().channels(), c.channels);
        EXPECT_EQ(processor->getLiveInputHandOver().convertedBlockSize(), c.convertedBlock);
        // Opening again while open changes nothing.
        EXPECT_TRUE(processor->openSamplingInputDevice());

        // Closing is needed before the next case, since opening while a device is open changes
        // nothing and "Mono Line" would never be reached.
        processor->stopLiveSampling();
        EXPECT_FALSE(processor->isSamplingInputOpen());
        EXPECT_FALSE(sampler().isActive());
    }
}

TEST_F(PluginProcessorLiveInputTest, AFailedOpenIsLoggedWithThePreferredName)
{
    prefer("Broken");
    // The message goes to stderr, so the capture has to start before the attempt to open.
    testing::internal::CaptureStderr();
    const bool opened = processor->openSamplingInputDevice();
    const auto log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(processor->isSamplingInputOpen());
    EXPECT_NE(log.find("[Ovra:Sampling] could not open input device (preferred='Broken'): "), std::string::npos) << log;
}

TEST_F(PluginProcessorLiveInputTest, FileSamplingKeepsTheInputDeviceClosed)
{
    prefer("Stereo Mic");
    // No device has been opened to prepare the sampler, so the test does it by hand before file
    // sampling begins.
    processor->getEngine().getLiveSampler().prepare(2, 44100.0);
    ASSERT_TRUE(processor->getEngine().beginFileSampling(false));
    // The preferred device works, so the refusal comes from the running file sampling and not from
    // the device.
    EXPECT_FALSE(processor->openSamplingInputDevice());
    EXPECT_FALSE(processor->isSamplingInputOpen());
    // Stopping live sampling ends file sampling as well, as the next check shows.
    processor->stopLiveSampling();
    EXPECT_FALSE(processor->getEngine().getFileSampler().isActive());
}

TEST_F(PluginProcessorLiveInputTest, CyclingWrapsBothWaysAndStoresTheDevice)
{
    prefer("Stereo Mic");
    ASSERT_TRUE(processor->openSamplingInputDevice());
    const auto names = processor->getSamplingInput()->listInputDevices();
    ASSERT_EQ(names.size(), 3);
    const int first = names.indexOf("Stereo Mic");

    // Backward from the first name wraps to the last, forward comes back.
    ASSERT_EQ(first, 0);
    // From index 0 of three names, -1 wraps to index 2, which is "Broken". The call still returns
    // true, although the device in use is the same as before.
    EXPECT_TRUE(processor->cycleSamplingInputDevice(-1));
    // The last device cannot be opened: the cycle falls back to the device it came from.
    EXPECT_EQ(currentDevice(), "Stereo Mic");
    // The step counts from the device that was restored: 0 + 1 gives "Mono Line". Counting from
    // "Broken" would have wrapped to "Stereo Mic".
    EXPECT_TRUE(processor->cycleSamplingInputDevice(+1));
    EXPECT_EQ(currentDevice(), "Mono Line");
    EXPECT_EQ(processor->getSettingsStore().get(ids::selectedInputDevice), juce::var("Mono Line"));
    EXPECT_EQ(processor->getSettingsStore().get(ids::selectedInputChannels), juce::var(juce::String()));
    EXPECT_EQ(sampler().getChannelCount(), 1);
    EXPECT_TRUE(processor->isSamplingInputOpen());
}

TEST_F(PluginProcessorLiveInputTest, InputReachesTheTakeThroughTheRenderWithoutDrops)
{
    processor->prepareToPlay(48000.0, 256);
    prefer("Stereo Mic");
    ASSERT_TRUE(processor->openSamplingInputDevice());
    // Comes after the opening, which is what prepares the sampler for the device's channels and
    // rate.
    sampler().recordNow();

    juce::AudioBuffer<float> block(2, 256);
    juce::MidiBuffer midi;
    // Rendered about as often as a host would (the device runs faster), until the take holds
    // 4096 frames or a minute has passed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sampler().getRecordedLength() < 4096 && std::chrono::steady_clock::now() < until)
    {
        // The take grows through the render, so recording needs these calls. A block of 256 frames
        // at 48000 Hz lasts about 5.3 ms, close to the 5 ms pause.
        processor->processBlock(block, midi);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sampler().stopRecording();
    // Read before the input is closed, so the checks do not depend on what closing does to the
    // take.
    const int recorded = sampler().getRecordedLength();
    processor->stopLiveSampling();

    EXPECT_GE(recorded, 4096);
    // The loop may run past 4096, which is 16 blocks of 256, so the length is checked as a minimum
    // and as a multiple.
    EXPECT_EQ(recorded % 256, 0); // whole device blocks only
    EXPECT_EQ(processor->getLiveInputHandOver().blocksDroppedRingFull(), 0);
}
} // namespace
} // namespace ovra
