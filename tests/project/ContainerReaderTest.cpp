/*
 * Reads project containers from memory and from disk and separates damage that refuses the whole
 * file from damage that costs only one part. Most inputs start as a container saved by the real
 * writer, which is unpacked, changed in one place and zipped again. A refused read must leave the
 * bundle it was given untouched, which a sentinel bundle shows. Damaged pad audio, history or
 * attachments must let the load succeed with that part marked or dropped.
 */
#include "project/ProjectContainer.h"
#include "project/ContainerReader.h"
#include "project/ContainerWriter.h"
#include "project/PadAudioEntries.h"
#include "project/ProjectTestBundles.h"
#include "project/StateJson.h"
#include "project/ZipTestArchives.h"
#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace ovra::project
{
using test::bytesOf;
using test::makeZip;
using test::ZipItem;

namespace
{
// Works on containers that hold a project.json. The memory stream does not copy the block and the
// zip refers to the stream, so both have to stay alive until the text has been read.
juce::String manifestOf(const juce::MemoryBlock& container)
{
    juce::MemoryInputStream in(container, false);
    juce::ZipFile zip(in);
    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(zip.getIndexOfFileName("project.json")));
    return stream->readEntireStreamAsString();
}

// Rebuilds a saved container with its entries changed by `edit` (name -> bytes; an empty
// optional removes the entry).
juce::MemoryBlock rebuilt(const juce::MemoryBlock& container,
                          const std::function<void(juce::String&, juce::MemoryBlock&, bool&)>& edit)
{
    // The callback may change name and bytes in place, or clear the flag to leave the entry out.
    // The archive is then written anew around the changed bytes, so damage meets the reader's own
    // checks against the manifest and not a broken zip. Entries ending in .wav are stored and the
    // others compressed. It cannot add entries; tests that need more build their list by hand.
    juce::MemoryInputStream in(container, false);
    juce::ZipFile zip(in);
    std::vector<ZipItem> items;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry(i);
        std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(i));
        juce::MemoryBlock bytes;
        stream->readIntoMemoryBlock(bytes);
        juce::String name = entry->filename;
        bool keep = true;
        edit(name, bytes, keep);
        if (keep)
            items.push_back({name, bytes, name.endsWith(".wav") ? 0 : 6});
    }
    return makeZip(items);
}

// The first pad also gets a base recording, which lets the tests see what becomes of a base when
// its pad is damaged. It takes at least one pad, since that pad is always set. Every project made
// here is also written out as a seed for the fuzzer.
juce::MemoryBlock savedProject(int pads = 3)
{
    auto bundle = test::testBundle(pads);
    PadAudioBase base;
    base.ownedAudio = test::testTone(1, 700, 9);
    base.channels = 1;
    base.lengthSamples = 700;
    bundle.pads[0].base = std::move(base);
    juce::MemoryBlock out;
    EXPECT_TRUE(writeContainerToMemory(bundle, out).ok);
    test::writeFuzzSeed("ContainerReader", "saved-" + juce::String(pads) + "-pads.ovra", out);
    return out;
}

juce::MemoryBlock withManifest(const juce::MemoryBlock& container, const juce::String& manifest)
{
    // The callers edit the manifest by exact text, including the writer's spacing and line breaks.
    // If that layout changes, a replace finds nothing, the container stays whole and the case
    // fails because the read succeeds.
    return rebuilt(container, [&](juce::String& name, juce::MemoryBlock& bytes, bool&) {
        if (name == "project.json")
            bytes = bytesOf(manifest);
    });
}

// A bundle that a failed read must leave exactly as it was.
ProjectBundle sentinel()
{
    ProjectBundle bundle;
    bundle.name = "untouched";
    bundle.pads.resize(2);
    return bundle;
}
} // namespace

