/*
 * Turns a live bundle into a checkpoint whose pads name their sounds by content hash, together
 * with the map of blobs behind those hashes. A stock pad is recorded in the state tree alone, a
 * carried one through its receipt, and other audio is encoded by makePadBlob(). That function asks
 * the document's pad blob cache before it encodes, and stores a new result there for the next
 * checkpoint. The JSON is written once all pads are in place.
 */
#include "project/CheckpointCapture.h"

#include "project/EncodeCache.h"
#include "project/PadAudioEntries.h"
#include "project/StockReferences.h"

#include "model/Identifiers.h"

#include <charconv>

namespace ovra::project
{
namespace
{
// The rate with exactly three decimals, independent of the locale.
juce::String rateText(double rate)
{
    char text[64];
    // to_chars adds no terminating zero, so the length comes from its end pointer; 26040.0 gives
    // "26040.000".
    const auto written = std::to_chars(text, text + sizeof(text), rate, std::chars_format::fixed, 3);
    return juce::String(text, static_cast<size_t>(written.ptr - text));
}

juce::String labelOf(const PadAudioEntry& entry)
{
    return bankLetter(entry.bank) + padDigit(entry.pad);
}

void referenceReceipt(const juce::String& hash, const History& history, BlobMap& outBlobs)
{
    // A hash the history does not know still gets an entry, with size 0 and no audio, so the
    // reference is not lost.
    if (const auto found = history.blobs.find(hash); found != history.blobs.end())
        outBlobs[hash] = found->second;
    else
        outBlobs[hash] = HistoryBlob{hash, 0, nullptr};
}
} // namespace

LoadResult makePadBlob(PadBlobContext& context, const AudioBufferF& audio, const juce::String& cacheSource,
                       uint64_t cacheRevision, double rate, uint32_t& crc32, int& gainShift,
                       juce::String& hash)
{
    const auto key = encodeCacheKey(cacheSource, cacheRevision, rate);
    // Without a key name there is no blob key either, and both the look-up and the later store are
    // skipped; unnamed sounds of the same rate would otherwise share one entry.
    const juce::String blobKey = key.name.isNotEmpty() ? key.name + "@" + rateText(rate) : juce::String();

    // A cached entry counts as a hit only while it holds its bytes.
    if (blobKey.isNotEmpty())
        if (const auto found = context.padBlobs.find(blobKey);
            found != context.padBlobs.end() && found->second.wav != nullptr)
        {
            const auto& cached = found->second;
            crc32 = cached.crc32;
            gainShift = cached.gainShift;
            hash = cached.hash;
            context.outBlobs[cached.hash] = HistoryBlob{cached.hash, cached.bytes, cached.wav};
            return LoadResult::success();
        }

    EncodedEntry encoded;
    LoadResult result;
    encodeEntryAudioWithHash(result, audio, key, context.encodeCache, encoded);
    if (!result.ok)
        return result;

    crc32 = encoded.crc32;
    gainShift = encoded.gainShift;
    hash = encoded.contentHash;
    std::shared_ptr<const juce::MemoryBlock> wav = encoded.bytes;
    // The history's block for the same hash is shared instead of keeping identical bytes twice.
    if (const auto held = context.history.blobs.find(hash);
        held != context.history.blobs.end() && held->second.wav != nullptr)
        wav = held->second.wav;
    const auto bytes = static_cast<int64_t>(wav->getSize());
    context.outBlobs[hash] = HistoryBlob{hash, bytes, wav};
    if (blobKey.isNotEmpty())
        context.padBlobs[blobKey] = PadBlobCacheEntry{hash, bytes, wav, crc32, gainShift};
    return LoadResult::success();
}

LoadResult buildCheckpoint(const ProjectBundle& bundle, const juce::String& label,
                           const juce::String& createdAt, const History& history,
                           EntryEncodeCache* encodeCache, PadBlobCache& padBlobs, Checkpoint& out,
                           BlobMap& outBlobs)
{
    out = Checkpoint{};
    out.label = label;
    out.createdAt = createdAt;
    out.engineRate = bundle.engineRate;
    out.embedSettings = bundle.embedSettings;
    // Versions below 5 are stored as 4, so 3 becomes 4 while 6 stays 6.
    out.formatVersion = bundle.formatVersion >= 5 ? bundle.formatVersion : 4;
    out.state = bundle.state;
    outBlobs.clear();

    PadBlobContext context{padBlobs, outBlobs, encodeCache, history};
    for (const auto& entry : bundle.pads)
    {
        // The kit's sounds come back from the program: the checkpoint's pad names its sound.
        if (isStockReference(entry))
        {
            // ValueTree equality tests for the same underlying node, so the copy is made at the
            // first stock pad and reused by the next ones. Writing without it would change the
            // bundle's own tree.
            if (out.state == bundle.state)
                out.state = bundle.state.createCopy();
            findPadNode(out.state.getChildWithName(ids::pads), entry.bank, entry.pad)
                .setProperty(ids::sampleId, entry.liveSampleId, nullptr);
            continue;
        }
        const auto name = labelOf(entry);
        CheckpointPad pad;
        static_cast<PadAudioEntry&>(pad) = entry;
        // The checkpoint keeps only the blob hash, so the audio is let go; the base returns below
        // with its own hash.
        pad.audio = nullptr;
        pad.ownedAudio.reset();
        pad.base.reset();
        // A pad's own positive rate wins over the bundle's, and its base is encoded at the same
        // rate.
        const double rate = entry.engineRate > 0.0 ? entry.engineRate : bundle.engineRate;
        pad.engineRate = rate;

        if (entry.carried)
        {
            if (!entry.receipt)
                return LoadResult::failure("pad " + name + " is carried without a receipt");
            pad.blob = entry.receipt->hash;
            referenceReceipt(pad.blob, history, outBlobs);
        }
        else
        {
            // The borrowed buffer is preferred to the owned one when both are set.
            const auto* audio = entry.audio != nullptr ? entry.audio : entry.ownedAudio.get();
            if (audio == nullptr)
                return LoadResult::failure("pad " + name + " has no audio");
            const auto made = makePadBlob(context, *audio, entry.liveSampleId, entry.sampleVersion, rate,
                                          pad.crc32, pad.gainShift, pad.blob);
            if (!made.ok)
                return LoadResult::failure("pad " + name + ": " + made.error);
        }

        if (entry.base)
        {
            PadAudioBase base = *entry.base;
            base.audio = nullptr;
            base.ownedAudio.reset();
            // The base has its own carried flag, so a carried pad may have a base that is encoded
            // here, and the reverse.
            if (entry.base->carried)
            {
                if (!base.receipt)
                    return LoadResult::failure("pad " + name + " base is carried without a receipt");
                pad.baseBlob = base.receipt->hash;
                referenceReceipt(pad.baseBlob, history, outBlobs);
            }
            else
            {
                const auto* audio = entry.base->audio != nullptr ? entry.base->audio : entry.base->ownedAudio.get();
                if (audio == nullptr)
                    return LoadResult::failure("pad " + name + " base has no audio");
                const auto made = makePadBlob(context, *audio, base.liveSampleId, base.sampleVersion, rate,
                                              base.crc32, base.gainShift, pad.baseBlob);
                if (!made.ok)
                    return LoadResult::failure("pad " + name + " base: " + made.error);
            }
            pad.base = std::move(base);
        }
        out.pads.push_back(std::move(pad));
    }

    writeCheckpointJson(out);
    return LoadResult::success();
}
} // namespace ovra::project
