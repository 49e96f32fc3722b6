/*
 * Replaces the audio of unedited kit sounds with their ids when a bundle is saved, and decodes the
 * same sounds from the built-in kit when pads are restored. Both directions look ids up in the one
 * kit table, so an id accepted for saving can be found again from the same table.
 */
#include "project/StockReferences.h"

#include "dsp/StockKit.h"
#include "engine/SampleCache.h"
#include "model/Identifiers.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace ovra::project
{
namespace
{
const StockKitEntry* kitEntryFor(const juce::String& sampleId)
{
    // Entries without data are skipped, so an id never matches a sound that could not be decoded.
    for (const auto& entry : stockKitTable())
        if (entry.data != nullptr && sampleId == stockSampleId(entry.fileName))
            return &entry;
    return nullptr;
}
} // namespace

const juce::Identifier& stockKitPendingProperty()
{
    static const juce::Identifier property("stockKitPending");
    return property;
}

bool isUnchangedStockSoundId(const juce::String& sampleId)
{
    return kitEntryFor(sampleId) != nullptr;
}

bool isStockReference(const PadAudioEntry& record)
{
    // Layers or a base are more than a single sample id can name, so such a record is kept whole.
    return !record.carried && record.audio != nullptr && record.layers.empty() && !record.base.has_value()
           && isUnchangedStockSoundId(record.liveSampleId);
}

int keepStockSoundsByReference(ProjectBundle& bundle)
{
    auto pads = bundle.state.getChildWithName(ids::pads);
    int kept = 0;
    // The predicate also edits the state and counts, which works because remove_if applies it
    // exactly once per record. A record without a pad node stays, or nothing would name its sound.
    const auto byReference = [&](const PadAudioEntry& record)
    {
        if (!isStockReference(record))
            return false;
        auto node = findPadNode(pads, record.bank, record.pad);
        if (!node.isValid())
            return false;
        node.setProperty(ids::sampleId, record.liveSampleId, nullptr);
        ++kept;
        return true;
    };
    bundle.pads.erase(std::remove_if(bundle.pads.begin(), bundle.pads.end(), byReference), bundle.pads.end());
    return kept;
}

bool loadStockSound(SampleCache& cache, const juce::String& sampleId)
{
    // A cached sound succeeds even when its id is not in the kit.
    if (cache.getBuffer(sampleId) != nullptr)
        return true;
    const auto* entry = kitEntryFor(sampleId);
    if (entry == nullptr)
        return false;
    juce::WavAudioFormat wav;
    // The stream reads the kit's bytes in place without copying them, and the reader owns the
    // stream.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(
        new juce::MemoryInputStream(entry->data, static_cast<size_t>(entry->size), false), true));
    if (reader == nullptr || reader->lengthInSamples < 1)
        return false;
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return cache.insertBuffer(sampleId, std::move(buffer), reader->sampleRate).ok && cache.getBuffer(sampleId) != nullptr;
}

juce::Array<int> loadReferencedStockSounds(SampleCache& cache, const juce::ValueTree& pads)
{
    juce::Array<int> failed;
    for (int bank = 0; bank < 4; ++bank)
        for (int pad = 0; pad < 8; ++pad)
        {
            const auto node = findPadNode(pads, bank, pad);
            const auto sampleId = node.getProperty(ids::sampleId).toString();
            // A missing node yields an empty id and is skipped here. Only the prefix is tested, so
            // an edited kit sound absent from the cache is reported as failed: bank 2, pad 3 gives
            // 19.
            if (!sampleId.startsWith("stock:") || node.getChildWithName(ids::padInstrument).isValid())
                continue;
            if (!loadStockSound(cache, sampleId))
                failed.add(bank * 8 + pad);
        }
    return failed;
}
} // namespace ovra::project
