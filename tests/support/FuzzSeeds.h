#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <iostream>
#include <functional>
#include <string>
#include <string_view>

namespace ovra::test
{
// The folder of a target's seeds is named after the target without "Fuzz"
// (tests/fuzz/run-fuzz.sh reads $OVRA_FUZZ_SEEDS/<Name>/): a name given with it is taken
// without it.
inline juce::String fuzzSeedFolderName(const juce::String& name)
{
    return name.endsWith("Fuzz") && name.length() > 4 ? name.dropLastCharacters(4) : name;
}

// When OVRA_FUZZ_SEEDS names a folder, stores `bytes` as one seed of the fuzz target `name`
// ($OVRA_FUZZ_SEEDS/<name>/<hash>). Does nothing otherwise.
inline void writeFuzzSeed(const juce::String& name, const void* data, size_t size)
{
    const char* root = std::getenv("OVRA_FUZZ_SEEDS");
    if (root == nullptr || *root == 0)
        return;
    const auto folder = juce::File(juce::String::fromUTF8(root)).getChildFile(fuzzSeedFolderName(name));
    if (!folder.createDirectory())
        return;
    // The name comes from every byte: binary seeds are no text (read as text they would end at
    // their first zero byte, and bytes that are not UTF-8 upset the framework's text reader).
    const auto hash = std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size));
    folder.getChildFile("seed-" + juce::String::toHexString(static_cast<juce::int64>(hash))).replaceWithData(data, size);
}

inline void writeFuzzSeed(const juce::String& name, const std::string& bytes)
{
    writeFuzzSeed(name, bytes.data(), bytes.size());
}

inline void writeFuzzSeed(const juce::String& name, const juce::MemoryBlock& bytes)
{
    writeFuzzSeed(name, bytes.getData(), bytes.getSize());
}

// Starting inputs for the fuzz targets. When the environment variable OVRA_FUZZ_SEEDS names
// a folder (tests/fuzz/run-fuzz.sh sets it before it runs the tests that make real files),
// writes the bytes to <folder>/<name>/<fileName>, where <name> is the fuzz target's name
// without "Fuzz" (tests/fuzz/MediaDecodeFuzz.cpp reads <folder>/MediaDecode/). Otherwise
// does nothing. A seed that cannot be written is reported on stderr and not an error: the
// test that makes it is about something else.
inline void writeFuzzSeed(const juce::String& name, const juce::String& fileName, const juce::MemoryBlock& bytes)
{
    const char* root = std::getenv("OVRA_FUZZ_SEEDS");
    if (root == nullptr || *root == '\0')
        return;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(root).getChildFile(fuzzSeedFolderName(name));
    const auto file = folder.getChildFile(juce::File::createLegalFileName(fileName));
    if (!folder.createDirectory() || !file.replaceWithData(bytes.getData(), bytes.getSize()))
        std::cerr << "[Ovra:Test] could not write fuzz seed " << file.getFullPathName() << std::endl;
}

// The same with the whole contents of a file the test made.
inline void writeFuzzSeed(const juce::String& name, const juce::File& madeFile)
{
    if (std::getenv("OVRA_FUZZ_SEEDS") == nullptr)
        return;
    juce::MemoryBlock bytes;
    if (madeFile.loadFileAsData(bytes))
        writeFuzzSeed(name, madeFile.getFileName(), bytes);
}
} // namespace ovra::test
