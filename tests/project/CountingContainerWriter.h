/*
 * Fills and writes project containers with plain sample bytes instead of real audio encoding, and
 * counts how often each step runs. Preparation serialises the manifest and adds one entry per pad,
 * taking bytes from the encode cache on a hit; writing then streams that prepared data in the same
 * order. Tests set the public switches before a call and read the counters afterwards. Nothing
 * here resets them, so a reused writer keeps adding up.
 */
#pragma once

#include "project/PreparedContainer.h"
#include "project/StateJson.h"

#include <vector>

// Stands in for the project container's preparation and writer: each pad is "encoded" as its
// samples' bytes (counted), through the cache exactly as the container preparation uses it,
// and the container is the manifest followed by every entry.
struct CountingContainerWriter final : ovra::project::IHostContainerWriter
{
    void prepareHostContainer(ovra::LoadResult& result, const ovra::project::ProjectBundle& bundle, ovra::project::PreparedContainer& prepared,
                              ovra::project::EntryEncodeCache* cache, int mode, const juce::String* storeFolder, bool* fellBack) override
    {
        modes.push_back(mode);
        // The flag is raised here but not lowered, so the caller has to start it at false.
        if (mode == 1 && storeFolder == nullptr && fellBack != nullptr)
            *fellBack = true;
        const auto manifest = ovra::project::toCanonicalJson(ovra::project::treeToVar(bundle.state), true);
        prepared.manifestText.replaceAll(manifest.toRawUTF8(), manifest.getNumBytesAsUTF8());
        prepared.historyRevision = historyRevision;
        for (const auto& pad : bundle.pads)
        {
            ovra::project::EncodeKey key;
            // Id "kick" at version 3 gives the name "kick#3". Without an id or with version 0 the
            // name keeps its default, yet the lookup below still runs.
            if (pad.liveSampleId.isNotEmpty() && pad.sampleVersion != 0)
                key.name = pad.liveSampleId + "#" + juce::String(static_cast<juce::int64>(pad.sampleVersion));
            key.rate = pad.engineRate > 0.0 ? pad.engineRate : bundle.engineRate;

            ovra::project::PreparedContainer::PadEntry entry;
            entry.entryName = "audio/" + ovra::project::sampleSourceKey(pad).replaceCharacter(':', '_') + ".wav";
            entry.keyName = key.name;
            entry.rate = key.rate;
            const ovra::project::EncodedEntry* hit = cache != nullptr ? cache->find(key) : nullptr;
            if (hit != nullptr)
            {
                entry.bytes = hit->bytes;
            }
            else
            {
                const auto* audio = pad.ownedAudio != nullptr ? pad.ownedAudio.get() : pad.audio;
                // Audio is needed on a cache miss alone; a hit passes without it. On failure the
                // manifest and the earlier pads stay in `prepared`.
                if (audio == nullptr)
                {
                    result = ovra::LoadResult::failure("pad has no audio");
                    return;
                }
                ++encodes;
                // Copies channel 0 and no other: 200 frames give 800 bytes, mono or stereo. The
                // cache and the entry then share this one block.
                auto bytes = std::make_shared<juce::MemoryBlock>(audio->getReadPointer(0),
                                                                 sizeof(float) * static_cast<size_t>(audio->getNumSamples()));
                entry.bytes = bytes;
                if (cache != nullptr)
                {
                    cache->noteEncoded();
                    cache->store(key, ovra::project::EncodedEntry{bytes, 0, 0, {}});
                }
            }
            prepared.pads.push_back(entry);
        }
    }

    void writeZipEntries(ovra::LoadResult& result, const ovra::project::ProjectBundle&, const ovra::project::PreparedContainer& prepared,
                         juce::OutputStream& out) override
    {
        // Counted before the failure switch, so refused writes count too.
        ++writes;
        if (failWrites)
        {
            result = ovra::LoadResult::failure("Could not write the project container");
            return;
        }
        out.write(prepared.manifestText.getData(), prepared.manifestText.getSize());
        for (const auto& pad : prepared.pads)
            out.write(pad.bytes->getData(), pad.bytes->getSize());
    }

    void writeContainerToMemory(ovra::LoadResult& result, const ovra::project::ProjectBundle& bundle, juce::MemoryBlock& out) override
    {
        ++plainWrites;
        ovra::project::PreparedContainer prepared;
        // No cache is passed, so each pad is encoded again. This call also raises `writes` and
        // adds a 0 to `modes`.
        prepareHostContainer(result, bundle, prepared, nullptr, 0, nullptr, nullptr);
        juce::MemoryOutputStream stream(out, false);
        writeZipEntries(result, bundle, prepared, stream);
    }

    int encodes = 0;
    int writes = 0;
    int plainWrites = 0;
    bool failWrites = false;
    int64_t historyRevision = 0;
    std::vector<int> modes;
};
