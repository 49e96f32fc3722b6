/*
 * Saves a project bundle as a ZIP container, either to a file or into memory. Both public ways in
 * run the same four steps in a fixed order: pad sounds are encoded and staged, the checkpoint
 * history is prepared against the hashes of those sounds, the manifest is built from the staged
 * entries, and the ZIP is written last. The steps share a list of `ContainerEntry` and one
 * `StagedHistory`. A sound that cannot be staged fails the save, while a history that cannot be
 * kept only adds a warning. For a file, everything goes to a staging sibling that replaces the
 * target after its size has been checked.
 */
#include "project/ContainerWriter.h"

#include "platform/AtomicFileWrite.h"
#include "platform/FolderListing.h"
#include "project/AtomicReplace.h"

#include "project/ContentHash.h"
#include "project/EncodeCache.h"
#include "project/History.h"
#include "project/PadAudioEntries.h"
#include "project/ProjectContainer.h"
#include "project/ProjectManifest.h"
#include "project/StateJson.h"
#include "project/WriteFailureCause.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <set>

namespace ovra::project
{
namespace
{
// Relaxed order is enough because the value is a lone number for display: no other data is
// published through it. Null means that nobody watches the save.
void setProgress(std::atomic<float>* progress, float value)
{
    if (progress != nullptr)
        progress->store(value, std::memory_order_relaxed);
}

bool cancelled(juce::ThreadPoolJob* cancelSource)
{
    return cancelSource != nullptr && cancelSource->shouldExit();
}

// Counts what passes to the target and turns it into save progress (0.5 .. 1). The ZIP
// builder ignores failed writes, so a failure is remembered here.
class ProgressOutputStream : public juce::OutputStream
{
public:
    // The expected size is raised to at least 1 so that the ratio in write() never divides by
    // zero.
    ProgressOutputStream(juce::OutputStream& target, int64_t expectedBytes, std::atomic<float>* progress)
        : mTarget(target), mExpected(std::max<int64_t>(expectedBytes, 1)), mProgress(progress)
    {
    }

    void flush() override { mTarget.flush(); }
    bool setPosition(juce::int64 position) override { return mTarget.setPosition(position); }
    juce::int64 getPosition() override { return mTarget.getPosition(); }

    bool write(const void* data, size_t n) override
    {
        const bool ok = mTarget.write(data, n);
        if (!ok)
        {
            // The flag is never cleared, so one refused write marks the whole container as failed
            // even if later writes go through.
            mFailed = true;
            return false;
        }
        mWritten += static_cast<int64_t>(n);
        if (mProgress != nullptr)
        {
            // The expected size counts uncompressed bytes but what passes here is already
            // compressed, so the ratio is an estimate. With 1000 bytes expected and 400 written
            // the value is 0.5 + 0.5 * 0.4 = 0.7. ZIP headers can push the count past the
            // estimate, hence the clamp; writeZipEntries sets the final 1.0 itself.
            const float r = std::clamp(static_cast<float>(mWritten) / static_cast<float>(mExpected), 0.0f, 1.0f);
            mProgress->store(0.5f + 0.5f * r, std::memory_order_relaxed);
        }
        return true;
    }

