// The export writer's files, byte for byte, against the framework's WAV writer fed with
// convertSample's integers (how the writer made its files before it wrote them itself).
#include "project/ExportWavWriter.h"

#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using ovra::project::ExportWavWriter;

namespace
{
// The framework's writer over a file, each sample through convertSample, left-aligned.
juce::MemoryBlock referenceFile(const juce::File& file, const juce::AudioBuffer<float>& audio, int bits,
                                int channels, double rate, const std::vector<int>& pieces, int64_t& clipped)
{
    // A FileOutputStream on an existing file continues at its end, and the cases share one file
    // name, so the previous case's bytes would otherwise stay in front.
    file.deleteFile();
    clipped = 0;
    {
        // The inner scope destroys the writer, and the stream it owns, before the file is loaded
        // below.
        auto stream = std::make_unique<juce::FileOutputStream>(file, 16384);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.release(), rate, static_cast<unsigned int>(channels), bits, {}, 0));
        std::vector<std::vector<int>> ints(static_cast<size_t>(channels));
        // The framework's writer expects a list of channel pointers that ends with a null, hence
        // the extra element.
        std::vector<const int*> pointers(static_cast<size_t>(channels) + 1, nullptr);
        int start = 0;
        for (size_t p = 0; start < audio.getNumSamples(); ++p)
        {
            // The piece lengths are used in turn and the last one is cut to fit: 10001 samples in
            // pieces of 4096, 1 and 700 go out as 4096, 1, 700, 4096, 1, 700 and 407.
            const int n = std::min(pieces[p % pieces.size()], audio.getNumSamples() - start);
            for (int c = 0; c < channels; ++c)
            {
                auto& out = ints[static_cast<size_t>(c)];
                // File channels beyond those of the buffer keep these zeros, because the loop
                // below does not run for them. They are the silence the export writer has to
                // produce as well.
                out.assign(static_cast<size_t>(n), 0);
                for (int i = 0; c < audio.getNumChannels() && i < n; ++i)
                {
                    bool clip = false;
                    const auto v = ExportWavWriter::convertSample(audio.getSample(c, start + i), bits, clip);
                    clipped += clip ? 1 : 0;
                    // The framework takes 32-bit integers with the sample in the top bits, so a
                    // 16-bit value moves up by 16 and a 24-bit one by 8: -1 at 16 bits becomes
                    // 0xffff0000. The shift is done unsigned because the value may be negative.
                    out[static_cast<size_t>(i)] = static_cast<int>(static_cast<uint32_t>(v) << (32 - bits));
                }
                pointers[static_cast<size_t>(c)] = out.data();
            }
            writer->write(pointers.data(), n);
            start += n;
        }
        writer->flush();
    }
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

juce::MemoryBlock writtenFile(const juce::File& file, const juce::AudioBuffer<float>& audio, int bits,
                              int channels, double rate, const std::vector<int>& pieces, int64_t& clipped)
{
    ExportWavWriter writer;
    EXPECT_TRUE(writer.open(file, bits, channels, rate).ok);
    int start = 0;
    for (size_t p = 0; start < audio.getNumSamples(); ++p)
    {
        // Cuts the audio exactly as referenceFile does, so both writers see the same sequence of
        // calls.
        const int n = std::min(pieces[p % pieces.size()], audio.getNumSamples() - start);
        EXPECT_TRUE(writer.write(audio, start, n));
        start += n;
    }
    EXPECT_EQ(writer.framesWritten(), audio.getNumSamples());
    clipped = writer.clippedSamples();
    // The file is loaded only after finish has succeeded, so the comparison sees its final header
    // and all its samples.
    EXPECT_TRUE(writer.finish().ok);
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// Every value the conversion treats specially, and then a noise of every size, on each channel
// in its own order.
juce::AudioBuffer<float> trickySamples(int channels, int length)
{
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.0f,
                                 std::nextafter(1.0f, 2.0f),
                                 std::nextafter(1.0f, 0.0f),
                                 std::nextafter(-1.0f, -2.0f),
                                 std::nextafter(-1.0f, 0.0f),
                                 2.0f,
                                 -2.0f,
                                 1.0e30f,
                                 -1.0e30f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 -std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::signaling_NaN(),
                                 std::numeric_limits<float>::denorm_min(),
                                 -std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 1.0e-20f};
    // Halves between steps at both depths, near zero and near the limits, and their neighbours.
    for (const double scale : {32768.0, 8388608.0})
        for (const double k : {0.0, 1.0, 2.0, 3.0, 100.0, 101.0, scale / 2 - 1, scale - 2, scale - 1, scale})
            for (const double sign : {1.0, -1.0})
            {
                // The middle between two steps is where rounding decides: with k = 1 at 16 bits
                // this is 1.5 / 32768, between steps 1 and 2. The next floats on either side have
                // to fall to different steps, and the exact step k / scale is added as a plain
                // case.
                const auto half = static_cast<float>(sign * (k + 0.5) / scale);
                values.push_back(half);
                values.push_back(std::nextafter(half, 10.0f));
                values.push_back(std::nextafter(half, -10.0f));
                values.push_back(static_cast<float>(sign * k / scale));
            }
    juce::AudioBuffer<float> audio(channels, length);
    // A fixed seed repeats the same noise on every run, so a failure can be reproduced.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> level(-1.2f, 1.2f);
    std::uniform_int_distribution<int> exponent(-40, 2);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
        {
            // Each channel starts seven values further into the table, so the channels of a frame
            // carry different values and a mix-up between them shows.
            const auto k = static_cast<size_t>(i + 7 * c);
            float v = k < values.size() ? values[k] : level(random);
            // Every third noise sample gets a random power of two from -40 to 2. Its size then
            // runs from far below one step up to 4.8, whereas the plain noise stays within 1.2 and
            // rarely comes near zero.
            if (k >= values.size() && i % 3 == 0)
                v = std::ldexp(level(random), exponent(random));
            audio.setSample(c, i, v);
        }
    return audio;
}
} // namespace

