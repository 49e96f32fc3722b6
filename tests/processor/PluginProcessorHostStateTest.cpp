#include "processor/PluginProcessor.h"

#include "model/Identifiers.h"
#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "platform/XmlTextWalk.h"
#include "project/ProjectContainer.h"
#include "project/ProjectDocument.h"
#include "support/FuzzSeeds.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace ovra
{
namespace
{
// What the document's listeners heard.
struct LoadListener : project::ProjectDocument::Listener
{
    void loadFinished(const LoadResult& result) override { results.push_back(result); }
    std::vector<LoadResult> results;
};

// A state chunk in the framework's binary XML form: its magic number, the text's length with its
// zero, the text and the zero.
juce::MemoryBlock binaryXmlChunkOf(const juce::String& text)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out(chunk, false);
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8() + 1));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    out.flush();
    return chunk;
}

// Runs `work` on another thread (a host's) while this, the message thread, is busy for
// longer than the hand-off waits: it handles no message until the work has returned.
void runWhileMessageThreadIsBusy(const std::function<void()>& work)
{
    std::thread host(work);
    host.join();
}

class PluginProcessorHostStateTest : public testing::Test
{
protected:
    PluginProcessorHostStateTest()
    {
        source.setProjectBpm(123.0);
        source.getPadManager().padParameters(3).getTree().setProperty(ids::padName, "Snare", nullptr);
        source.getEngine().getTurntableDeck().setDeckPad(2);
        target.getProjectDocument().addListener(&listener);
    }
    ~PluginProcessorHostStateTest() override
    {
        target.getProjectDocument().removeListener(&listener);
        test::deliverQueuedMessages();
    }

    static juce::MemoryBlock stateOf(PluginProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation(chunk);
        return chunk;
    }

    juce::String targetTreeText() { return target.getProjectState().toXmlString(); }

    PluginProcessor source;
    PluginProcessor target;
    LoadListener listener;
};

// The same container with its manifest asking for a newer reader than this build.
juce::MemoryBlock withNewerManifest(const juce::MemoryBlock& chunk)
{
    juce::MemoryInputStream in(chunk, false);
    juce::ZipFile zip(in);
    juce::ZipFile::Builder builder;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry(i);
        std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(i));
        juce::MemoryBlock bytes;
        stream->readIntoMemoryBlock(bytes);
        if (entry->filename == project::container::manifestEntry)
        {
            auto text = bytes.toString();
            text = text.replace("\"minReaderVersion\": 4", "\"minReaderVersion\": 99")
                       .replace("\"minReaderVersion\":4", "\"minReaderVersion\":99");
            bytes = juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
        builder.addEntry(new juce::MemoryInputStream(bytes, true), 0, entry->filename, entry->fileTime);
    }
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    return out.getMemoryBlock();
}

TEST_F(PluginProcessorHostStateTest, ARestoredChunkSavesAsTheSameProject)
{
    const auto chunk = stateOf(source);
    ASSERT_GT(chunk.getSize(), 4u);
    test::writeFuzzSeed("ProcessorState", chunk.getData(), chunk.getSize());

    target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    ASSERT_EQ(listener.results.size(), 1u);
    EXPECT_TRUE(listener.results[0].ok) << listener.results[0].error;
    EXPECT_DOUBLE_EQ(target.getProjectBpm(), 123.0);
    EXPECT_EQ(target.getPadManager().padParameters(3).getTree()[ids::padName], juce::var("Snare"));
    EXPECT_FALSE(target.getProjectDocument().isDirty());

    // Saved again, the restored project is the chunk it came from.
    EXPECT_EQ(target.getTurntablePad(), 2);
    EXPECT_EQ(stateOf(target), chunk);
}

// A processor whose turntable deck has no pad yet saves the turntable's default pad, so
// saving and opening keeps the selected turntable pad and saves the same chunk again.
TEST(PluginProcessorHostStateRoundTrip, AProcessorWithoutADeckPadKeepsItsTurntablePad)
{
    PluginProcessor fresh;
    ASSERT_EQ(fresh.getEngine().getTurntableDeck().getDeckPad(), -1);
    const int before = fresh.getTurntablePad();
    EXPECT_EQ(before, 0);
    juce::MemoryBlock chunk;
    fresh.getStateInformation(chunk);

    PluginProcessor reopened;
    LoadListener listener;
    reopened.getProjectDocument().addListener(&listener);
    reopened.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    reopened.getProjectDocument().removeListener(&listener);
    ASSERT_EQ(listener.results.size(), 1u);
    EXPECT_TRUE(listener.results[0].ok) << listener.results[0].error;
    EXPECT_EQ(reopened.getTurntablePad(), before);

    juce::MemoryBlock again;
    reopened.getStateInformation(again);
    EXPECT_EQ(again, chunk);
    test::deliverQueuedMessages();
}

