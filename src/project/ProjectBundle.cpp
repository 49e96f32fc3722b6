/*
 * Implements the bundle's audio detaching together with the pad keys, labels, version notices and
 * state tree lookups that go with it. Pad numbers are zero-based on input and one-based in text.
 * The text helpers clamp bad indexes, while findPadNode reports them with an invalid tree.
 */
#include "project/ProjectBundle.h"

#include "model/Identifiers.h"
#include "project/BuildInfo.h"

#include <algorithm>

namespace ovra::project
{
namespace
{
// The owned buffer wins when both are set. It is duplicated too, because its shared_ptr may also
// be held by another copy of the bundle.
std::shared_ptr<AudioBufferF> privateCopy(const AudioBufferF* audio, const std::shared_ptr<AudioBufferF>& owned)
{
    if (owned != nullptr)
        return std::make_shared<AudioBufferF>(*owned);
    if (audio != nullptr)
        return std::make_shared<AudioBufferF>(*audio);
    return nullptr;
}
} // namespace

void ProjectBundle::copyPadAudio()
{
    for (auto& entry : pads)
    {
        if (entry.audio != nullptr || entry.ownedAudio != nullptr)
        {
            entry.ownedAudio = privateCopy(entry.audio, entry.ownedAudio);
            // Cleared only after the copy has read from it; from here the entry no longer depends
            // on the lifetime of the sample cache's buffer.
            entry.audio = nullptr;
        }
        if (entry.base.has_value() && (entry.base->audio != nullptr || entry.base->ownedAudio != nullptr))
        {
            entry.base->ownedAudio = privateCopy(entry.base->audio, entry.base->ownedAudio);
            entry.base->audio = nullptr;
        }
    }
}

juce::String padKey(int bank, int pad)
{
    const auto b = juce::jlimit(0, 3, bank);
    const auto p = juce::jlimit(0, 7, pad);
    return "ovra:" + juce::String::charToString(static_cast<juce::juce_wchar>('A' + b)) + ":"
           + juce::String(p + 1);
}

juce::String sampleSourceKey(const PadAudioEntry& entry)
{
    return padKey(entry.bank, entry.pad);
}

// Index 13 gives "B6" (13 / 8 = 1, 13 % 8 = 5). Index 35 gives "D4", the same label as 27, so
// labels are unique only within 0..31.
juce::String padLabel(int padIndex)
{
    const auto index = std::max(0, padIndex);
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + std::min(index / 8, 3)))
           + juce::String(index % 8 + 1);
}

juce::String newerFormatMessage(int minReaderVersion)
{
    return "Saved by newer Ovra\nneeds v" + juce::String(minReaderVersion) + ", reads v"
           + juce::String(readerFormatVersion);
}

juce::String newerFormatAdvice()
{
    return "\nThis is Ovra " + juce::String(appVersion) + "\nUpdate Ovra to open";
}

juce::String newerFormatSavingText()
{
    return "Saving keeps those that are inside the project, but writes the file in this build's format (v"
           + juce::String(currentFormatVersion) + "): what the newer version added around the project is not kept.";
}

ProjectBundle bundleFromBareState(const juce::ValueTree& state)
{
    ProjectBundle bundle;
    // The zeros replace the member defaults, which would otherwise mark the bundle as being in the
    // current format.
    bundle.formatVersion = 0;
    bundle.minReaderVersion = 0;
    bundle.engineRate = 0.0;
    bundle.state = state;
    bundle.embedSettings = state.isValid() && state.getChildWithName(ids::settings).isValid();
    return bundle;
}

juce::ValueTree findPadNode(const juce::ValueTree& padsTree, int bank, int pad)
{
    int bankCount = 0;
    for (const auto& bankNode : padsTree)
    {
        if (!bankNode.hasType(ids::bank))
            continue;
        // Counts only nodes that passed the type check, so with children bank, other, bank, asking
        // for bank 1 yields the third child. A negative index never matches.
        if (bankCount++ != bank)
            continue;
        int padCount = 0;
        for (const auto& padNode : bankNode)
            if (padNode.hasType(ids::pad) && padCount++ == pad)
                return padNode;
        // The requested bank was found but has too few pads; later banks must not be searched in
        // its place.
        return {};
    }
    return {};
}
} // namespace ovra::project
