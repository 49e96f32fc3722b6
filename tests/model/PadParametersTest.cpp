/*
 * Checks what a pad writes into its tree: the defaults on construction, the limits and stored
 * types of its setters, and what each kind of reset keeps or drops. Most tests prepare a tree,
 * build the pad over it, call setters and read the properties back from the same tree. The order
 * matters, since the constructor fills in missing properties but keeps most of those it finds. The
 * mirror is consulted where a value has no property behind it or where channel and group must
 * agree.
 */
#include "model/Identifiers.h"
#include "model/PadParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using ovra::PadMirrorField;
using ovra::PadParameters;
namespace ids = ovra::ids;

namespace
{
// A bare node with no properties or children, so whatever a test finds later came from the pad or
// from the test itself. The returned handle shares its node with the pad built from it.
juce::ValueTree emptyPad()
{
    return juce::ValueTree(ids::pad);
}
} // namespace

// The second constructor argument becomes the index, here 3. The third supplies both channel and
// group, here 12.
TEST(PadParameters, EmptyPadGetsEveryDefault)
{
    auto tree = emptyPad();
    PadParameters pad(tree, 3, 12);

    struct Expected
    {
        const juce::Identifier& property;
        juce::var value;
    };
    // Long decimals such as 3.200000047683716 are floats widened to double: 3.2f has no exact
    // binary form, and the tree keeps the widened value. The MIDI and multi filter properties have
    // no row because a new pad leaves them out.
    const Expected expected[] = {
        {ids::sampleId, juce::String()},
        {ids::loading, false},
        {ids::volume, 1.0},
        {ids::pan, 0.0},
        {ids::pitch, 0.0},
        {ids::turntableCleanPitch, 0.0},
        {ids::finePitchCents, 0.0},
        {ids::filterCutoff, 500.0},
        {ids::filterResonance, 3.200000047683716},
        {ids::filterEnvAmount, 100.0},
        {ids::ssm2044Bypass, true},
        {ids::chebyshevPreset, 1},
        {ids::chebyshevBypass, true},
        {ids::chebyshevBrightness, 1.600000023841858},
        {ids::attackTime, 0},
        {ids::decayTime, 31},
        {ids::sustainLevel, 0},
        {ids::releaseTime, 0},
        {ids::startPoint, 0.0},
        {ids::endPoint, 1.0},
        {ids::loopPoint, 0.0},
        {ids::coarseStartFader, 0},
        {ids::fineStartFader, 0},
        {ids::coarseEndFader, 127},
        {ids::fineEndFader, 127},
        {ids::loopFader, 0},
        {ids::fineLoopFader, 0},
        {ids::channelAssignment, 12},
        {ids::mixGroup, 12},
        {ids::stripEqHi, 0.0},
        {ids::stripEqHiMid, 0.0},
        {ids::stripEqLoMid, 0.0},
        {ids::stripEqLow, 0.0},
        {ids::stripComp, 0.0},
        {ids::stripFader, 1.0},
        {ids::audioMode, "stereo"},
        {ids::triggerMode, "oneShot"},
        {ids::pitchMode, "sp1200"},
        {ids::index, 3},
    };
    for (const auto& e : expected)
    {
        // Stops at the first absent property and prints its name.
        ASSERT_TRUE(tree.hasProperty(e.property)) << e.property.toString();
        EXPECT_EQ(tree.getProperty(e.property), e.value) << e.property.toString();
    }
    // Makes the table exhaustive: a default added to the constructor fails here until it has a
    // row.
    EXPECT_EQ(tree.getNumProperties(), static_cast<int>(std::size(expected)));
}

TEST(PadParameters, BrightnessFollowsThePresetFoundInTheTree)
{
    // Preset 1, the default, goes with brightness 1.6, as the test above shows. Preset 2 gives
    // 0.8f widened to double, and both 3 and 7 give 1.0.
    const std::pair<int, double> cases[] = {{2, 0.800000011920929}, {3, 1.0}, {7, 1.0}};
    for (const auto& [preset, brightness] : cases)
    {
        auto tree = emptyPad();
        // The preset has to be in the tree before the pad is built, because the constructor picks
        // the missing brightness from it.
        tree.setProperty(ids::chebyshevPreset, preset, nullptr);
        PadParameters pad(tree, 0, 1);
        EXPECT_EQ(static_cast<double>(tree.getProperty(ids::chebyshevBrightness)), brightness) << preset;
    }
}

