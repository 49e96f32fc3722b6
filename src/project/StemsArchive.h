#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::project
{
// The ZIP writer has 32-bit size and offset fields only: an archive whose stored files plus
// headers reach this many bytes cannot be written correctly.
inline constexpr uint64_t zipSizeLimit = uint64_t{1} << 32;

// The most bytes an archive of these files can take: each file's size with the deflater's
// worst-case growth, its local and central headers with its entry name twice, and the end
// record.
uint64_t zipSizeBound(const juce::StringArray& files, const juce::String& folderName);

// Packs the files (deflate level 6) under "<archive name without extension>/<file name>"
// into a staging sibling of the archive, which then replaces it. Fails with a text that gives
// the archive's file name and the reason ("Could not write Song-stems.zip: the disk is full")
// when the files would reach `sizeLimit`, when the folder cannot be made, when anything cannot
// be written, or when the replacement fails; the archive is then untouched and no staging file
// remains.
bool writeStemsArchive(const juce::File& archive, const juce::StringArray& files, juce::String& error,
                       uint64_t sizeLimit = zipSizeLimit);
} // namespace ovra::project