TEST(ContainerReader, RefusalsHaveExactMessagesAndLeaveTheBundleAlone)
{
    const auto project = savedProject();
    const auto manifest = manifestOf(project);
    // The entry really holds two bytes but declares 1073741825, one more than 1 GiB. The reader
    // has to refuse on the declared size and cannot wait until it has unpacked that much.
    juce::MemoryBlock hugeManifest = makeZip({{"project.json", bytesOf("{}"), 0}});
    test::declareUncompressedSize(hugeManifest, 0, 1073741825u);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::String message;
    };
    // The cases go inwards: first the signature, then the archive and its entry names, then the
    // manifest's size, JSON, format tag, versions and state. The name is matched by case, so
    // "Config.json" is not taken for the legacy "config.json".
    const Case cases[] = {
        {"three bytes", juce::MemoryBlock("PK\x03", 3), "Not an Ovra project (bad container signature)"},
        {"not a zip", bytesOf("hello world"), "Not an Ovra project (bad container signature)"},
        {"signature only", juce::MemoryBlock("PK\x03\x04....", 8), "Not an Ovra project (empty or unreadable container)"},
        {"legacy", makeZip({{"config.json", bytesOf("{}"), 6}}), "Legacy web-Ovra file\nUse Import Legacy"},
        {"capital C", makeZip({{"Config.json", bytesOf("{}"), 6}}), "Not an Ovra project\n(no project.json)"},
        {"manifest too large", hugeManifest, "project.json: zip entry too large"},
        {"not an object", withManifest(project, "[1,2]"), "project.json: not a JSON object"},
        {"format tag case", withManifest(project, manifest.replace("\"ovra-project\"", "\"OVRA-PROJECT\"")),
         "project.json: not an Ovra project (format tag missing)"},
        {"newer reader needed",
         withManifest(project, manifest.replace("\"minReaderVersion\": 4", "\"minReaderVersion\": 5")),
         "Saved by newer Ovra\nneeds v5, reads v4"},
        {"version as text",
         withManifest(project, manifest.replace("\"formatVersion\": 4", "\"formatVersion\": \"4\"")),
         "Bad project.json\nno formatVersion"},
        {"no state", withManifest(project, manifest.substring(0, manifest.indexOf(",\n  \"state\"")) + "\n}"),
         "project.json: `state` is missing or malformed"},
        {"too deep", withManifest(project, juce::String::repeatedString("[", 100000)), "project.json: nesting too deep"},
    };
    for (const auto& c : cases)
    {
        // Each case gets a new sentinel, so a bundle changed by one case cannot hide or cause a
        // failure in the next.
        auto bundle = sentinel();
        LoadResult result;
        readContainerFromMemory(result, c.bytes.getData(), c.bytes.getSize(), bundle, nullptr, {});
        EXPECT_FALSE(result.ok) << c.what;
        // For the deeply nested manifest only the start of the message is checked, not the text
        // given in the table.
        if (juce::String(c.what) == "too deep")
            EXPECT_TRUE(result.error.startsWith("project.json: ")) << result.error;
        else
            EXPECT_EQ(result.error, c.message) << c.what;
        EXPECT_EQ(bundle.name, "untouched") << c.what;
        EXPECT_EQ(bundle.pads.size(), 2u) << c.what;
    }

    // A null pointer with size zero has a message of its own and is not taken for a bad signature.
    auto bundle = sentinel();
    LoadResult result;
    readContainerFromMemory(result, nullptr, 0, bundle, nullptr, {});
    EXPECT_EQ(result.error, "Not an Ovra project (empty data)");

    test::TempFolder folder;
    // The same result object goes through all these reads, so each one has to replace the error of
    // the one before. A folder in place of a file is told as not found.
    readContainerFile(result, folder.file("nope.ovra"), bundle, nullptr, {});
    EXPECT_EQ(result.error, "File not found: " + folder.file("nope.ovra").getFullPathName());
    readContainerFile(result, folder.path(), bundle, nullptr, {});
    EXPECT_EQ(result.error, "File not found: " + folder.path().getFullPathName());
    const auto text = folder.file("text.ovra");
    text.replaceWithText("not a zip at all");
    // The same kind of content gets another message on disk than in memory, where it is refused
    // for its signature.
    readContainerFile(result, text, bundle, nullptr, {});
    EXPECT_EQ(result.error, "Not an Ovra project (empty or unreadable container)");
    EXPECT_EQ(bundle.name, "untouched");
}

