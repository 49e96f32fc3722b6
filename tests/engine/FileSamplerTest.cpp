/*
 * Tests how a sound file becomes a looping source for the live sampler: speed change, decoding
 * from memory, then whole requests through FileSampler. In the request tests SamplerRig stands in
 * for the engine. A request is started on the test's thread, its answer arrives only when queued
 * messages are delivered, and render() then feeds the installed source to the sampler and the
 * monitor ring. File sampling has to be begun before a request can succeed, and a replaced or
 * ended source goes to a retire list. The last tests cover a render running during a load, an
 * owner destroyed before its answer, and allocation in the render step.
 */
#include "engine/FileSampler.h"

#include "engine/FileSpeedChange.h"
#include "engine/MemoryAudioDecoder.h"
#include "support/AllocationCounter.h"
#include "support/MediaTestFiles.h"
#include "support/MessageOrder.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>

namespace
{
using ovra::FileSampler;
using ovra::LiveSampler;

// What a request's callback was given. The message is empty on success.
struct SamplerOutcome
{
    bool ok = false;
    juce::String message;
};

// Everything the engine would hand its file sampler, with a pool of its own.
struct SamplerRig
{
    explicit SamplerRig(double engineRate = 44100.0)
    {
        // Registering formats changes the manager, so it is done through this non-const pointer
        // before the manager is shared as const with the sampler and its jobs.
        auto manager = std::make_shared<juce::AudioFormatManager>();
        manager->registerBasicFormats();
        formats = manager;
        files = std::make_unique<FileSampler>(sampler, ring, counters, pool, formats);
        ring.prepare(512);
        sampler.prepareForDevice(512, engineRate);
        files->prepare(512, engineRate);
        // With the input stage off, a recorded take can be compared sample for sample with the
        // file.
        LiveSampler::InputStageSwitches off;
        off.inputStage = false;
        sampler.setInputStageSwitches(off);
    }

    // Asks for the file and waits for its answer, delivering messages like the event loop.
    SamplerOutcome load(const juce::File& file, double speed = 1.0)
    {
        std::optional<SamplerOutcome> outcome;
        files->startFileSamplingFromFileAsync(
            file,
            [&](bool ok, const juce::String& message) {
                outcome = SamplerOutcome{ok, message};
            },
            speed);
        EXPECT_FALSE(outcome.has_value()) << "the answer never comes from within the request";
        waitFor([&] { return outcome.has_value(); });
        // If the wait runs out, the caller gets a failed outcome and not an exception from an
        // empty optional.
        return outcome.value_or(SamplerOutcome{false, "no answer"});
    }