// The index always comes from the constructor, so 5 becomes 2. The missing group is taken from the
// channel already in the tree, 9, and not from the constructor's 3.
TEST(PadParameters, IndexIsRewrittenOtherValuesStay)
{
    auto tree = emptyPad();
    tree.setProperty(ids::index, 5, nullptr);
    tree.setProperty(ids::volume, 0.25, nullptr);
    tree.setProperty(ids::channelAssignment, 9, nullptr);
    PadParameters pad(tree, 2, 3);
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::index)), 2);
    EXPECT_EQ(static_cast<double>(tree.getProperty(ids::volume)), 0.25);
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::mixGroup)), 9);
}

// A tree of this type gets no strip properties, and a channel argument of 0 is stored as it is for
// both channel and group.
TEST(PadParameters, MultiInstanceHasNoStripAndChannelZero)
{
    juce::ValueTree tree(ids::multiInstance);
    PadParameters instance(tree, 4, 0);
    EXPECT_FALSE(tree.hasProperty(ids::stripFader));
    EXPECT_FALSE(tree.hasProperty(ids::stripEqHi));
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::channelAssignment)), 0);
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::mixGroup)), 0);
}

TEST(PadParameters, ResetToDefaultsKeepsSampleButRestoresSound)
{
    auto tree = emptyPad();
    PadParameters pad(tree, 1, 2);
    // Must come before the name and the cue are set, since resetSampleInfo removes the name and
    // empties the cues.
    pad.resetSampleInfo("stock:kick");
    pad.setPadName("Kick");
    pad.setChannelAssignment(5);
    // Moves the group away from the channel, so the reset has to restore two different values, 5
    // and 9, to the constructor's 2.
    pad.setMixGroup(9);
    pad.setMultiFilterMode(2);
    pad.setVolume(0.3f);
    pad.addRegion({0.1f, 0.2f, 1, "a"});
    pad.setCuePoint(0, 0.5f);

    pad.resetToDefaults();

    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::channelAssignment)), 2);
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::mixGroup)), 2);
    // The reset removes this property instead of writing a default. The mirror then reports the
    // filter as bypassed, its value for a missing bypass property.
    EXPECT_FALSE(tree.hasProperty(ids::multiFilterMode));
    EXPECT_TRUE(pad.mirror().getBool(PadMirrorField::multiFilterBypass));
    EXPECT_EQ(pad.mirror().getFloat(PadMirrorField::volume), 1.0f);
    EXPECT_EQ(pad.regionCount(), 0);
    // The container stays, although its regions are gone.
    EXPECT_TRUE(tree.getChildWithName(ids::regions).isValid());
    EXPECT_TRUE(pad.getCuePoints().empty());
    EXPECT_EQ(pad.getSampleId(), "stock:kick");
    EXPECT_EQ(pad.getPadName(), "Kick");
}

TEST(PadParameters, ResetSampleInfoKeepsRegionsAndEmptiesCues)
{
    auto tree = emptyPad();
    PadParameters pad(tree, 0, 1);
    pad.setPadName("old");
    pad.setPadBpm(92.0);
    pad.setPadKey("C minor");
    pad.addRegion({0.0f, 0.5f, 0, "first"});
    pad.setCuePoint(2, 0.25f);
    // Written straight to the tree to show that the reset also drops a value that did not come
    // through a setter here.
    tree.setProperty(ids::padContentHash, "abc", nullptr);

    pad.resetSampleInfo("new-sample");

    EXPECT_EQ(pad.getSampleId(), "new-sample");
    for (const auto* gone : {&ids::padName, &ids::padBpm, &ids::padKey, &ids::padContentHash})
        EXPECT_FALSE(tree.hasProperty(*gone)) << gone->toString();
    // Regions survive a change of sample but cue points do not: their container remains with no
    // children.
    EXPECT_EQ(pad.regionCount(), 1);
    EXPECT_TRUE(tree.getChildWithName(ids::cuePoints).isValid());
    EXPECT_EQ(tree.getChildWithName(ids::cuePoints).getNumChildren(), 0);
}

