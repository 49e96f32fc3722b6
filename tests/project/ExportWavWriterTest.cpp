/*
 * Checks that audio samples reach a WAV file as the right integers and that a target file is
 * replaced only by a complete take. A writer goes through open, write and then finish or discard;
 * until finish succeeds the samples sit in a staging file beside the target, so the tests look at
 * both the target's content and the number of staging files left. Written files are read back
 * through JUCE's own reader rather than through the writer. The last two tests make the storage
 * run out and check the resulting error text.
 */
#include "project/ExportWavWriter.h"

#include "support/FailingFolders.h"
#include "support/StagingFiles.h"
#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <limits>

#include <sys/resource.h>

using ovra::project::ExportWavWriter;

namespace
{
// The stored integer samples of one channel of a written file.
std::vector<int> readIntegers(const juce::File& file, int channel, int& bits)
{
    // The reader takes over the released stream, and the true argument has the stream deleted when
    // no reader can be made, so nothing is left to free on the early return.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    // Set only once a reader exists: for an unreadable file the caller gets an empty vector and
    // its bits value stays as it was.
    bits = static_cast<int>(reader->bitsPerSample);
    const int n = static_cast<int>(reader->lengthInSamples);
    std::vector<int> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    int* channels[2] = {left.data(), right.data()};
    // The false argument stops JUCE from copying the left channel into a channel the file lacks,
    // which would make a mono file pass for stereo.
    reader->read(channels, 2, 0, n, false);
    auto& chosen = channel == 0 ? left : right;
    // A 16-bit sample of 16384 arrives as 1073741824, and shifting right by 32 - 16 = 16 gives
    // 16384 again. For 24 bits the shift is 8. The sign survives because the values are signed.
    for (auto& v : chosen)
        v >>= 32 - bits; // the reader left-aligns integer samples
    return chosen;
}

} // namespace

struct SampleCase
{
    float input;
    int bits;
    int stored;
    bool clipped;
};

TEST(ExportWavWriter, ConvertsRoundsAndClipsSamplesAsTheFileStoresThem)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const SampleCase cases[] = {
        {1.0f, 16, 32767, true},
        {-1.0f, 16, -32768, false},
        {0.5f, 16, 16384, false},
        {nan, 16, 0, false}, // a NaN is silence, never an undefined integer
        {inf, 16, 32767, true},
        {-inf, 24, -8388608, true},
        {0.5f / 8388608.0f, 24, 0, false}, // half a step rounds to even
        {1.5f / 8388608.0f, 24, 2, false},
        {nan, 24, 0, false},
        {-2.0f, 24, -8388608, true},
    };
    ovra::test::TempFolder temp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.input << " at " << c.bits << " bits");
        bool clipped = false;
        EXPECT_EQ(ExportWavWriter::convertSample(c.input, c.bits, clipped), c.stored);
        EXPECT_EQ(clipped, c.clipped);

        // The same value through a real file, read back by the framework's reader.
        const auto file = temp.file("case.wav");
        // Each case writes to the same file name, so from the second case on finish also replaces
        // an existing file.
        ExportWavWriter writer;
        ASSERT_TRUE(writer.open(file, c.bits, 2, 44100.0).ok);
        // The buffer has one channel while the file was opened with two, which is what the check
        // of the right channel below relies on.
        juce::AudioBuffer<float> one(1, 1);
        one.setSample(0, 0, c.input);
        ASSERT_TRUE(writer.write(one, 0, 1));
        // The channel missing from the buffer adds nothing to the count, so one clipped input
        // counts once, not once per file channel.
        EXPECT_EQ(writer.clippedSamples(), c.clipped ? 1 : 0);
        ASSERT_TRUE(writer.finish().ok);
        int bits = 0;
        const auto left = readIntegers(file, 0, bits);
        const auto right = readIntegers(file, 1, bits);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(left[0], c.stored);
        EXPECT_EQ(right[0], 0) << "a channel the buffer lacks is silent";
    }
}

