/*
 * Checks that an effect's state survives storage: parameter values in a params child and an opaque
 * blob as text in one property. Each round trip saves one effect into a ValueTree node and loads a
 * second effect from it, so equal results have to travel through the node. One case goes through
 * XML and a whole chain instead. The damaged-text cases reuse one hosted effect, because what it
 * held before the bad load is what they check afterwards.
 */
#include "effects/EffectChain.h"
#include "effects/EffectFactory.h"

#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"
#include "support/EffectSlotTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
namespace ids = ovra::ids;

std::unique_ptr<ovra::Effect> make(int type)
{
    return ovra::createEffect(static_cast<ovra::EffectType>(type));
}

// A value away from the default: 37 % into the range, whole for stepped parameters.
float nonDefaultValue(const ovra::EffectParamDescriptor& d)
{
    // For choices on a range of 0 to 2 this gives 0.74, rounded to 1. If 1 is also the default,
    // the maximum 2 is taken, since a default value would pass the round trip even if nothing had
    // been loaded.
    float v = d.minValue + 0.37f * (d.maxValue - d.minValue);
    if (!d.choices.isEmpty())
        v = std::round(v);
    if (v == d.defaultValue)
        v = d.maxValue;
    return v;
}

// Writes a seed for the state fuzzer when OVRA_FUZZ_SEEDS names a folder, in the fuzzer's
// line form: the opaqueState text, then one "id=value" line per stored parameter.
void writeFuzzSeed(const juce::String& name, const juce::ValueTree& node)
{
    // Without the variable the function does nothing, so an ordinary test run writes no files.
    const char* folder = std::getenv("OVRA_FUZZ_SEEDS");
    if (folder == nullptr || *folder == 0)
        return;
    const auto dir = juce::File(folder).getChildFile("EffectStateFuzz");
    dir.createDirectory();
    // A node without the property gives an empty first line, so the parameters start on the second
    // line either way.
    juce::String text = node.getProperty(ids::opaqueState).toString() + "\n";
    const auto params = node.getChildWithName(ids::effectParams);
    for (int i = 0; i < params.getNumProperties(); ++i)
    {
        const auto id = params.getPropertyName(i);
        text << id.toString() << "=" << params.getProperty(id).toString() << "\n";
    }
    dir.getChildFile(name).replaceWithText(text);
}
} // namespace

TEST(EffectState, EveryTypeRoundTripsItsValuesThroughItsSlotNode)
{
    for (int type = 1; type <= 28; ++type)
    {
        // 22 is the hosted plug-in, whose state is a blob; the hosted cases below cover it.
        if (type == 22)
            continue;
        SCOPED_TRACE(type);
        auto source = make(type);
        const auto& table = source->getParameterTable();
        for (int i = 0; i < source->getParamCount(); ++i)
            source->setValue(i, nonDefaultValue(table[static_cast<size_t>(i)]));

        juce::ValueTree slot = ovra::test::makeSlot(ovra::effectIdFromType(type), 7);
        source->saveState(slot);
        EXPECT_FALSE(slot.hasProperty(ids::opaqueState)) << "built-in effects keep no blob";
        if (type == 25)
            writeFuzzSeed("overCompensator.txt", slot);

        auto copy = make(type);
        copy->loadState(slot);
        for (int i = 0; i < copy->getParamCount(); ++i)
            EXPECT_EQ(copy->getValue(i), source->getValue(i)) << table[static_cast<size_t>(i)].id;

        // Stored values above the range come back as the maximum.
        auto params = slot.getChildWithName(ids::effectParams);
        // A ValueTree is a shared handle, so this edits the params inside slot and the next
        // loadState reads the raised values. Properties are keyed by id, so rows with the same id
        // write the same property.
        for (const auto& d : table)
            params.setProperty(juce::Identifier(d.id), double(d.maxValue) + 1000.0, nullptr);
        auto clamped = make(type);
        clamped->loadState(slot);
        for (int i = 0; i < clamped->getParamCount(); ++i)
        {
            const auto& d = table[static_cast<size_t>(i)];
            // Two rows sharing an id take the first row's value.
            EXPECT_EQ(clamped->getValue(i), d.maxValue) << d.id;
        }
    }
}

