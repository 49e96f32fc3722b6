/*
 * Turns checkpoints into canonical JSON and reads them back from an index text. Writing goes from
 * each pad to the checkpoint's two texts, and writeIndex then joins the stored texts without
 * building them again. Reading refuses the whole text only when its outer shape is wrong; a bad
 * blob, checkpoint or pad is skipped by itself and the rest is kept. Accepted checkpoints get
 * their texts rebuilt from the values read, so their content keys can be compared with those of
 * new checkpoints.
 */
#include "project/History.h"

#include "project/EditList.h"
#include "project/LenientJsonRead.h"
#include "project/PadAudioEntries.h"
#include "project/ContentHash.h"
#include "project/StateJson.h"

#include <algorithm>
#include <cmath>

namespace ovra::project
{
namespace
{
constexpr int schemaVersion = 1;
constexpr int maxLabelChars = 40;
// Far below the largest int, so adding 1 to the largest id read, as readIndex does for nextId,
// cannot overflow.
constexpr int maxCheckpointId = 1000000000;
constexpr int64_t maxBlobBytes = 1073741824;

juce::var padToVar(const CheckpointPad& pad)
{
    // The raw pointer becomes owned when it is wrapped in a juce::var, which counts references;
    // the same holds for the nested objects below.
    auto* o = new juce::DynamicObject();
    o->setProperty("bank", pad.bank);
    o->setProperty("pad", pad.pad);
    o->setProperty("engineRate", pad.engineRate);
    o->setProperty("sourceRate", pad.sourceRate);
    o->setProperty("channels", pad.channels);
    o->setProperty("lengthSamples", static_cast<juce::int64>(pad.lengthSamples));
    o->setProperty("crc32", crc32Hex(pad.crc32));
    o->setProperty("gainShift", pad.gainShift);

    auto* edits = new juce::DynamicObject();
    edits->setProperty("source", pad.source);
    edits->setProperty("liveSampled", pad.liveSampled);
    edits->setProperty("layers", writeEditList(pad.layers));
    o->setProperty("edits", juce::var(edits));

    o->setProperty("blob", pad.blob);
    // Receipt and base are written only when present, so their absence is part of the content and
    // of contentKey. The blob hash is written even when empty.
    if (pad.receipt)
        o->setProperty("receipt", receiptToVar(*pad.receipt, pad.receiptBytes));
    if (pad.base)
    {
        const auto& base = *pad.base;
        auto* b = new juce::DynamicObject();
        b->setProperty("sourceRate", base.sourceRate);
        b->setProperty("lengthSamples", static_cast<juce::int64>(base.lengthSamples));
        b->setProperty("crc32", crc32Hex(base.crc32));
        b->setProperty("gainShift", base.gainShift);
        b->setProperty("layers", writeEditList(base.layers));
        b->setProperty("blob", pad.baseBlob);
        if (base.receipt)
            b->setProperty("receipt", receiptToVar(*base.receipt, pad.baseReceiptBytes));
        o->setProperty("base", juce::var(b));
    }
    return juce::var(o);
}

juce::String blobHashFromVar(const juce::var& value)
{
    if (!value.isString())
        return {};
    const auto text = value.toString();
    // Text that is no valid hash reads as empty, which the history treats as "no blob", so the pad
    // then depends on its receipt.
    return isValidContentHash(text) ? text : juce::String();
}

std::optional<ReceiptWithSize> optionalReceipt(const juce::DynamicObject& object)
{
    if (!object.hasProperty("receipt"))
        return std::nullopt;
    return receiptFromVar(object.getProperty("receipt"));
}

std::optional<CheckpointPad> padFromVar(const juce::var& value)
{
    auto* o = value.getDynamicObject();
    if (o == nullptr)
        return std::nullopt;
    CheckpointPad pad;
    // The fallback -1 lies outside both ranges, so a value that cannot be read is refused by the
    // check below instead of landing on bank 0, pad 0.
    pad.bank = intFromVar(o->getProperty("bank"), -1);
    pad.pad = intFromVar(o->getProperty("pad"), -1);
    if (pad.bank < 0 || pad.bank > 3 || pad.pad < 0 || pad.pad > 7)
        return std::nullopt;
    pad.engineRate = realFromVar(o->getProperty("engineRate"));
    pad.sourceRate = realFromVar(o->getProperty("sourceRate"));
    pad.channels = intFromVar(o->getProperty("channels"), 0);
    pad.lengthSamples = int64FromVar(o->getProperty("lengthSamples"));
    pad.crc32 = hexFromVar(o->getProperty("crc32"), false);
    // Out of range values are pulled in, not refused: 75 becomes 60 and -3 becomes 0.
    pad.gainShift = std::clamp(intFromVar(o->getProperty("gainShift"), 0), 0, 60);

    if (auto* edits = o->getProperty("edits").getDynamicObject())
    {
        pad.source = textFromVar(edits->getProperty("source"));
        pad.liveSampled = flagFromVar(edits->getProperty("liveSampled"));
        pad.layers = readEditList(edits->getProperty("layers"));
    }
    pad.blob = blobHashFromVar(o->getProperty("blob"));
    if (const auto receipt = optionalReceipt(*o))
    {
        pad.receipt = receipt->receipt;
        pad.receiptBytes = receipt->bytes;
    }

    // Anything but an object leaves pad.base unset, and the pad is kept without a base.
    if (auto* b = o->getProperty("base").getDynamicObject())
    {
        PadAudioBase base;
        base.sourceRate = realFromVar(b->getProperty("sourceRate"));
        base.lengthSamples = int64FromVar(b->getProperty("lengthSamples"));
        base.crc32 = hexFromVar(b->getProperty("crc32"), false);
        base.gainShift = std::clamp(intFromVar(b->getProperty("gainShift"), 0), 0, 60);
        base.layers = readEditList(b->getProperty("layers"));
        if (const auto receipt = optionalReceipt(*b))
        {
            base.receipt = receipt->receipt;
            pad.baseReceiptBytes = receipt->bytes;
        }
        pad.baseBlob = blobHashFromVar(b->getProperty("blob"));
        pad.base = std::move(base);
    }
    return pad;
}

// An integer JSON value: written without fraction or exponent.
std::optional<int> exactIntegerFromVar(const juce::var& value)
{
    // A double is refused even when whole, so 5.0 gives nothing while 5 gives 5. A 64-bit value
    // passes only if it fits an int: 3000000000 gives nothing.
    if (value.isInt())
        return static_cast<int>(value);
    if (value.isInt64())
    {
        const auto v = static_cast<juce::int64>(value);
        if (v >= INT32_MIN && v <= INT32_MAX)
            return static_cast<int>(v);
    }
    return std::nullopt;
}
} // namespace

void writeCheckpointJson(Checkpoint& checkpoint)
{
    // An invalid tree is written as a void value; readIndex drops a checkpoint whose state does
    // not come back as a valid tree.
    const juce::var state = checkpoint.state.isValid() ? treeToVar(checkpoint.state) : juce::var();
    juce::Array<juce::var> pads;
    for (const auto& pad : checkpoint.pads)
        pads.add(padToVar(pad));
    const juce::var padsVar(pads);

    // The content object leaves out id, label and createdAt, so two snapshots of an unchanged
    // project get equal keys though they were taken at different times. A new field that belongs
    // to the content must go into both objects, or addCheckpoint would not notice a change in it.
    auto* content = new juce::DynamicObject();
    content->setProperty("engineRate", checkpoint.engineRate);
    content->setProperty("embedSettings", checkpoint.embedSettings);
    content->setProperty("formatVersion", checkpoint.formatVersion);
    content->setProperty("state", state);
    content->setProperty("pads", padsVar);
    checkpoint.contentKey = toCanonicalJson(juce::var(content), false);

    auto* index = new juce::DynamicObject();
    index->setProperty("id", checkpoint.id);
    index->setProperty("label", checkpoint.label);
    index->setProperty("createdAt", checkpoint.createdAt);
    index->setProperty("engineRate", checkpoint.engineRate);
    index->setProperty("embedSettings", checkpoint.embedSettings);
    index->setProperty("formatVersion", checkpoint.formatVersion);
    index->setProperty("state", state);
    index->setProperty("pads", padsVar);
    checkpoint.indexJson = toCanonicalJson(juce::var(index), false);
}

juce::String History::writeIndex() const
{
    juce::MemoryOutputStream out;
    out << "{\"schemaVersion\":" << schemaVersion << ",\"blobs\":[";
    bool first = true;
    // The map runs in hash order, so equal blobs give equal text. Blobs without held bytes are
    // listed too, with their size.
    for (const auto& [hash, blob] : blobs)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty("hash", blob.hash);
        o->setProperty("bytes", static_cast<juce::int64>(blob.bytes));
        if (!first)
            out << ",";
        out << toCanonicalJson(juce::var(o), false);
        first = false;
    }
    out << "],\"checkpoints\":[";
    first = true;
    for (const auto& checkpoint : checkpoints)
    {
        if (!first)
            out << ",";
        // The stored text is pasted in as it is, so writeCheckpointJson must have run on each
        // checkpoint; an empty indexJson would leave a gap between commas and break the JSON.
        // addCheckpoint and readIndex both run it before they store a checkpoint.
        out << checkpoint->indexJson;
        first = false;
    }
    out << "]}";
    return out.toUTF8();
}