TEST_F(PluginProcessorHostStateTest, ABinaryXmlChunkWithAForeignRootChangesNothing)
{
    const auto before = targetTreeText();
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("pluginPresets"), chunk);
    test::writeFuzzSeed("ProcessorState", chunk.getData(), chunk.getSize());

    target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(targetTreeText(), before);
    EXPECT_TRUE(listener.results.empty());
    EXPECT_FALSE(target.takePendingProjectNotice().has_value());
}

// Another plug-in's state in the framework's binary XML form is let go of as soon as its root's
// name is read: nothing of it is built, whatever it holds after that name.
TEST_F(PluginProcessorHostStateTest, ABinaryXmlChunkWithAForeignRootIsNotReadPastItsName)
{
    const auto before = targetTreeText();
    const auto text = "<pluginPresets>" + juce::String::repeatedString("<a>", 50000);
    const auto chunk = binaryXmlChunkOf(text);
    platform::XmlTextLimits limits;
    limits.rootTag = ids::projectState.toString();
    const auto facts = platform::judgeXmlText(text, limits);
    EXPECT_EQ(facts.refusal, platform::XmlRefusal::otherDocument);
    EXPECT_EQ(facts.rootTag, "pluginPresets");
    EXPECT_EQ(facts.elements, 0);

    target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(targetTreeText(), before);
    EXPECT_TRUE(listener.results.empty());
    EXPECT_FALSE(target.takePendingProjectNotice().has_value());
}

// The binary XML form whose text is not UTF-8 (bytes as a fuzzer found them): the framework's
// parser would read past the end of the text. The chunk is refused and nothing changes.
TEST_F(PluginProcessorHostStateTest, ABinaryXmlChunkWhoseTextIsNotUtf8IsRefused)
{
    const auto before = targetTreeText();
    const juce::String head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plug";
    juce::MemoryOutputStream text;
    text << head;
    for (int i = 0; i < 36; ++i)
        text.writeByte(static_cast<char>(0xc9));
    text << "inPresets/>";
    text.writeByte(0);
    juce::MemoryBlock chunk;
    {
        juce::MemoryOutputStream out(chunk, false);
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(text.getDataSize()));
        out.write(text.getData(), text.getDataSize());
    }

    target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(targetTreeText(), before);
    ASSERT_EQ(listener.results.size(), 1u);
    EXPECT_FALSE(listener.results[0].ok);
}

// A text on which the framework's XML parser would never return is refused at once.
TEST_F(PluginProcessorHostStateTest, ABinaryXmlChunkTheParserCannotFinishIsRefused)
{
    const auto before = targetTreeText();
    const auto chunk = binaryXmlChunkOf("<?xml version=\"1.0\"?><projectState><?x?>text</projectState>");

    target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(targetTreeText(), before);
    ASSERT_EQ(listener.results.size(), 1u);
    EXPECT_FALSE(listener.results[0].ok);
}

// Every attribute name of the framework's parse becomes a pooled identifier, each new one moving
// all after it: a state of a hundred thousand names took seconds, growing with the square of
// their number. Such a state is refused in the pass before the parser, and the notice says why;
// so is one the parser would read too deep or past its end, one of more elements than a project
// holds (the parser would build them all first) and one it would read nothing of.
TEST_F(PluginProcessorHostStateTest, ABinaryXmlChunkTheParserCannotBearIsRefusedWithTheReason)
{
    const auto chunkOf = [](int attributes, int perElement)
    {
        juce::MemoryOutputStream text;
        text << "<projectState>";
        for (int i = 0; i < attributes; ++i)
            text << (i % perElement == 0 ? (i == 0 ? "<e" : "/><e") : "") << " a" << i << "=\"" << i << "\"";
        text << "/></projectState>";
        juce::MemoryBlock chunk;
        juce::MemoryOutputStream out(chunk, false);
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(text.getDataSize()));
        out << text.getMemoryBlock();
        out.writeByte(0);
        out.flush();
        return chunk;
    };
    const struct
    {
        const char* what;
        juce::MemoryBlock chunk;
        juce::String reason;
    } cases[] = {
        {"one element of 100,000 attributes", chunkOf(100000, 100000), "an element has more than 4096 attributes"},
        {"20,000 distinct names", chunkOf(20000, 4000), "it holds more than 16384 different names"},
        // The parser reads the rest of the first as elements 50,000 deep (its stack overflows),
        // and steps past the end of the second.
        {"an attribute without its equals sign before character data, then 50,000 levels",
         binaryXmlChunkOf("<projectState><x n<![CDATA[>" + juce::String::repeatedString("<a>", 50000)),
         "its elements are nested more than 256 deep"},
        {"a broken tag before an end tag of an open hex reference", binaryXmlChunkOf("<projectState><- -</&#x"),
         "it holds a reference that is no character"},
        {"more elements than a project holds",
         binaryXmlChunkOf("<projectState>" + juce::String::repeatedString("<t a=\"1\"/>", 100000) + "</projectState>"),
         "it holds more elements than it may"},
        {"not XML after the form's magic number", binaryXmlChunkOf("<projectState><a>"), "it is not well-formed XML"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        listener.results.clear();
        const auto before = targetTreeText();
        target.setStateInformation(c.chunk.getData(), static_cast<int>(c.chunk.getSize()));
        EXPECT_EQ(targetTreeText(), before);
        ASSERT_EQ(listener.results.size(), 1u);
        EXPECT_FALSE(listener.results[0].ok);
        EXPECT_EQ(listener.results[0].error, "The saved state could not be read: " + c.reason + ".");
        EXPECT_EQ(target.takePendingProjectNotice().value_or(juce::String()), listener.results[0].error);
    }
}

