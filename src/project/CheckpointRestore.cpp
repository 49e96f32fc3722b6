/*
 * Rebuilds a bundle's state and pads from a checkpoint. Each sound comes from the blobs of
 * blobSource or, when the bytes are not held, is left to its receipt and marked missing. The
 * result is then run through the bundle sanitiser on a separate probe, and the bundle is assigned
 * only after that passes, so a failure leaves it as it was.
 */
#include "project/BundleSanitiser.h"
#include "project/History.h"
#include "project/PadWavCheck.h"
#include "model/Identifiers.h"

namespace ovra::project
{
namespace
{
const char* const damaged = "Checkpoint damaged";
const char* const audioMissing = "Checkpoint audio\nmissing";

// The first two let the restore go on, the second with the sound marked missing; the last two make
// the whole restore fail.
enum class Restored
{
    audio,
    receipt,
    damaged,
    missing
};

// Decodes a held blob, or leaves the sound to its receipt.
Restored restoreSound(const History& source, const juce::String& blobHash, uint32_t crc32, int64_t lengthSamples,
                      int gainShift, std::optional<StoreReceipt>& receipt, std::shared_ptr<AudioBufferF>& audio,
                      int32_t& channels, bool& missing, juce::String& missingReason, bool& receiptBacked)
{
    // A hash whose blob is known without bytes falls through to the receipt.
    if (blobHash.isNotEmpty())
        if (const auto found = source.blobs.find(blobHash);
            found != source.blobs.end() && found->second.wav != nullptr)
        {
            std::unique_ptr<AudioBufferF> decoded;
            juce::String error;
            // Held bytes that do not match are reported as damage even if a receipt exists.
            if (!verifyPadWav(*found->second.wav, crc32, lengthSamples, gainShift, decoded, error))
                return Restored::damaged;
            channels = decoded->getNumChannels();
            audio = std::move(decoded);
            // The audio now stands on its own, so the receipt is no longer kept.
            receipt.reset();
            return Restored::audio;
        }
    if (!receipt)
        return Restored::missing;
    missing = true;
    receiptBacked = true;
    missingReason = "receipt missing (" + receipt->hash.substring(0, 8) + ")";
    return Restored::receipt;
}

void carryIdentity(const juce::ValueTree& live, juce::ValueTree& restored)
{
    const auto liveMetadata = live.getChildWithName(ids::metadata);
    auto metadata = restored.getChildWithName(ids::metadata);
    if (!metadata.isValid())
    {
        // Tree handles share their node, so properties set on `metadata` afterwards still reach
        // the restored tree.
        metadata = juce::ValueTree(ids::metadata);
        restored.appendChild(metadata, nullptr);
    }
    // A property the live project lacks is removed, or the checkpoint's old name or dates would
    // show up again.
    for (const auto& property : {ids::name, ids::createdAt, ids::modifiedAt})
    {
        if (liveMetadata.isValid() && liveMetadata.hasProperty(property))
            metadata.setProperty(property, liveMetadata.getProperty(property), nullptr);
        else
            metadata.removeProperty(property, nullptr);
    }
}
} // namespace

LoadResult History::materializeCheckpoint(ProjectBundle& bundle, const Checkpoint& checkpoint,
                                          const History& blobSource,
                                          std::shared_ptr<const History> historyForBundle)
{
    if (historyForBundle == nullptr || !checkpoint.state.isValid() || !checkpoint.state.hasType(ids::projectState))
        return LoadResult::failure(damaged);

    // carryIdentity() edits this tree; without the copy it would change the stored checkpoint
    // itself.
    auto state = checkpoint.state.createCopy();
    carryIdentity(bundle.state, state);

    std::vector<PadAudioEntry> restored;
    for (const auto& pad : checkpoint.pads)
    {
        // Only the part shared with bundle entries is copied; the blob hashes stay behind in `pad`
        // and are read from there.
        PadAudioEntry entry = pad;
        entry.audio = nullptr;
        entry.ownedAudio.reset();
        // Flags and live identifiers from the capture are cleared; restoreSound() sets the flags
        // anew where a receipt has to stand in.
        entry.missing = false;
        entry.receiptBacked = false;
        entry.missingReason = {};
        entry.liveSampleId = {};
        entry.sampleVersion = 0;
        entry.carried = false;
        entry.base.reset();

        const auto outcome = restoreSound(blobSource, pad.blob, pad.crc32, pad.lengthSamples, pad.gainShift,
                                          entry.receipt, entry.ownedAudio, entry.channels, entry.missing,
                                          entry.missingReason, entry.receiptBacked);
        if (outcome == Restored::damaged)
            return LoadResult::failure(damaged);
        if (outcome == Restored::missing)
            return LoadResult::failure(audioMissing);

        if (pad.base)
        {
            PadAudioBase base = *pad.base;
            base.audio = nullptr;
            base.ownedAudio.reset();
            base.missing = false;
            base.receiptBacked = false;
            base.missingReason = {};
            base.liveSampleId = {};
            base.sampleVersion = 0;
            base.carried = false;
            // The base is restored by the same rules, and losing it fails the restore as losing
            // the pad's sound does.
            const auto baseOutcome = restoreSound(blobSource, pad.baseBlob, base.crc32, base.lengthSamples,
                                                  base.gainShift, base.receipt, base.ownedAudio, base.channels,
                                                  base.missing, base.missingReason, base.receiptBacked);
            if (baseOutcome == Restored::damaged)
                return LoadResult::failure(damaged);
            if (baseOutcome == Restored::missing)
                return LoadResult::failure(audioMissing);
            entry.base = std::move(base);
        }
        restored.push_back(std::move(entry));
    }

    // The sanitiser must accept what the restore produced.
    ProjectBundle probe;
    probe.format = bundle.format;
    probe.minReaderVersion = bundle.minReaderVersion;
    probe.appName = bundle.appName;
    probe.appVersion = bundle.appVersion;
    probe.appBuild = bundle.appBuild;
    probe.name = bundle.name;
    probe.createdAt = bundle.createdAt;
    probe.modifiedAt = bundle.modifiedAt;
    probe.engineRate = checkpoint.engineRate;
    probe.embedSettings = checkpoint.embedSettings;
    probe.formatVersion = checkpoint.formatVersion;
    // The sanitiser may rewrite the tree it is given, so the probe gets its own copy.
    probe.state = state.createCopy();
    for (const auto& entry : restored)
    {
        PadAudioEntry copy = entry;
        copy.ownedAudio.reset();
        if (copy.base)
            copy.base->ownedAudio.reset();
        probe.pads.push_back(std::move(copy));
    }
    sanitiseBundle(probe);
    // A pad that was already left to its receipt is accepted, but one newly marked missing, or a
    // base the sanitiser dropped, means damage. With the pad's audio present, a base whose layers
    // are not a prefix of its edits fails here, for example.
    for (size_t i = 0; i < restored.size() && i < probe.pads.size(); ++i)
        if ((probe.pads[i].missing && !restored[i].missing) || (restored[i].base && !probe.pads[i].base))
            return LoadResult::failure(damaged);

    bundle.state = state;
    bundle.pads = std::move(restored);
    bundle.engineRate = checkpoint.engineRate;
    bundle.embedSettings = checkpoint.embedSettings;
    bundle.formatVersion = checkpoint.formatVersion;
    bundle.history = std::move(historyForBundle);
    return LoadResult::success();
}
} // namespace ovra::project
