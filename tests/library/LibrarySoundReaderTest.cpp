// The library's whole-file read, the door of a folder import's analysis and thumbnails: through
// the sound file guard, so that one hostile file in a downloaded sample pack is refused (or
// read with its metadata hidden) and never reaches the framework's readers unchecked.
#include "library/LibrarySoundReader.h"

#include "support/HostileAudioFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
namespace shapes = ovra::test::shapes;
using SoundStatus = ovra::library::LibrarySound::Status;
} // namespace

TEST(LibrarySoundReader, HostileShapesAreRefusedOrReadWithTheirMetadataHidden)
{
    ovra::test::TempFolder folder;
    juce::AudioFormatManager formats;
    ovra::library::registerLibraryFormats(formats);
    // Each case pairs the bytes of a file with the outcome of reading it. Odd metadata does not
    // always mean refusal: the first two cases must still give their sound, and the two plain
    // files show that ordinary ones pass.
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        SoundStatus status;
    } cases[] = {
        {"nested-ixml.wav", shapes::wavWith(shapes::nestedIxml(32000), 520), SoundStatus::read},
        {"open-entity.wav", shapes::wavWith(shapes::openHexEntity(), 520), SoundStatus::read},
        {"labels-past-the-end.wav", shapes::wavWith(shapes::labelListPastTheEnd(), 520), SoundStatus::failed},
        {"cue-2gb.wav", shapes::wavWith(shapes::cuePoints(0x7fffffff, 0x7fffff00u), 520), SoundStatus::failed},
        {"smpl-counting.wav", shapes::wavWith(shapes::samplerLoops(0x7fffffff), 520), SoundStatus::failed},
        {"rf64-labels.wav", shapes::rf64With(shapes::labelListPastTheEnd()), SoundStatus::failed},
        {"rewinding-labels.wav", shapes::wavWith(shapes::labelsOfLength0xFFFFFFFF(1000)), SoundStatus::failed},
        {"markers.aiff", shapes::aiffWith(shapes::markersNotInTheirChunk(50), 520), SoundStatus::failed},
        {"plain.wav", shapes::wavWith(ovra::test::ChunkBytes()), SoundStatus::read},
        {"plain.aiff", shapes::aiffWith(ovra::test::ChunkBytes(true)), SoundStatus::read},
    };
    for (const auto& c : cases)
    {
        // The trace puts the name of the case into any failure message; the checks below are the
        // same for all of them.
        SCOPED_TRACE(c.name);
        const auto file = folder.file(c.name);
        ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        const auto sound = ovra::library::readLibrarySound(formats, file.getFullPathName(), {});
        // This must be an ASSERT, because the checks after it use the buffer according to the
        // expected status.
        ASSERT_EQ(sound.status, c.status);
        if (c.status != SoundStatus::read)
        {
            // A refused file gives no buffer at all, so a caller cannot play or analyse half a
            // sound.
            EXPECT_EQ(sound.buffer, nullptr);
            continue;
        }
        ASSERT_NE(sound.buffer, nullptr);
        // The expected 64 samples are the same for every file that is read, whatever metadata
        // stands beside them.
        EXPECT_EQ(sound.buffer->getNumSamples(), 64);
        EXPECT_EQ(sound.sampleRate, 44100.0);
        // A level above zero shows that the samples came from the file and are not a silent buffer
        // of the right length.
        EXPECT_GT(sound.buffer->getMagnitude(0, 64), 0.0f);
    }
}