TEST(PadParameters, SettersClampOrRemoveAsTheirRulesSay)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::function<void(PadParameters&)> set;
        const juce::Identifier& property;
        juce::var expected; // void: the property is removed
    };
    // A finite value outside the range goes to the nearest limit, so cutoff 5 becomes 20 and 1e6
    // becomes 20000. NaN and infinity have no sensible nearest limit and get a fixed value: 500
    // for this cutoff, 1000 for a NaN multi filter cutoff, 1.0 for an infinite fader. For the MIDI
    // note and fixed velocity a negative number means "not set" and removes the property, while
    // note 0 is a real value and is stored.
    const Case cases[] = {
        {"midi note -1", [](auto& p) { p.setMidiNote(-1); }, ids::padMidiNote, {}},
        {"midi note 200", [](auto& p) { p.setMidiNote(200); }, ids::padMidiNote, 127},
        {"midi note 0", [](auto& p) { p.setMidiNote(0); }, ids::padMidiNote, 0},
        {"velocity -4", [](auto& p) { p.setMidiVelocityFixed(-4); }, ids::padMidiVelocityFixed, {}},
        {"velocity in false", [](auto& p) { p.setMidiVelocityIn(false); }, ids::padMidiVelocityIn, {}},
        {"velocity in true", [](auto& p) { p.setMidiVelocityIn(true); }, ids::padMidiVelocityIn, true},
        {"audio mode 0", [](auto& p) { p.setAudioMode(0); }, ids::audioMode, "stereo"},
        {"audio mode 4", [](auto& p) { p.setAudioMode(4); }, ids::audioMode, "stereo"},
        {"audio mode 2", [](auto& p) { p.setAudioMode(2); }, ids::audioMode, "monoL"},
        {"trigger 1", [](auto& p) { p.setTriggerMode(1); }, ids::triggerMode, "gate"},
        {"pitch 1", [](auto& p) { p.setPitchMode(1); }, ids::pitchMode, "clean"},
        {"input gain -5", [](auto& p) { p.setInputGainDb(-5); }, ids::inputGainDb, 0},
        {"input gain 55", [](auto& p) { p.setInputGainDb(55); }, ids::inputGainDb, 40},
        {"fader inf", [inf](auto& p) { p.setStripFader(inf); }, ids::stripFader, 1.0},
        {"fader 10", [](auto& p) { p.setStripFader(10.0f); }, ids::stripFader, 3.981071710586548},
        {"eq 20", [](auto& p) { p.setStripEqLow(20.0f); }, ids::stripEqLow, 12.0},
        {"comp nan", [nan](auto& p) { p.setStripComp(nan); }, ids::stripComp, 0.0},
        {"brightness nan", [nan](auto& p) { p.setChebyshevBrightness(nan); }, ids::chebyshevBrightness, 1.0},
        {"brightness 0.1", [](auto& p) { p.setChebyshevBrightness(0.1f); }, ids::chebyshevBrightness, 0.5},
        {"fine pitch 250", [](auto& p) { p.setFinePitchCents(250.0f); }, ids::finePitchCents, 100.0},
        {"cutoff nan", [nan](auto& p) { p.setFilterCutoff(nan); }, ids::filterCutoff, 500.0},
        {"cutoff inf", [](auto& p) { p.setFilterCutoff(INFINITY); }, ids::filterCutoff, 500.0},
        {"cutoff 5", [](auto& p) { p.setFilterCutoff(5.0f); }, ids::filterCutoff, 20.0},
        {"cutoff 1e6", [](auto& p) { p.setFilterCutoff(1.0e6f); }, ids::filterCutoff, 20000.0},
        {"cutoff 800", [](auto& p) { p.setFilterCutoff(800.0f); }, ids::filterCutoff, 800.0},
        {"mm cutoff nan", [nan](auto& p) { p.setMultiFilterCutoff(nan); }, ids::multiFilterCutoff, 1000.0},
        {"mm cutoff 5", [](auto& p) { p.setMultiFilterCutoff(5.0f); }, ids::multiFilterCutoff, 20.0},
        {"mm resonance 40", [](auto& p) { p.setMultiFilterResonance(40.0f); }, ids::multiFilterResonance, 12.0},
        {"mm mode 7", [](auto& p) { p.setMultiFilterMode(7); }, ids::multiFilterMode, 2},
    };
    for (const auto& c : cases)
    {
        auto tree = emptyPad();
        // Seeds the property before the pad is built, so the constructor finds it present. Without
        // the seed, a removal row would have nothing to remove, and a row expecting a default such
        // as "stereo" would pass even if the setter did nothing.
        tree.setProperty(c.property, 99, nullptr);
        PadParameters pad(tree, 0, 1);
        c.set(pad);
        if (c.expected.isVoid())
            EXPECT_FALSE(tree.hasProperty(c.property)) << c.name;
        else
            EXPECT_EQ(tree.getProperty(c.property), c.expected) << c.name;
    }
}

