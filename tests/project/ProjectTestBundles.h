/*
 * Builds deterministic bundles, audio and trees for the project file tests, plus an encode cache
 * that counts its calls. testBundle combines the other builders: it takes its state from
 * projectStateTree and fills its pads through padWithAudio with sounds from testTone. Dates, names
 * and samples are fixed, so equal arguments give equal bundles. Two small readers return a written
 * file's bytes and its zip entry names for comparison.
 */
#pragma once

// Bundles, audio and caches for the project file tests.

#include "model/Identifiers.h"
#include "project/EntryEncodeCache.h"
#include "project/ProjectBundle.h"

#include <cmath>
#include <memory>
#include <vector>

namespace ovra::test
{
inline juce::ValueTree projectStateTree(const juce::String& name = "Song")
{
    juce::ValueTree root(ids::projectState);
    juce::ValueTree metadata(ids::metadata);
    metadata.setProperty(ids::name, name, nullptr);
    metadata.setProperty(ids::createdAt, "2024-05-01T12:34:56.789+02:00", nullptr);
    metadata.setProperty(ids::modifiedAt, "2024-05-02T08:00:00.000+02:00", nullptr);
    root.appendChild(metadata, nullptr);
    root.setProperty("masterMixGain", 0.75, nullptr);
    return root;
}

// A deterministic sound: a sine whose pitch depends on `seed`, with a peak of `peak`.
inline std::shared_ptr<project::AudioBufferF> testTone(int channels, int frames, int seed, float peak = 0.8f)
{
    // The 3 added to the seed keeps seed 0 from giving silence. Frame 100 of channel 0 is then
    // peak * sin(0.3), and channel 1 runs twice as fast with sin(0.6), so swapped channels can be
    // told apart.
    auto audio = std::make_shared<project::AudioBufferF>(channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            audio->setSample(ch, i,
                             peak * std::sin(0.001f * static_cast<float>((seed + 3) * (ch + 1) * i)));
    return audio;
}

inline project::PadAudioEntry padWithAudio(int bank, int pad, std::shared_ptr<project::AudioBufferF> audio)
{
    project::PadAudioEntry entry;
    entry.bank = bank;
    entry.pad = pad;
    // The audio must not be null. Its channel count and length are read here, before the pointer
    // is moved into the entry below.
    entry.channels = audio->getNumChannels();
    entry.lengthSamples = audio->getNumSamples();
    entry.sourceRate = 44100.0;
    entry.source = "kick.wav";
    entry.ownedAudio = std::move(audio);
    return entry;
}

// Pads fill banks of eight and differ in length, channels and pitch. Pad 9 lands in bank 1 at pad
// 1, with two channels and 2090 frames for the default length.
inline project::ProjectBundle testBundle(int padCount, int frames = 2000)
{
    project::ProjectBundle bundle;
    bundle.appName = "daw-Ovra";
    bundle.appVersion = "3.0.0";
    bundle.appBuild = "abcd1234";
    bundle.name = "Song";
    bundle.createdAt = "2024-05-01T12:34:56.789+02:00";
    bundle.modifiedAt = "2024-05-02T08:00:00.000+02:00";
    bundle.engineRate = 26040.0;
    bundle.state = projectStateTree();
    for (int i = 0; i < padCount; ++i)
        bundle.pads.push_back(padWithAudio(i / 8, i % 8, testTone(1 + i % 2, frames + 10 * i, i)));
    return bundle;
}

// Records every call; keeps what it is given.
class CountingEncodeCache : public project::EntryEncodeCache
{
public:
    // The returned pointer refers into the entries vector, so a later store that adds an entry may
    // invalidate it.
    const project::EncodedEntry* find(const project::EncodeKey& key) override
    {
        ++finds;
        for (auto& [k, v] : entries)
            if (k == key)
                return &v;
        return nullptr;
    }
    // An equal key has its entry replaced, so entries holds one element per key while stores still
    // counts the call.
    void store(const project::EncodeKey& key, const project::EncodedEntry& entry) override
    {
        ++stores;
        for (auto& [k, v] : entries)
            if (k == key)
            {
                v = entry;
                return;
            }
        entries.emplace_back(key, entry);
    }
    void noteEncoded() override { ++encoded; }
    void noteHashed() override { ++hashed; }

    std::vector<std::pair<project::EncodeKey, project::EncodedEntry>> entries;
    int finds = 0, stores = 0, encoded = 0, hashed = 0;
};

// A file that doesn't exist gives an empty block, not an error.
inline juce::MemoryBlock fileBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

inline juce::StringArray zipEntryNames(const juce::File& file)
{
    juce::ZipFile zip(file);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add(zip.getEntry(i)->filename);
    return names;
}
} // namespace ovra::test
