// Chops of a pad's regions exported onto the pads of a bank.
#include "PadEditRig.h"

#include "padedit/ChopExport.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// Wires the export services to a real processor and puts a stereo tone on pad 0 as the source. The
// services hold pointers into the rig and the checkpoint callback captures this, so the struct
// must stay where it was built.
struct ChopRig
{
    ChopRig()
    {
        services.padManager = &rig.processor.getPadManager();
        services.sampleCache = &rig.cache();
        services.sampleCommitter = &rig.processor.getEngine();
        services.derived = &rig.processor.getDerivedSamples();
        // Records the name so that tests can see whether and when a checkpoint was requested; the
        // empty optional means that no checkpoint id is returned.
        services.createCheckpoint = [this](const juce::String& name)
        {
            checkpoints.add(name);
            return std::optional<int>();
        };
        rig.load(0, rig.writeTone("Kick.wav", 0.5f, 10000, 2));
        // Taken from the cached buffer rather than from the 10000 requested samples, since region
        // fractions refer to the sound as it is stored.
        length = rig.cache().getBuffer(rig.idOf(0))->getNumSamples();
    }

    PadEditRig rig;
    ChopExportServices services;
    juce::StringArray checkpoints;
    int length = 0;
};
} // namespace

TEST(ChopExport, EightOfNineRegionsGoToTheBankNamedAfterTheSource)
{
    ChopRig c;
    std::vector<PadRegion> regions;
    // Nine equal regions for a bank of eight pads, so the last one finds no pad. Region 1 alone
    // has a name that does not follow the "Chop n" pattern.
    for (int k = 0; k < 9; ++k)
        regions.push_back(
            {k / 9.0f, (k + 1) / 9.0f, k % 8, k == 1 ? "Snare" : "Chop " + juce::String(k + 1)});
    c.rig.pad(0).getTree().getOrCreateChildWithName(ids::regions, nullptr);
    for (const auto& region : regions)
        c.rig.pad(0).regionsTree().appendChild(PadParameters::makeRegionTree(region), nullptr);
    c.rig.pad(0).setVolume(0.7f);
    c.rig.pad(0).setAttackTime(12);

    const auto result = exportChopsToPads(c.services, 0, 2, false);
    ASSERT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(result.count, 8);
    // Bank index 2 is shown as C and begins at pad 2 * 8 = 16.
    EXPECT_EQ(c.checkpoints.joinIntoString("|"), "Export Chops C");
    EXPECT_EQ(c.rig.pad(16).getPadName(), "Kick-1");
    // A name given by hand is kept, while "Chop 1" and "Chop 8" are replaced by the source's name
    // and their place.
    EXPECT_EQ(c.rig.pad(17).getPadName(), "Snare");
    EXPECT_EQ(c.rig.pad(23).getPadName(), "Kick-8");
    EXPECT_TRUE(c.rig.idOf(16).startsWith(c.rig.idOf(0) + "#chop1:0-"));
    // The chops take over the source pad's settings, here volume and attack.
    EXPECT_FLOAT_EQ(c.rig.pad(18).mirror().getFloat(PadMirrorField::volume), 0.7f);
    EXPECT_EQ(c.rig.pad(18).mirror().getInt(PadMirrorField::attackTime), 12);

    const auto ids = c.rig.idOf(16);
    ASSERT_EQ(exportChopsToPads(c.services, 0, 2, false).status, 0);
    EXPECT_EQ(c.rig.idOf(16), ids) << "the same regions give the same chop ids";
}