    // Gives up silently after 60 seconds, so a caller must check its condition again afterwards.
    // Delivering messages inside the loop is essential: the answers come through the queue, and
    // sleeping alone would never let them in.
    template <typename Done>
    static void waitFor(Done done)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (!done() && juce::Time::getMillisecondCounter() < deadline)
        {
            ovra::test::deliverQueuedMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Runs one file step inside a counted render pass, because a load waits for a pass in progress
    // to end before it prepares the sampler again.
    void render(int numSamples)
    {
        ovra::ScopedRenderPass pass(counters);
        files->renderFileStep(numSamples);
    }

    // Members are destroyed in reverse order, so files goes first, while the sampler, ring,
    // counters and pool it was constructed with still exist. Keep it declared after them.
    ovra::EngineJobPool pool{2};
    ovra::RenderCounters counters;
    LiveSampler sampler;
    ovra::InputMonitorRing ring;
    std::shared_ptr<const juce::AudioFormatManager> formats;
    std::unique_ptr<FileSampler> files;
};

juce::File writeFloatWav(const ovra::test::TempFolder& folder, const juce::String& name,
                         const juce::AudioBuffer<float>& audio, double rate)
{
    // 32-bit samples bring the ramp back unchanged, including values above 1.0, which lets the
    // tests compare with exact equality.
    auto file = folder.file(name);
    EXPECT_TRUE(ovra::test::writeWithJuce(file, "wav", audio, rate, 32));
    return file;
}

// Sample i is i / 2048, exact in float because the divisor is a power of two, and the second
// channel lies 0.5 higher. Sample 1000 is thus 0.48828125 in the first channel and 0.98828125 in
// the second, so swapped channels or a shift by one frame are noticed.
juce::AudioBuffer<float> rampBuffer(int channels, int length)
{
    juce::AudioBuffer<float> audio(channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            audio.setSample(ch, i, static_cast<float>(i) / 2048.0f + (ch == 1 ? 0.5f : 0.0f));
    return audio;
}

// --- speed change --------------------------------------------------------------------------

TEST(FileSpeedChange, SpeedIsClampedToTheTurntableRange)
{
    // The limits are 0.25 and 4.0; a speed between them passes through untouched.
    EXPECT_EQ(ovra::clampFileSamplingSpeed(10.0), 4.0);
    EXPECT_EQ(ovra::clampFileSamplingSpeed(0.1), 0.25);
    EXPECT_EQ(ovra::clampFileSamplingSpeed(1.35), 1.35);
}

struct SpeedCase
{
    double sourceRate;
    double speed;
    int expectedLength;
    bool unchanged;
};

class FileSpeedChangeLength : public ::testing::TestWithParam<SpeedCase>
{
};

TEST_P(FileSpeedChangeLength, ResamplesByTheSpeedOrCopies)
{
    const auto c = GetParam();
    const auto source = rampBuffer(2, 1000);
    auto result = ovra::changeFileSpeed(source, c.sourceRate, c.speed, 44100.0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getNumChannels(), 2);
    EXPECT_EQ(result->getNumSamples(), c.expectedLength);
    if (c.unchanged)
    {
        // A plain copy must be bit-exact, which even a resampler running at a ratio close to 1
        // would not guarantee.
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(result->getSample(1, i), source.getSample(1, i));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSpeedChangeLength,
                         ::testing::Values(SpeedCase{44100.0, 1.35, 741, false},
                                           SpeedCase{44100.0, 1.0, 1000, true},
                                           SpeedCase{44100.5, 1.0, 1000, true},
                                           SpeedCase{44100.0, 0.5, 2000, false},
                                           SpeedCase{22050.0, 1.0, 2000, false}));

TEST(FileSpeedChange, NothingForUnusableRatesOrAnEmptySound)
{
    // A zero source rate, a zero engine rate and a sound without samples each give null, so a
    // caller has to check the result before using it.
    const auto source = rampBuffer(1, 100);
    EXPECT_EQ(ovra::changeFileSpeed(source, 0.0, 1.0, 44100.0), nullptr);
    EXPECT_EQ(ovra::changeFileSpeed(source, 44100.0, 1.0, 0.0), nullptr);
    EXPECT_EQ(ovra::changeFileSpeed(juce::AudioBuffer<float>(), 44100.0, 1.0, 44100.0), nullptr);
}

// --- decoding from memory with untrusted headers -------------------------------------------

// A format whose reader reports whatever header a test gives it and counts reads.
class HeaderFormat : public juce::AudioFormat
{
public:
    struct Header
    {
        double rate;
        unsigned int channels;
        int64_t length;
    };

    // The read counter is shared because the format belongs to its manager and the readers come
    // and go inside the decoder, while the test still needs the count after they are gone.
    HeaderFormat(Header header, std::shared_ptr<std::atomic<int>> reads)
        : juce::AudioFormat("Header Test", ".hdr")
        , mHeader(header)
        , mReads(std::move(reads))
    {
    }

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    // Accepts any stream without looking at it, so the header under test is what the decoder sees
    // whatever the bytes are. The reader's base class takes ownership of the stream, and as
    // opening cannot fail here the flag for deleting the stream on failure is ignored.
    juce::AudioFormatReader* createReaderFor(juce::InputStream* stream, bool) override
    {
        return new Reader(stream, mHeader, mReads);
    }

    juce::AudioFormatWriter* createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                             const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

private:
    struct Reader : juce::AudioFormatReader
    {
        Reader(juce::InputStream* stream, Header header, std::shared_ptr<std::atomic<int>> reads)
            : juce::AudioFormatReader(stream, "Header Test")
            , mReads(std::move(reads))
        {
            sampleRate = header.rate;
            numChannels = header.channels;
            lengthInSamples = header.length;
            bitsPerSample = 32;
            usesFloatingPointData = true;
        }

        // JUCE passes int pointers even for floating-point readers, so the float's bits are copied
        // in with memcpy. Channel 0 is filled with 0.1, channel 1 with 0.2 and so on, at any
        // position, which lets a test tell the channels apart. A null entry in dest is a channel
        // the caller does not want.
        bool readSamples(int* const* dest, int numDest, int startOffset, juce::int64, int numSamples) override
        {
            ++*mReads;
            for (int ch = 0; ch < numDest; ++ch)
                if (dest[ch] != nullptr)
                    for (int i = 0; i < numSamples; ++i)
                    {
                        const float value = 0.1f * static_cast<float>(ch + 1);
                        std::memcpy(dest[ch] + startOffset + i, &value, sizeof(float));
                    }
            return true;
        }

        std::shared_ptr<std::atomic<int>> mReads;
    };

    Header mHeader;
    std::shared_ptr<std::atomic<int>> mReads;
};

// For a refused header, channels is 0 and is not looked at.
struct HeaderCase
{
    const char* name;
    HeaderFormat::Header header;
    const char* error; // empty: decodes
    int channels;
};

class MemoryDecodeHeader : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(MemoryDecodeHeader, RefusesBeforeAllocatingOrReadsAtMostTwoChannels)
{
    const auto c = GetParam();
    auto reads = std::make_shared<std::atomic<int>>(0);
    juce::AudioFormatManager formats;
    // The manager takes ownership of the format, hence the bare new.
    formats.registerFormat(new HeaderFormat(c.header, reads), false);

    juce::MemoryBlock bytes("header", 6);
    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    // Starts at a value no case expects, so a decode that forgot to set the rate would fail the
    // comparison below.
    double rate = -1.0;
    const auto error = ovra::decodeAudioFromMemory(std::move(bytes), "x.hdr", false, formats, buffer, rate);
    EXPECT_EQ(error, juce::String(c.error));
    if (juce::String(c.error).isEmpty())
    {
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->getNumChannels(), c.channels);
        EXPECT_EQ(buffer->getNumSamples(), c.header.length);
        EXPECT_EQ(rate, c.header.rate);
        // Reads the last channel kept. For the six-channel header that is channel 1 with 0.2, so
        // the first two channels are taken as they are and not mixed down from all six.
        EXPECT_FLOAT_EQ(buffer->getSample(c.channels - 1, 5), 0.1f * static_cast<float>(c.channels));
    }
    else
    {
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(reads->load(), 0) << "nothing may be read for a refused header";
    }
}

// Each refused row breaks one rule: a rate that is zero or negative, no samples, too many seconds,
// or too many frames. The names become part of the test names, so they must be unique and purely
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Headers, MemoryDecodeHeader,
    ::testing::Values(
        HeaderCase{"ZeroRate", {0.0, 2, 1000}, "Unknown sample rate", 0},
        HeaderCase{"NegativeRate", {-44100.0, 2, 1000}, "Unknown sample rate", 0},
        HeaderCase{"NoSamples", {44100.0, 2, 0}, "URL audio stream is empty", 0},
        HeaderCase{"OverSixHundredSeconds", {8000.0, 1, 601 * 8000}, "Sample exceeds 600s limit", 0},
        // 500 s, but more frames than any decode may hold.
        HeaderCase{"OverFrameLimit", {400000.0, 2, 200'000'000}, "Sample exceeds 600s limit", 0},
        HeaderCase{"SixChannels", {48000.0, 6, 4800}, "", 2}, HeaderCase{"Mono", {48000.0, 1, 4800}, "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryAudioDecoder, UnknownBytesAreNotAudio)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::MemoryBlock bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append("noise!", 6);
    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    double rate = 0.0;
    // Decoding consumes the block, so the first call is given a copy and the second the original.
    EXPECT_EQ(ovra::decodeAudioFromMemory(juce::MemoryBlock(bytes), "x.wav", false, formats, buffer, rate),
              "Could not read audio from URL stream");
    EXPECT_EQ(buffer, nullptr);
    EXPECT_FALSE(
        ovra::decodeAudioFromMemory(std::move(bytes), "x.mkv", true, formats, buffer, rate).isEmpty());
}

// --- requests and their answers --------------------------------------------------------------

TEST(FileSampler, InstallsTheFileAndLoopsIt)
{
    // Declared before the rig, so the folder is removed only after the rig and its sampler are
    // gone.
    ovra::test::TempFolder folder;
    const auto file = writeFloatWav(folder, "loop.wav", rampBuffer(1, 1000), 44100.0);
    SamplerRig rig;
    // Beginning comes first: a request made while file sampling is off is answered with
    // "Cancelled". The 9 is the target pad checked below.
    ASSERT_TRUE(rig.files->beginFileSampling(9, false));
    const auto outcome = rig.load(file);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_TRUE(outcome.message.isEmpty());
    ASSERT_TRUE(rig.files->hasFileSource());
    EXPECT_EQ(rig.sampler.getChannelCount(), 1);
    EXPECT_EQ(rig.sampler.getTargetPad(), 9);

    rig.sampler.recordNow();
    rig.render(512);
    rig.render(512);
    rig.sampler.stopRecording();
    const auto take = rig.sampler.copyRecorded();
    ASSERT_EQ(take.getNumSamples(), 1024);
    // The second block takes samples 512..999 and then 0..23 of the file.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(take.getSample(0, i), static_cast<float>(i % 1000) / 2048.0f) << i;
    // Rendered frames also go to the monitor ring. Nothing has drained it, so both blocks are
    // still waiting.
    EXPECT_EQ(rig.ring.waiting(), 1024);
}

TEST(FileSampler, PlaysTheFileAtTheChangedSpeed)
{
    ovra::test::TempFolder folder;
    // One second of 441 Hz is 441 whole cycles of 100 samples. Even at double speed the file lasts
    // 0.5 s, longer than the 0.4 s recorded, so no loop point disturbs the count.
    juce::AudioBuffer<float> tone(1, 44100);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(
            0, i,
            0.5f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 441.0 * i / 44100.0)));
    const auto file = writeFloatWav(folder, "tone.wav", tone, 44100.0);

    for (const double speed : {0.5, 1.0, 2.0})
    {
        SamplerRig rig;
        rig.files->beginFileSampling(0, false);
        ASSERT_TRUE(rig.load(file, speed).ok);
        rig.sampler.recordNow();
        // 40 blocks of 441 frames are 17640, or 0.4 s at 44100 Hz.
        for (int b = 0; b < 40; ++b)
            rig.render(441);
        rig.sampler.stopRecording();
        const auto take = rig.sampler.copyRecorded();
        ASSERT_EQ(take.getNumSamples(), 40 * 441);
        // Rising zero crossings over 0.4 s tell the pitch.
        int rising = 0;
        for (int i = 1; i < take.getNumSamples(); ++i)
            if (take.getSample(0, i - 1) < 0.0f && take.getSample(0, i) >= 0.0f)
                ++rising;
        // One crossing more or less moves the result by 2.5 Hz. The 3 % tolerance allows 6.6 Hz at
        // half speed, where the tone is 220.5 Hz, so a miscount at either end does not fail the
        // test.
        EXPECT_NEAR(rising / 0.4, 441.0 * speed, 441.0 * speed * 0.03) << "speed " << speed;
    }
}

TEST(FileSampler, OnlyTheNewestRequestIsInstalled)
{
    ovra::test::TempFolder folder;
    const auto first = writeFloatWav(folder, "first.wav", rampBuffer(2, 3000), 44100.0);
    const auto second = writeFloatWav(folder, "second.wav", rampBuffer(1, 2000), 44100.0);
    SamplerRig rig;
    rig.files->beginFileSampling(0, false);

    // Sized in advance, since the two answers may arrive in either order and each writes to its
    // own slot.
    std::vector<SamplerOutcome> outcomes(2);
    int answers = 0;
    rig.files->startFileSamplingFromFileAsync(
        first,
        [&](bool ok, const juce::String& m)
        {
            outcomes[0] = {ok, m};
            ++answers;
        },
        1.0);
    // Sent before any message is delivered, so the first request is still unanswered when this one
    // replaces it. It must still get its answer, and exactly one.
    rig.files->startFileSamplingFromFileAsync(
        second,
        [&](bool ok, const juce::String& m)
        {
            outcomes[1] = {ok, m};
            ++answers;
        },
        1.0);
    SamplerRig::waitFor([&] { return answers == 2; });

    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].message, "Cancelled");
    EXPECT_TRUE(outcomes[1].ok);
    // The first file is stereo and the second mono, so the channel count shows which one was
    // installed.
    EXPECT_EQ(rig.sampler.getChannelCount(), 1);
}