TEST(ExportWavWriterBytes, FilesMatchTheFrameworksWriterByteForByte)
{
    struct Case
    {
        int bits;
        int fileChannels;
        int bufferChannels;
        double rate;
        int length;
        std::vector<int> pieces;
    };
    // Among the layouts are files with more channels than the buffer, a fractional rate, a single
    // frame and no frames at all. 24-bit mono with 5003 frames gives 15009 bytes of samples, an
    // odd count for which RIFF asks a padding byte. The pieces range from one frame to more than
    // the whole length.
    const Case cases[] = {
        {16, 2, 2, 48000.0, 10001, {512}},
        {24, 2, 2, 48000.0, 10001, {4096, 1, 700}},
        {16, 1, 1, 44100.0, 5003, {333}},
        {24, 1, 1, 44100.0, 5003, {5003}},
        {16, 3, 2, 22050.0, 3000, {100, 4097}},
        {24, 6, 6, 96000.0, 2001, {64}},
        {24, 9, 3, 44100.5, 999, {999}},
        {16, 8, 8, 32000.0, 257, {17}},
        {24, 2, 1, 48000.0, 1, {1}},
        {16, 2, 2, 48000.0, 0, {1}},
    };
    ovra::test::TempFolder temp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.fileChannels << " channels from "
                                        << c.bufferChannels << ", " << c.length << " frames at " << c.rate);
        const auto audio = trickySamples(c.bufferChannels, c.length);
        int64_t expectedClips = 0, clips = 0;
        const auto expected = referenceFile(temp.file("framework.wav"), audio, c.bits, c.fileChannels, c.rate,
                                            c.pieces, expectedClips);
        const auto actual =
            writtenFile(temp.file("export.wav"), audio, c.bits, c.fileChannels, c.rate, c.pieces, clips);
        // Two files that both failed to load would compare as equal, so the reference must hold
        // something first.
        ASSERT_GT(expected.getSize(), 0u);
        EXPECT_EQ(actual.getSize(), expected.getSize());
        EXPECT_TRUE(actual == expected) << "the files differ";
        EXPECT_EQ(clips, expectedClips);
        // Equal counts would also pass if neither side counted anything. The longer cases take in
        // the whole table of special values, so they must clip; the shorter ones are not held to
        // it.
        if (c.length > 1000)
        {
            EXPECT_GT(clips, 0) << "the table holds clipped samples";
        }
    }
}

