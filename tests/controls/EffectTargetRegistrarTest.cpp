/*
 * Follows the parameters of running effects into a ControlRegistry, where their scope is built
 * from the effect's instance id and not from the chain that holds it. A test edits a chain through
 * ChainControlDouble, whose applyChainState stores the tree and then calls chainApplied on the
 * registrar; the test looks up the resulting descriptors and calls their setters and getters. The
 * double keeps two sides that must agree: the trees, which list instance ids, and the running
 * effects. An effect has to run before its chain is applied, or its parameters get no targets.
 */
#include "controls/EffectTargetRegistrar.h"

#include "effects/Effect.h"
#include "model/Identifiers.h"
#include "support/EffectSlotTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using ovra::ControlAddress;
using ovra::EffectChainTarget;

namespace
{
// An effect with a table of three parameters: a continuous one, a choice of four and one that
// is not automatable.
struct TableEffect final : ovra::Effect
{
    TableEffect()
    {
        // The position in this table is the index that setValue takes, which is why setParamLive
        // can turn an id into an index by searching it.
        ovra::EffectParamTable table(3);
        table[0].id = "drive";
        table[0].name = "Drive";
        table[0].minValue = -12.0f;
        table[0].maxValue = 24.0f;
        table[0].defaultValue = 3.0f;
        table[0].unit = "dB";
        table[0].skew = 0.5f;
        table[1].id = "shape";
        table[1].name = "Shape";
        // Four choices go with a maximum of 3. The test expects 4 steps, so the step count follows
        // the choices and not the maximum.
        table[1].maxValue = 3.0f;
        table[1].choices = {"Soft", "Hard", "Fold", "Tube"};
        table[2].id = "seed";
        table[2].name = "Seed";
        table[2].automatable = false;
        setParameterTable(std::move(table));
    }
    int getType() const override { return 1; }
    void clearBuffers() noexcept override { ovra::Effect::clearBuffers(); }
    void process(juce::AudioBuffer<float>&, int, const ovra::EffectTransportInfo*,
                 const float*) noexcept override
    {
    }
};

// The registrar's side of the effect chains: chain trees by owner, the running effects the
// test places, live parameter changes on them and the listeners told after each apply.
struct ChainControlDouble final : ovra::IEffectChainControl
{
    using Key = std::tuple<int, int, int64_t>;

    juce::ValueTree findChainTree(EffectChainTarget target, int index) const override
    {
        // An owner without a stored chain gives an invalid tree. Looping over that runs zero
        // times, so instanceIdsOfChain returns an empty list for it.
        const auto found = chains.find({static_cast<int>(target), clampIndex(target, index)});
        return found != chains.end() ? found->second : juce::ValueTree();
    }
    void applyChainState(EffectChainTarget target, int index, const juce::ValueTree& state) override
    {
        const int clamped = clampIndex(target, index);
        // The deep copy cuts the stored chain off from the caller's tree. It is stored before the
        // listeners are told, because they read the chain back from here.
        chains[{static_cast<int>(target), clamped}] = state.createCopy();
        // The loop runs over a copy of the list, so a listener may add or remove listeners during
        // its callback without invalidating the iteration.
        for (auto* listener : std::vector<ChainListener*>(listeners))
            listener->chainApplied(target, clamped);
    }
    bool chainHasActiveEffect(const juce::ValueTree&) const override { return false; }
    const juce::ValueTree& getChannelEffectsTree() const override { return none; }
    const juce::ValueTree& getMasterEffectsTree() const override { return none; }
    void writeHostedSettings(EffectChainTarget, int, juce::ValueTree&) const override {}

