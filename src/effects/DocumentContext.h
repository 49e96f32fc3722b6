#pragma once

namespace juce
{
class AudioPluginFormatManager;
class KnownPluginList;
class StringArray;
} // namespace juce

namespace ovra
{
// What hosted plug-in effects and instruments need to find and create their plug-ins: three
// non-owning references into the processor's plug-in settings, which outlive every chain.
// The engine hands it to every chain it owns and to the chain registry. Complete when the
// first two are set.
struct DocumentContext
{
    juce::AudioPluginFormatManager* formatManager = nullptr;
    juce::KnownPluginList* knownPlugins = nullptr;
    const juce::StringArray* blacklist = nullptr; // file-or-identifier values never loaded

    bool isComplete() const noexcept { return formatManager != nullptr && knownPlugins != nullptr; }

    bool operator==(const DocumentContext&) const = default;
};
} // namespace ovra
