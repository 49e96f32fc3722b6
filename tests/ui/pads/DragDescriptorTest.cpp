/*
 * Checks the texts that describe a drag and the functions that apply a dropped plug-in to a pad.
 * The first tests feed the readers well-formed, malformed and out-of-range texts and send the
 * makers' output back through them. The drop tests use a recording target over a real PadManager,
 * so both the calls made and the resulting tree can be checked. Plug-in identifiers are taken from
 * a KnownPluginList filled by the test, which is also where the drop functions look them up.
 */
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "ui/kit/DragDescriptor.h"
#include "ui/padservices/PadPluginTarget.h"
#include "ui/padservices/PluginDropAppliers.h"

#include <gtest/gtest.h>

namespace dd = ovra::ui::DragDescriptor;

// The prefix is case-sensitive and must stand at the very start. Spaces around the number and
// leading zeros are accepted, but signs are not. Anything unusable gives -1.
TEST(DragDescriptor, PadNumbersReadOnlyFromPlainDigits)
{
    // The range ends at the largest int: 2147483647 is read, while 2147483648 gives -1 instead of
    // wrapping round.
    const struct
    {
        const char* text;
        int pad;
    } cases[] = {
        {"machinePad: 7 ", 7},         {"machinePad:", -1},
        {"machinePad:x7", -1},         {"MachinePad:7", -1},
        {"machinePad:007", 7},         {"machinePad:-3", -1},
        {"machinePad:+3", -1},         {"machinePad:12", 12},
        {"xmachinePad:1", -1},         {"machinePad:2147483647", 2147483647},
        {"machinePad:2147483648", -1}, {"machinePad:99999999999999999999", -1},
        {"librarySample:3", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dd::parseMachinePad(c.text), c.pad) << c.text;
}

TEST(DragDescriptor, LibrarySampleListsKeepUsablePiecesInOrder)
{
    using Ids = std::vector<int64_t>;
    // Pieces are judged one by one: " 5, -2,,abc,3 " loses the empty piece and "abc" and yields 5,
    // -2, 3. A number beyond 64 bits is dropped without harming its neighbours, and duplicates
    // stay. Unlike pad numbers, these may be negative.
    const struct
    {
        const char* text;
        Ids ids;
    } cases[] = {
        {"librarySample: 5, -2,,abc,3 ", {5, -2, 3}},
        {"librarySample:", {}},
        {"librarySample:-", {}},
        {"librarySample:--4", {}},
        {"librarySample:7,7", {7, 7}},
        {"librarySample:9223372036854775807", {INT64_MAX}},
        {"librarySample:-9223372036854775808", {INT64_MIN}},
        {"librarySample:9223372036854775808,1", {1}},
        {"librarySample:12345678901234567890,2", {2}},
        {"librarySample:-99999999999999999999", {}},
        {"machinePad:1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dd::parseLibrarySamples(c.text), c.ids) << c.text;
}

TEST(DragDescriptor, MakersAndPluginReadersRoundTrip)
{
    EXPECT_EQ(dd::makeMachinePad(12), "machinePad:12");
    // The maker does not check its argument; refusing bad pads is left to the reader.
    EXPECT_EQ(dd::makeMachinePad(-1), "machinePad:-1");
    EXPECT_EQ(dd::makeLibrarySamples({}), "librarySample:");
    EXPECT_EQ(dd::makeLibrarySamples({-1}), "librarySample:-1");
    EXPECT_EQ(dd::makeLibrarySamples({41, 42, 97}), "librarySample:41,42,97");
    EXPECT_EQ(dd::parseLibrarySamples(dd::makeLibrarySamples({INT64_MIN, 0, INT64_MAX})),
              (std::vector<int64_t>{INT64_MIN, 0, INT64_MAX}));
    // The identifier is passed on untouched, with its leading space, whereas the number readers
    // trim.
    EXPECT_EQ(dd::parseHostedInstrument("hostedInstrument: id"), " id");
    EXPECT_EQ(dd::parseHostedInstrument(dd::makeHostedInstrument("VST3-Synth-1")), "VST3-Synth-1");
    EXPECT_EQ(dd::parseHostedEffectPlugin(dd::makeHostedEffectPlugin("")), "");
    EXPECT_EQ(dd::parseHostedEffectPlugin("hostedInstrument:x"), "");
    EXPECT_EQ(dd::parseHostedInstrument("hostedEffectPlugin:x"), "");
}

namespace
{
// The controllers behind a plug-in drop, recording what they were asked.
struct RecordingPluginTarget : ovra::ui::IPadPluginTarget
{
    // Declared before pads, which is constructed from it.
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    // Incremented before use, so the first effect gets id 42.
    int64_t nextInstance = 41;
    // When false, an id is still returned but no slot is written, which imitates an effect that
    // cannot be found in the chain.
    bool addSlot = true;
    int effectCalls = 0;
    int instrumentCalls = 0;

    ovra::IPadManager& padManager() override { return pads; }
    int64_t addHostedEffect(int pad, const juce::PluginDescription&) override
    {
        ++effectCalls;
        const int64_t id = ++nextInstance;
        if (addSlot)
        {
            auto padTree = pads.padParameters(pad).getTree();
            auto chain = padTree.getOrCreateChildWithName(ovra::ids::effectChain, nullptr);
            juce::ValueTree slot(ovra::ids::effectSlot);
            // The cast picks juce::var's 64-bit type exactly; on platforms where int64_t is a
            // different type of the same width the conversion would be ambiguous.
            slot.setProperty(ovra::ids::effectInstanceId, (juce::int64)id, nullptr);
            // The count is read before the append, so the first slot gets 0 and the second 1.
            slot.setProperty(ovra::ids::slotIndex, chain.getNumChildren(), nullptr);
            chain.appendChild(slot, nullptr);
        }
        return id;
    }
    bool setInstrument(int pad, const juce::PluginDescription&) override
    {
        ++instrumentCalls;
        // This child marks the pad as having an instrument, which makes the second drop in the
        // test below be refused.
        pads.padParameters(pad).getTree().getOrCreateChildWithName(ovra::ids::padInstrument, nullptr);
        return true;
    }
};

void addKnownPlugin(juce::KnownPluginList& list, const juce::String& name)
{
    juce::PluginDescription description;
    description.name = name;
    description.pluginFormatName = "VST3";
    description.fileOrIdentifier = "/plugins/" + name + ".vst3";
    description.uniqueId = 7;
    list.addType(description);
}
} // namespace

TEST(PluginDrop, EffectsAppendAndReportTheirSlot)
{
    RecordingPluginTarget target;
    juce::KnownPluginList list;
    addKnownPlugin(list, "Echo");
    const auto id = list.getTypes()[0].createIdentifierString();

    auto first = ovra::ui::applyHostedEffectDrop(target, list, 4, id);
    EXPECT_TRUE(first.added);
    EXPECT_EQ(first.instanceId, 42);
    EXPECT_EQ(first.slotIndex, 0);
    EXPECT_EQ(ovra::ui::applyHostedEffectDrop(target, list, 4, id).slotIndex, 1);

    EXPECT_FALSE(ovra::ui::applyHostedEffectDrop(target, list, 4, "").added);
    EXPECT_FALSE(ovra::ui::applyHostedEffectDrop(target, list, 4, "VST3-Unknown-1").added);
    // Still two calls: the empty and the unknown identifier were turned away before reaching the
    // target.
    EXPECT_EQ(target.effectCalls, 2);

    target.addSlot = false;
    const auto unplaced = ovra::ui::applyHostedEffectDrop(target, list, 4, id);
    // Added and placed are separate results: the effect counts as added although no slot carries
    // its id.
    EXPECT_TRUE(unplaced.added);
    EXPECT_EQ(unplaced.slotIndex, -1);
}

TEST(PluginDrop, AnInstrumentNeverReplacesOne)
{
    RecordingPluginTarget target;
    juce::KnownPluginList list;
    addKnownPlugin(list, "Synth");
    const auto id = list.getTypes()[0].createIdentifierString();
    EXPECT_FALSE(ovra::ui::applyHostedInstrumentDrop(target, list, 3, ""));
    EXPECT_FALSE(ovra::ui::applyHostedInstrumentDrop(target, list, 3, "VST3-Unknown-1"));
    EXPECT_TRUE(ovra::ui::applyHostedInstrumentDrop(target, list, 3, id));
    EXPECT_FALSE(ovra::ui::applyHostedInstrumentDrop(target, list, 3, id));
    // Four drops but one call, so the refusal on an occupied pad also comes before the target is
    // asked.
    EXPECT_EQ(target.instrumentCalls, 1);
}

TEST(PluginDrop, SlotsAreFoundByInstanceId)
{
    juce::ValueTree chain(ovra::ids::effectChain);
    chain.appendChild(juce::ValueTree("other"), nullptr);
    for (int i = 0; i < 3; ++i)
    {
        juce::ValueTree slot(ovra::ids::effectSlot);
        slot.setProperty(ovra::ids::effectInstanceId, (juce::int64)(100 + i), nullptr);
        // The middle slot gets no index. The stored values are 0, none and 20, so they cannot be
        // confused with positions in the chain.
        if (i != 1)
            slot.setProperty(ovra::ids::slotIndex, i * 10, nullptr);
        chain.appendChild(slot, nullptr);
    }
    EXPECT_EQ(ovra::ui::slotIndexOfInstance(chain, 100), 0);
    // A slot that is found but has no index gives the same -1 as one that is not found.
    EXPECT_EQ(ovra::ui::slotIndexOfInstance(chain, 101), -1);
    EXPECT_EQ(ovra::ui::slotIndexOfInstance(chain, 102), 20);
    EXPECT_EQ(ovra::ui::slotIndexOfInstance(chain, 0), -1);
    // An invalid tree is accepted and simply contains nothing.
    EXPECT_EQ(ovra::ui::slotIndexOfInstance({}, 100), -1);
}