TEST(EffectState, AZavozSlotSurvivesItsChainsXmlRoundTripAndARebuild)
{
    juce::ValueTree chainTree(ids::effectChain);
    auto slot = ovra::test::makeSlot("zavoz", 42, 0);
    ovra::test::setSlotParam(slot, "range", 60.0);
    chainTree.appendChild(slot, nullptr);
    writeFuzzSeed("zavoz.txt", slot);

    // Values read back from XML are strings, so the chain has to turn the text of "range" into 60
    // again, not just copy a number.
    const auto xml = chainTree.toXmlString();
    const auto reloaded = juce::ValueTree::fromXml(xml);
    ASSERT_TRUE(reloaded.isValid());

    ovra::EffectChain chain;
    chain.setTree(reloaded);
    chain.prepare(256, 48000.0);
    auto* effect = chain.findEffect(42);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getType(), 28);
    EXPECT_EQ(effect->getValueById("range"), 60.0f);

    // The slot still has instance id 42 and the same type, so the rebuild has to reuse the object.
    // The pointer fetched before the rebuild is used again below.
    chain.rebuildFromTree();
    EXPECT_EQ(chain.findEffect(42), effect) << "same identity keeps the same object";
    // Saving into a copy leaves the tree that the chain works on unchanged.
    juce::ValueTree saved = reloaded.getChild(0).createCopy();
    effect->saveState(saved);
    EXPECT_EQ(saved.getProperty(ids::effectType).toString(), "zavoz");
    EXPECT_EQ(static_cast<double>(saved.getChildWithName(ids::effectParams).getProperty("range")), 60.0);
}

class DamagedOpaqueState : public ::testing::TestWithParam<const char*>
{
};

// The order matters: a good blob is loaded first, so that there is something to keep when the
// damaged text arrives. The bad text must neither reach the blob nor get lost on the next save.
TEST_P(DamagedOpaqueState, IsNotDecodedAndTheHostedEffectKeepsItsBlob)
{
    const juce::String damaged = GetParam();
    const juce::MemoryBlock good("plug-in state", 13);

    ovra::HostedEffect hosted;
    juce::ValueTree node(ids::effectSlot);
    node.setProperty(ids::opaqueState, good.toBase64Encoding(), nullptr);
    hosted.loadState(node);
    ASSERT_EQ(hosted.getStateBlob(), good);

    node.setProperty(ids::opaqueState, damaged, nullptr);
    // The seed has a fixed file name, so just one of the parameter texts writes it.
    if (damaged == "8.AB")
        writeFuzzSeed("damagedOpaqueState.txt", node);
    hosted.loadState(node);
    EXPECT_EQ(hosted.getStateBlob(), good) << "the effect keeps its state";

    // A fresh node holds no text of its own, so the damaged text found in it can only have come
    // from the effect's memory.
    juce::ValueTree saved(ids::effectSlot);
    hosted.saveState(saved);
    EXPECT_EQ(saved.getProperty(ids::opaqueState).toString(), damaged) << "the text survives a save";

    // A built-in effect without a blob of its own writes the text back too.
    auto gain = make(1);
    gain->loadState(node);
    juce::ValueTree gainSaved(ids::effectSlot);
    gain->saveState(gainSaved);
    EXPECT_EQ(gainSaved.getProperty(ids::opaqueState).toString(), damaged);
}

// The text form is a byte count, a dot, then six bits per character. "8.AB" has 2 characters where
// 8 bytes need 11, "2.AAAA" has 4 where 2 bytes need 3, and "3.AB~D" has the right length but a
// character outside the alphabet. The others have a negative count, a count beyond the text that
// follows, no count or no dot.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedOpaqueState,
                         ::testing::Values("-1.AAAA", "4000000000.A", "8.AB", "not base-64", "67108865.AAAA",
                                           "3.AB~D", ".AAAA", "2.AAAA"));

TEST(EffectState, AWellFormedTextAfterADamagedOneIsDecodedAndReplacesIt)
{
    ovra::HostedEffect hosted;
    juce::ValueTree node(ids::effectSlot);
    node.setProperty(ids::opaqueState, "8.AB", nullptr);
    hosted.loadState(node);

    // The good text must also push out the remembered "8.AB"; otherwise the save below would write
    // the old text back.
    const juce::MemoryBlock good("xyz", 3);
    node.setProperty(ids::opaqueState, good.toBase64Encoding(), nullptr);
    hosted.loadState(node);
    EXPECT_EQ(hosted.getStateBlob(), good);
    juce::ValueTree saved(ids::effectSlot);
    hosted.saveState(saved);
    EXPECT_EQ(saved.getProperty(ids::opaqueState).toString(), good.toBase64Encoding());

    // Zero bytes is a valid state, unlike a damaged text: it has to replace "xyz" and not leave it
    // in place.
    const juce::MemoryBlock empty;
    node.setProperty(ids::opaqueState, empty.toBase64Encoding(), nullptr);
    hosted.loadState(node);
    EXPECT_EQ(hosted.getStateBlob().getSize(), 0u) << "\"0.\" is an empty block";
}

TEST(EffectState, ALargeWellFormedBlobRoundTrips)
{
    juce::MemoryBlock big(1 << 20);
    // The fixed seed gives the same bytes on every run, and nextInt(256) can produce every byte
    // value, zero included. One MiB becomes about 1.4 million characters of text.
    juce::Random random(99);
    for (size_t i = 0; i < big.getSize(); ++i)
        big[i] = static_cast<char>(random.nextInt(256));
    ovra::HostedEffect source;
    source.setStateBlob(big);
    juce::ValueTree node(ids::effectSlot);
    source.saveState(node);

    ovra::HostedEffect copy;
    copy.loadState(node);
    EXPECT_EQ(copy.getStateBlob(), big);
}
