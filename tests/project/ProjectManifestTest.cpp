/*
 * Writes small test bundles as manifest text, edits that text by plain replacement, and parses it
 * again to see what the reader accepts, corrects or refuses. Trouble in the header or the state
 * fails the whole load, while trouble in a pad drops that pad, marks it missing or corrects the
 * value, and the load still succeeds. The replacements depend on the exact spelling and spacing of
 * the canonical JSON, so a change in the writer's format can break tests of the reader.
 */
#include "project/EditList.h"
#include "project/ProjectManifest.h"
#include "project/ProjectTestBundles.h"
#include "project/StateJson.h"

#include <gtest/gtest.h>

namespace ovra::project
{
namespace
{
// Uses the indented form, whose line breaks and spaces the literals in the tests below repeat.
juce::String manifestText(const ProjectBundle& bundle)
{
    return toCanonicalJson(buildManifestJson(bundle), true);
}

// The manifest of a one-pad bundle with `member` replaced in the pad object.
juce::String withPadMember(const juce::String& from, const juce::String& to)
{
    auto bundle = test::testBundle(1);
    const auto text = manifestText(bundle);
    // replaceFirstOccurrenceOf returns the text unchanged when nothing matches, and the case would
    // then test an unedited manifest without anyone noticing.
    EXPECT_TRUE(text.contains(from)) << from;
    return text.replaceFirstOccurrenceOf(from, to);
}

ProjectBundle parse(const juce::String& text, LoadResult& result)
{
    ProjectBundle bundle;
    // A marker value: if it is still there after a refused manifest, the reader did not touch the
    // name.
    bundle.name = "before";
    parseManifestJson(result, text, bundle);
    return bundle;
}
} // namespace

TEST(ProjectManifest, MembersInTheirOrderAndRealsWithAPoint)
{
    auto bundle = test::testBundle(1);
    // An empty modification time is written as the creation time, which is why the text below
    // shows the same time twice and the parsed bundle has createdAt in modifiedAt.
    bundle.modifiedAt = {};
    bundle.pads[0].layers = {EditStep{.kind = EditStep::Kind::ig, .db = 3}, EditStep{.kind = EditStep::Kind::nomk}};
    const auto text = manifestText(bundle);
    EXPECT_TRUE(text.startsWith("{\n  \"format\": \"ovra-project\",\n  \"formatVersion\": 4,\n  \"minReaderVersion\": 4,\n"
                                "  \"app\": {\n    \"name\": \"daw-Ovra\",\n    \"version\": \"3.0.0\",\n    \"build\": \"abcd1234\"\n  },\n"
                                "  \"name\": \"Song\",\n  \"createdAt\": \"2024-05-01T12:34:56.789+02:00\",\n"
                                "  \"modifiedAt\": \"2024-05-01T12:34:56.789+02:00\",\n  \"embedSettings\": false,\n"
                                "  \"engineRate\": 26040.0,\n  \"pads\": [\n    {\n      \"bank\": 0,\n      \"pad\": 0,\n"
                                "      \"audio\": \"bank-A/pad-1.wav\",\n      \"engineRate\": 0.0,\n      \"sourceRate\": 44100.0,\n"
                                "      \"bitDepth\": 24,\n"))
        << text;
    // The two steps share one object: the nomk step becomes a member beside the "ig" step's
    // values. Reading splits them into two steps again.
    EXPECT_TRUE(text.contains("\"layers\": [\n          {\n            \"k\": \"ig\",\n            \"db\": 3,\n            \"nomk\": true"));
    EXPECT_TRUE(text.contains("\n  \"state\": {"));
    EXPECT_TRUE(text.endsWith("\n}"));

    LoadResult result;
    const auto read = parse(text, result);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read.modifiedAt, bundle.createdAt);
    EXPECT_EQ(read.pads[0].layers, bundle.pads[0].layers);
    // Writing what was read must give the same text, so a member lost or reordered on either side
    // shows up here.
    EXPECT_EQ(manifestText(read), text);
}

TEST(ProjectManifest, HeaderChecks)
{
    const auto text = manifestText(test::testBundle(0));
    struct Case
    {
        juce::String text;
        const char* message; // null: accepted
    };
    // A higher formatVersion alone is accepted, since minReaderVersion decides whether this reader
    // may go on: 5 is refused by a reader of 4. The formatVersion must be positive and fit an int,
    // so 3000000000, above 2147483647, counts as absent. The `state` case moves the old object
    // under "x" to keep the JSON well formed.
    const Case cases[] = {
        {text.replace("\"formatVersion\": 4", "\"formatVersion\": 7"), nullptr},
        {text.replace("\"formatVersion\": 4", "\"formatVersion\": 4.0"), nullptr},
        {text.replace("\"formatVersion\": 4", "\"formatVersion\": 0"), "Bad project.json\nno formatVersion"},
        {text.replace("\"formatVersion\": 4", "\"formatVersion\": -1"), "Bad project.json\nno formatVersion"},
        {text.replace("\"formatVersion\": 4", "\"formatVersion\": 3000000000"), "Bad project.json\nno formatVersion"},
        {text.replace("\"minReaderVersion\": 4", "\"minReaderVersion\": 5"), "Saved by newer Ovra\nneeds v5, reads v4"},
        {text.replace("\"format\": \"ovra-project\",", ""), "project.json: not an Ovra project (format tag missing)"},
        {text.replace("\"state\": {", "\"state\": null, \"x\": {"), "project.json: `state` is missing or malformed"},
    };
    for (const auto& c : cases)
    {
        LoadResult result;
        const auto read = parse(c.text, result);
        if (c.message == nullptr)
            EXPECT_TRUE(result.ok) << result.error;
        else
        {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.error, c.message);
            // A refused header leaves the caller's bundle with the name it had.
            EXPECT_EQ(read.name, "before");
        }
    }
}

