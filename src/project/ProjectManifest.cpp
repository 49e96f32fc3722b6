/*
 * Turns a project bundle into the JSON object of its manifest, and manifest text back into a
 * bundle. Writing passes the pads one by one through padToVar. Reading checks the text step by
 * step, from JSON syntax to the state tree, then rebuilds the pads through padFromVar and assigns
 * the bundle last. Both directions share the format tag, the bit depth and the entry names derived
 * from bank and pad, so a change on one side needs its match on the other. Receipt byte counts
 * travel beside the bundle in ReceiptSizes, at the same index as their pad entry.
 */
#include "project/ProjectManifest.h"

#include "project/EditList.h"
#include "project/LenientJsonRead.h"
#include "project/PadAudioEntries.h"
#include "project/StateJson.h"

#include <algorithm>
#include <array>

namespace ovra::project
{
namespace
{
const char* const formatTag = "ovra-project";
// Written with each pad and demanded on reading, so changing it makes pads of earlier manifests
// read as missing.
constexpr int writtenBitDepth = 24;

juce::var padToVar(const PadAudioEntry& entry, int64_t receiptBytes, int64_t baseReceiptBytes)
{
    // A raw pointer until the var at the end takes its reference; an early return added in between
    // would leak the object.
    auto* o = new juce::DynamicObject();
    o->setProperty("bank", entry.bank);
    o->setProperty("pad", entry.pad);
    o->setProperty("audio", padEntryName(entry));
    o->setProperty("engineRate", entry.engineRate);
    o->setProperty("sourceRate", entry.sourceRate);
    o->setProperty("bitDepth", writtenBitDepth);
    o->setProperty("channels", entry.channels);
    // int64_t and juce::int64 may be different types of the same width, so the cast picks var's
    // 64-bit constructor without ambiguity.
    o->setProperty("lengthSamples", static_cast<juce::int64>(entry.lengthSamples));
    o->setProperty("crc32", crc32Hex(entry.crc32));
    o->setProperty("gainShift", entry.gainShift);
    o->setProperty("isProcessed", true);

    auto* edits = new juce::DynamicObject();
    edits->setProperty("source", entry.source);
    edits->setProperty("liveSampled", entry.liveSampled);
    edits->setProperty("layers", writeEditList(entry.layers));
    o->setProperty("edits", juce::var(edits));

    // Left out rather than written as null: the reader takes a receipt member that is present but
    // unreadable as damage.
    if (entry.receipt)
        o->setProperty("receipt", receiptToVar(*entry.receipt, receiptBytes));
    if (entry.base)
    {
        const auto& base = *entry.base;
        auto* b = new juce::DynamicObject();
        // This name has to be the one derived from the pad, because padFromVar drops a base whose
        // name differs.
        b->setProperty("audio", padBaseEntryName(entry));
        b->setProperty("sourceRate", base.sourceRate);
        b->setProperty("lengthSamples", static_cast<juce::int64>(base.lengthSamples));
        b->setProperty("crc32", crc32Hex(base.crc32));
        b->setProperty("gainShift", base.gainShift);
        b->setProperty("layers", writeEditList(base.layers));
        if (base.receipt)
            b->setProperty("receipt", receiptToVar(*base.receipt, baseReceiptBytes));
        o->setProperty("base", juce::var(b));
    }
    return juce::var(o);
}

// What one manifest entry yields; the byte counts ride along until parseManifestJson files them
// under the entry's index.
struct ReadPad
{
    PadAudioEntry entry;
    int64_t receiptBytes = 0;
    int64_t baseReceiptBytes = 0;
};

// Trouble comes in two grades. A bank or pad out of range gives nothing, and the caller counts the
// entry as ignored; a wrong path, bit depth or receipt keeps the entry with its edits but marks it
// missing with a reason.
std::optional<ReadPad> padFromVar(const juce::DynamicObject& o)
{
    ReadPad read;
    auto& entry = read.entry;
    // The -1 fallback makes an entry without a bank fail the range check; with 0 it would pass as
    // belonging to the first bank.
    entry.bank = intFromVar(o.getProperty("bank"), -1);
    entry.pad = intFromVar(o.getProperty("pad"), -1);
    entry.engineRate = realFromVar(o.getProperty("engineRate"));
    entry.sourceRate = realFromVar(o.getProperty("sourceRate"));
    entry.channels = intFromVar(o.getProperty("channels"), 0);
    entry.lengthSamples = int64FromVar(o.getProperty("lengthSamples"));
    entry.crc32 = hexFromVar(o.getProperty("crc32"), true);
    // A stored shift outside 0 to 60 goes to the nearer end: 75 becomes 60 and -3 becomes 0.
    entry.gainShift = std::clamp(intFromVar(o.getProperty("gainShift"), 0), 0, 60);
    // Keeps the caller's index bank * 8 + pad inside its 32 slots: bank 3, pad 7 gives 31, the
    // last one.
    if (entry.bank < 0 || entry.bank > 3 || entry.pad < 0 || entry.pad > 7)
        return std::nullopt;

    // The stored path is compared, not kept: the name derived from bank and pad is what counts.
    const auto audio = textFromVar(o.getProperty("audio"));
    const auto canonical = padEntryName(entry);
    if (audio != canonical)
    {
        entry.missing = true;
        entry.missingReason = "manifest audio path '" + audio + "' is not the canonical '" + canonical + "'";
    }
    // This reason replaces one set for the path, whereas the receipt check below keeps an earlier
    // reason. An absent bitDepth takes the fallback 0 and is refused too.
    if (intFromVar(o.getProperty("bitDepth"), 0) != writtenBitDepth)
    {
        entry.missing = true;
        entry.missingReason = "manifest bitDepth is not 24";
    }

    if (auto* edits = o.getProperty("edits").getDynamicObject())
    {
        entry.source = textFromVar(edits->getProperty("source"));
        entry.liveSampled = flagFromVar(edits->getProperty("liveSampled"));
        entry.layers = readEditList(edits->getProperty("layers"));
    }

    // Tests presence, not content, so an entry without a receipt is fine while one with an
    // unreadable receipt is marked.
    if (o.hasProperty("receipt"))
    {
        if (const auto receipt = receiptFromVar(o.getProperty("receipt")))
        {
            entry.receipt = receipt->receipt;
            read.receiptBytes = receipt->bytes;
        }
        else if (!entry.missing)
        {
            entry.missing = true;
            entry.missingReason = "bad receipt";
        }
    }

    if (auto* b = o.getProperty("base").getDynamicObject())
    {
        PadAudioBase base;
        base.sourceRate = realFromVar(b->getProperty("sourceRate"));
        base.lengthSamples = int64FromVar(b->getProperty("lengthSamples"));
        base.crc32 = hexFromVar(b->getProperty("crc32"), true);
        base.gainShift = std::clamp(intFromVar(b->getProperty("gainShift"), 0), 0, 60);
        base.layers = readEditList(b->getProperty("layers"));
        // Held apart until the base is accepted, so a dropped base leaves its count at 0.
        int64_t baseBytes = 0;
        if (b->hasProperty("receipt"))
        {
            if (const auto receipt = receiptFromVar(b->getProperty("receipt")))
            {
                base.receipt = receipt->receipt;
                baseBytes = receipt->bytes;
            }
            else
            {
                // Marks the base alone; the pad's own audio stays usable.
                base.missing = true;
                base.missingReason = "bad receipt";
            }
        }
        // A base under another name is dropped whole, and the pad itself is not marked missing for
        // it.
        if (textFromVar(b->getProperty("audio")) == padBaseEntryName(entry))
        {
            entry.base = std::move(base);
            read.baseReceiptBytes = baseBytes;
        }
    }
    return read;
}
} // namespace

// `sizes` must be indexed like bundle.pads; without it, or past its end, the receipts are written
// with a count of 0.
juce::var buildManifestJson(const ProjectBundle& bundle, const ReceiptSizes* sizes)
{
    auto* root = new juce::DynamicObject();
    root->setProperty("format", juce::String(formatTag));
    root->setProperty("formatVersion", bundle.formatVersion);
    root->setProperty("minReaderVersion", bundle.minReaderVersion);
    auto* app = new juce::DynamicObject();
    app->setProperty("name", bundle.appName);
    app->setProperty("version", bundle.appVersion);
    app->setProperty("build", bundle.appBuild);
    root->setProperty("app", juce::var(app));
    root->setProperty("name", bundle.name);
    root->setProperty("createdAt", bundle.createdAt);
    root->setProperty("modifiedAt", bundle.modifiedAt.isEmpty() ? bundle.createdAt : bundle.modifiedAt);
    root->setProperty("embedSettings", bundle.embedSettings);
    root->setProperty("engineRate", bundle.engineRate);

    juce::Array<juce::var> pads;
    for (size_t i = 0; i < bundle.pads.size(); ++i)
        pads.add(padToVar(bundle.pads[i], sizes != nullptr ? sizes->padBytes(i) : 0,
                          sizes != nullptr ? sizes->baseBytes(i) : 0));
    root->setProperty("pads", juce::var(pads));
    root->setProperty("state", bundle.state.isValid() ? treeToVar(bundle.state) : juce::var());
    return juce::var(root);
}

void parseManifestJson(LoadResult& result, const juce::String& text, ProjectBundle& bundle,
                       ReceiptSizes* sizes, bool* needsNewerReader)
{
    // Cleared before the first check, so that the refusals for other reasons return with it false.
    if (needsNewerReader != nullptr)
        *needsNewerReader = false;
    juce::var root;
    const auto parsed = parseJsonText(text, root);
    if (parsed.failed())
    {
        result = LoadResult::failure("project.json: " + parsed.getErrorMessage());
        return;
    }
    auto* object = root.getDynamicObject();
    if (object == nullptr)
    {
        result = LoadResult::failure("project.json: not a JSON object");
        return;
    }
    if (textFromVar(object->getProperty("format")) != formatTag)
    {
        result = LoadResult::failure("project.json: not an Ovra project (format tag missing)");
        return;
    }
    // A missing version reads as 0 and so fails the test for at least 1.
    const int formatVersion = intFromVar(object->getProperty("formatVersion"), 0);
    const int minReaderVersion = intFromVar(object->getProperty("minReaderVersion"), 0);
    if (formatVersion < 1 || minReaderVersion < 1)
    {
        result = LoadResult::failure("Bad project.json\nno formatVersion");
        return;
    }
    // The minimum reader version decides, not formatVersion: if this reader were at 2, a manifest
    // of format 3 with minimum 2 would still load.
    if (minReaderVersion > readerFormatVersion)
    {
        if (needsNewerReader != nullptr)
            *needsNewerReader = true;
        result = LoadResult::failure(newerFormatMessage(minReaderVersion));
        return;
    }

    juce::String appName, appVersion, appBuild;
    if (auto* app = object->getProperty("app").getDynamicObject())
    {
        appName = textFromVar(app->getProperty("name"));
        appVersion = textFromVar(app->getProperty("version"));
        appBuild = textFromVar(app->getProperty("build"));
    }

    // The last check that can refuse the manifest; from here on, bad pad entries are marked or
    // ignored.
    auto state = treeFromVar(object->getProperty("state"));
    if (!state.isValid())
    {
        result = LoadResult::failure("project.json: `state` is missing or malformed");
        return;
    }

    // One entry per pad of the machine: the first one read for a pad counts.
    std::vector<PadAudioEntry> pads;
    ReceiptSizes readSizes;
    int ignoredPads = 0;
    // One flag per pad, 4 banks of 8, indexed by bank * 8 + pad.
    std::array<bool, 32> padTaken{};
    if (const auto* array = object->getProperty("pads").getArray())
        for (const auto& element : *array)
            if (auto* padObject = element.getDynamicObject())
            {
                auto read = padFromVar(*padObject);
                // Bank 2, pad 5 gives 21. The 0 for an unreadable entry is a filler that is not
                // looked up, since `!read` is tested first.
                const auto index = read ? static_cast<size_t>(read->entry.bank * 8 + read->entry.pad) : 0u;
                if (!read || padTaken[index])
                {
                    ++ignoredPads;
                    continue;
                }
                // Set even when the entry is marked missing, so a damaged first entry still shuts
                // out a later one for the same pad.
                padTaken[index] = true;
                pads.push_back(std::move(read->entry));
                // Both counts are pushed with the entry, 0 included, which keeps the three lists
                // in step.
                readSizes.pad.push_back(read->receiptBytes);
                readSizes.base.push_back(read->baseReceiptBytes);
            }

    // Nothing below can refuse, so the bundle is replaced as a whole or not at all.
    bundle.format = formatTag;
    bundle.formatVersion = formatVersion;
    bundle.minReaderVersion = minReaderVersion;
    bundle.appName = appName;
    bundle.appVersion = appVersion;
    bundle.appBuild = appBuild;
    bundle.name = textFromVar(object->getProperty("name"));
    bundle.createdAt = textFromVar(object->getProperty("createdAt"));
    bundle.modifiedAt = textFromVar(object->getProperty("modifiedAt"));
    bundle.embedSettings = flagFromVar(object->getProperty("embedSettings"));
    bundle.engineRate = realFromVar(object->getProperty("engineRate"));
    bundle.state = state;
    bundle.pads = std::move(pads);
    bundle.ignoredPadEntries = ignoredPads;
    if (sizes != nullptr)
        *sizes = std::move(readSizes);
    result = LoadResult::success();
}
} // namespace ovra::project
