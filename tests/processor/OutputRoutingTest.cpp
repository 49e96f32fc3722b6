/*
 * Checks that looking up the channel routing node appends one to the project tree only when none
 * is there, and that the static lookup and an accessor object then hand out that same node.
 */
#include "processor/settings/OutputRouting.h"
#include "model/Identifiers.h"
#include "support/TreeChangeCounter.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

TEST(OutputRouting, FindsOrAppendsTheRoutingNode)
{
    juce::ValueTree root(ids::projectState);
    root.appendChild(juce::ValueTree(ids::master), nullptr);

    const auto routing = ovra::OutputRouting::findChannelRouting(root);
    ASSERT_EQ(root.getNumChildren(), 2);
    EXPECT_EQ(root.getChild(1), routing);
    EXPECT_EQ(routing.getType(), ids::channelRouting);

    // The counter starts after the append, so a count of zero shows that neither a repeated lookup
    // nor building an accessor touches a tree that already has its routing node.
    TreeChangeCounter counter(root);
    EXPECT_EQ(ovra::OutputRouting::findChannelRouting(root), routing);
    ovra::OutputRouting accessor(root);
    EXPECT_EQ(accessor.getChannelRoutingTree(), routing);
    EXPECT_EQ(counter.changes(), 0);
}

TEST(OutputRouting, KeepsTheRoutingOfALoadedProject)
{
    juce::ValueTree root(ids::projectState);
    juce::ValueTree routing(ids::channelRouting);
    routing.appendChild(juce::ValueTree(ids::channel).setProperty(ids::channelIndex, 3, nullptr), nullptr);
    root.appendChild(routing, nullptr);
    root.appendChild(juce::ValueTree(ids::channelRouting), nullptr); // a second one is never used

    EXPECT_EQ(ovra::OutputRouting::findChannelRouting(root), routing);
    EXPECT_EQ(routing.getNumChildren(), 1);
}
