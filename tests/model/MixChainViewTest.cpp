// The stored-mix view of one chain: what it reports as changed, and what it shows of a mix.
#include "model/Identifiers.h"
#include "model/MixChainView.h"
#include "model/MixPool.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
// Each test starts with an empty pool and an inactive view. The pool works on the root, so the
// root is created first.
struct MixChainViewTest : ::testing::Test
{
    MixChainViewTest()
    {
        root = juce::ValueTree(ids::projectState);
        pool = std::make_unique<MixPool>(root);
        pool->ensure();
    }

    // Captures a chain of one effect for the given pad into a new mix and appends it to the pool.
    // The returned handle shares its data with the stored mix. An empty name leaves the name
    // property out.
    juce::ValueTree addMix(int id, const juce::String& name, int pad, const juce::String& effect)
    {
        juce::ValueTree mix(ids::mix);
        mix.setProperty(ids::mixId, id, nullptr);
        if (name.isNotEmpty())
            mix.setProperty(ids::mixName, name, nullptr);
        juce::ValueTree chain(ids::effectChain);
        juce::ValueTree slot(ids::effectSlot);
        slot.setProperty(ids::effectType, effect, nullptr);
        slot.setProperty(ids::slotIndex, 0, nullptr);
        chain.appendChild(slot, nullptr);
        MixPool::captureChain(mix, "pad", pad, chain);
        auto mixes = pool->getMixesTree();
        mixes.appendChild(mix, nullptr);
        return mix;
    }

    // Loops zero times over an invalid chain, so it also gives 0 when the view shows nothing.
    int slotsShown() const
    {
        int n = 0;
        for (const auto& child : view.chain)
            n += child.hasType(ids::effectSlot) ? 1 : 0;
        return n;
    }

    juce::ValueTree root;
    std::unique_ptr<MixPool> pool;
    MixChainView view;
};
} // namespace

TEST_F(MixChainViewTest, ReportsAChangeOnlyWhenWhatItShowsChanges)
{
    addMix(3, "Verse", 4, "delay");
    EXPECT_FALSE(MixPool::refreshChainView(view, -1, *pool, 0, 4)); // nothing plays, nothing shown
    EXPECT_TRUE(MixPool::refreshChainView(view, 3, *pool, 0, 4));
    EXPECT_TRUE(view.active);
    EXPECT_TRUE(view.hasChain);
    EXPECT_EQ(view.mixName, "Verse");
    EXPECT_EQ(slotsShown(), 1);
    EXPECT_FALSE(MixPool::refreshChainView(view, 3, *pool, 0, 4)); // the same again: no change

    // The mix has a chain for pad 4 alone. Moving to pad 5 keeps the view active but loses the
    // chain, and that counts as a change.
    EXPECT_TRUE(MixPool::refreshChainView(view, 3, *pool, 0, 5)); // another target: no chain
    EXPECT_FALSE(view.hasChain);
    EXPECT_EQ(slotsShown(), 0);

    // A new name is reported even while the target has no chain.
    pool->findMix(3).setProperty(ids::mixName, "Chorus", nullptr);
    EXPECT_TRUE(MixPool::refreshChainView(view, 3, *pool, 0, 5));
    EXPECT_EQ(view.mixName, "Chorus");

    // An id of -1 clears the view: the chain becomes an invalid tree and not an empty one.
    EXPECT_TRUE(MixPool::refreshChainView(view, -1, *pool, 0, 5));
    EXPECT_FALSE(view.active);
    EXPECT_EQ(view.mixId, -1);
    EXPECT_FALSE(view.chain.isValid());
}

// An unknown id still counts as playing. The view keeps id 9 and holds a valid chain without
// slots, unlike the cleared view, whose chain is invalid.
TEST_F(MixChainViewTest, AMixThatIsMissingShowsActiveAndEmpty)
{
    EXPECT_TRUE(MixPool::refreshChainView(view, 9, *pool, 2, 0));
    EXPECT_TRUE(view.active);
    EXPECT_EQ(view.mixId, 9);
    EXPECT_FALSE(view.hasChain);
    EXPECT_TRUE(view.chain.isValid());
    EXPECT_EQ(slotsShown(), 0);
}
} // namespace ovra