TEST(ExportWavWriterBytes, TheBlockConversionIsConvertSampleSampleForSample)
{
    // Lengths around the vector loops' four and eight samples, where they hand over to the
    // sample-by-sample rest, and a long one over the whole table; the table with its clipped
    // samples and NaNs, and the same without them (where the conversion takes its short way for
    // blocks whose samples all are in range).
    const auto tricky = trickySamples(3, 20000);
    // Replaces each sample that clips at either depth by 0.99 with the same sign, and each NaN by
    // 0.25. Testing both depths lets one buffer serve the 16-bit and the 24-bit runs.
    const auto inRange = [&tricky]
    {
        auto copy = tricky;
        for (int c = 0; c < copy.getNumChannels(); ++c)
            for (int i = 0; i < copy.getNumSamples(); ++i)
            {
                bool clip16 = false, clip24 = false;
                const float v = copy.getSample(c, i);
                ExportWavWriter::convertSample(v, 16, clip16);
                ExportWavWriter::convertSample(v, 24, clip24);
                // NaN is tested on its own, so the replacement does not depend on whether the
                // conversion counts it as a clip.
                if (clip16 || clip24 || std::isnan(v))
                    copy.setSample(c, i, std::isnan(v) ? 0.25f : std::copysign(0.99f, v));
            }
        return copy;
    }();
    for (const auto* audioPointer : {&tricky, &inRange})
        for (const int bits : {16, 24})
            for (const int channels : {1, 2, 3})
                for (const int frames : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 20000})
                    for (const int from : {0, 1, 6})
                    {
                        const auto& audio = *audioPointer;
                        SCOPED_TRACE(testing::Message()
                                     << (audioPointer == &tricky ? "all values, " : "in range, ") << bits
                                     << " bits, " << channels << " channels, " << frames << " frames from "
                                     << from);
                        const int bytes = bits / 8;
                        // Keeps the block inside the buffer: 20000 frames can only start at 0,
                        // while the shorter blocks do start at 0, 1 and 6. The odd offsets give
                        // the vector code read pointers of differing alignment.
                        const int start = std::min(from, audio.getNumSamples() - frames);
                        const auto needed = static_cast<size_t>(frames * channels * bytes);
                        // The room the conversion may use (one byte past the frames), then bytes it must
                        // leave.
                        std::vector<uint8_t> out(needed + 1 + 32, 0xa5);
                        // One integer per sample of the block, and at least one element so that
                        // data() points at real storage when there are no frames.
                        std::vector<int32_t> scratch(static_cast<size_t>(std::max(1, frames * channels)));
                        const float* pointers[3];
                        for (int c = 0; c < channels; ++c)
                            pointers[c] = audio.getReadPointer(c, start);
                        const int clipped = ExportWavWriter::convertFrames(pointers, channels, frames, bits,
                                                                           out.data(), scratch.data());
                        int expectedClips = 0;
                        for (int i = 0; i < frames; ++i)
                            for (int c = 0; c < channels; ++c)
                            {
                                bool clip = false;
                                const auto v =
                                    ExportWavWriter::convertSample(audio.getSample(c, start + i), bits, clip);
                                expectedClips += clip ? 1 : 0;
                                // Samples are interleaved by frame: frame 2, channel 1 of three
                                // channels at 24 bits starts at byte (2 * 3 + 1) * 3 = 21.
                                const auto* p =
                                    out.data() + (static_cast<size_t>(i) * static_cast<size_t>(channels) +
                                                  static_cast<size_t>(c)) *
                                                     static_cast<size_t>(bytes);
                                // Rebuilds the signed value from little-endian bytes. At 16 bits
                                // the cast restores the sign. At 24 bits flipping the top bit and
                                // subtracting it again does so: 0xffffff becomes 0x7fffff, and
                                // less 0x800000 that is -1.
                                int32_t stored =
                                    bytes == 2 ? static_cast<int16_t>(p[0] | (p[1] << 8))
                                               : ((p[0] | (p[1] << 8) | (p[2] << 16)) ^ 0x800000) - 0x800000;
                                ASSERT_EQ(stored, v) << "frame " << i << " channel " << c << " value "
                                                     << audio.getSample(c, start + i);
                            }
                        EXPECT_EQ(clipped, expectedClips);
                        // The byte at index needed may have been overwritten, so the check starts
                        // one later and covers the 32 guard bytes.
                        for (size_t k = needed + 1; k < out.size(); ++k)
                            ASSERT_EQ(out[k], 0xa5) << "byte " << k << " past the frames was written";
                    }
}