TEST(ChopExport, RegionEdgesMapToInclusiveSampleRanges)
{
    ChopRig c;
    const float lastFraction = 1.0f;
    const float oneSample = 1.0f / static_cast<float>(c.length);
    // The first region has equal start and end but still gives a chop, because the sample range in
    // the id includes both ends: 4-5 holds 2 samples.
    c.rig.pad(0).replaceRegions({{5 * oneSample, 5 * oneSample, 0, ""}, {0.5f, lastFraction, 0, "Chop A"}});
    ASSERT_EQ(exportChopsToPads(c.services, 0, 1, false).status, 0);
    const auto* tiny = c.rig.cache().getBuffer(c.rig.idOf(8));
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->getNumSamples(), 2);
    EXPECT_TRUE(c.rig.idOf(8).endsWith("#chop1:4-5"));
    const auto* tail = c.rig.cache().getBuffer(c.rig.idOf(9));
    const auto* source = c.rig.cache().getBuffer(c.rig.idOf(0));
    // A region that ends at 1.0 must reach the very last source sample.
    EXPECT_EQ(tail->getSample(0, tail->getNumSamples() - 1), source->getSample(0, c.length - 1));
    // "Chop A" has no digits after "Chop", so it counts as a name given by hand.
    EXPECT_EQ(c.rig.pad(9).getPadName(), "Chop A");

    // With both edges at zero there is no earlier sample to include, and the export is refused.
    c.rig.pad(0).replaceRegions({{0.0f, 0.0f, 0, ""}});
    const auto result = exportChopsToPads(c.services, 0, 1, false);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.message, "Region too small to export");
}

TEST(ChopExport, AnInstrumentOnATargetPadFailsBeforeAnythingIsStored)
{
    ChopRig c;
    // Bank 1 covers pads 8 to 15, so pad 12 is the target of the fifth region.
    c.rig.pad(12).getTree().appendChild(juce::ValueTree(ids::padInstrument), nullptr);
    std::vector<PadRegion> five;
    for (int k = 0; k < 5; ++k)
        five.push_back({k * 0.1f, k * 0.1f + 0.05f, 0, ""});
    c.rig.pad(0).replaceRegions(five);
    const auto result = exportChopsToPads(c.services, 0, 1, false);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.message, "Target pad 5 hosts an instrument - clear it first");
    // Even the first target stays empty although only the fifth is blocked: the targets are
    // checked before any chop is stored or a checkpoint made.
    EXPECT_TRUE(c.rig.idOf(8).isEmpty());
    EXPECT_TRUE(c.checkpoints.isEmpty());

    // Four regions end at pad 11 and no longer touch the instrument.
    five.pop_back();
    c.rig.pad(0).replaceRegions(five);
    EXPECT_EQ(exportChopsToPads(c.services, 0, 1, false).status, 0);
}

TEST(ChopExport, AChopLongerThanItsAllowanceKeepsItsAudioButStopsAtTheAllowance)
{
    ChopRig c;
    c.services.padSampleAllowance = [](int) { return 1000; };
    c.rig.pad(0).replaceRegions({{0.0f, 0.5f, 0, ""}});
    ASSERT_EQ(exportChopsToPads(c.services, 0, 3, true).status, 0);
    const auto* chop = c.rig.cache().getBuffer(c.rig.idOf(24));
    ASSERT_NE(chop, nullptr);
    const int length = chop->getNumSamples();
    // The cached chop keeps its full length; the limit is applied through the pad's end point, as
    // the fraction 1000 / length, and its end fader.
    EXPECT_GT(length, 1000);
    EXPECT_FLOAT_EQ(c.rig.pad(24).mirror().getFloat(PadMirrorField::endPoint), 1000.0f / length);
    EXPECT_LT(c.rig.pad(24).mirror().getInt(PadMirrorField::coarseEndFader), 127);

    ChopExportServices missing;
    EXPECT_EQ(exportChopsToPads(missing, 0, 0, false).message, "Export unavailable");
    EXPECT_EQ(exportChopsToPads(c.services, 0, -1, false).message, "Export unavailable");
    // Pad 5 has a region but no sound, which gives its own message, whereas pad 6 has no regions
    // either and gives status 1.
    c.rig.pad(5).replaceRegions({{0.0f, 0.5f, 0, ""}});
    EXPECT_EQ(exportChopsToPads(c.services, 5, 0, false).message, "No sample to export");
    EXPECT_EQ(exportChopsToPads(c.services, 6, 0, false).status, 1);
}
} // namespace ovra::test