// A project of ours cut short (its archive directory gone) is told as damaged, in memory and
// on disk; an archive that does not open with a manifest stays "not an Ovra project".
TEST(ContainerReader, AProjectCutShortIsDamagedNotForeign)
{
    const auto project = savedProject();
    // Guards the sizes below: they are unsigned, so taking 30 from a smaller number would wrap
    // round.
    ASSERT_GT(project.getSize(), 200u);
    const juce::String damaged = "Damaged Ovra project\n(the file is incomplete)";
    test::TempFolder folder;
    // Each cut removes the zip's end record, which takes at least 22 bytes at the very end. The
    // shortest keeps 60 bytes, which still hold the first entry's 30-byte header and the 12
    // letters of "project.json", and that is enough to know the file as one of ours.
    for (const auto keep : {project.getSize() / 2, project.getSize() - 30, static_cast<size_t>(60)})
    {
        const juce::MemoryBlock cut(project.getData(), keep);
        auto bundle = sentinel();
        LoadResult result;
        readContainerFromMemory(result, cut.getData(), cut.getSize(), bundle, nullptr, {});
        EXPECT_FALSE(result.ok) << keep;
        EXPECT_EQ(result.error, damaged) << keep;
        EXPECT_EQ(bundle.name, "untouched") << keep;

        const auto file = folder.file("cut.ovra");
        ASSERT_TRUE(file.replaceWithData(cut.getData(), cut.getSize()));
        readContainerFile(result, file, bundle, nullptr, {});
        EXPECT_FALSE(result.ok) << keep;
        EXPECT_EQ(result.error, damaged) << keep;
        EXPECT_EQ(bundle.name, "untouched") << keep;
    }

    // This archive is cut in the same way but opens with "notes.txt", so nothing marks it as a
    // project.
    auto other = makeZip({{"notes.txt", bytesOf("hello"), 0}});
    other.setSize(other.getSize() - 30);
    auto bundle = sentinel();
    LoadResult result;
    readContainerFromMemory(result, other.getData(), other.getSize(), bundle, nullptr, {});
    EXPECT_EQ(result.error, "Not an Ovra project (empty or unreadable container)");
}

// An entry whose name is not UTF-8 names nothing, however it begins: "project.json"
// followed by a stray byte is no manifest, and a pad entry spelled so is missing.
TEST(ContainerReader, EntryNamesThatAreNotUtf8MatchNothing)
{
    const auto project = savedProject();
    // Both indexes count from zero, so this is the second pad of bank A, "bank-A/pad-2.wav".
    const auto padName = padEntryName(0, 1);
    // Adds a plain "~" while the name is still text, then overwrites that one byte in the finished
    // archive. The name keeps its length, so the offsets in the zip stay right. 0x80 is a
    // continuation byte, which cannot stand alone in UTF-8.
    const auto renamed = [&](const juce::String& target) {
        auto bytes = rebuilt(project, [&](juce::String& name, juce::MemoryBlock&, bool&) {
            if (name == target)
                name << "~";
        });
        test::setLastNameByte(bytes, target + "~", 0x80);
        return bytes;
    };

    const test::ScopedRawZipNames rawNames;
    {
        const auto bytes = renamed("project.json");
        auto bundle = sentinel();
        LoadResult result;
        readContainerFromMemory(result, bytes.getData(), bytes.getSize(), bundle, nullptr, {});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "Not an Ovra project\n(no project.json)");
        EXPECT_EQ(bundle.name, "untouched");
    }
    {
        const auto bytes = renamed(padName);
        ProjectBundle bundle;
        LoadResult result;
        readContainerFromMemory(result, bytes.getData(), bytes.getSize(), bundle, nullptr, {});
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_GE(bundle.pads.size(), 2u);
        // Only the pad whose entry was renamed is missing. Its neighbour still loads, so one bad
        // name does not spoil the rest of the archive.
        EXPECT_FALSE(bundle.pads[0].missing);
        EXPECT_TRUE(bundle.pads[1].missing);
        EXPECT_EQ(bundle.pads[1].missingReason, "entry '" + padName + "' missing");
    }
}