    void addChainListener(ChainListener* listener) override { listeners.push_back(listener); }
    void removeChainListener(ChainListener* listener) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    std::vector<int64_t> instanceIdsOfChain(EffectChainTarget target, int index) const override
    {
        std::vector<int64_t> found;
        for (const auto& slot : findChainTree(target, index))
            found.push_back(static_cast<juce::int64>(slot.getProperty(ovra::ids::effectInstanceId)));
        return found;
    }
    ovra::Effect* findRunningEffect(EffectChainTarget target, int index, int64_t id) const override
    {
        // The owner is part of the key: an effect that has moved to another chain is not found
        // under its old owner, even with the same id.
        const auto found = running.find({static_cast<int>(target), clampIndex(target, index), id});
        return found != running.end() ? found->second.get() : nullptr;
    }
    bool setParamLive(EffectChainTarget target, int index, int64_t id, const juce::String& key, float value) override
    {
        auto* effect = findRunningEffect(target, index, id);
        if (effect == nullptr)
            return false;
        const auto& table = effect->getParameterTable();
        // The value is limited to the parameter's own range, so 40 for a drive of -12 to 24 is
        // stored as 24. The result tells whether the effect runs, not whether the key matched.
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].id == key)
                effect->setValue(static_cast<int>(i), juce::jlimit(table[i].minValue, table[i].maxValue, value));
        return true;
    }
    float getParamLive(EffectChainTarget target, int index, int64_t id, const juce::String& key) const override
    {
        const auto* effect = findRunningEffect(target, index, id);
        // A getter kept from before a move ends up here with the old owner, finds no effect and
        // reads 0.
        return effect != nullptr ? effect->getValueById(key) : 0.0f;
    }

    std::map<std::pair<int, int>, juce::ValueTree> chains;
    std::map<Key, std::unique_ptr<ovra::Effect>> running;
    std::vector<ChainListener*> listeners;
    juce::ValueTree none;
};

// The registrar over the chains' side above; the running effects are the test's own.
struct EffectTargetRegistrarTest : testing::Test
{
    // The double calls listeners that were added to it, so this line is what links a chain change
    // to the registrar. The body runs after all members are built.
    EffectTargetRegistrarTest() { effects.addChainListener(&registrar); }

    // Puts a running effect with that id into a chain (tree and running side).
    void place(EffectChainTarget target, int index, int64_t id)
    {
        // Applying a chain replaces the whole tree, so the ids already present are copied first:
        // placing 1234 and then 77 yields the slots 1234, 77.
        juce::ValueTree state(ovra::ids::effectChain);
        for (const auto existing : effects.instanceIdsOfChain(target, index))
            state.appendChild(ovra::test::makeSlot("gain", existing), nullptr);
        state.appendChild(ovra::test::makeSlot("gain", id), nullptr);
        // This must come before applyChainState, since the registrar skips an id that has no
        // running effect. The index is stored as given while lookups clamp it, so pass one that is
        // already in range.
        running[{static_cast<int>(target), index, id}] = std::make_unique<TableEffect>();
        effects.applyChainState(target, index, state);
    }

    void removeAll(EffectChainTarget target, int index)
    {
        // erase returns the next iterator, so the loop header has no increment; advancing after an
        // erase would use an invalid iterator.
        for (auto it = running.begin(); it != running.end();)
            it = std::get<0>(it->first) == static_cast<int>(target) && std::get<1>(it->first) == index
                     ? running.erase(it)
                     : std::next(it);
        effects.applyChainState(target, index, juce::ValueTree(ovra::ids::effectChain));
    }

    const ovra::ControlDescriptor* find(const char* scope, const char* id)
    {
        return registry.find(ControlAddress::stable(scope, id));
    }

    ChainControlDouble effects;
    // Short name for the double's own map, not a copy; it has to be declared after effects, which
    // it refers into.
    std::map<std::tuple<int, int, int64_t>, std::unique_ptr<ovra::Effect>>& running = effects.running;
    ovra::ControlRegistry registry;
    // Declared last because it is built from effects and registry; it is therefore destroyed
    // before both.
    ovra::EffectTargetRegistrar registrar{effects, registry};
};
} // namespace

