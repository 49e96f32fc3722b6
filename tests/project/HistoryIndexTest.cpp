/*
 * Checks how the JSON index of the checkpoint history is read, cleaned and written back. Small
 * builders nest pad text in checkpoint text and checkpoint text in an index, and each test spoils
 * one or more of these parts before handing the result to History::readIndex. A fault in the outer
 * structure refuses the whole text with a message, while a fault in one element drops that element
 * or gives a member its default. The blob list must name what the pads refer to, because
 * unreferenced blobs are pruned on reading.
 */
#include "project/History.h"
#include "project/EditList.h"
#include "project/ProjectTestBundles.h"

#include <gtest/gtest.h>

namespace ovra::project
{
namespace
{
// Both have the form of a valid content hash here: 32 lower-case hex digits. The tests below show
// upper-case and shorter ones being turned down.
const juce::String hashA = "00112233445566778899aabbccddeeff";
const juce::String hashB = "ffeeddccbbaa99887766554433221100";

juce::String stateJson()
{
    return R"({"type":"projectState","props":{},"children":[]})";
}

// The extra text goes in after the last member and must start with a comma. It may repeat a member
// that is already there, such as gainShift, to test which one counts.
juce::String padJson(const juce::String& extra = {})
{
    return R"({"bank":1,"pad":2,"engineRate":26040.0,"sourceRate":44100.0,"channels":1,"lengthSamples":52044,)"
           R"("crc32":"00001a2b","gainShift":0,"edits":{"source":"kick.wav","liveSampled":false,"layers":[]},"blob":")"
           + hashA + "\"" + extra + "}";
}

// The id is pasted in as raw JSON, so a caller can pass 3, 3.0 or a quoted "3" and test the type
// as well as the value.
juce::String checkpointJson(const juce::String& id, const juce::String& extra = {}, const juce::String& pads = padJson())
{
    return "{\"id\":" + id + ",\"label\":\"Clear Bank A\",\"createdAt\":\"t\",\"engineRate\":26040.0,"
           "\"embedSettings\":false,\"formatVersion\":4,\"state\":" + stateJson() + ",\"pads\":[" + pads + "]" + extra + "}";
}

juce::String indexWith(const juce::String& checkpoints, const juce::String& blobs = {})
{
    // The default list holds the one blob that padJson refers to, so it survives the pruning.
    const auto blobList = blobs.isNotEmpty() ? blobs : "{\"hash\":\"" + hashA + "\",\"bytes\":52044}";
    return "{\"schemaVersion\":1,\"blobs\":[" + blobList + "],\"checkpoints\":[" + checkpoints + "]}";
}

std::shared_ptr<History> readHistory(const juce::String& text)
{
    // The expectation does not stop the test, so a refused text still returns null to the caller
    // after its error has been printed.
    juce::String error;
    auto history = History::readIndex(text, error);
    EXPECT_NE(history, nullptr) << error;
    return history;
}
} // namespace

TEST(HistoryIndex, WrittenTextIsExactAndReadsBackToTheSameText)
{
    const auto text = indexWith(checkpointJson("3"), "{\"hash\":\"" + hashA + "\",\"bytes\":52044},{\"hash\":\"" + hashB
                                                         + "\",\"bytes\":10}");
    const auto history = readHistory(text);
    ASSERT_EQ(history->checkpoints.size(), 1u);
    // The unreferenced blob is pruned; the rest is written back byte for byte.
    EXPECT_EQ(history->writeIndex(), indexWith(checkpointJson("3")));
    // One above the highest id read, here 3 + 1.
    EXPECT_EQ(history->nextId, 4);
    const auto& checkpoint = *history->checkpoints[0];
    // The key leaves out id, label and createdAt, so two checkpoints that differ only in those
    // have the same content.
    EXPECT_EQ(checkpoint.contentKey,
              "{\"engineRate\":26040.0,\"embedSettings\":false,\"formatVersion\":4,\"state\":" + stateJson()
                  + ",\"pads\":[" + padJson() + "]}");
    // The text 00001a2b is read as hexadecimal: 4096 + 2560 + 32 + 11 = 6699.
    EXPECT_EQ(checkpoint.pads[0].crc32, 6699u);
    EXPECT_EQ(History().writeIndex(), "{\"schemaVersion\":1,\"blobs\":[],\"checkpoints\":[]}");
}

