/*
 * Checks how a name is classed as a playable sample, a media container or a package folder, and
 * pins the wildcard text built from the audio extensions. Each TypeCase row runs the parameterised
 * test once and asks the three predicates about the same name, so a row fixes what a name is as
 * well as what it is not. The rows are plain text and create no files, so the answers must come
 * from the name alone.
 */
#include "library/AudioFileTypes.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>

namespace
{
// Test names from free text: letters and digits kept, everything else an underscore.
std::string testName(const std::string& text, size_t index)
{
    // GoogleTest needs unique names of letters, digits and underscores, so the index is appended:
    // "kick" becomes kick_5, "kick." becomes kick__6 and the empty name becomes _10.
    std::string name;
    for (char ch : text)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name + "_" + std::to_string(index);
}

struct TypeCase
{
    const char* name;
    // Containers count as sound too: clip.MOV sets both flags, while pad.aif sets only this one.
    bool sound;
    bool container;
    bool package;
};

void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << '"' << c.name << '"';
}

class AudioFileTypes : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(AudioFileTypes, ClassifiesByTheTextAfterTheLastDot)
{
    const auto& c = GetParam();
    EXPECT_EQ(ovra::library::isSupportedSampleFile(c.name), c.sound) << c.name;
    EXPECT_EQ(ovra::library::isMediaContainerFile(c.name), c.container) << c.name;
    EXPECT_EQ(ovra::library::isPackageFolder(c.name), c.package) << c.name;
}

// In a.wav/kick the last dot belongs to the folder, so the file has no extension, while .wav is
// accepted although nothing stands before its dot.
INSTANTIATE_TEST_SUITE_P(Names, AudioFileTypes,
                         ::testing::Values(TypeCase{"Kick.WAV", true, false, false},
                                           TypeCase{"loop.Mp3", true, false, false},
                                           TypeCase{"/home/me/takes/clip.MOV", true, true, false},
                                           TypeCase{"pad.aif", true, false, false},
                                           TypeCase{"film.webm", true, true, false},
                                           TypeCase{"kick", false, false, false},
                                           TypeCase{"kick.", false, false, false},
                                           TypeCase{"kick.wav.txt", false, false, false},
                                           TypeCase{"a.wav/kick", false, false, false},
                                           TypeCase{".wav", true, false, false},
                                           TypeCase{"", false, false, false},
                                           TypeCase{"Drums.vst3", false, false, true},
                                           TypeCase{"Sampler.component", false, false, true},
                                           TypeCase{"My Song.LOGICX", false, false, true}),
                         [](const auto& info) { return testName(info.param.name, info.index); });

TEST(AudioFileWildcard, ListsPlainAudioThenContainersSeparatedBySemicolons)
{
    EXPECT_EQ(ovra::library::makeAudioFileWildcard(),
              "*.wav;*.aiff;*.aif;*.flac;*.ogg;*.mp3;*.mp4;*.mov;*.m4a;*.m4v;*.mkv;*.avi;*.webm;*.ogv;*.wmv");
}
} // namespace