// With begin set, sampling is on and a good file is already installed before the bad one is tried.
// Without it, sampling was never started.
struct FailureCase
{
    const char* name;
    bool begin;
    const char* fileName; // empty: a path with no file behind it
    const char* expected;
};

class FileSamplerFailure : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(FileSamplerFailure, ReportsWhyAndKeepsTheCurrentSource)
{
    const auto c = GetParam();
    ovra::test::TempFolder folder;
    const auto good = writeFloatWav(folder, "good.wav", rampBuffer(2, 500), 44100.0);
    auto bad = folder.file(juce::String(c.fileName).isEmpty() ? "missing.wav" : c.fileName);
    if (juce::String(c.fileName).isNotEmpty())
        bad.replaceWithText(juce::String::repeatedString("not audio at all ", 500));

    SamplerRig rig;
    if (c.begin)
    {
        rig.files->beginFileSampling(0, false);
        ASSERT_TRUE(rig.load(good).ok);
    }
    const auto outcome = rig.load(bad);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, c.expected);
    // A failed load leaves the earlier source in place, and there is none to keep when sampling
    // had not begun.
    EXPECT_EQ(rig.files->hasFileSource(), c.begin);
}

INSTANTIATE_TEST_SUITE_P(Failures, FileSamplerFailure,
                         ::testing::Values(FailureCase{"Missing", true, "", "File not found"},
                                           // A local file's failure is worded as local.
                                           FailureCase{"NotAudio", true, "noise.wav", "Could not read audio file"},
                                           FailureCase{"BeforeBegin", false, "noise.wav", "Cancelled"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileSampler, EndingStopsTheSourceDropsTheTakeAndCancelsRunningRequests)
{
    ovra::test::TempFolder folder;
    const auto file = writeFloatWav(folder, "a.wav", rampBuffer(2, 4000), 44100.0);
    SamplerRig rig;
    rig.files->beginFileSampling(0, false);
    ASSERT_TRUE(rig.load(file).ok);
    rig.sampler.recordNow();
    rig.render(512);
    ASSERT_TRUE(rig.sampler.isRecording());

    // A second request is left unanswered on purpose, so that ending has one to cancel.
    std::optional<SamplerOutcome> late;
    rig.files->startFileSamplingFromFileAsync(
        file,
        [&](bool ok, const juce::String& m) {
            late = SamplerOutcome{ok, m};
        },
        1.0);
    rig.files->endFileSampling();
    EXPECT_FALSE(rig.files->hasFileSource());
    EXPECT_FALSE(rig.sampler.isActive());
    EXPECT_FALSE(rig.sampler.isRecording());
    EXPECT_EQ(rig.sampler.getRecordedLength(), 0);
    // The source is parked in the retire list and not freed at once, because a render may still be
    // reading it.
    EXPECT_EQ(rig.files->getRetireList().size(), 1);

    // Cancelling does not swallow the answer: it still arrives through the queue, and the decoded
    // file must not bring a source back after the end.
    SamplerRig::waitFor([&] { return late.has_value(); });
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->message, "Cancelled");
    EXPECT_FALSE(rig.files->hasFileSource());
}

TEST(FileSampler, EngineRateChangeAboveOneHertzEndsFileSampling)
{
    ovra::test::TempFolder folder;
    const auto file = writeFloatWav(folder, "a.wav", rampBuffer(2, 4000), 44100.0);
    SamplerRig rig;
    rig.files->beginFileSampling(0, false);
    ASSERT_TRUE(rig.load(file).ok);

    // A difference of exactly 1 Hz is tolerated, and so is the larger block size. 48000 Hz is not,
    // because the installed sound was resampled for the earlier rate.
    rig.files->prepare(1024, 44101.0);
    EXPECT_TRUE(rig.files->isActive());
    EXPECT_TRUE(rig.files->hasFileSource());
    rig.files->prepare(1024, 48000.0);
    EXPECT_FALSE(rig.files->isActive());
    EXPECT_FALSE(rig.files->hasFileSource());
    EXPECT_FALSE(rig.sampler.isActive());
}

TEST(FileSampler, RefusedWhileTheInputDeviceIsOpen)
{
    SamplerRig rig;
    // The second argument tells whether the input device is open. A refusal leaves file sampling
    // inactive.
    EXPECT_FALSE(rig.files->beginFileSampling(0, true));
    EXPECT_FALSE(rig.files->isActive());
    EXPECT_TRUE(rig.files->beginFileSampling(0, false));
    EXPECT_FALSE(rig.files->beginFileSampling(0, true)) << "the open device is checked first";
    EXPECT_TRUE(rig.files->beginFileSampling(0, false)) << "already running";
}

// --- the render and the message thread -----------------------------------------------------

TEST(FileSampler, NewSourceIsNotPreparedWhileTheRenderIsInItsFileStep)
{
    ovra::test::TempFolder folder;
    const auto stereo = writeFloatWav(folder, "stereo.wav", rampBuffer(2, 3000), 44100.0);
    const auto mono = writeFloatWav(folder, "mono.wav", rampBuffer(1, 3000), 44100.0);
    SamplerRig rig;
    rig.files->beginFileSampling(0, false);
    ASSERT_TRUE(rig.load(stereo).ok);
    ASSERT_EQ(rig.sampler.getChannelCount(), 2);

    // A render that is inside its block, has run its file step with the old source and is
    // still busy when the new source arrives.
    std::atomic<bool> entered{false};
    std::atomic<int> channelsSeenInsideRender{0};
    std::thread render(
        [&]
        {
            rig.counters.enterRender();
            rig.files->renderFileStep(512);
            // Set only after the file step has run, so the load on the other thread starts while
            // this pass is certainly open and has already used the stereo source.
            entered = true;
            const auto deadline = juce::Time::getMillisecondCounter() + 60000;
            // The load takes the old source away before it waits for the render, so its
            // disappearance marks the moment the load has reached that wait. The deadline keeps a
            // broken load from hanging the test.
            while (rig.files->hasFileSource() && juce::Time::getMillisecondCounter() < deadline)
                std::this_thread::yield();
            // Still inside the block a while after the new source came: a load that re-prepared
            // the sampler under this render would show by now. One that waits passes however
            // long this takes.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            channelsSeenInsideRender = rig.sampler.getChannelCount();
            rig.counters.exitRender();
        });
    while (!entered)
        std::this_thread::yield();

    const auto outcome = rig.load(mono);
    // Joined before the next ASSERT, which could leave the function early: destroying a thread
    // that is still joinable terminates the program.
    render.join();
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(channelsSeenInsideRender.load(), 2) << "the sampler was re-prepared under a running render";
    EXPECT_EQ(rig.sampler.getChannelCount(), 1);
    EXPECT_EQ(rig.files->getRetireList().size(), 1) << "the old source is retired, not freed";
}

TEST(FileSampler, ResultArrivingAfterItsOwnerIsGoneDoesNothing)
{
    ovra::test::TempFolder folder;
    const auto file = writeFloatWav(folder, "a.wav", rampBuffer(2, 200000), 44100.0);
    // Lives outside the block below, so the callback's reference stays valid even if a late answer
    // did run it.
    bool called = false;
    {
        SamplerRig rig;
        rig.files->beginFileSampling(0, false);
        rig.files->startFileSamplingFromFileAsync(
            file, [&](bool, const juce::String&) { called = true; }, 1.3);
        // Destroys the owner right after the request. 200,000 frames and a speed other than 1 give
        // the job real work, so it will normally still be decoding or resampling at this point.
        rig.files.reset();
        rig.formats.reset(); // only the job holds the formats now
        ASSERT_TRUE(rig.pool.removeAllJobs(false, 60000)) << "the job ended";
    }
    // Whatever the job posted is delivered only now, with the whole rig gone. A message that
    // touched its sampler without checking that it still exists would fail here.
    ASSERT_TRUE(ovra::test::deliverEverythingPostedSoFar());
    EXPECT_FALSE(called);
}

TEST(FileSampler, RenderStepAllocatesNothingOverLongRuns)
{
    ovra::test::TempFolder folder;
    const auto file = writeFloatWav(folder, "a.wav", rampBuffer(2, 7777), 44100.0);
    SamplerRig rig;
    rig.files->beginFileSampling(0, false);
    ASSERT_TRUE(rig.load(file, 1.7).ok);
    // The second channel of the ramp never falls below 0.5, far above this threshold, so an armed
    // sampler soon starts recording.
    rig.sampler.setThreshold(0.01f);
    // Made before counting starts, like the load above, because both allocate.
    juce::AudioBuffer<float> output(2, 512);

    int64_t allocations = 0;
    {
        ovra::test::AllocationCounter counter;
        // About 139 s of audio at 44100 Hz. The sound is some 4575 frames long after the speed
        // change, not a multiple of 512, so the loop point falls at varying places within the
        // blocks.
        for (int block = 0; block < 12000; ++block)
        {
            // Arms again whenever a take has ended, so that dropping a take, waiting for the
            // threshold and recording are all covered by the count.
            if (!rig.sampler.isRecording() && !rig.sampler.isArmed())
            {
                rig.sampler.discardTake();
                rig.sampler.setArmed(true);
            }
            rig.render(512);
            output.clear();
            // Drains the monitor ring by as many frames as the render put in, as an output
            // callback would.
            rig.ring.mixMonitor(output, 512);
        }
        // Read while the counter exists and checked after the block, so nothing the test framework
        // allocates for the check is counted.
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}
} // namespace
