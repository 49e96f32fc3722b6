/*
 * Reads a zipped project into a bundle, from a file or from memory. Both entry points turn away
 * unusable input and then hand the open zip and a read budget to readContainer(). It parses the
 * manifest, resolves the pad sounds and their bases, then reads the attachments and finally the
 * history. That order matters, because the history takes over bytes that the pads have already
 * loaded. A lost sound, attachment or history does not fail the read, and `out` is assigned only
 * on success.
 */
#include "project/ContainerReader.h"
#include "platform/Utf8Text.h"

#include "project/ContentHash.h"
#include "project/History.h"
#include "project/PadAudioEntries.h"
#include "project/PadWavCheck.h"
#include "project/ProjectContainer.h"
#include "project/ProjectManifest.h"
#include "project/SampleStore.h"
#include "project/ZipEntryRead.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace ovra::project
{
namespace
{
// Holds references, so the zip, the index and the budget must outlive it. The one budget is passed
// to all entry reads of a project, the manifest's included.
struct ReadContext
{
    juce::ZipFile& zip;
    // Every entry's name, read once for all the look-ups of this read.
    const ZipEntryIndex& entries;
    ZipReadBudget& budget;
    const juce::File* store = nullptr;
    bool hasHistory = false;
    // Checked pad sounds by content hash, for the history to share.
    std::map<juce::String, std::shared_ptr<const juce::MemoryBlock>> liveAudio;

    void remember(const juce::MemoryBlock& bytes)
    {
        // Without a history nobody looks these bytes up, so the hash and the copy are saved.
        if (!hasHistory)
            return;
        const auto hash = contentHashHex(bytes.getData(), bytes.getSize());
        // The count test avoids copying a sound that two pads share; the copy is an argument of
        // emplace() and would be built before the key is looked up.
        if (liveAudio.count(hash) == 0)
            liveAudio.emplace(hash, std::make_shared<const juce::MemoryBlock>(bytes));
    }
};

// `receipt` is a reference and must stay alive for the call this is passed to.
struct Expected
{
    const std::optional<StoreReceipt>& receipt;
    int64_t receiptBytes;
    uint32_t crc32;
    int64_t lengthSamples;
    int gainShift;
};

// An entry in the container decides alone: if it cannot be read or does not match, the receipt is
// not tried. The store is asked only when the entry is absent. `receiptProblem` stays true after a
// success through the store, so it has meaning only when false is returned.
bool resolvePadEntries(ReadContext& context, const juce::String& entryName, const Expected& expected,
                       std::shared_ptr<AudioBufferF>& ownedAudio, juce::String& error, bool& receiptProblem)
{
    receiptProblem = false;
    const int index = context.entries.find(entryName);
    std::unique_ptr<AudioBufferF> decoded;

    if (index >= 0)
    {
        juce::MemoryBlock bytes;
        LoadResult read;
        readZipEntry(read, context.zip, index, bytes, &context.budget);
        if (!read.ok)
        {
            error = read.error;
            return false;
        }
        if (!verifyPadWav(bytes, expected.crc32, expected.lengthSamples, expected.gainShift, decoded, error))
            return false;
        context.remember(bytes);
        ownedAudio = std::move(decoded);
        return true;
    }

    if (expected.receipt)
    {
        const auto shortHash = expected.receipt->hash.substring(0, 8);
        receiptProblem = true;
        if (context.store == nullptr)
        {
            error = "receipt missing (" + shortHash + ")";
            return false;
        }
        juce::MemoryBlock bytes;
        const auto verified = SampleStore::verify(context.store->getFullPathName(), expected.receipt->hash,
                                                  expected.receiptBytes, bytes);
        if (!verified.ok)
        {
            error = verified.error == "missing" ? "receipt missing (" + shortHash + ")"
                                                : "receipt mismatch (" + verified.error + ")";
            return false;
        }
        juce::String wavError;
        // The store checked the bytes against the receipt; this compares them with what the
        // manifest declares for the sound.
        if (!verifyPadWav(bytes, expected.crc32, expected.lengthSamples, expected.gainShift, decoded, wavError))
        {
            error = "receipt mismatch (" + wavError + ")";
            return false;
        }
        context.remember(bytes);
        ownedAudio = std::move(decoded);
        return true;
    }

    error = "entry '" + entryName + "' missing";
    return false;
}

// Attachments are optional: one that is absent, unreadable or of the wrong size leaves `out` as it
// was and reports nothing. A negative `requiredBytes` accepts any size.
void readAttachment(ReadContext& context, const char* name, juce::MemoryBlock& out, int64_t requiredBytes)
{
    const int index = context.entries.find(name);
    if (index < 0)
        return;
    juce::MemoryBlock bytes;
    LoadResult read;
    readZipEntry(read, context.zip, index, bytes, &context.budget);
    if (read.ok && (requiredBytes < 0 || static_cast<int64_t>(bytes.getSize()) == requiredBytes))
        out = std::move(bytes);
}

void readHistory(ReadContext& context, int indexEntry, ProjectBundle& bundle)
{
    juce::MemoryBlock indexBytes;
    LoadResult read;
    readZipEntry(read, context.zip, indexEntry, indexBytes, &context.budget);
    if (!read.ok)
    {
        bundle.historyDropped = true;
        return;
    }
    juce::String error;
    const auto indexText = platform::utf8TextFromBytes(indexBytes.getData(), indexBytes.getSize());
    // Text that is not UTF-8 and an index that cannot be parsed both give null, and the project
    // then loads without its history.
    auto history = indexText.has_value() ? History::readIndex(*indexText, error) : nullptr;
    if (history == nullptr)
    {
        bundle.historyDropped = true;
        return;
    }

    // Each blob is looked for among the loaded pad sounds, then in the container, then in the
    // store. One that is found nowhere stays listed in the history without new bytes.
    for (auto& [hash, blob] : history->blobs)
    {
        if (const auto live = context.liveAudio.find(hash);
            live != context.liveAudio.end() && static_cast<int64_t>(live->second->getSize()) == blob.bytes)
        {
            blob.wav = live->second;
            continue;
        }
        const int entry = context.entries.find(container::historyBlobEntry(hash));
        // The size in the zip directory is compared first, so an entry of another size is not
        // unpacked at all.
        if (entry >= 0 && context.zip.getEntry(entry)->uncompressedSize == blob.bytes)
        {
            juce::MemoryBlock bytes;
            LoadResult blobRead;
            readZipEntry(blobRead, context.zip, entry, bytes, &context.budget);
            // The entry's name only claims the hash, so it is computed again from the bytes.
            if (blobRead.ok && static_cast<int64_t>(bytes.getSize()) == blob.bytes
                && contentHashHex(bytes.getData(), bytes.getSize()) == hash)
            {
                blob.wav = std::make_shared<const juce::MemoryBlock>(std::move(bytes));
                continue;
            }
        }
        if (context.store != nullptr)
        {
            juce::MemoryBlock bytes;
            if (SampleStore::verify(context.store->getFullPathName(), hash, blob.bytes, bytes).ok)
            {
                blob.wav = std::make_shared<const juce::MemoryBlock>(std::move(bytes));
                // Only blobs that came from the store are noted here.
                bundle.storeReceipts.insert(hash);
            }
        }
    }
    bundle.history = std::move(history);
}
// A file that begins with the local header of "project.json", the entry every project file
// written here opens with, is a project of ours even when its end (the archive's directory)
// is gone.
bool startsLikeOwnContainer(const uint8_t* bytes, size_t size)
{
    const juce::String name(container::manifestEntry);
    const auto nameLength = static_cast<size_t>(name.getNumBytesAsUTF8());
    // A zip local header has 30 fixed bytes followed by the name, so the 12 characters of
    // "project.json" need at least 42 bytes.
    if (size < 30 + nameLength || bytes[0] != 0x50 || bytes[1] != 0x4B || bytes[2] != 0x03 || bytes[3] != 0x04)
        return false;
    // The name length is stored low byte first: 12 is the bytes 12 and 0.
    if (static_cast<size_t>(bytes[26] | (bytes[27] << 8)) != nameLength)
        return false;
    return std::memcmp(bytes + 30, name.toRawUTF8(), nameLength) == 0;
}

constexpr const char* damagedContainerText = "Damaged Ovra project\n(the file is incomplete)";
} // namespace

void readContainerFile(LoadResult& result, const juce::File& file, ProjectBundle& out,
                       const juce::File* sampleStore, const ReadProgress& onProgress, bool* needsNewerReader)
{
    // Cleared first, so the early returns leave a defined answer.
    if (needsNewerReader != nullptr)
        *needsNewerReader = false;
    if (!file.existsAsFile())
    {
        result = LoadResult::failure("File not found: " + file.getFullPathName());
        return;
    }
    juce::ZipFile zip(file);
    // With no entries, the first bytes tell a cut-off project from other data; the latter goes on
    // to readContainer(), which rejects it.
    if (zip.getNumEntries() == 0)
    {
        uint8_t head[64] = {};
        int got = 0;
        // A stream that cannot be opened, or a negative read result, counts as zero bytes.
        if (auto in = file.createInputStream())
            got = std::max(0, in->read(head, static_cast<int>(sizeof(head))));
        if (startsLikeOwnContainer(head, static_cast<size_t>(got)))
        {
            result = LoadResult::failure(damagedContainerText);
            return;
        }
    }
    ZipReadBudget budget(file.getSize());
    readContainer(result, zip, budget, out, sampleStore, onProgress, needsNewerReader);
}

void readContainerFromMemory(LoadResult& result, const void* data, size_t size, ProjectBundle& out,
                             const juce::File* sampleStore, const ReadProgress& onProgress, bool* needsNewerReader)
{
    if (needsNewerReader != nullptr)
        *needsNewerReader = false;
    if (data == nullptr || size == 0)
    {
        result = LoadResult::failure("Not an Ovra project (empty data)");
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (size < 4 || bytes[0] != 0x50 || bytes[1] != 0x4B || bytes[2] != 0x03 || bytes[3] != 0x04)
    {
        result = LoadResult::failure("Not an Ovra project (bad container signature)");
        return;
    }
    // The stream does not copy the data, so `data` must stay valid until the return, and `in` is
    // declared before `zip` because the zip reads from it.
    juce::MemoryInputStream in(data, size, false);
    juce::ZipFile zip(in);
    if (zip.getNumEntries() == 0 && startsLikeOwnContainer(bytes, size))
    {
        result = LoadResult::failure(damagedContainerText);
        return;
    }
    ZipReadBudget budget(static_cast<int64_t>(size));
    readContainer(result, zip, budget, out, sampleStore, onProgress, needsNewerReader);
}

void readContainer(LoadResult& result, juce::ZipFile& zip, ZipReadBudget& budget, ProjectBundle& out,
                   const juce::File* sampleStore, const ReadProgress& onProgress, bool* needsNewerReader)
{
    if (zip.getNumEntries() == 0)
    {
        result = LoadResult::failure("Not an Ovra project (empty or unreadable container)");
        return;
    }
    const ZipEntryIndex entries(zip);
    const int manifestIndex = entries.find(container::manifestEntry);
    if (manifestIndex < 0)
    {
        result = LoadResult::failure(entries.find(container::legacyProjectMarker) >= 0
                                         ? "Legacy web-Ovra file\nUse Import Legacy"
                                         : "Not an Ovra project\n(no project.json)");
        return;
    }

    juce::MemoryBlock manifestBytes;
    LoadResult read;
    readZipEntry(read, zip, manifestIndex, manifestBytes, &budget);
    if (!read.ok)
    {
        result = LoadResult::failure("project.json: " + read.error);
        return;
    }

    ProjectBundle bundle;
    ReceiptSizes sizes;
    LoadResult parsed;
    // Bytes that are not UTF-8 text are refused like any text that is not a manifest.
    parseManifestJson(
        parsed,
        platform::utf8TextFromBytes(manifestBytes.getData(), manifestBytes.getSize()).value_or(juce::String()),
        bundle, &sizes, needsNewerReader);
    if (!parsed.ok)
    {
        result = parsed;
        return;
    }

    ReadContext context{zip, entries, budget, sampleStore, false, {}};
    const int historyIndex = entries.find(container::historyIndexEntry);
    // Set before the pads are read, because remember() depends on it.
    context.hasHistory = historyIndex >= 0;

    // A pad with a base counts twice: three pads, one of them with a base, make 4 steps.
    int total = 0;
    for (const auto& entry : bundle.pads)
        total += entry.base ? 2 : 1;
    int done = 0;
    const auto step = [&] {
        done = std::min(done + 1, total);
        if (onProgress)
            onProgress(done, total);
    };
    if (onProgress)
        onProgress(0, total);

    for (size_t i = 0; i < bundle.pads.size(); ++i)
    {
        auto& entry = bundle.pads[i];
        // Nothing is looked up for a pad that is already marked missing, but its steps still count
        // so the progress reaches the total.
        if (entry.missing)
        {
            step();
            if (entry.base)
                step();
            continue;
        }

        juce::String error;
        bool receiptProblem = false;
        if (resolvePadEntries(context, padEntryName(entry),
                              {entry.receipt, sizes.padBytes(i), entry.crc32, entry.lengthSamples, entry.gainShift},
                              entry.ownedAudio, error, receiptProblem))
            entry.channels = entry.ownedAudio->getNumChannels();
        else
        {
            entry.missing = true;
            entry.missingReason = error;
            entry.receiptBacked = receiptProblem;
        }
        step();

        if (!entry.base)
            continue;
        auto& base = *entry.base;
        // A base is passed over when its pad has lost its sound, unless that sound is backed by a
        // receipt; the base is then still read.
        if (base.missing || (entry.missing && !entry.receiptBacked))
        {
            step();
            continue;
        }
        if (resolvePadEntries(context, padBaseEntryName(entry),
                              {base.receipt, sizes.baseBytes(i), base.crc32, base.lengthSamples, base.gainShift},
                              base.ownedAudio, error, receiptProblem))
            base.channels = base.ownedAudio->getNumChannels();
        else
        {
            base.missing = true;
            base.missingReason = error;
            base.receiptBacked = receiptProblem;
        }
        step();
    }

    readAttachment(context, container::legacyConfigEntry, bundle.legacyConfig, -1);
    // This attachment and the next are kept only at their exact fixed sizes.
    readAttachment(context, container::sp12OriginalEntry, bundle.sp12Original, container::sp12OriginalBytes);
    readAttachment(context, container::hfeOriginalEntry, bundle.hfeOriginal, container::hfeOriginalBytes);

    if (historyIndex >= 0)
        readHistory(context, historyIndex, bundle);

    // This tells whether a store was given, not whether it held anything.
    bundle.storeAvailable = sampleStore != nullptr;
    out = std::move(bundle);
    result = LoadResult::success();
}
} // namespace ovra::project