    bool failed() const { return mFailed; }

private:
    juce::OutputStream& mTarget;
    int64_t mExpected;
    int64_t mWritten = 0;
    std::atomic<float>* mProgress;
    bool mFailed = false;
};

// The settings that stay the same for every sound of one save. `folder` is used only when
// `toFiles` is set; otherwise the encoded bytes stay in memory.
struct StagingContext
{
    juce::File folder;
    EntryEncodeCache* cache = nullptr;
    bool needHashes = false;
    bool toFiles = false;
};

// A pad without a positive rate of its own falls back to the bundle's: a pad at 0 in a 48000
// bundle gives 48000. Staging and the manifest both ask here, so the rate written down is the rate
// the sound was encoded at. A base uses the rate of its pad.
double encodeRateOf(const PadAudioEntry& entry, const ProjectBundle& bundle)
{
    return entry.engineRate > 0.0 ? entry.engineRate : bundle.engineRate;
}

// Appends one finished entry, and does so last, so a failure leaves `entries` as it was. The bytes
// end up in exactly one place, `stagedFile` or `data`, and writeZipEntries picks its source by
// whether `data` is null.
void stageEntry(LoadResult& result, const StagingContext& context, const juce::String& name,
                EncodedEntry encoded, const EncodeKey& key, const juce::String& stagingName,
                std::vector<ContainerEntry>& entries)
{
    ContainerEntry entry;
    entry.name = name;
    entry.compressionLevel = container::audioLevel;
    entry.crc32 = encoded.crc32;
    entry.gainShift = encoded.gainShift;
    entry.size = static_cast<int64_t>(encoded.bytes->getSize());
    entry.cacheKey = key.name;
    entry.rate = key.rate;
    entry.hash = encoded.contentHash;

    // The hash covers the encoded bytes, not the samples, and is worked out only when there are
    // checkpoints to compare with. An encoding that already brings its hash skips this.
    if (context.needHashes && entry.hash.isEmpty())
    {
        entry.hash = contentHashHex(encoded.bytes->getData(), encoded.bytes->getSize());
        if (context.cache != nullptr)
        {
            context.cache->noteHashed();
            // The encoding goes into the cache again, this time with its hash. An empty key name
            // means there is nothing to file it under.
            if (key.name.isNotEmpty())
            {
                encoded.contentHash = entry.hash;
                context.cache->store(key, encoded);
            }
        }
    }

    if (context.toFiles)
    {
        const auto file = context.folder.getChildFile(stagingName);
        // JUCE opens an existing file at its end instead of emptying it, so the staging folder
        // must not already hold this name. Leftover bytes would make the size comparison below
        // fail.
        juce::FileOutputStream out(file, 16384);
        if (out.failedToOpen() || !out.write(encoded.bytes->getData(), encoded.bytes->getSize()))
        {
            result = LoadResult::failure("Could not stage " + name);
            return;
        }
        // Up to 16384 bytes may still sit in the stream's buffer; without the flush the measured
        // size would be short for a sound that is fine.
        out.flush();
        // A write cut short by a full disk sets no error: the staged file is measured.
        if (out.getStatus().failed() || file.getSize() != static_cast<juce::int64>(encoded.bytes->getSize()))
        {
            result = LoadResult::failure("Could not stage " + name);
            return;
        }
        entry.stagedFile = file;
    }
    else
        entry.data = encoded.bytes;

    entries.push_back(std::move(entry));
    result = LoadResult::success();
}

// Encodes and stages one sound; `what` is "" for the pad's own sound and " base" for its base.
bool stageSound(LoadResult& result, const StagingContext& context, const AudioBufferF* audio,
                const juce::String& cacheSource, uint64_t cacheRevision, double rate,
                const juce::String& key, const char* what, const juce::String& entryName,
                const juce::String& stagingName, std::vector<ContainerEntry>& entries)
{
    // A pad that is not carried must have samples, so a missing buffer stops the save instead of
    // writing a pad without its sound.
    if (audio == nullptr)
    {
        result = LoadResult::failure("pad " + key + juce::String(what) + " has no audio buffer to write");
        return false;
    }
    const auto encodeKey = encodeCacheKey(cacheSource, cacheRevision, rate);
    EncodedEntry encoded;
    LoadResult encodedResult;
    encodeEntryAudio(encodedResult, *audio, encodeKey, context.cache, encoded);
    if (!encodedResult.ok)
    {
        result = LoadResult::failure("pad " + key + juce::String(what) + ": " + encodedResult.error);
        return false;
    }
    LoadResult staged;
    stageEntry(staged, context, entryName, std::move(encoded), encodeKey, stagingName, entries);
    if (!staged.ok)
    {
        result = LoadResult::failure("Could not stage pad " + key + juce::String(what));
        return false;
    }
    // `result` is written only on failure. The caller reports success once all pads are through.
    return true;
}

// Has to count exactly the entries that writeZipEntries adds, under the same conditions. The
// totals decide whether the container is within its limits and serve as the expected size for
// progress, so a new kind of entry must be added in both places.
void addCount(ContainerSizeCounter& counter, const ProjectBundle& bundle, const juce::MemoryBlock& manifest,
              const std::vector<ContainerEntry>& entries, const StagedHistory& staged)
{
    counter.addEntry(container::manifestEntry, static_cast<int64_t>(manifest.getSize()), container::jsonLevel);
    for (const auto& entry : entries)
        if (!entry.carriedByReceipt)
            counter.addEntry(entry.name, entry.size, entry.compressionLevel);
    const std::pair<const char*, const juce::MemoryBlock*> attachments[] = {
        {container::legacyConfigEntry, &bundle.legacyConfig},
        {container::sp12OriginalEntry, &bundle.sp12Original},
        {container::hfeOriginalEntry, &bundle.hfeOriginal}};
    for (const auto& [name, block] : attachments)
        if (block->getSize() > 0)
            counter.addEntry(name, static_cast<int64_t>(block->getSize()), container::jsonLevel);
    if (staged.indexBytes.getSize() > 0)
    {
        counter.addEntry(container::historyIndexEntry, static_cast<int64_t>(staged.indexBytes.getSize()),
                         container::jsonLevel);
        // Blobs that are kept in the store take no room in the container; only the index that
        // names them is counted.
        if (!staged.blobsInStore)
            for (const auto& [hash, bytes] : staged.blobs)
                counter.addEntry(container::historyBlobEntry(hash), static_cast<int64_t>(bytes->getSize()),
                                 container::audioLevel);
    }
}

void logHistoryLeftOut(const juce::String& reason)
{
    std::cerr << "[Ovra:Project] checkpoint history left out of the saved project: " << reason << "\n";
}
} // namespace

// Leaves `leftOutReason` alone on purpose of order: callers clear first and then set the reason.
// An empty `indexBytes` is what the later steps read as "no history".
void StagedHistory::clear()
{
    indexBytes.reset();
    blobs.clear();
    blobsInStore = false;
    revision = 0;
    keptCheckpointIds.clear();
}

ContainerWriteResult writeContainerToFile(ProjectBundle& bundle, const juce::File& target,
                                          std::atomic<float>* progress,
                                          juce::ThreadPoolJob* cancelSource,
                                          bool releaseAudioWhenStaged)
{
    ContainerWriteResult result;
    if (target.getFullPathName().isEmpty())
    {
        result.error = "No file to save to";
        return result;
    }
    const auto folder = target.getParentDirectory();
    // This check and the next return an empty string when all is well and a message for the user
    // otherwise. Both run before any file is created.
    if (const auto refused = refusedTargetName(target); refused.isNotEmpty())
    {
        result.error = refused;
        return result;
    }
    if (const auto failed = createFolderForWriting(folder); failed.isNotEmpty())
    {
        result.error = failed;
        return result;
    }

    // The staging file is claimed from its creation to its rename, so that a sweep tells it
    // from one a killed save left. A claim lost to a sweep in between takes another name.
    juce::File sibling;
    std::unique_ptr<juce::FileOutputStream> stream;
    std::unique_ptr<StagingClaim> claim;
    // Two ways lead out without a claim. A file that cannot be opened ends the loop at once and
    // keeps the stream, whose status holds the cause. Four lost claims in a row leave `stream`
    // null, so the message below has no system reason to work from.
    for (int attempt = 0; attempt < 4 && claim == nullptr; ++attempt)
    {
        sibling = stagingSiblingFor(target);
        stream = std::make_unique<juce::FileOutputStream>(sibling, 16384);
        if (stream->failedToOpen())
            break;
        claim = std::make_unique<StagingClaim>(sibling);
        if (!claim->held())
        {
            claim.reset();
            stream.reset();
        }
    }
    if (claim == nullptr)
    {
        const auto reason = stream != nullptr ? stream->getStatus().getErrorMessage() : juce::String();
        stream.reset();
        sibling.deleteFile();
        result.error = "Could not open " + target.getFileName() + " for writing: " + plainWriteCause(reason);
        return result;
    }

    // `toMemory` is false, so the encoded sounds wait in a temporary folder and need not all be
    // held in memory until the ZIP is written.
    writeContainer(result, bundle, *stream, progress, releaseAudioWhenStaged, cancelSource, false);
    if (result.ok)
        stream->flush();
    // Checked before `result.ok`, because a failed stream usually also fails writeContainer, and
    // the stream's status names the real cause where the other message is general. A cancelled
    // save has a healthy stream and takes the next branch, keeping its own message.
    if (const auto status = stream->getStatus(); status.failed())
    {
        stream.reset();
        sibling.deleteFile();
        result.ok = false;
        result.error = "Could not write " + target.getFileName() + ": " + plainWriteCause(status.getErrorMessage());
        return result;
    }
    if (!result.ok)
    {
        stream.reset();
        sibling.deleteFile();
        return result;
    }
    // The position must be read while the stream exists, and the size on disk only after it is
    // closed. If the position says 5000 and the file holds 4096 bytes, the sibling is deleted and
    // the old project stays in place.
    const auto written = stream->getPosition();
    stream.reset();
    // A write the system cuts short (a full disk, a quota) sets no error on the stream: the
    // staged file is measured before it may replace the project.
    if (const auto landed = sibling.getSize(); landed != written)
    {
        sibling.deleteFile();
        result.ok = false;
        result.error = "Could not write " + target.getFileName() + ": the disk is full (only " +
                       juce::String(landed) + " of " + juce::String(written) + " bytes were written)";
        return result;
    }

    // Synced sibling, one rename over the target, synced folder: never a copy.
    if (!platform::replaceWithSibling(sibling, target))
    {
        result.ok = false;
        result.error = "Could not replace " + target.getFileName();
        return result;
    }
    return result;
}

ContainerWriteResult writeContainerToMemory(ProjectBundle& bundle, juce::MemoryBlock& out)
{
    ContainerWriteResult result;
    out.reset();
    {
        // The inner scope ends the stream before the return: a JUCE memory stream grows its block
        // ahead of need and trims it to the bytes written when it is destroyed.
        juce::MemoryOutputStream stream(out, false);
        writeContainer(result, bundle, stream, nullptr, false, nullptr, true);
    }
    return result;
}

void writeContainer(ContainerWriteResult& result, ProjectBundle& bundle, juce::OutputStream& target,
                    std::atomic<float>* progress, bool releaseAudioWhenStaged,
                    juce::ThreadPoolJob* cancelSource, bool toMemory)
{
    setProgress(progress, 0.0f);

    // An empty staging path is the sign for "stay in memory": stagePadEntries looks at the path
    // alone, not at `toMemory`.
    juce::File staging;
    if (!toMemory)
    {
        staging = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getChildFile("ovra-save-" + juce::Uuid().toString());
        staging.createDirectory();
    }
    // Must not run before writeZipEntries has returned, since the ZIP builder reads the staged
    // files during that call. It does nothing for a save to memory.
    const auto cleanUp = [&staging] {
        if (staging != juce::File())
            platform::removeFolderTree(staging);
    };

    std::vector<ContainerEntry> entries;
    LoadResult staged;
    stagePadEntries(staged, bundle, staging, nullptr, progress, releaseAudioWhenStaged, cancelSource, entries);
    if (!staged.ok)
    {
        cleanUp();
        result.ok = false;
        result.error = staged.error;
        return;
    }

    StagedHistory history;
    LoadResult historyResult;
    stageHistoryBlobs(historyResult, bundle, entries, history);
    if (!historyResult.ok)
    {
        // A failure halfway can leave some blobs behind, so everything is dropped before the
        // reason is recorded. The save goes on without checkpoints.
        history.clear();
        history.leftOutReason = historyResult.error;
    }

    juce::MemoryBlock manifest;
    finalizeContainerManifest(manifest, bundle, entries, history);

    LoadResult written;
    writeZipEntries(written, bundle, manifest, entries, history, target, progress, cancelSource);
    cleanUp();
    result.ok = written.ok;
    result.error = written.error;
    // The warning belongs to a save that worked. If the container itself failed, its error is
    // reported and the lost history is not mentioned.
    if (written.ok && history.leftOutReason.isNotEmpty())
    {
        result.warning = "Checkpoints were not saved: " + history.leftOutReason;
        logHistoryLeftOut(history.leftOutReason);
    }
}

// Takes a mutable bundle because `releaseAudioWhenStaged` frees samples as it goes. Pads whose
// owned audio was freed have no buffer for a second save of the same bundle, even if this one
// fails or is cancelled later. Cancellation is noticed between pads, not within one.
void stagePadEntries(LoadResult& result, ProjectBundle& bundle, const juce::File& stagingFolder,
                     EntryEncodeCache* cache, std::atomic<float>* progress,
                     bool releaseAudioWhenStaged, juce::ThreadPoolJob* cancelSource,
                     std::vector<ContainerEntry>& entries)
{
    StagingContext context;
    context.folder = stagingFolder;
    context.cache = cache;
    // The same condition decides in stageHistoryBlobs whether hashes are required, so the two must
    // change together.
    context.needHashes = bundle.history != nullptr && !bundle.history->checkpoints.empty();
    context.toFiles = stagingFolder.getFullPathName().isNotEmpty();
    entries.clear();

    const auto count = bundle.pads.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (cancelled(cancelSource))
        {
            result = LoadResult::failure("Save cancelled");
            return;
        }
        auto& entry = bundle.pads[i];
        const double rate = encodeRateOf(entry, bundle);
        const auto key = sampleSourceKey(entry);
        const auto index = juce::String(static_cast<juce::int64>(i));

        // A carried pad gets no entry here; its description passes through to the manifest as it
        // stands. Pad and base are judged separately, so either one can be carried without the
        // other.
        if (!entry.carried)
        {
            // The borrowed buffer comes first and the owned one is the fallback. The pad's
            // position in the list makes the staging name unique: the pad at index 3 uses 3_a.wav,
            // and its base 3_b.wav.
            const auto* audio = entry.audio != nullptr ? entry.audio : entry.ownedAudio.get();
            if (!stageSound(result, context, audio, entry.liveSampleId, entry.sampleVersion, rate, key, "",
                            padEntryName(entry), index + "_a.wav", entries))
                return;
            // Owned samples are freed only if they were the ones just staged. Doing it pad by pad
            // keeps the memory peak down in a large project.
            if (releaseAudioWhenStaged && entry.audio == nullptr)
                entry.ownedAudio.reset();
        }
        if (entry.base && !entry.base->carried)
        {
            auto& base = *entry.base;
            const auto* audio = base.audio != nullptr ? base.audio : base.ownedAudio.get();
            if (!stageSound(result, context, audio, base.liveSampleId, base.sampleVersion, rate, key, " base",
                            padBaseEntryName(entry), index + "_b.wav", entries))
                return;
            if (releaseAudioWhenStaged && base.audio == nullptr)
                base.ownedAudio.reset();
        }
        // Staging fills the first half of the bar: with 4 pads the steps are 0.125, 0.25, 0.375
        // and 0.5. An empty list never gets here, so there is no division by zero, and the line
        // after the loop sets 0.5.
        setProgress(progress, static_cast<float>(i + 1) * (0.5f / static_cast<float>(count)));
    }
    setProgress(progress, 0.5f);
    result = LoadResult::success();
}

