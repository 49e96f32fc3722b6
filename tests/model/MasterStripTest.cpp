/*
 * Checks MasterStrip, which keeps six strip values as properties of the project's master node and
 * passes the fader on to the audio engine. The node must exist first: ensure creates it, and
 * ensureDefaults then writes a zero for each missing value. Setting a value to zero removes its
 * property, and an absent property reads as zero. The fader is never stored in the node, so
 * without an engine it reads 1.0 and ignores writes.
 */
#include "model/MasterStrip.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "support/TreeChangeCounter.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::StripField;
namespace ids = ovra::ids;

namespace
{
constexpr float stripNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct MasterStripTest : ::testing::Test
{
    // The body runs after every member below is built. The order of the two calls matters, as
    // ensureDefaults adds nothing while there is no master node.
    MasterStripTest()
    {
        strip.ensure();
        strip.ensureDefaults();
    }

    juce::ValueTree master() const { return root.getChildWithName(ids::master); }

    juce::ValueTree root{ids::projectState};
    ovra::MasterStrip strip{root};
    juce::ValueTree padRoot{ids::projectState}; // the engine's pads live in a tree of their own
    ovra::PadManager pads{padRoot};
    // Not connected to the strip until a test calls setEngine.
    ovra::AudioEngine engine{pads};
};
} // namespace

TEST_F(MasterStripTest, EnsureGivesOneNodeWithSixExplicitZerosAndNoFader)
{
    ASSERT_EQ(root.getNumChildren(), 1);
    const auto node = master();
    EXPECT_EQ(node.getNumProperties(), 6);
    for (auto property : {ids::stripGain, ids::stripEqHi, ids::stripEqHiMid, ids::stripEqLoMid,
                          ids::stripEqLow, ids::stripComp})
    {
        ASSERT_TRUE(node.hasProperty(property)) << property.toString();
        EXPECT_EQ(static_cast<double>(node.getProperty(property)), 0.0);
    }
    EXPECT_FALSE(node.hasProperty(ids::stripFader));
    EXPECT_FALSE(strip.hasNonDefaultValues());
}

TEST_F(MasterStripTest, EnsureTwiceChangesNothing)
{
    // A value other than zero shows that the second ensureDefaults fills gaps and doesn't reset
    // what is there.
    strip.setParam(StripField::eqLow, 3.0f);
    TreeChangeCounter counter(root);
    strip.ensure();
    strip.ensureDefaults();
    EXPECT_EQ(counter.changes(), 0);
    EXPECT_EQ(root.getNumChildren(), 1);
    EXPECT_EQ(strip.getParam(StripField::eqLow), 3.0f);
}

// An absent value and an explicit zero read the same; hasProperty tells them apart.
TEST_F(MasterStripTest, SettingZeroRemovesTheValueAndDefaultsBringItBack)
{
    strip.setParam(StripField::gain, 0.0f);
    EXPECT_FALSE(master().hasProperty(ids::stripGain));
    EXPECT_EQ(strip.getParam(StripField::gain), 0.0f);

    strip.ensureDefaults();
    EXPECT_TRUE(master().hasProperty(ids::stripGain));
}

// Gain is held to -24 to 24, the EQ case stops at -12, and the compressor is held to 0 to 1.
// Values that aren't finite become 0 and are not moved to the nearest limit.
TEST_F(MasterStripTest, StoredValuesAreSanitisedAndClamped)
{
    const struct
    {
        StripField field;
        float value;
        float stored;
    } cases[] = {
        {StripField::gain, 30.0f, 24.0f},     {StripField::gain, -30.0f, -24.0f},
        {StripField::eqHigh, -20.0f, -12.0f}, {StripField::eqHighMid, 5.5f, 5.5f},
        {StripField::compressor, 2.0f, 1.0f}, {StripField::compressor, -1.0f, 0.0f},
        {StripField::eqLow, infinity, 0.0f},  {StripField::eqLowMid, stripNaN, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ovra::stripFieldProperty(c.field).toString() + " " + juce::String(c.value));
        // Starting from 1 gives a row that ends at zero a property to remove, and makes an ignored
        // write visible in most of the others.
        strip.setParam(c.field, 1.0f);
        strip.setParam(c.field, c.value);
        EXPECT_EQ(strip.getParam(c.field), c.stored);
        EXPECT_EQ(master().hasProperty(ovra::stripFieldProperty(c.field)), c.stored != 0.0f);
    }
}

TEST_F(MasterStripTest, FaderIsTheEnginesMasterGain)
{
    EXPECT_EQ(strip.getParam(StripField::fader), 1.0f);
    strip.setParam(StripField::fader, 0.5f); // no engine: nothing happens
    EXPECT_EQ(strip.getParam(StripField::fader), 1.0f);

    strip.setEngine(&engine);
    const struct
    {
        float value;
        float gain;
    } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {infinity, 1.0f}, {9.0f, 3.9810717f}, {stripNaN, 1.0f}};
    for (const auto& c : cases)
    {
        // Starting from 0.25 shows that the write took effect. Without it, the rows that expect
        // 1.0 could pass on a gain that was there before.
        strip.setParam(StripField::fader, 0.25f);
        // Gain has a floor of 0 and a ceiling of 3.9810717, so 9 is cut to that; NaN and infinity
        // give 1.0.
        strip.setParam(StripField::fader, c.value);
        EXPECT_EQ(engine.getMasterOutputGain(), c.gain) << c.value;
        EXPECT_EQ(strip.getParam(StripField::fader), c.gain);
    }
    EXPECT_FALSE(master().hasProperty(ids::stripFader));
}

TEST_F(MasterStripTest, WithoutMasterNodeWritesAreSkippedAndReadsAreZero)
{
    juce::ValueTree bareRoot(ids::projectState);
    // Without a call to ensure there is no master node, and neither of the next two calls may
    // create one.
    ovra::MasterStrip bare(bareRoot);
    bare.setParam(StripField::gain, 6.0f);
    bare.ensureDefaults();
    EXPECT_EQ(bareRoot.getNumChildren(), 0);
    EXPECT_EQ(bare.getParam(StripField::gain), 0.0f);
    EXPECT_FALSE(bare.hasNonDefaultValues());
}

TEST_F(MasterStripTest, ReadStripGathersStoredValuesAndEngineGain)
{
    strip.setEngine(&engine);
    strip.setParam(StripField::eqHigh, 2.0f);
    strip.setParam(StripField::compressor, 0.5f);
    // Set on the engine and not through the strip, so readStrip must ask the engine for the fader.
    engine.setMasterOutputGain(0.75f);

    ovra::StripValues expected;
    expected[StripField::eqHigh] = 2.0f;
    expected[StripField::compressor] = 0.5f;
    expected[StripField::fader] = 0.75f;
    EXPECT_EQ(strip.readStrip(), expected);
    EXPECT_TRUE(strip.hasNonDefaultValues());
}

// The strip has to find the new node through the root, because the one it first used has been
// removed. The loaded gain of 4 stays and five zeros join it, giving 6 properties; the local
// handle shares its data with the node in the root, so it shows them.
TEST_F(MasterStripTest, FollowsTheNodeOfALoadedProject)
{
    auto loaded = juce::ValueTree(ids::master).setProperty(ids::stripGain, 4.0, nullptr);
    root.removeAllChildren(nullptr);
    root.appendChild(loaded, nullptr);

    strip.ensure();
    strip.ensureDefaults();
    EXPECT_EQ(strip.getParam(StripField::gain), 4.0f);
    EXPECT_EQ(loaded.getNumProperties(), 6);
}
