// A plug-in format that only has a name: lets the tests show a second format beside VST3 (for
// example one named "AudioUnit", which does not exist on this platform). It finds and creates
// nothing.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ovra::test
{
class FakePluginFormat : public juce::AudioPluginFormat
{
public:
    explicit FakePluginFormat(juce::String name)
        : mName(std::move(name))
    {
    }

    juce::String getName() const override { return mName; }
    void findAllTypesForFile(juce::OwnedArray<juce::PluginDescription>&, const juce::String&) override {}
    bool fileMightContainThisPluginType(const juce::String&) override { return false; }
    juce::String getNameOfPluginFromIdentifier(const juce::String& id) override { return id; }
    bool pluginNeedsRescanning(const juce::PluginDescription&) override { return false; }
    bool doesPluginStillExist(const juce::PluginDescription&) override { return false; }
    bool canScanForPlugins() const override { return false; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins(const juce::FileSearchPath&, bool, bool) override { return {}; }
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }
    bool requiresUnblockedMessageThreadDuringCreation(const juce::PluginDescription&) const override
    {
        return false;
    }

private:
    void createPluginInstance(const juce::PluginDescription&, double, int,
                              PluginCreationCallback callback) override
    {
        callback(nullptr, "not available");
    }

    juce::String mName;
};
} // namespace ovra::test