// Needs the entries of the finished pad staging, because their hashes show which blobs need no
// second copy. No history at all counts as success with nothing staged.
void stageHistoryBlobs(LoadResult& result, const ProjectBundle& bundle,
                       const std::vector<ContainerEntry>& entries, StagedHistory& staged)
{
    staged.clear();
    staged.leftOutReason = {};
    if (bundle.history == nullptr || bundle.history->checkpoints.empty())
    {
        result = LoadResult::success();
        return;
    }

    std::set<juce::String> live;
    for (const auto& entry : entries)
    {
        if (entry.hash.isEmpty())
        {
            result = LoadResult::failure("a live entry was not hashed");
            return;
        }
        live.insert(entry.hash);
    }

    // The budget is applied to a copy, so the bundle keeps its full history whatever is given up
    // for this save. The index, the revision and the kept ids below are all taken from the copy,
    // after fitting.
    History copy = *bundle.history;
    if (!copy.fitBudget(live))
    {
        // This is a success with a reason: nothing is staged, and writeContainer turns the reason
        // into the warning.
        staged.leftOutReason = "the newest checkpoint alone exceeds the 64 MiB history budget";
        result = LoadResult::success();
        return;
    }

    for (const auto& [hash, blob] : copy.blobs)
    {
        // Bytes that a live entry already has are not stored twice, and a blob without bytes has
        // nothing to write.
        if (live.count(hash) != 0 || blob.wav == nullptr)
            continue;
        if (static_cast<int64_t>(blob.wav->getSize()) != blob.bytes)
        {
            result = LoadResult::failure("history blob " + hash.substring(0, 8) + " has the wrong size");
            return;
        }
        staged.blobs.emplace_back(hash, blob.wav);
    }

    // Comes last, so a failure above leaves `indexBytes` empty and the half-filled result cannot
    // pass for a usable history.
    const auto text = copy.writeIndex();
    staged.indexBytes = juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
    staged.revision = copy.revision;
    for (const auto& checkpoint : copy.checkpoints)
        staged.keptCheckpointIds.push_back(checkpoint->id);
    result = LoadResult::success();
}