TEST_F(PluginProcessorHostStateTest, ABinaryXmlProjectStateIsRestored)
{
    auto state = source.getProjectState().createCopy();
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary(*state.createXml(), chunk);
    target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    ASSERT_EQ(listener.results.size(), 1u);
    EXPECT_TRUE(listener.results[0].ok) << listener.results[0].error;
    EXPECT_DOUBLE_EQ(target.getProjectBpm(), 123.0);
    // Only a container is kept as the cached chunk.
    EXPECT_EQ(target.getProjectDocument().stateChunkCache().getLastChunk(), nullptr);
}

TEST_F(PluginProcessorHostStateTest, DamagedChunksLeaveTheProjectUntouchedWithTheReadersMessage)
{
    const auto chunk = stateOf(source);
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool newer;
    };
    const Case cases[] = {
        {"truncated", juce::MemoryBlock(chunk.getData(), chunk.getSize() / 2), false},
        {"empty", juce::MemoryBlock(), false},
        {"newer", withNewerManifest(chunk), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        listener.results.clear();
        const auto before = targetTreeText();
        target.setStateInformation(c.bytes.getData(), static_cast<int>(c.bytes.getSize()));

        EXPECT_EQ(targetTreeText(), before);
        ASSERT_EQ(listener.results.size(), 1u);
        EXPECT_FALSE(listener.results[0].ok);
        const auto notice = target.takePendingProjectNotice();
        ASSERT_TRUE(notice.has_value());
        EXPECT_TRUE(notice->startsWith(listener.results[0].error));
        // Only a container written by a newer build asks for an update.
        EXPECT_EQ(notice->endsWith("\nUpdate Ovra to open it."), c.newer) << *notice;
        EXPECT_FALSE(listener.results[0].error.contains("Update Ovra"));
    }
    test::writeFuzzSeed("ProcessorState", cases[2].bytes.getData(), cases[2].bytes.getSize());
}

// A listener that fails while it is told about the load.
struct ThrowingListener : project::ProjectDocument::Listener
{
    void loadFinished(const LoadResult&) override
    {
        ++calls;
        throw std::runtime_error("listener failed");
    }
    int calls = 0;
};

TEST_F(PluginProcessorHostStateTest, NothingThrownDuringARestoreReachesTheHost)
{
    const auto chunk = stateOf(source);
    ThrowingListener throwing;
    target.getProjectDocument().addListener(&throwing);
    EXPECT_NO_THROW(target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize())));
    target.getProjectDocument().removeListener(&throwing);

    EXPECT_GE(throwing.calls, 1);
    const auto notice = target.takePendingProjectNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->contains("listener failed")) << *notice;
    // The other listeners heard of the failure.
    ASSERT_FALSE(listener.results.empty());
    EXPECT_FALSE(listener.results.back().ok);

    // The processor still answers the host.
    EXPECT_GT(stateOf(target).getSize(), 4u);
}

TEST_F(PluginProcessorHostStateTest, ALateSaveAnswersWithTheLastChunkAndNeverCapturesOffTheMessageThread)
{
    const auto saved = stateOf(source);
    source.setProjectBpm(140.0); // changed after the last save; the host thread must not read it

    juce::MemoryBlock late;
    runWhileMessageThreadIsBusy([&] { source.getStateInformation(late); });
    EXPECT_EQ(late, saved);
    test::deliverQueuedMessages();
}

TEST_F(PluginProcessorHostStateTest, ALateRestoreWaitsForTheMessageThread)
{
    const auto chunk = stateOf(source);
    const auto before = targetTreeText();

    runWhileMessageThreadIsBusy([&] { target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize())); });
    // The host thread did not touch the live tree.
    EXPECT_EQ(targetTreeText(), before);
    EXPECT_TRUE(listener.results.empty());

    test::deliverQueuedMessages();
    ASSERT_EQ(listener.results.size(), 1u);
    EXPECT_TRUE(listener.results[0].ok);
    EXPECT_DOUBLE_EQ(target.getProjectBpm(), 123.0);
}
} // namespace
} // namespace ovra
