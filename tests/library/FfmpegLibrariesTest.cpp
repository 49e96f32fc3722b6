// FFmpeg's libraries are opened by the first decode of a process, not at its start.
#include "library/FfmpegLibraries.h"
#include "library/MediaDecoder.h"
#include "support/MediaTestFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <link.h>

#include <cstring>

namespace
{
// Whether a library whose file name starts with the stem is mapped into this process.
bool mapped(const char* stem)
{
    // dl_iterate_phdr() takes a plain function pointer, so the lambda can capture nothing; the
    // stem and the result travel through its void pointer instead.
    struct Search
    {
        const char* stem;
        bool found = false;
    } search{stem};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            auto& s = *static_cast<Search*>(data);
            // The loader may report a full path, an empty name or none. Only the part after the
            // last slash is compared, so /usr/lib/libavutil.so.1 matches the stem libavutil.so.
            const char* slash = info->dlpi_name != nullptr ? std::strrchr(info->dlpi_name, '/') : nullptr;
            const char* name = slash != nullptr ? slash + 1 : info->dlpi_name;
            if (name != nullptr && std::strncmp(name, s.stem, std::strlen(s.stem)) == 0)
                s.found = true;
            // A value other than 0 ends the walk, so it stops at the first match.
            return s.found ? 1 : 0;
        },
        &search);
    return search.found;
}

// The stems end at .so, which lets whatever version number follows match.
constexpr const char* kFfmpegStems[] = {"libavformat.so", "libavcodec.so", "libavutil.so",
                                        "libswresample.so"};
} // namespace

TEST(FfmpegLibraries, AreMappedOnlyOnceAProcessDecodes)
{
    // The state belongs to the whole process, so the "not yet loaded" half can only be checked
    // before the first decode.
    if (ovra::library::ffmpeg::librariesOpened())
        GTEST_SKIP() << "an earlier test of this process decoded";
    for (const auto* stem : kFfmpegStems)
        EXPECT_FALSE(mapped(stem)) << stem << " was loaded with the program";

    ovra::test::TempFolder folder;
    const auto file = folder.file("tone.wav");
    // 4800 samples at 48000 Hz last 0.1 seconds, and the decode must return just as many.
    ASSERT_TRUE(ovra::test::writeWithJuce(file, "wav", ovra::test::makeSines(2, 4800, 48000.0), 48000.0));
    const auto result = ovra::library::ffmpeg::decodeFile(file.getFullPathName(), 2, 10.0);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.buffer->getNumSamples(), 4800);

    EXPECT_TRUE(ovra::library::ffmpeg::librariesOpened());
    EXPECT_EQ(ovra::library::ffmpeg::openProblem(), "");
    for (const auto* stem : kFfmpegStems)
        EXPECT_TRUE(mapped(stem)) << stem;
    // Both lookups use an opened library: a known name gives an address, an unknown one gives
    // null.
    EXPECT_NE(ovra::library::ffmpeg::findFunction(ovra::library::ffmpeg::Library::format, "avformat_open_input"), nullptr);
    EXPECT_EQ(ovra::library::ffmpeg::findFunction(ovra::library::ffmpeg::Library::format, "no_such_function"), nullptr);
}