// What a saved pad holds depends on the stored type as well as the value: a float setter stores
// a double, the step and fader setters an int, the flags a bool, the names a string.
TEST(PadParameters, EachPlainSetterWritesItsOwnPropertyInItsStoredType)
{
    struct Case
    {
        std::function<void(PadParameters&)> set;
        const juce::Identifier& property;
        juce::var expected;
    };
    // Every value differs from what a new pad holds, so a setter that does nothing fails its row.
    // The float values, such as 0.125 or 640, are exact in binary and widen to double unchanged.
    // The channel setter has no place here, because it can change the group too and would break
    // the check that nothing else moves.
    const Case cases[] = {
        {[](auto& p) { p.setPadName("Snare"); }, ids::padName, "Snare"},
        {[](auto& p) { p.setInputGainDb(12); }, ids::inputGainDb, 12},
        {[](auto& p) { p.setPadBpm(91.5); }, ids::padBpm, 91.5},
        {[](auto& p) { p.setPadBpmManual(true); }, ids::padBpmManual, true},
        {[](auto& p) { p.setPadKey("A minor"); }, ids::padKey, "A minor"},
        {[](auto& p) { p.setPadKeyManual(true); }, ids::padKeyManual, true},
        {[](auto& p) { p.setVolume(0.25f); }, ids::volume, 0.25},
        {[](auto& p) { p.setPan(-0.5f); }, ids::pan, -0.5},
        {[](auto& p) { p.setPitch(3.0f); }, ids::pitch, 3.0},
        {[](auto& p) { p.setFinePitchCents(-12.0f); }, ids::finePitchCents, -12.0},
        {[](auto& p) { p.setFilterCutoff(640.0f); }, ids::filterCutoff, 640.0},
        {[](auto& p) { p.setFilterResonance(0.75f); }, ids::filterResonance, 0.75},
        {[](auto& p) { p.setFilterEnvAmount(0.5f); }, ids::filterEnvAmount, 0.5},
        {[](auto& p) { p.setChebyshevPreset(2); }, ids::chebyshevPreset, 2},
        {[](auto& p) { p.setChebyshevBrightness(1.25f); }, ids::chebyshevBrightness, 1.25},
        {[](auto& p) { p.setMultiFilterMode(1); }, ids::multiFilterMode, 1},
        {[](auto& p) { p.setMultiFilterCutoff(2000.0f); }, ids::multiFilterCutoff, 2000.0},
        {[](auto& p) { p.setMultiFilterResonance(3.0f); }, ids::multiFilterResonance, 3.0},
        {[](auto& p) { p.setAttackTime(5); }, ids::attackTime, 5},
        {[](auto& p) { p.setDecayTime(6); }, ids::decayTime, 6},
        {[](auto& p) { p.setSustainLevel(7); }, ids::sustainLevel, 7},
        {[](auto& p) { p.setReleaseTime(8); }, ids::releaseTime, 8},
        {[](auto& p) { p.setStartPoint(0.125f); }, ids::startPoint, 0.125},
        {[](auto& p) { p.setEndPoint(0.875f); }, ids::endPoint, 0.875},
        {[](auto& p) { p.setLoopPoint(0.5f); }, ids::loopPoint, 0.5},
        {[](auto& p) { p.setCoarseStartFader(11); }, ids::coarseStartFader, 11},
        {[](auto& p) { p.setFineStartFader(12); }, ids::fineStartFader, 12},
        {[](auto& p) { p.setCoarseEndFader(13); }, ids::coarseEndFader, 13},
        {[](auto& p) { p.setFineEndFader(14); }, ids::fineEndFader, 14},
        {[](auto& p) { p.setLoopFader(15); }, ids::loopFader, 15},
        {[](auto& p) { p.setFineLoopFader(16); }, ids::fineLoopFader, 16},
        {[](auto& p) { p.setStripEqHi(3.0f); }, ids::stripEqHi, 3.0},
        {[](auto& p) { p.setStripEqHiMid(-3.0f); }, ids::stripEqHiMid, -3.0},
        {[](auto& p) { p.setStripEqLoMid(1.5f); }, ids::stripEqLoMid, 1.5},
        {[](auto& p) { p.setStripEqLow(-1.5f); }, ids::stripEqLow, -1.5},
        {[](auto& p) { p.setStripComp(0.5f); }, ids::stripComp, 0.5},
        {[](auto& p) { p.setStripFader(0.5f); }, ids::stripFader, 0.5},
    };
    for (const auto& c : cases)
    {
        auto tree = emptyPad();
        PadParameters pad(tree, 0, 1);
        // A deep copy is needed: copying the handle would share the node, and the copy would
        // change along with it.
        const auto before = tree.createCopy();
        c.set(pad);
        const auto stored = tree.getProperty(c.property);
        EXPECT_EQ(stored, c.expected) << c.property.toString();
        // juce::var compares across types, so an int 3 equals a double 3.0 and the equality check
        // alone would miss a wrong stored type.
        EXPECT_EQ(stored.isDouble(), c.expected.isDouble()) << c.property.toString();
        EXPECT_EQ(stored.isInt(), c.expected.isInt()) << c.property.toString();
        EXPECT_EQ(stored.isBool(), c.expected.isBool()) << c.property.toString();
        EXPECT_EQ(stored.isString(), c.expected.isString()) << c.property.toString();
        // Nothing else changes.
        for (int i = 0; i < before.getNumProperties(); ++i)
        {
            const auto name = before.getPropertyName(i);
            if (name != c.property)
            {
                EXPECT_EQ(tree.getProperty(name), before.getProperty(name))
                    << c.property.toString() << " changed " << name.toString();
            }
        }
        // The loop walks the names in the earlier copy, so it catches changed or removed
        // properties but not added ones. This count limits additions to one, which setPadName uses
        // because a new pad has no name property.
        EXPECT_LE(tree.getNumProperties(), before.getNumProperties() + 1) << c.property.toString();

        // Once the tree is let go, the setter writes nothing.
        auto kept = emptyPad();
        PadParameters detached(kept, 0, 1);
        // Copied after construction, so the defaults written by the constructor do not count as a
        // difference.
        const auto keptBefore = kept.createCopy();
        // Only the pad lets go; the local handle keeps the node alive, so a stray write would
        // still show in the comparison.
        detached.detachFromTree();
        c.set(detached);
        EXPECT_TRUE(kept.isEquivalentTo(keptBefore)) << c.property.toString();
    }
}

