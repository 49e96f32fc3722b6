/*
 * Checks that replacing a child of a live tree refills the existing node instead of swapping in
 * another one, so references and listeners held on it stay good. One tree goes through three
 * replacements in turn: with new content, with an invalid source, and for a type it does not have
 * yet. The list of known top-level types is checked last.
 */
#include "project/ReplaceLiveChild.h"

#include "model/Identifiers.h"
#include "support/TreeBuilder.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;
using namespace ovra::project;
using ovra::test::node;

namespace
{
struct ChildCounter : juce::ValueTree::Listener
{
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { ++added; }
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { ++changed; }
    int added = 0;
    int changed = 0;
};
} // namespace

TEST(ReplaceLiveChild, LiveChildKeepsItsObjectAndListeners)
{
    auto live = node(ids::projectState, {}, {node(ids::songs, {{ids::activeSong, 3}}, {node(ids::song)})});
    auto songs = live.getChildWithName(ids::songs);
    ChildCounter counter;
    songs.addListener(&counter);

    const auto source = node(ids::songs, {{ids::activeSong, 7}}, {node(ids::song, {{ids::index, 1}}), node(ids::song)});
    const auto replaced = replaceLiveChild(live, ids::songs, source);
    // ValueTree's == compares the shared node, not the content, so this fails if an equal but new
    // node was put in place.
    EXPECT_TRUE(replaced == songs);
    EXPECT_EQ(static_cast<int>(songs.getProperty(ids::activeSong)), 7);
    EXPECT_EQ(songs.getNumChildren(), 2);
    EXPECT_FALSE(songs.getChild(0) == source.getChild(0)); // copies, not the source's nodes
    EXPECT_EQ(counter.added, 2);
    EXPECT_GE(counter.changed, 1);

    // An invalid source empties the child but leaves it in the tree, still the same node.
    replaceLiveChild(live, ids::songs, juce::ValueTree());
    EXPECT_TRUE(live.getChildWithName(ids::songs) == songs);
    EXPECT_EQ(songs.getNumProperties(), 0);
    EXPECT_EQ(songs.getNumChildren(), 0);

    // A missing child is appended.
    const auto groups = replaceLiveChild(live, ids::groups, node(ids::groups, {}, {node(ids::group)}));
    EXPECT_EQ(live.indexOf(groups), 1);
    EXPECT_EQ(groups.getNumChildren(), 1);
    // The counter is destroyed before the tree handle, which must not keep a pointer to it.
    songs.removeListener(&counter);

    for (const auto* known : {"pads", "sequencer", "songs", "mixes", "groups", "master", "channelRouting",
                              "channelEffects", "masterEffects", "metadata", "turntable", "hostParams", "settings"})
        EXPECT_TRUE(isKnownTopLevelType(juce::Identifier(known))) << known;
    EXPECT_FALSE(isKnownTopLevelType(ids::mixScratch));
}