TEST_F(EffectTargetRegistrarTest, AnEffectsAutomatableParametersAreTargetsUnderItsInstance)
{
    place(EffectChainTarget::Pad, 5, 1234);
    const auto* drive = find("fx.1234", "drive");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->label, "Drive");
    EXPECT_EQ(drive->kind, ovra::ControlKind::continuous);
    EXPECT_EQ(drive->min, -12.0f);
    EXPECT_EQ(drive->max, 24.0f);
    EXPECT_EQ(drive->defaultValue, 3.0f);
    EXPECT_EQ(drive->unit, "dB");
    EXPECT_EQ(drive->skew, 0.5f);
    EXPECT_EQ(drive->steps, 0);
    ASSERT_NE(find("fx.1234", "shape"), nullptr);
    EXPECT_EQ(find("fx.1234", "shape")->steps, 4);
    EXPECT_EQ(find("fx.1234", "seed"), nullptr) << "not automatable";

    // The functions drive the running effect, clamped to the range.
    drive->setter(40.0f);
    // Exactly one effect was placed, so the first entry is the one the setter reached.
    auto* effect = running.begin()->second.get();
    EXPECT_EQ(effect->getValueById("drive"), 24.0f);
    EXPECT_EQ(drive->getter(), 24.0f);
    EXPECT_EQ(ovra::EffectTargetRegistrar::effectScope(-7), "fx.-7");
}

TEST_F(EffectTargetRegistrarTest, MovingRemovingAndLateEffects)
{
    place(EffectChainTarget::Pad, 5, 1234);
    place(EffectChainTarget::Pad, 5, 77);
    // The getter is copied because the move below replaces the descriptor it belongs to.
    const auto getter = find("fx.1234", "drive")->getter;

    // Moved to group 3: the group's chain is applied first, then the pad's.
    running[{static_cast<int>(EffectChainTarget::Group), 3, 1234}] = std::make_unique<TableEffect>();
    // From here until the pad's chain is applied, both chains list 1234.
    juce::ValueTree group(ovra::ids::effectChain);
    group.appendChild(ovra::test::makeSlot("gain", 1234), nullptr);
    effects.applyChainState(EffectChainTarget::Group, 3, group);
    running.erase({static_cast<int>(EffectChainTarget::Pad), 5, 1234});
    juce::ValueTree pad(ovra::ids::effectChain);
    pad.appendChild(ovra::test::makeSlot("gain", 77), nullptr);
    // The pad's chain no longer lists 1234, but the group has taken over that address. Dropping it
    // just because it left the pad would lose a live target.
    effects.applyChainState(EffectChainTarget::Pad, 5, pad);
    ASSERT_NE(find("fx.1234", "drive"), nullptr) << "the same address after the move";
    find("fx.1234", "drive")->setter(6.0f);
    // The setter of the new descriptor must reach the group's object, so the value is read from
    // that one directly.
    const auto moved = std::make_tuple(static_cast<int>(EffectChainTarget::Group), 3, int64_t{1234});
    EXPECT_EQ(running[moved]->getValueById("drive"), 6.0f);
    EXPECT_EQ(getter(), 0.0f) << "the old descriptor's effect is gone";

    // Removing the pad's effects drops exactly their addresses.
    removeAll(EffectChainTarget::Pad, 5);
    EXPECT_EQ(find("fx.77", "drive"), nullptr);
    EXPECT_NE(find("fx.1234", "drive"), nullptr);

    // An effect listed in the tree but not running yet is skipped until the next change.
    juce::ValueTree late(ovra::ids::effectChain);
    late.appendChild(ovra::test::makeSlot("gain", 55), nullptr);
    effects.applyChainState(EffectChainTarget::Master, 0, late);
    EXPECT_EQ(find("fx.55", "drive"), nullptr);
    running[{static_cast<int>(EffectChainTarget::Master), 0, 55}] = std::make_unique<TableEffect>();
    // The tree has not changed, so the registrar is told directly; this second pass finds the
    // effect running and registers it.
    registrar.chainApplied(EffectChainTarget::Master, 0);
    EXPECT_NE(find("fx.55", "drive"), nullptr);
}