TEST(ExportWavWriterBytes, TheHeaderIsTheFrameworksForEveryLayoutAndLength)
{
    // The framework's header at a length: its writer over a memory stream, fed zeros.
    const auto frameworkHeader = [](int bits, int channels, double rate, int frames)
    {
        juce::MemoryBlock memory;
        {
            juce::WavAudioFormat wav;
            // The writer owns the memory stream. Both go at the end of this scope, which completes
            // the header and the block before the block is returned.
            std::unique_ptr<juce::AudioFormatWriter> writer(
                wav.createWriterFor(new juce::MemoryOutputStream(memory, false), rate,
                                    static_cast<unsigned int>(channels), bits, {}, 0));
            // One run of zeros serves every channel. It has at least one element, so the pointers
            // are valid with no frames too.
            std::vector<int> zeros(static_cast<size_t>(std::max(frames, 1)), 0);
            std::vector<const int*> pointers(static_cast<size_t>(channels) + 1, nullptr);
            for (int c = 0; c < channels; ++c)
                pointers[static_cast<size_t>(c)] = zeros.data();
            if (frames > 0)
                writer->write(pointers.data(), frames);
        }
        return memory;
    };
    // The short lengths include odd byte counts, such as one 24-bit mono frame with 3 bytes, where
    // the sizes in the header have to agree about padding. The rate of 22050.7 checks that both
    // turn a fraction into the same whole number.
    for (const int bits : {16, 24})
        for (int channels = 1; channels <= 10; ++channels)
            for (const int frames : {0, 1, 2, 3, 1001})
                for (const double rate : {44100.0, 48000.0, 26040.0, 22050.7})
                {
                    SCOPED_TRACE(testing::Message() << bits << " bits, " << channels << " channels, "
                                                    << frames << " frames at " << rate);
                    const auto header =
                        ExportWavWriter::headerFor(bits, channels, rate, static_cast<uint64_t>(frames));
                    ASSERT_EQ(header.size(), static_cast<size_t>(ExportWavWriter::headerSize));
                    const auto file = frameworkHeader(bits, channels, rate, frames);
                    // The comparison below reads header.size() bytes of the file, so the file must
                    // have at least that many.
                    ASSERT_GE(file.getSize(), header.size());
                    EXPECT_EQ(std::memcmp(file.getData(), header.data(), header.size()), 0);
                }
}

namespace
{
// A stream that keeps only the first bytes written and counts the rest: enough to read the
// header the framework's writer puts before 4 GiB of samples.
class HeaderOnlyStream : public juce::OutputStream
{
public:
    void flush() override {}
    // Any position is accepted, because the writer returns to the start to rewrite its header once
    // the length is known. Those later bytes replace the first ones in head.
    bool setPosition(juce::int64 position) override
    {
        mPosition = position;
        return true;
    }
    juce::int64 getPosition() override { return mPosition; }
    bool write(const void* data, size_t bytes) override
    {
        const auto* p = static_cast<const uint8_t*>(data);
        // Copies just the part that falls inside the kept range: 16 bytes written at position 120
        // store 8 of them.
        for (size_t i = 0; i < bytes && mPosition + static_cast<juce::int64>(i) < kept; ++i)
            head[static_cast<size_t>(mPosition) + i] = p[i];
        // The position moves by the full count, dropped bytes included, so to the writer the
        // stream looks as long as a real file.
        mPosition += static_cast<juce::int64>(bytes);
        return true;
    }

    // Must not be less than ExportWavWriter::headerSize, since the test compares that many bytes
    // of head.
    static constexpr juce::int64 kept = 128;
    std::array<uint8_t, kept> head{};

private:
    juce::int64 mPosition = 0;
};
} // namespace

TEST(ExportWavWriterBytes, PastFourGibibytesTheHeaderIsTheFrameworksRf64Header)
{
    // 2^30 + 1 stereo 16-bit frames: just past 4 GiB of samples.
    constexpr int64_t frames = (int64_t{1} << 30) + 1;
    // A plain pointer, because the writer takes ownership and deletes the stream. It is valid only
    // inside the block below, so the comparison has to happen there.
    auto* stream = new HeaderOnlyStream();
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream, 48000.0, 2, 16, {}, 0));
        // Writes 65536 frames at a time from one small block of zeros: 16384 full pieces and a
        // last one of a single frame. No 4 GiB buffer is needed.
        constexpr int piece = 1 << 16;
        const std::vector<int> zeros(piece, 0);
        const int* pointers[] = {zeros.data(), zeros.data(), nullptr};
        // The minimum is taken in 64 bits and only then narrowed, as the frames still to go do not
        // shrink to the piece size until the end.
        for (int64_t done = 0; done < frames; done += piece)
            writer->write(pointers, static_cast<int>(std::min<int64_t>(piece, frames - done)));
        const auto header = ExportWavWriter::headerFor(16, 2, 48000.0, static_cast<uint64_t>(frames));
        writer->flush(); // the final header, before the writer and its stream go
        ASSERT_EQ(header.size(), static_cast<size_t>(ExportWavWriter::headerSize));
        EXPECT_EQ(std::memcmp(stream->head.data(), header.data(), header.size()), 0);
        // The samples take (2^30 + 1) * 4 = 4294967300 bytes, more than the 32-bit size fields of
        // a RIFF header can hold. Checking the tag proves that the length really reached the RF64
        // form and that two plain headers were not compared.
        EXPECT_EQ(std::memcmp(header.data(), "RF64", 4), 0);
    }
}