// The manifest has to exist before the sizes can be counted, as it is an entry itself. If the
// total is over a limit, the history is given up and the manifest is built again without it. There
// is no failure to return: a project too large even then is refused by writeZipEntries.
void finalizeContainerManifest(juce::MemoryBlock& manifest, const ProjectBundle& bundle,
                               const std::vector<ContainerEntry>& entries, StagedHistory& staged)
{
    const bool withHistory = staged.indexBytes.getSize() > 0;
    manifest = buildContainerManifest(bundle, entries, withHistory);
    if (!withHistory)
        return;

    ContainerSizeCounter counter;
    addCount(counter, bundle, manifest, entries, staged);
    const auto limits = counter.check();
    if (!limits.ok)
    {
        staged.clear();
        staged.leftOutReason = limits.error;
        manifest = buildContainerManifest(bundle, entries, false);
    }
}

juce::MemoryBlock buildContainerManifest(const ProjectBundle& bundle,
                                         const std::vector<ContainerEntry>& entries,
                                         bool includeHistory)
{
    // Fields are copied one by one so that the attachments, the history and the sample buffers
    // stay out of the copy.
    ProjectBundle values;
    values.format = bundle.format;
    values.formatVersion = bundle.formatVersion;
    values.minReaderVersion = bundle.minReaderVersion;
    values.appName = bundle.appName;
    values.appVersion = bundle.appVersion;
    values.appBuild = bundle.appBuild;
    values.name = bundle.name;
    values.createdAt = bundle.createdAt;
    values.modifiedAt = bundle.modifiedAt;
    values.embedSettings = bundle.embedSettings;
    values.engineRate = bundle.engineRate;
    values.state = bundle.state;

    const auto findEntry = [&entries](const juce::String& name) -> const ContainerEntry* {
        for (const auto& e : entries)
            if (e.name == name)
                return &e;
        return nullptr;
    };

    ReceiptSizes sizes;
    bool anyReceipt = false;
    for (const auto& source : bundle.pads)
    {
        PadAudioEntry pad = source;
        pad.audio = nullptr;
        pad.ownedAudio.reset();
        pad.engineRate = encodeRateOf(source, bundle);
        int64_t padBytes = 0;
        int64_t baseBytes = 0;
        if (!source.carried)
        {
            // An old receipt is dropped first, because this save may write the audio into the
            // container instead. It is set again only if the staged entry is marked as carried by
            // receipt.
            pad.receipt.reset();
            if (const auto* e = findEntry(padEntryName(source)))
            {
                pad.crc32 = e->crc32;
                pad.gainShift = e->gainShift;
                if (e->carriedByReceipt)
                {
                    pad.receipt = StoreReceipt{e->hash};
                    padBytes = e->size;
                }
            }
        }
        if (pad.base)
        {
            auto& base = *pad.base;
            base.audio = nullptr;
            base.ownedAudio.reset();
            if (!base.carried)
            {
                base.receipt.reset();
                if (const auto* e = findEntry(padBaseEntryName(source)))
                {
                    base.crc32 = e->crc32;
                    base.gainShift = e->gainShift;
                    if (e->carriedByReceipt)
                    {
                        base.receipt = StoreReceipt{e->hash};
                        baseBytes = e->size;
                    }
                }
            }
            // A carried pad or base keeps the receipt it came with, and that one counts here too.
            anyReceipt = anyReceipt || base.receipt.has_value();
        }
        anyReceipt = anyReceipt || pad.receipt.has_value();
        values.pads.push_back(std::move(pad));
        // Both size lists stay in step with `values.pads`, one value for each pad, with 0 where
        // this save made no receipt.
        sizes.pad.push_back(padBytes);
        sizes.base.push_back(baseBytes);
    }

    // Receipts raise the reader version as well, but history raises only the format version. From
    // 1 and 1, history alone gives format 3 with reader 1, and history with a receipt gives format
    // 3 with reader 2. Taking the maximum never lowers a higher version in the bundle.
    if (anyReceipt)
    {
        values.formatVersion = std::max(values.formatVersion, 2);
        values.minReaderVersion = std::max(values.minReaderVersion, 2);
    }
    if (includeHistory)
        values.formatVersion = std::max(values.formatVersion, 3);

    const auto text = toCanonicalJson(buildManifestJson(values, &sizes), true);
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Checks the limits again, on exactly what will be written, before the target receives a byte.
// Cancelling is possible up to that point too; once the builder starts writing, it runs to the
// end.
void writeZipEntries(LoadResult& result, const ProjectBundle& bundle, const juce::MemoryBlock& manifest,
                     const std::vector<ContainerEntry>& entries, const StagedHistory& staged,
                     juce::OutputStream& target, std::atomic<float>* progress,
                     juce::ThreadPoolJob* cancelSource)
{
    ContainerSizeCounter counter;
    addCount(counter, bundle, manifest, entries, staged);
    result = counter.check();
    if (!result.ok)
        return;
    if (cancelled(cancelSource))
    {
        result = LoadResult::failure("Save cancelled");
        return;
    }

    const auto time = container::entryTime();
    juce::ZipFile::Builder builder;
    // The stream does not copy the block, so `manifest`, `entries`, `staged` and `bundle` must
    // stay unchanged until writeToStream has returned. The builder takes ownership of the stream
    // objects.
    const auto addBlock = [&](const juce::MemoryBlock& block, int level, const juce::String& name) {
        builder.addEntry(new juce::MemoryInputStream(block, false), level, name, time);
    };

    addBlock(manifest, container::jsonLevel, container::manifestEntry);
    for (const auto& entry : entries)
    {
        if (entry.carriedByReceipt)
            continue;
        if (entry.data != nullptr)
        {
            addBlock(*entry.data, entry.compressionLevel, entry.name);
            continue;
        }
        // All staged files are opened before writing begins, so one that cannot be opened ends the
        // save with the target still empty.
        auto in = std::make_unique<juce::FileInputStream>(entry.stagedFile);
        if (in->failedToOpen())
        {
            result = LoadResult::failure("Could not read staged pad data");
            return;
        }
        builder.addEntry(in.release(), entry.compressionLevel, entry.name, time);
    }
    if (bundle.legacyConfig.getSize() > 0)
        addBlock(bundle.legacyConfig, container::jsonLevel, container::legacyConfigEntry);
    if (bundle.sp12Original.getSize() > 0)
        addBlock(bundle.sp12Original, container::jsonLevel, container::sp12OriginalEntry);
    if (bundle.hfeOriginal.getSize() > 0)
        addBlock(bundle.hfeOriginal, container::jsonLevel, container::hfeOriginalEntry);
    if (staged.indexBytes.getSize() > 0)
    {
        addBlock(staged.indexBytes, container::jsonLevel, container::historyIndexEntry);
        if (!staged.blobsInStore)
            for (const auto& [hash, bytes] : staged.blobs)
                addBlock(*bytes, container::audioLevel, container::historyBlobEntry(hash));
    }

    ProgressOutputStream counted(target, counter.uncompressedBytes(), progress);
    // Both checks are needed: the builder's own result does not tell about refused writes, which
    // only `counted` remembers.
    if (!builder.writeToStream(counted, nullptr) || counted.failed())
    {
        result = LoadResult::failure("Could not write the project container");
        return;
    }
    // Flushing can still fail on a file; writeContainerToFile finds that out from the stream's
    // status after this returns.
    target.flush();
    setProgress(progress, 1.0f);
    result = LoadResult::success();
}
} // namespace ovra::project
