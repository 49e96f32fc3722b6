#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ovra::library
{
// What the words of a sound's path say about it: a file called "BD_808" in "Drums" is a kick,
// "Vox Adlib 3" is a vocal. Words are the file name (without its extension) and its folder's
// name, in lower case.

// One row of a name table: a pattern and the class it gives.
struct NameTableRow
{
    const char* pattern;
    const char* sampleClass;
};

// Fragments are found anywhere in a word; word rows must equal a whole run of the letters a to z,
// optionally followed by "s".
extern const NameTableRow classNameFragments[17];
extern const NameTableRow classNameWords[16];
extern const NameTableRow vocalNameFragments[2];
extern const NameTableRow vocalNameWords[3];

// At most two lower-case words: the file name cut before its last dot (a leading dot does not
// count), then the folder name.
juce::StringArray sampleNameWords(const juce::String& path);

// The class of the earliest match in the word; at equal positions a fragment beats a word row.
std::optional<juce::String> matchNameToken(const juce::String& word, const NameTableRow* fragments,
                                           int fragmentCount, const NameTableRow* words, int wordCount);

// The class the path's words give (the file name first, then the folder), or nothing.
std::optional<juce::String> classFromName(const juce::String& path);

// True when either word matches the vocal tables.
bool nameSuggestsVocal(const juce::String& path);
} // namespace ovra::library
