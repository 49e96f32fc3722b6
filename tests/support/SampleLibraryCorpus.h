#pragma once

// Folders of real sound files for the sample library's tests and benchmarks: short sounds that
// all decode to different audio, written by the framework's own writers, in nested folders,
// with the awkward neighbours a user's sample folder holds. Header-only so that the benchmarks
// make the same files.

#include "support/HostileAudioFiles.h"
#include "support/MediaTestFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <memory>

namespace ovra::test
{
// A short decaying tone with a little noise; its pitch and its noise depend on `index`, so no
// two indexes give the same audio.
inline juce::AudioBuffer<float> makeDistinctSound(int index, int frames, int channels, double rate)
{
    juce::AudioBuffer<float> audio(channels, frames);
    juce::Random random(static_cast<juce::int64>(index) * 7919 + 17);
    const double frequency = 80.0 + (index % 400) * 9.7;
    const double step = 2.0 * juce::MathConstants<double>::pi * frequency / rate;
    for (int c = 0; c < channels; ++c)
    {
        auto* out = audio.getWritePointer(c);
        for (int i = 0; i < frames; ++i)
        {
            const double envelope = std::exp(-i / (rate * 0.08));
            out[i] = static_cast<float>(0.6 * envelope * std::sin(step * i + c) +
                                        0.05 * (random.nextDouble() * 2.0 - 1.0));
        }
    }
    return audio;
}

// Writes audio as "wav", "aiff" or "flac" (16 bits), creating its folder.
inline bool writeSoundFile(const juce::File& file, const juce::String& kind,
                           const juce::AudioBuffer<float>& audio, double rate)
{
    return file.getParentDirectory().createDirectory() && writeWithJuce(file, kind, audio, rate);
}

// A folder of sounds as a user keeps them. Counts are what a library import of `root` must
// come to.
struct SampleLibraryCorpus
{
    juce::File root;
    juce::File kick;     // Drums/Kicks/BD_808.wav
    juce::File original; // the sound Copies/ holds a copy of
    int plainSounds = 0; // distinct readable sounds
    int rows = 0;        // rows an import makes
    int expectedDone = 0;
    int expectedFailed = 0;
    int expectedDuplicates = 0;
    int expectedSkipped = 0;
};

inline const char* corpusFolderOf(int index)
{
    static const char* const folders[] = {"Drums/Kicks", "Drums/Snares", "Drums/Hats/Closed", "Loops/Breaks",
                                          "Tones",       "Tones/Pads",   "FX/Risers/Long",    "Vocals"};
    return folders[index % 8];
}

// Writes `count` distinct short sounds (WAV, AIFF and FLAC in turn) in nested folders under
// `parent`/Library, plus: two hidden files, a hidden folder, a plug-in bundle "Synth.vst3/", a
// symbolic link to a folder outside, a .mov, a text file, a copy of one sound, a truncated WAV,
// a WAV claiming 2^31 frames, a file without read permission and a named pipe called .wav.
// `outside` receives the folder the link points at.
inline SampleLibraryCorpus makeSampleLibraryCorpus(const juce::File& parent, int count, double seconds = 0.12)
{
    SampleLibraryCorpus corpus;
    corpus.root = parent.getChildFile("Library");
    const double rate = 44100.0;
    const int frames = static_cast<int>(seconds * rate);
    const char* const kinds[] = {"wav", "aiff", "flac"};

    for (int i = 0; i < count; ++i)
    {
        const juce::String kind = kinds[i % 3];
        auto file = corpus.root.getChildFile(corpusFolderOf(i))
                        .getChildFile("sound_" + juce::String(i).paddedLeft('0', 5) + "." + kind);
        if (i == 0)
            file = corpus.root.getChildFile("Drums/Kicks/BD_808.wav");
        writeSoundFile(file, i == 0 ? "wav" : kind, makeDistinctSound(i, frames, 1 + (i % 2), rate), rate);
        if (i == 0)
            corpus.kick = file;
        if (i == 1)
            corpus.original = file;
    }
    corpus.plainSounds = count;
    corpus.expectedDone = count;

    // Passed over and counted: hidden files, a hidden folder, a bundle, a link out (once, however
    // many files lie behind it), a video.
    writeSoundFile(corpus.root.getChildFile(".hidden.wav"), "wav",
                   makeDistinctSound(count + 1, frames, 1, rate), rate);
    corpus.root.getChildFile("Drums/.DS_Store").replaceWithText("x");
    writeSoundFile(corpus.root.getChildFile(".trash/old.wav"), "wav",
                   makeDistinctSound(count + 2, frames, 1, rate), rate);
    writeSoundFile(corpus.root.getChildFile("Synth.vst3/Contents/Resources/a.wav"), "wav",
                   makeDistinctSound(count + 3, frames, 1, rate), rate);
    writeSoundFile(corpus.root.getChildFile("Synth.vst3/Contents/Resources/b.wav"), "wav",
                   makeDistinctSound(count + 4, frames, 1, rate), rate);
    const auto outside = parent.getChildFile("Outside");
    writeSoundFile(outside.getChildFile("far1.wav"), "wav", makeDistinctSound(count + 5, frames, 1, rate),
                   rate);
    writeSoundFile(outside.getChildFile("far2.wav"), "wav", makeDistinctSound(count + 6, frames, 1, rate),
                   rate);
    outside.createSymbolicLink(corpus.root.getChildFile("Linked"), true);
    corpus.root.getChildFile("Video/clip.mov").create();
    corpus.expectedSkipped = 2 + 1 + 1 + 1 + 1;

    // Ignored without a count.
    corpus.root.getChildFile("Drums/readme.txt").replaceWithText("samples");

    // Rows with outcomes of their own.
    corpus.root.getChildFile("Copies").createDirectory();
    corpus.original.copyFileTo(
        corpus.root.getChildFile("Copies/copy_of_sound_00001" + corpus.original.getFileExtension()));
    corpus.expectedDuplicates = 1;

    {
        const auto full = corpus.root.getChildFile("Broken/full.wav");
        writeSoundFile(full, "wav", makeDistinctSound(count + 7, frames, 1, rate), rate);
        juce::MemoryBlock bytes;
        full.loadFileAsData(bytes);
        full.deleteFile();
        corpus.root.getChildFile("Broken/truncated.wav")
            .replaceWithData(bytes.getData(), bytes.getSize() / 2);
        ++corpus.expectedDone; // what the file still holds is a sound of its own
    }
    {
        const auto huge = craftWav(1, 44100, 16, 0xFFFFFFF0u, 4096);
        corpus.root.getChildFile("Broken/claims_2e31_frames.wav")
            .replaceWithData(huge.getData(), huge.getSize());
        ++corpus.expectedFailed;
    }
    {
        const auto locked = corpus.root.getChildFile("Broken/no_permission.wav");
        writeSoundFile(locked, "wav", makeDistinctSound(count + 8, frames, 1, rate), rate);
        ::chmod(locked.getFullPathName().toRawUTF8(), 0);
        // The superuser reads it all the same.
        ++(::geteuid() == 0 ? corpus.expectedDone : corpus.expectedFailed);
    }
    {
        const auto pipe = corpus.root.getChildFile("Broken/pipe.wav");
        ::mkfifo(pipe.getFullPathName().toRawUTF8(), 0644);
        ++corpus.expectedFailed;
    }
    corpus.rows = corpus.expectedDone + corpus.expectedFailed + corpus.expectedDuplicates;
    return corpus;
}
} // namespace ovra::test
