#pragma once

namespace juce
{
class AudioPluginFormatManager;
class CriticalSection;
class KnownPluginList;
class StringArray;
} // namespace juce

namespace ovra
{
namespace hosted
{
class CreationTrials;
class InstanceEndNotice;
} // namespace hosted

// What hosted plug-in effects and instruments need to find and create their plug-ins:
// non-owning references into the processor's plug-in settings, which outlive every chain.
// The engine hands it to every chain it owns and to the chain registry. Complete when the
// first two are set.
struct DocumentContext
{
    juce::AudioPluginFormatManager* formatManager = nullptr;
    juce::KnownPluginList* knownPlugins = nullptr;
    const juce::StringArray* blacklist = nullptr; // file-or-identifier values never loaded
    // Held while the blacklist is read (scan workers add to it from their own threads).
    juce::CriticalSection* blacklistLock = nullptr;
    // Runs a plug-in once in a scanner child before its first creation in this process; null
    // creates without a trial.
    hosted::CreationTrials* trials = nullptr;
    // Told before an instance goes, so that its editors close first; may be null.
    hosted::InstanceEndNotice* instanceEnds = nullptr;

    bool isComplete() const noexcept { return formatManager != nullptr && knownPlugins != nullptr; }

    bool operator==(const DocumentContext&) const = default;
};
} // namespace ovra
