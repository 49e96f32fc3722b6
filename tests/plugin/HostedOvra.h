// The built plug-in (Ovra.vst3) as a host holds it: made through the framework's VST3 hosting,
// its state as the host keeps it, and the project container inside that state.
#pragma once

#include "project/StateJson.h"
#include "support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#ifndef OVRA_PLUGIN_BUNDLE
#error "This test program needs the built plug-in (tests/CMakeLists.txt)"
#endif

namespace ovra::test
{
struct HostedOvra
{
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;

    static juce::File bundle() { return juce::File(OVRA_PLUGIN_BUNDLE); }

    static juce::PluginDescription description()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, bundle().getFullPathName());
        return found.size() == 1 ? *found.getFirst() : juce::PluginDescription();
    }

    static std::unique_ptr<juce::AudioPluginInstance> create(double sampleRate = rate, int blockSize = block)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription(description(), sampleRate, blockSize, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    static juce::MemoryBlock stateOf(juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation(state);
        return state;
    }

    // The plug-in's own chunk inside the host's state (the component's state, which the
    // framework's host keeps base64-encoded in its own XML).
    static juce::MemoryBlock componentChunk(const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock chunk;
        const auto xml =
            juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
        if (xml != nullptr && xml->getChildByName("IComponent") != nullptr)
            if (!chunk.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText()))
                chunk.reset();
        return chunk;
    }

    // The entries of the project container the chunk holds, by name.
    static std::map<juce::String, juce::MemoryBlock> containerEntries(const juce::MemoryBlock& hostState)
    {
        std::map<juce::String, juce::MemoryBlock> entries;
        const auto chunk = componentChunk(hostState);
        if (chunk.isEmpty())
            return entries;
        juce::MemoryInputStream stream(chunk, false);
        juce::ZipFile zip(stream);
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            std::unique_ptr<juce::InputStream> entry(zip.createStreamForEntry(i));
            if (entry != nullptr)
                entry->readIntoMemoryBlock(entries[zip.getEntry(i)->filename]);
        }
        return entries;
    }

    // The project's state tree inside the state; invalid when there is none.
    static juce::ValueTree projectState(const juce::MemoryBlock& hostState)
    {
        juce::var manifest;
        if (!project::parseJsonText(projectJsonText(hostState), manifest).wasOk())
            return {};
        return project::treeFromVar(manifest.getProperty("state", {}));
    }

    // How many pads of the project inside the state name one of the stock kit's sounds.
    static int stockPads(const juce::MemoryBlock& hostState)
    {
        int count = 0;
        for (const auto& bank : projectState(hostState).getChildWithName("pads"))
            for (const auto& pad : bank)
                count += pad.getProperty("sampleId").toString().startsWith("stock:") ? 1 : 0;
        return count;
    }

    // The text of the container's "project.json" (manifest and state tree).
    static juce::String projectJsonText(const juce::MemoryBlock& hostState)
    {
        const auto entries = containerEntries(hostState);
        const auto found = entries.find("project.json");
        return found == entries.end() ? juce::String() : found->second.toString();
    }
};
} // namespace ovra::test