TEST(ProjectManifest, PadObjects)
{
    struct Case
    {
        juce::String from, to;
        int pads;
        const char* reason; // empty: not missing
    };
    // A bank or pad that is absent or out of range drops the pad, as there is no place to put it.
    // A real bank is cut to a whole number, so 1.9 becomes 1 and the expected path starts with
    // "bank-B". Paths are compared with case. A receipt that is present but null is bad, unlike
    // one that is left out.
    const Case cases[] = {
        {"\"bank\": 0", "\"bank\": 4", 0, ""},
        {"\"bank\": 0", "\"bank\": -1", 0, ""},
        {"\"bank\": 0,", "", 0, ""},
        {"\"pad\": 0", "\"pad\": 8", 0, ""},
        {"\"bank\": 0", "\"bank\": 1.9", 1,
         "manifest audio path 'bank-A/pad-1.wav' is not the canonical 'bank-B/pad-1.wav'"},
        {"\"bank-A/pad-1.wav\"", "\"bank-a/pad-1.wav\"", 1,
         "manifest audio path 'bank-a/pad-1.wav' is not the canonical 'bank-A/pad-1.wav'"},
        {"\"audio\": \"bank-A/pad-1.wav\",", "", 1,
         "manifest audio path '' is not the canonical 'bank-A/pad-1.wav'"},
        {"\"bitDepth\": 24", "\"bitDepth\": 16", 1, "manifest bitDepth is not 24"},
        {"\"isProcessed\": true", "\"isProcessed\": false", 1, ""},
        {"\"gainShift\": 0", "\"gainShift\": 99, \"receipt\": null", 1, "bad receipt"},
    };
    for (const auto& c : cases)
    {
        LoadResult result;
        const auto read = parse(withPadMember(c.from, c.to), result);
        // The load succeeds in each of these cases, including those that lose the pad.
        ASSERT_TRUE(result.ok) << c.to;
        ASSERT_EQ(static_cast<int>(read.pads.size()), c.pads) << c.to;
        if (c.pads == 0)
            continue;
        EXPECT_EQ(read.pads[0].missing, juce::String(c.reason).isNotEmpty()) << c.to;
        EXPECT_EQ(read.pads[0].missingReason, c.reason) << c.to;
    }

    LoadResult result;
    // The old checksum moves to an unknown member "x", so the text stays valid JSON and the pad
    // must survive.
    auto pad = parse(withPadMember("\"crc32\": \"", "\"crc32\": \"DEADBEEF\", \"x\": \""), result).pads;
    ASSERT_EQ(pad.size(), 1u);
    pad = parse(withPadMember("\"gainShift\": 0", "\"gainShift\": 99"), result).pads;
    // Values out of range are clamped, not refused: 99 becomes 60 and -3 becomes 0.
    EXPECT_EQ(pad[0].gainShift, 60);
    pad = parse(withPadMember("\"gainShift\": 0", "\"gainShift\": -3"), result).pads;
    EXPECT_EQ(pad[0].gainShift, 0);
}

TEST(ProjectManifest, ReceiptsAndBases)
{
    auto bundle = test::testBundle(1);
    bundle.pads[0].receipt = StoreReceipt{"00112233445566778899aabbccddeeff"};
    PadAudioBase base;
    base.lengthSamples = 10;
    base.receipt = StoreReceipt{"ffeeddccbbaa99887766554433221100"};
    bundle.pads[0].base = base;
    // Sizes travel beside the bundle, one entry per pad in each list: 1024 for the pad's receipt
    // and 2048 for its base.
    ReceiptSizes sizes{{1024}, {2048}};
    const auto text = toCanonicalJson(buildManifestJson(bundle, &sizes), true);
    EXPECT_TRUE(text.contains("\"receipt\": {\n        \"hash\": \"00112233445566778899aabbccddeeff\",\n        \"bytes\": 1024\n      }"));

    LoadResult result;
    ProjectBundle read;
    ReceiptSizes readSizes;
    parseManifestJson(result, text, read, &readSizes);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(readSizes.pad, std::vector<int64_t>{1024});
    EXPECT_EQ(readSizes.base, std::vector<int64_t>{2048});
    ASSERT_TRUE(read.pads[0].base.has_value());
    EXPECT_EQ(read.pads[0].base->receipt->hash, "ffeeddccbbaa99887766554433221100");

    // A base under the pad's own name is dropped; the pad stays.
    const auto wrongBase = text.replace("\"bank-A/pad-1.base.wav\"", "\"bank-A/pad-1.wav\"");
    parseManifestJson(result, wrongBase, read, nullptr);
    // `read` still holds the pad of the earlier parse, so a count of one also shows that parsing
    // replaces the pads and does not add to them.
    ASSERT_EQ(read.pads.size(), 1u);
    EXPECT_FALSE(read.pads[0].base.has_value());

    // An upper-case receipt hash marks the pad missing.
    parseManifestJson(result, text.replace("00112233445566778899aabbccddeeff", "00112233445566778899AABBCCDDEEFF"), read,
                      nullptr);
    // The receipt is dropped as well as the pad marked, so no badly spelled hash is left to look
    // up.
    EXPECT_TRUE(read.pads[0].missing);
    EXPECT_EQ(read.pads[0].missingReason, "bad receipt");
    EXPECT_FALSE(read.pads[0].receipt.has_value());

    // "pads" that is not an array reads as no pads.
    parseManifestJson(result, toCanonicalJson(buildManifestJson(test::testBundle(0)), true).replace("\"pads\": []", "\"pads\": {}"),
                      read, nullptr);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(read.pads.empty());
}
} // namespace ovra::project
