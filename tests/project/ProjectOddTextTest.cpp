// A project's names (its name, a pad's source, a segment's and a mix's name) that came in as bytes from outside (a file name that is no UTF-8, a half of
// a surrogate pair, a code point past U+10FFFF): the project is written with U+FFFD for what is
// no text, by the same rule as every other store of the program (platform/WritableText.h), and
// reads back as that text; nothing else of the project changes.
#include "model/Identifiers.h"
#include "platform/Utf8Text.h"
#include "platform/WritableText.h"
#include "project/ContainerReader.h"
#include "project/ContainerWriter.h"
#include "project/ProjectTestBundles.h"
#include "support/OddTexts.h"

#include <gtest/gtest.h>

namespace ovra::project
{
namespace
{
TEST(ProjectOddText, NamesComeBackAsTheyCanBeWritten)
{
    for (const auto& c : test::oddTexts())
    {
        SCOPED_TRACE(c.what);
        const auto written = platform::writableText(c.given);
        ASSERT_TRUE(platform::checkedText(written).has_value());

        auto bundle = test::testBundle(1);
        bundle.name = c.given;
        bundle.state = test::projectStateTree(c.given);
        bundle.pads[0].source = c.given + ".wav";
        juce::ValueTree segments(ids::segments);
        juce::ValueTree segment(ids::segment);
        segment.setProperty(ids::name, c.given, nullptr);
        segments.appendChild(segment, nullptr);
        bundle.state.appendChild(segments, nullptr);
        juce::ValueTree mixes(ids::mixes);
        juce::ValueTree mix(ids::mix);
        mix.setProperty(ids::mixName, c.given, nullptr);
        mixes.appendChild(mix, nullptr);
        bundle.state.appendChild(mixes, nullptr);

        juce::MemoryBlock saved;
        ASSERT_TRUE(writeContainerToMemory(bundle, saved).ok);
        ProjectBundle read;
        LoadResult result;
        readContainerFromMemory(result, saved.getData(), saved.getSize(), read, nullptr, {});
        ASSERT_TRUE(result.ok) << result.error;

        EXPECT_EQ(read.name, written);
        EXPECT_EQ(read.state.getChildWithName(ids::metadata).getProperty(ids::name).toString(), written);
        EXPECT_EQ(read.state.getChildWithName(ids::segments).getChild(0).getProperty(ids::name).toString(), written);
        EXPECT_EQ(read.state.getChildWithName(ids::mixes).getChild(0).getProperty(ids::mixName).toString(), written);
        ASSERT_EQ(read.pads.size(), 1u);
        EXPECT_EQ(read.pads[0].source, written + ".wav");

        // Made writable first, the project reads back equal to what was written.
        auto writable = bundle.state.createCopy();
        platform::makeTreeWritable(writable);
        EXPECT_TRUE(read.state.isEquivalentTo(writable));
    }
}
} // namespace
} // namespace ovra::project