// A manifest or history index whose bytes are not UTF-8 text is refused or dropped like any
// damaged text, before the framework's text and JSON code sees it.
TEST(ContainerReader, ManifestAndHistoryBytesThatAreNotUtf8AreRefused)
{
    const auto project = savedProject();
    // 0xC3 opens a two-byte character and needs a byte from 0x80 to 0xBF after it. Entries of two
    // bytes or fewer are left alone, as they have no byte to follow the changed one.
    const auto damaged = [&](const juce::String& target) {
        return rebuilt(project, [&](juce::String& name, juce::MemoryBlock& data, bool&) {
            if (name == target && data.getSize() > 2)
                static_cast<uint8_t*>(data.getData())[1] = 0xC3; // a lead byte followed by ASCII
        });
    };
    {
        const auto bytes = damaged("project.json");
        auto bundle = sentinel();
        LoadResult result;
        readContainerFromMemory(result, bytes.getData(), bytes.getSize(), bundle, nullptr, {});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(bundle.name, "untouched");
    }
    {
        // The entries are copied by hand because a history index has to be added.
        std::vector<ZipItem> items;
        juce::MemoryInputStream in(project, false);
        juce::ZipFile zip(in);
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(i));
            juce::MemoryBlock entry;
            stream->readIntoMemoryBlock(entry);
            items.push_back({zip.getEntry(i)->filename, entry, 0});
        }
        const char index[] = "{\"\xC3x\": 1}"; // a lead byte followed by ASCII
        // One is taken off the size so that the terminating zero of the literal does not become
        // part of the entry.
        items.push_back({"history/index.json", juce::MemoryBlock(index, sizeof(index) - 1), 0});
        const auto bytes = makeZip(items);
        ProjectBundle bundle;
        LoadResult result;
        readContainerFromMemory(result, bytes.getData(), bytes.getSize(), bundle, nullptr, {});
        ASSERT_TRUE(result.ok) << result.error;
        // Unlike the manifest, a bad history index does not refuse the project: the load succeeds
        // and the flag tells that the history was left out.
        EXPECT_TRUE(bundle.historyDropped);
    }
}

// Damage to one pad's audio never fails the load: only that pad is missing, with a reason.
TEST(ContainerReader, DamagedCopiesLoseOnlyTheDamagedPad)
{
    const auto project = savedProject();
    const auto manifest = manifestOf(project);
    // pad is the zero-based index of the one pad that must be lost. The reason is compared by its
    // start, because the checksum messages go on with values that depend on the audio.
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        int pad;
        juce::String reasonStart;
    };
    // Damage is done either to an entry or to the manifest that describes it. Replacing only the
    // first "bitDepth" hits pad 0. The receipt case matches text up to the start of the third
    // pad's record, which places the bad receipt in the second pad. Where the WAV is replaced by
    // garbage, the reason is still the checksum, so that is compared before the bytes are taken
    // for audio.
    const Case cases[] = {
        {"entry deleted", rebuilt(project, [](juce::String& n, juce::MemoryBlock&, bool& keep) {
             keep = n != "bank-A/pad-2.wav";
         }),
         1, "entry 'bank-A/pad-2.wav' missing"},
        {"byte flipped", rebuilt(project, [](juce::String& n, juce::MemoryBlock& b, bool&) {
             // A single flipped bit in the last byte leaves the WAV header and length whole, so
             // only the checksum in the manifest can tell the damage.
             if (n == "bank-A/pad-3.wav")
                 static_cast<uint8_t*>(b.getData())[b.getSize() - 1] ^= 0x40;
         }),
         2, "crc32 mismatch (manifest "},
        {"bit depth 16", withManifest(project, manifest.replaceFirstOccurrenceOf("\"bitDepth\": 24", "\"bitDepth\": 16")),
         0, "manifest bitDepth is not 24"},
        {"audio path case",
         withManifest(project, manifest.replace("\"audio\": \"bank-A/pad-2.wav\"", "\"audio\": \"bank-a/pad-2.wav\"")),
         1, "manifest audio path 'bank-a/pad-2.wav' is not the canonical 'bank-A/pad-2.wav'"},
        {"bad receipt",
         withManifest(project, manifest.replace("\"gainShift\": 0,\n      \"isProcessed\": true,\n      \"edits\": {\n        \"source\": \"kick.wav\",\n        \"liveSampled\": false,\n        \"layers\": []\n      }\n    },\n    {\n      \"bank\": 0,\n      \"pad\": 2",
                                                 "\"gainShift\": 0,\n      \"isProcessed\": true,\n      \"edits\": {\n        \"source\": \"kick.wav\",\n        \"liveSampled\": false,\n        \"layers\": []\n      },\n      \"receipt\": {\"hash\": \"ABC\", \"bytes\": 1}\n    },\n    {\n      \"bank\": 0,\n      \"pad\": 2")),
         1, "bad receipt"},
        {"wav replaced", rebuilt(project, [](juce::String& n, juce::MemoryBlock& b, bool&) {
             if (n == "bank-A/pad-1.wav")
                 b = bytesOf("garbage");
         }),
         0, "crc32 mismatch"},
    };
    for (const auto& c : cases)
    {
        ProjectBundle bundle;
        LoadResult result;
        readContainerFromMemory(result, c.bytes.getData(), c.bytes.getSize(), bundle, nullptr, {});
        ASSERT_TRUE(result.ok) << c.what << ": " << result.error;
        ASSERT_EQ(bundle.pads.size(), 3u) << c.what;
        // The pads that were not touched are checked in every case as well, which is what shows
        // that the damage stays with one pad.
        for (int i = 0; i < 3; ++i)
        {
            const auto& pad = bundle.pads[static_cast<size_t>(i)];
            if (i == c.pad)
            {
                EXPECT_TRUE(pad.missing) << c.what;
                EXPECT_TRUE(pad.missingReason.startsWith(c.reasonStart)) << c.what << ": " << pad.missingReason;
                EXPECT_EQ(pad.ownedAudio, nullptr) << c.what;
                // Only the first pad has a base. When that pad's own audio is refused, its base
                // stays unread, even though the base's entry was not damaged.
                if (pad.base)
                {
                    EXPECT_EQ(pad.base->ownedAudio, nullptr) << c.what << ": the base is not read";
                }
            }
            else
            {
                EXPECT_FALSE(pad.missing) << c.what << " pad " << i << ": " << pad.missingReason;
                EXPECT_NE(pad.ownedAudio, nullptr) << c.what;
            }
        }
    }
}

