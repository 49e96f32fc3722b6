#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace ovra::test
{
// When OVRA_FUZZ_SEEDS names a folder, stores `bytes` as one seed of the fuzz target `name`
// ($OVRA_FUZZ_SEEDS/<name>/<hash>). Does nothing otherwise.
inline void writeFuzzSeed(const juce::String& name, const void* data, size_t size)
{
    const char* root = std::getenv("OVRA_FUZZ_SEEDS");
    if (root == nullptr || *root == 0)
        return;
    const auto folder = juce::File(juce::String::fromUTF8(root)).getChildFile(name);
    if (!folder.createDirectory())
        return;
    const auto hash = juce::String::toHexString(juce::String::fromUTF8(static_cast<const char*>(data),
                                                                       static_cast<int>(size)).hashCode64());
    folder.getChildFile("seed-" + hash).replaceWithData(data, size);
}

inline void writeFuzzSeed(const juce::String& name, const std::string& bytes)
{
    writeFuzzSeed(name, bytes.data(), bytes.size());
}

inline void writeFuzzSeed(const juce::String& name, const juce::MemoryBlock& bytes)
{
    writeFuzzSeed(name, bytes.getData(), bytes.getSize());
}
} // namespace ovra::test
