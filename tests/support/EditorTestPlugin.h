// An in-process plug-in instance with an editor of a chosen size (or one whose making throws),
// and a hosted plug-in around it for the editor views: its instance can be replaced or dropped,
// each time announcing the end of the old one as a hosted plug-in does, or replaced quietly
// with the old one kept alive (as a retired instance is) until the plug-in goes.
#pragma once

#include "hosting/IEditableHostedPlugin.h"
#include "hosting/InstanceEndNotice.h"
#include "support/ProcessorStubs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace ovra::test
{
// The test instance's own editor: a plain coloured area of a given size.
class SizedTestEditor : public juce::AudioProcessorEditor
{
public:
    SizedTestEditor(juce::AudioProcessor& processor, int width, int height)
        : juce::AudioProcessorEditor(processor)
    {
        setSize(width, height);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF3A7BD5)); }
};

class EditorTestInstance : public ProcessorStubs<juce::AudioPluginInstance>
{
public:
    struct Options
    {
        int width = 300;
        int height = 200;
        bool throwOnEditor = false;
        bool hasEditor = true;
        juce::String name = "Editor Test";
    };

    explicit EditorTestInstance(Options options)
        : mOptions(std::move(options))
    {
    }

    void fillInPluginDescription(juce::PluginDescription& description) const override
    {
        description.name = mOptions.name;
        description.pluginFormatName = "Test";
        description.fileOrIdentifier = "test:" + mOptions.name;
        description.uniqueId = 11;
    }
    const juce::String getName() const override { return mOptions.name; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioPluginInstance::processBlock;
    bool hasEditor() const override { return mOptions.hasEditor; }
    juce::AudioProcessorEditor* createEditor() override
    {
        if (mOptions.throwOnEditor)
            throw std::runtime_error("no editor today");
        return new SizedTestEditor(*this, mOptions.width, mOptions.height);
    }

private:
    Options mOptions;
};

class EditableTestPlugin : public IEditableHostedPlugin
{
public:
    explicit EditableTestPlugin(EditorTestInstance::Options options = {}, hosted::InstanceEndNotice* ends = nullptr)
        : mOptions(std::move(options))
        , mEnds(ends)
    {
        replaceInstance();
    }
    ~EditableTestPlugin() override { dropInstance(); }

    bool hasInstance() const noexcept override { return mInstance != nullptr; }
    bool isLoaded() const noexcept override { return mInstance != nullptr; }
    juce::AudioPluginInstance* getInstanceIfLoaded() const noexcept override { return mInstance.get(); }
    int getLatencySamples() const noexcept override { return latency; }
    uint64_t getInstanceSerial() const noexcept override { return mInstance != nullptr ? mSerial : 0; }

    void replaceInstance()
    {
        dropInstance();
        mInstance = std::make_unique<EditorTestInstance>(mOptions);
        mSerial = hosted::InstanceEndNotice::nextInstanceSerial();
    }
    void dropInstance()
    {
        if (mInstance != nullptr && mEnds != nullptr)
            mEnds->instanceEnding(mSerial);
        mInstance.reset();
    }
    // A new instance without any announcement; the old one lives on until the plug-in goes.
    void replaceInstanceQuietly()
    {
        mRetired.push_back(std::move(mInstance));
        mInstance = std::make_unique<EditorTestInstance>(mOptions);
        mSerial = hosted::InstanceEndNotice::nextInstanceSerial();
    }

    int latency = 0;

private:
    EditorTestInstance::Options mOptions;
    hosted::InstanceEndNotice* mEnds;
    std::unique_ptr<EditorTestInstance> mInstance;
    std::vector<std::unique_ptr<EditorTestInstance>> mRetired;
    uint64_t mSerial = 0;
};
} // namespace ovra::test
