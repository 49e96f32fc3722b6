#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace ovra::test
{
// When OVRA_FUZZ_SEEDS is set, stores bytes that a reader accepts as a seed for the fuzz target
// `name` ($OVRA_FUZZ_SEEDS/<name>/<file>). Does nothing otherwise.
inline void writeFuzzSeed(const juce::String& name, const juce::String& file, const void* data, size_t size)
{
    const char* root = std::getenv("OVRA_FUZZ_SEEDS");
    if (root == nullptr || *root == '\0')
        return;
    const juce::File folder = juce::File(juce::String(root)).getChildFile(name);
    if (folder.createDirectory().wasOk())
        folder.getChildFile(file).replaceWithData(data, size);
}
} // namespace ovra::test