// Whether the group follows depends on the values before the change. From 1 and 1, channel 3 takes
// the group along to 3. Once the group is set to 4, the pair is 3 and 4, so channel 6 leaves the
// group at 4.
TEST(PadParameters, GroupFollowsChannelOnlyWhileTheyAreEqual)
{
    auto tree = emptyPad();
    PadParameters pad(tree, 0, 1);
    pad.setChannelAssignment(3);
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::channelAssignment)), 3);
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::mixGroup)), 3);

    pad.setMixGroup(4);
    pad.setChannelAssignment(6);
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::channelAssignment)), 6);
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::mixGroup)), 4);
    // The mirror has to show the split pair as well, channel 6 with group 4.
    EXPECT_EQ(pad.mirror().getRoutingWord(), ovra::PadMirrorSet::makeRoutingWord(6, 4));
}

// A default-built ValueTree has no node, so there is nowhere to store anything. Setters return
// without effect, addRegion answers -1 as it does when full, and getters give their value for a
// missing property, such as 33 for the base rpm.
TEST(PadParameters, InvalidTreeIgnoresWritesAndAnswersAbsentValues)
{
    PadParameters pad(juce::ValueTree(), 0, 1);
    pad.setVolume(0.5f);
    pad.setChannelAssignment(4);
    EXPECT_EQ(pad.addRegion({}), -1);
    EXPECT_EQ(pad.getTurntableBaseRpm(), 33);
    EXPECT_EQ(pad.getInputGainDb(), 0);
    EXPECT_TRUE(pad.getSampleId().isEmpty());
}