std::shared_ptr<History> History::readIndex(const juce::String& text, juce::String& error)
{
    juce::var root;
    const auto parsed = parseJsonText(text, root);
    if (parsed.failed())
    {
        error = "index: " + parsed.getErrorMessage();
        return nullptr;
    }
    auto* object = root.getDynamicObject();
    if (object == nullptr)
    {
        error = "index: not a JSON object";
        return nullptr;
    }
    // A missing version reads as 0 and is refused like an unknown one.
    if (intFromVar(object->getProperty("schemaVersion"), 0) != schemaVersion)
    {
        error = "index: unknown schemaVersion";
        return nullptr;
    }
    // These pointers reach into root, which has to stay alive until both loops are done. Empty
    // arrays are accepted and give an empty history; missing ones are refused.
    const auto* blobs = object->getProperty("blobs").getArray();
    const auto* checkpoints = object->getProperty("checkpoints").getArray();
    if (blobs == nullptr || checkpoints == nullptr)
    {
        error = "index: blobs / checkpoints missing";
        return nullptr;
    }

    auto history = std::make_shared<History>();
    for (const auto& element : *blobs)
    {
        auto* b = element.getDynamicObject();
        if (b == nullptr)
            continue;
        const auto hash = blobHashFromVar(b->getProperty("hash"));
        const auto bytes = int64FromVar(b->getProperty("bytes"));
        if (hash.isEmpty() || bytes < 1 || bytes > maxBlobBytes)
            continue;
        // The index carries no audio, so wav starts out null and blobsAvailableFor does not count
        // the blob as held until the bytes are filled in. Of two entries with the same hash the
        // first stays, as emplace does not overwrite.
        history->blobs.emplace(hash, HistoryBlob{hash, bytes, nullptr});
    }

    std::set<int> taken;
    int largestId = 0;
    for (const auto& element : *checkpoints)
    {
        // The limit counts accepted checkpoints, not elements, so skipped ones use up no place.
        // The list runs newest first, so the oldest are the ones cut off.
        if (history->checkpoints.size() >= static_cast<size_t>(maxCheckpoints))
            break;
        auto* c = element.getDynamicObject();
        if (c == nullptr)
            continue;
        const auto id = exactIntegerFromVar(c->getProperty("id"));
        // Ids must be unique because removeCheckpoint erases every checkpoint with the given id.
        // The first one wins; an id is marked as taken only once its checkpoint is accepted, so a
        // refused entry does not block it.
        if (!id || *id < 1 || *id > maxCheckpointId || taken.count(*id) != 0)
            continue;

        Checkpoint checkpoint;
        checkpoint.id = *id;
        checkpoint.label = textFromVar(c->getProperty("label")).substring(0, maxLabelChars);
        checkpoint.createdAt = textFromVar(c->getProperty("createdAt")).substring(0, maxLabelChars);
        checkpoint.engineRate = std::max(0.0, realFromVar(c->getProperty("engineRate")));
        checkpoint.embedSettings = flagFromVar(c->getProperty("embedSettings"));
        const int version = intFromVar(c->getProperty("formatVersion"), 1);
        // A missing version, 0 and negative numbers all become 1; 2 and above are kept as read.
        checkpoint.formatVersion = version < 2 ? 1 : version;
        checkpoint.state = treeFromVar(c->getProperty("state"));
        if (!checkpoint.state.isValid())
            continue;

        if (const auto* pads = c->getProperty("pads").getArray())
        {
            std::set<int> padsTaken;
            for (const auto& padVar : *pads)
            {
                auto pad = padFromVar(padVar);
                // Each pad slot gets one number, bank * 8 + pad, unique because pad is 0 to 7:
                // bank 2, pad 3 gives 19, and the last slot is 31. A broken or repeated pad is
                // left out while its checkpoint stays.
                if (!pad || !padsTaken.insert(pad->bank * 8 + pad->pad).second)
                    continue;
                checkpoint.pads.push_back(std::move(*pad));
            }
        }

        // Must follow the last change to the checkpoint, which is const once stored. The texts
        // thus describe the clamped and shortened values, not the ones in the file.
        writeCheckpointJson(checkpoint);
        taken.insert(*id);
        largestId = std::max(largestId, *id);
        history->checkpoints.push_back(std::make_shared<const Checkpoint>(std::move(checkpoint)));
    }

    // Ids 3, 9 and 4 give 10, so no loaded id is handed out again; without checkpoints it is 1.
    history->nextId = largestId + 1;
    // Blobs listed in the index but named by no accepted checkpoint go here, for instance those of
    // a checkpoint skipped above.
    history->pruneBlobs();
    history->revision = nextRevision();
    return history;
}
} // namespace ovra::project