TEST(ExportWavWriter, RefusesBadRequestsWithTheirMessages)
{
    ovra::test::TempFolder temp;
    // A plain file stands where a folder would be needed, so the folder "sub" cannot be created
    // beneath it in the last case.
    const auto blocker = temp.file("plain-file");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    struct Case
    {
        juce::File target;
        int bits;
        int channels;
        double rate;
        const char* message;
    };
    const Case cases[] = {
        {juce::File(), 24, 2, 44100.0, "No file to export to"},
        {temp.file("a.wav"), 32, 2, 44100.0, "Unsupported bit depth"},
        {temp.file("a.wav"), 24, 2, 0.0, "Invalid export format"},
        {temp.file("a.wav"), 24, 0, 44100.0, "Invalid export format"},
        {blocker.getChildFile("sub").getChildFile("a.wav"), 24, 2, 44100.0, "Could not create sub: plain-file is a file, not a folder"},
    };
    for (const auto& c : cases)
    {
        ExportWavWriter writer;
        const auto opened = writer.open(c.target, c.bits, c.channels, c.rate);
        EXPECT_FALSE(opened.ok);
        EXPECT_EQ(opened.error, juce::String(c.message));
        // Four frames are offered after the refused open, so false here comes from the closed
        // writer and not from an empty request.
        EXPECT_FALSE(writer.write(juce::AudioBuffer<float>(2, 4), 0, 4)) << "a writer that is not open writes nothing";
    }
    ExportWavWriter never;
    EXPECT_EQ(never.finish().error, juce::String("Export writer is not open"));
    // The refusals must leave no trace: neither the target nor a staging file may appear in the
    // folder.
    EXPECT_FALSE(temp.file("a.wav").exists());
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.path()), 0);
}

TEST(ExportWavWriter, WritesLongBuffersInBlocksAndReplacesTheTargetOnlyAtTheEnd)
{
    ovra::test::TempFolder temp;
    const auto target = temp.file("Beat.wav");
    ASSERT_TRUE(target.replaceWithText("the old take"));

    juce::AudioBuffer<float> ramp(2, 10000);
    for (int i = 0; i < 10000; ++i)
    {
        // Dividing by 32768 is exact for these values, so at 16 bits frame i is stored as the
        // integer i on the left and -i on the right. A lost, repeated or swapped frame then shows
        // up as a wrong number.
        ramp.setSample(0, i, static_cast<float>(i) / 32768.0f);
        ramp.setSample(1, i, -static_cast<float>(i) / 32768.0f);
    }

    {
        // The inner scope makes the destructor run before the checks that follow it.
        ExportWavWriter writer;
        ASSERT_TRUE(writer.open(target, 16, 2, 48000.0).ok);
        ASSERT_TRUE(writer.write(ramp, 0, 10000));
        EXPECT_EQ(writer.framesWritten(), 10000);
        EXPECT_EQ(target.loadFileAsString(), "the old take") << "the target waits for finish";
        EXPECT_EQ(ovra::test::stagingFilesIn(temp.path()), 1);
        // destroyed unfinished: the old file stays byte for byte and the staging file goes
    }
    EXPECT_EQ(target.loadFileAsString(), "the old take");
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.path()), 0);

    ExportWavWriter writer;
    ASSERT_TRUE(writer.open(target, 16, 2, 48000.0).ok);
    ASSERT_TRUE(writer.write(ramp, 0, 10000));
    writer.discard();
    EXPECT_EQ(target.loadFileAsString(), "the old take");
    EXPECT_FALSE(writer.finish().ok) << "a discarded writer cannot finish";

    // The same object is opened again after discard, so a discarded writer has to be reusable.
    ASSERT_TRUE(writer.open(target, 16, 2, 48000.0).ok);
    ASSERT_TRUE(writer.write(ramp, 0, 10000));
    ASSERT_TRUE(writer.finish().ok);
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.path()), 0);
    int bits = 0;
    const auto left = readIntegers(target, 0, bits);
    const auto right = readIntegers(target, 1, bits);
    ASSERT_EQ(left.size(), 10000u) << "three blocks (4096, 4096, 1808) make the whole file";
    // The first and last frames, and the frames on both sides of the block edges at 4096 and 8192,
    // where an offset error between blocks would show.
    for (int i : {0, 4095, 4096, 8191, 8192, 9999})
    {
        EXPECT_EQ(left[static_cast<size_t>(i)], i);
        EXPECT_EQ(right[static_cast<size_t>(i)], -i);
    }
}

