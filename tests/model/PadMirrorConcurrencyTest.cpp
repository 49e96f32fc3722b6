// Many writes on the message thread while another thread reads the mirror the way the
// audio thread does: no read may ever see a torn sample id, a torn routing pair or a
// parameter set mixed from two write batches.
#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "model/PadSnapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using ovra::PadMirrorField;
using ovra::PadMirrorSet;
using ovra::PadParameters;
using ovra::PadSampleIdBlock;
namespace ids = ovra::ids;

namespace
{
constexpr int writes = 20000;

// Ids of different lengths, each made of one repeated letter: any mixture of two of them
// shows as a second letter or a wrong length.
juce::String idFor(int k)
{
    const auto letter = static_cast<juce::juce_wchar>('a' + k % 26);
    return juce::String::repeatedString(juce::String::charToString(letter), 100 + (k * 37) % 900);
}

bool isWholeId(const PadSampleIdBlock::Copy& copy)
{
    const char* text = copy.text();
    const auto length = std::strlen(text);
    if (length == 0)
        return true; // the starting value
    for (std::size_t i = 1; i < length; ++i)
        if (text[i] != text[0])
            return false;
    const int k = text[0] - 'a';
    for (int candidate = k; candidate < writes + 26; candidate += 26)
        if (static_cast<std::size_t>(100 + (candidate * 37) % 900) == length)
            return true;
    return false;
}
} // namespace

TEST(PadMirrorConcurrency, ReaderNeverSeesATornSampleIdOrParameterSet)
{
    juce::ValueTree tree(ids::pad);
    PadParameters pad(tree, 0, 1);
    const auto writeBatch = [&pad](int k)
    {
        const PadParameters::ScopedMirrorBatch batch(pad);
        const auto v = static_cast<float>(k % 1000);
        pad.setPitch(v);
        pad.setStartPoint(v);
        pad.setEndPoint(v);
        pad.setLoopPoint(v);
        pad.setChannelAssignment(1 + k % 32); // the group follows the channel
    };
    writeBatch(0); // the reader starts from a set that obeys the rule

    std::atomic<bool> done{false};
    std::atomic<int> tornIds{0}, tornSets{0}, tornRouting{0}, freshIds{0}, freshSets{0};

    std::thread reader(
        [&]
        {
            PadSampleIdBlock::Copy id;
            PadMirrorSet set;
            while (!done.load())
            {
                if (pad.sampleIdBlock().read(id) == PadSampleIdBlock::ReadStatus::refreshed)
                {
                    ++freshIds;
                    if (!isWholeId(id))
                        ++tornIds;
                }
                if (pad.mirror().readSet(set))
                {
                    ++freshSets;
                    // Each batch writes one number into all four values and the pair.
                    const float v = set.getFloat(PadMirrorField::pitch);
                    if (set.getFloat(PadMirrorField::startPoint) != v || set.getFloat(PadMirrorField::endPoint) != v
                        || set.getFloat(PadMirrorField::loopPoint) != v
                        || PadMirrorSet::channelOf(set.routingWord) != PadMirrorSet::groupOf(set.routingWord))
                        ++tornSets;
                }
                const auto routing = pad.mirror().getRoutingWord();
                if (PadMirrorSet::channelOf(routing) != PadMirrorSet::groupOf(routing))
                    ++tornRouting;
            }
        });

    for (int k = 0; k < writes; ++k)
    {
        pad.resetSampleInfo(idFor(k));
        writeBatch(k);
    }
    done.store(true);
    reader.join();

    EXPECT_EQ(tornIds.load(), 0);
    EXPECT_EQ(tornSets.load(), 0);
    EXPECT_EQ(tornRouting.load(), 0);
    EXPECT_GT(freshIds.load(), 0);
    EXPECT_GT(freshSets.load(), 0);
}