TEST(ContainerReader, ReceiptWithoutStoreIsUnresolvedAndTheBaseIsStillRead)
{
    auto bundle = test::testBundle(1);
    PadAudioBase base;
    base.ownedAudio = test::testTone(1, 500, 4);
    base.lengthSamples = 500;
    bundle.pads[0].base = std::move(base);
    // A carried pad has no audio here, only the hash in its receipt, so the container is written
    // without a recording for it.
    bundle.pads[0].carried = true;
    bundle.pads[0].ownedAudio.reset();
    bundle.pads[0].receipt = StoreReceipt{"0123456789abcdef0123456789abcdef"};
    juce::MemoryBlock container;
    ASSERT_TRUE(writeContainerToMemory(bundle, container).ok);
    const auto manifest = manifestOf(container);
    EXPECT_TRUE(manifest.contains("\"formatVersion\": 4")); // already at least 2
    EXPECT_TRUE(manifest.contains("\"receipt\": {"));

    ProjectBundle read;
    LoadResult result;
    readContainerFromMemory(result, container.getData(), container.getSize(), read, nullptr, {});
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(read.pads.size(), 1u);
    // Nothing in this read can resolve the receipt, so the pad is missing but marked as
    // receipt-backed, and the reason quotes the first eight digits of the hash.
    EXPECT_TRUE(read.pads[0].missing);
    EXPECT_TRUE(read.pads[0].receiptBacked);
    EXPECT_EQ(read.pads[0].missingReason, "receipt missing (01234567)");
    // The base has its own entry in the container and is read all the same. This differs from a
    // pad with damaged audio, whose base is skipped.
    ASSERT_TRUE(read.pads[0].base.has_value());
    EXPECT_NE(read.pads[0].base->ownedAudio, nullptr);
}

TEST(ContainerReader, AttachmentsOfTheWrongSizeAndBadHistoryAreDroppedQuietly)
{
    const auto project = savedProject(1);
    const auto edited = rebuilt(project, [](juce::String&, juce::MemoryBlock&, bool&) {});
    auto items = std::vector<ZipItem>{};
    {
        juce::MemoryInputStream in(edited, false);
        juce::ZipFile zip(in);
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            std::unique_ptr<juce::InputStream> s(zip.createStreamForEntry(i));
            juce::MemoryBlock b;
            s->readIntoMemoryBlock(b);
            items.push_back({zip.getEntry(i)->filename, b, 0});
        }
    }
    // A thousand zero bytes are not the size the reader accepts for this attachment, so
    // hfeOriginal must stay empty and the load must still succeed.
    juce::MemoryBlock hfe(1000, true);
    items.push_back({"sp12/original.hfe", hfe, 6});
    // This index is valid text but broken JSON. It is dropped with the flag set and leaves a null
    // history, not an empty one.
    items.push_back({"history/index.json", bytesOf("{not json"), 6});
    const auto container = makeZip(items);

    ProjectBundle read;
    LoadResult result;
    readContainerFromMemory(result, container.getData(), container.getSize(), read, nullptr, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read.hfeOriginal.getSize(), 0u);
    EXPECT_TRUE(read.historyDropped);
    EXPECT_EQ(read.history, nullptr);
    EXPECT_FALSE(read.pads[0].missing);
}
} // namespace ovra::project