TEST(ExportWavWriter, AWriteThatFailsOnAFullFileNeverReplacesTheTarget)
{
    ovra::test::TempFolder temp;
    const auto target = temp.file("Beat.wav");
    ASSERT_TRUE(target.replaceWithText("the old take"));

    // The process may write no file past 64 KiB while the take is written: the disk is full.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit returns an error that the writer can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
    // limit again afterwards.
    small.rlim_cur = 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ExportWavWriter writer;
    const auto opened = writer.open(target, 24, 2, 48000.0);
    // 100000 frames of 2 channels at 3 bytes make 600000 bytes, far beyond the limit of 65536, so
    // the write must fail partway.
    juce::AudioBuffer<float> take(2, 100000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill(take.getWritePointer(c), 0.1f, take.getNumSamples());
    const bool wrote = opened.ok && writer.write(take, 0, take.getNumSamples());
    // Called even after a failed write, because finish has to report that failure and must not
    // move the partial file over the target.
    const auto finished = writer.finish();

    // The limit and the handler are restored before any assertion on the results: a failing ASSERT
    // returns from the test at once and would leave the limit in force for later tests in this
    // process.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(opened.ok);
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(finished.ok);
    EXPECT_EQ(finished.error, "Could not write Beat.wav: the disk is full (only part of the file was written)");
    EXPECT_EQ(target.loadFileAsString(), "the old take");
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.path()), 0);
}

// A folder that takes no file and a disk that fills up while the take is written: the error
// names the file and says why, in words the user can act on.
TEST(ExportWavWriter, AFolderThatTakesNoFileAndAFullDiskSayWhy)
{
    ovra::test::TempFolder temp;
    {
        const ovra::test::ScopedReadOnlyFolder locked(temp.file("locked"));
        // Where the folder cannot be made read-only this part is passed over, and the full disk
        // part still runs.
        if (locked.usable())
        {
            ExportWavWriter writer;
            const auto opened = writer.open(temp.file("locked/mix2.wav"), 24, 2, 44100.0);
            EXPECT_FALSE(opened.ok);
            EXPECT_TRUE(opened.error == "Could not open mix2.wav for writing: no permission to write in that folder" ||
                        opened.error == "Could not open mix2.wav for writing: the disk is read-only")
                << opened.error;
        }
    }
    const ovra::test::ScopedFullDisk full(temp.file("full"));
    if (!full.usable())
        GTEST_SKIP() << "no memory file system to fill here";
    ExportWavWriter writer;
    const auto opened = writer.open(temp.file("full/padx.wav"), 24, 2, 44100.0);
    juce::AudioBuffer<float> take(2, 100000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill(take.getWritePointer(c), 0.1f, take.getNumSamples());
    const bool wrote = opened.ok && writer.write(take, 0, take.getNumSamples());
    // The space may run out at open, write or finish, so the text comes from the first step that
    // failed. The checks below therefore look only for the parts common to those messages.
    const auto error = !opened.ok ? opened.error : !wrote ? writer.failureText() : writer.finish().error;
    EXPECT_TRUE(error.startsWith("Could not ")) << error;
    EXPECT_TRUE(error.contains("padx.wav")) << error;
    EXPECT_TRUE(error.contains(": the disk is full")) << error;
    EXPECT_FALSE(temp.file("full/padx.wav").exists());
}