TEST(HistoryIndex, WholeTextRefusals)
{
    struct Case
    {
        juce::String text;
        juce::String message;
    };
    const Case cases[] = {
        {"[1]", "index: not a JSON object"},
        {"{\"schemaVersion\":2,\"blobs\":[],\"checkpoints\":[]}", "index: unknown schemaVersion"},
        {"{\"schemaVersion\":\"1\",\"blobs\":[],\"checkpoints\":[]}", "index: unknown schemaVersion"},
        {"{\"blobs\":[],\"checkpoints\":[]}", "index: unknown schemaVersion"},
        {"{\"schemaVersion\":1,\"blobs\":[]}", "index: blobs / checkpoints missing"},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ(History::readIndex(c.text, error), nullptr) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
    juce::String error;
    // The rest of this message comes from the parser, so only the prefix is checked.
    EXPECT_EQ(History::readIndex("{not json", error), nullptr);
    EXPECT_TRUE(error.startsWith("index: "));
    // Five thousand open brackets must end in a refusal and not exhaust the stack through deep
    // nesting.
    EXPECT_EQ(History::readIndex(juce::String::repeatedString("[", 5000), error), nullptr);

    // A version of 1.5 is accepted, although 2 and the string "1" are refused above. With no
    // checkpoints the ids start at 1.
    const auto accepted = readHistory("{\"schemaVersion\":1.5,\"blobs\":[],\"checkpoints\":[]}");
    EXPECT_EQ(accepted->nextId, 1);
}

TEST(HistoryIndex, ElementsAreLeftOutOneByOne)
{
    // Ids that do not qualify, a duplicate, and a bad state.
    const auto text = indexWith(checkpointJson("0") + "," + checkpointJson("-1") + "," + checkpointJson("1000000001")
                                + "," + checkpointJson("3.0") + "," + checkpointJson("\"3\"") + ","
                                + checkpointJson("7").replace(stateJson(), "{\"type\":\"bad type\"}") + ","
                                + checkpointJson("7") + "," + checkpointJson("3") + "," + checkpointJson("3"));
    const auto history = readHistory(text);
    ASSERT_EQ(history->checkpoints.size(), 2u);
    // The first checkpoint with id 7 has a bad state and is dropped without claiming its id, so
    // the good one after it is kept. The order of the text is kept too: 7 stays before 3.
    EXPECT_EQ(history->checkpoints[0]->id, 7);
    EXPECT_EQ(history->checkpoints[1]->id, 3);
    // Follows the highest id, 7, and not the last one in the list, 3.
    EXPECT_EQ(history->nextId, 8);

    // Blobs: upper case, zero and too many bytes, duplicates.
    const auto blobs = readHistory(
        indexWith(checkpointJson("1"),
                  "{\"hash\":\"" + hashA.toUpperCase() + "\",\"bytes\":5},{\"hash\":\"" + hashA +
                      "\",\"bytes\":0},{\"hash\":\"" + hashA + "\",\"bytes\":1073741825},{\"hash\":\"" +
                      hashA + "\",\"bytes\":1073741824},{\"hash\":\"" + hashA + "\",\"bytes\":9}"));
    ASSERT_EQ(blobs->blobs.size(), 1u);
    // 1073741824 is the largest size accepted, one less than the entry refused before it. The
    // rejected entries do not claim the hash, so this is the first valid one and the later entry
    // with 9 bytes is the duplicate.
    EXPECT_EQ(blobs->blobs.begin()->second.bytes, 1073741824);
    // The index carries only hashes and sizes, so a blob read from it has no audio bytes yet.
    EXPECT_EQ(blobs->blobs.begin()->second.wav, nullptr);

    // Seventeen checkpoints: the first sixteen stay.
    juce::StringArray many;
    for (int i = 1; i <= 17; ++i)
        many.add(checkpointJson(juce::String(i)));
    EXPECT_EQ(readHistory(indexWith(many.joinIntoString(",")))->checkpoints.size(), 16u);
}

TEST(HistoryIndex, MembersTakeTheirDefaults)
{
    const auto longLabel = juce::String::repeatedString("x", 50);
    // The checkpoint has a label that is too long, a negative rate and a version of 0. Of its five
    // pads, the last is valid in bank and pad number but has a wrong value in nearly every other
    // member.
    const auto text = indexWith(
        "{\"id\":1,\"label\":\"" + longLabel + "\",\"engineRate\":-5,\"formatVersion\":0,\"state\":" + stateJson()
        + ",\"pads\":[" + padJson(",\"gainShift\":99") + "," + padJson() + ","
        + "{\"bank\":4,\"pad\":0},{\"bank\":0},"
          "{\"bank\":2,\"pad\":3,\"crc32\":\"12-34\",\"gainShift\":-3,\"edits\":5,\"blob\":\"XYZ\","
          "\"receipt\":{\"hash\":\"0011\",\"bytes\":1},"
          "\"base\":{\"layers\":[{\"k\":\"rev\"}],\"receipt\":{\"hash\":\""
        + hashB + "\",\"bytes\":-4},\"blob\":\"" + hashB + "\"}}]}");
    const auto history = readHistory(text);
    ASSERT_EQ(history->checkpoints.size(), 1u);
    const auto& c = *history->checkpoints[0];
    EXPECT_EQ(c.label, juce::String::repeatedString("x", 40));
    EXPECT_EQ(c.engineRate, 0.0);
    EXPECT_EQ(c.formatVersion, 1);
    ASSERT_EQ(c.pads.size(), 2u); // duplicate bank/pad, bank 4 and missing pad are left out
    EXPECT_EQ(c.pads[0].gainShift, 60); // the later "gainShift" member (99) wins, limited to 60
    const auto& pad = c.pads[1];
    // The dash is skipped and the remaining digits are read as hexadecimal.
    EXPECT_EQ(pad.crc32, 0x1234u);
    EXPECT_EQ(pad.gainShift, 0);
    EXPECT_TRUE(pad.source.isEmpty());
    EXPECT_TRUE(pad.blob.isEmpty());
    EXPECT_FALSE(pad.receipt.has_value());
    ASSERT_TRUE(pad.base.has_value());
    EXPECT_EQ(pad.baseBlob, hashB);
    // Only the hash decides whether a receipt is kept: "0011" above loses its receipt, while this
    // one keeps even a negative byte count.
    EXPECT_EQ(pad.baseReceiptBytes, -4);
    EXPECT_EQ(pad.base->layers.size(), 1u);
    // The stored JSON is written from the corrected values, so the 0 from the input does not come
    // back.
    EXPECT_TRUE(c.indexJson.contains("\"formatVersion\":1"));
}
} // namespace ovra::project
