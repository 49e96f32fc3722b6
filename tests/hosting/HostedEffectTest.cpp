/*
 * Drives a HostedEffect by hand, without a scanner or a real plug-in: first with no instance at
 * all, then through a round trip between slot trees, then with a test instance handed in by
 * onInstanceCreated. The slot tree carries the plug-in's description as a child node and its state
 * as a text property of the slot itself. In the last test the effect reaches its listener through
 * the notice in its document context, so that context is set before the instance arrives.
 */
#include "hosting/HostedEffect.h"

#include "hosting/InstanceEndNotice.h"
#include "model/Identifiers.h"
#include "support/TestSynthInstance.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ids = ovra::ids;

namespace
{
juce::ValueTree hostedSlot(int uid)
{
    juce::ValueTree slot(ids::effectSlot);
    slot.setProperty(ids::effectType, "hostedPlugin", nullptr);
    juce::ValueTree plugin(ids::hostedPlugin);
    plugin.setProperty(ids::pluginUid, uid, nullptr);
    plugin.setProperty("pluginName", "Some Plug-in", nullptr);
    slot.appendChild(plugin, nullptr);
    return slot;
}
} // namespace

TEST(HostedEffect, WithoutAPlugInTheSignalPassesUntouched)
{
    ovra::HostedEffect effect;
    effect.prepare(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    for (int i = 0; i < 64; ++i)
    {
        // The channels carry opposite ramps, so a swap or a mix to mono would show: sample 10 is
        // 0.1 on the left and -0.1 on the right, which would sum to 0.
        buffer.setSample(0, i, 0.01f * i);
        buffer.setSample(1, i, -0.01f * i);
    }
    juce::AudioBuffer<float> before(buffer);
    effect.process(buffer, 64, nullptr, nullptr);
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ(buffer.getSample(0, i), before.getSample(0, i));
        ASSERT_EQ(buffer.getSample(1, i), before.getSample(1, i));
    }
    EXPECT_FALSE(effect.isLoaded());
    EXPECT_FALSE(effect.isLoading());
    // The meter stays at its floor although the block just passed through reached 0.63.
    EXPECT_EQ(effect.getMeterDb(), -120.0f);
}

TEST(HostedEffect, KeepsItsPlugInNodeAndStateFromLoadToSave)
{
    auto slot = hostedSlot(4242);
    juce::MemoryBlock state("plug-in state", 13);
    slot.setProperty(ids::opaqueState, state.toBase64Encoding(), nullptr);

    ovra::HostedEffect effect;
    effect.loadState(slot);
    EXPECT_EQ(effect.getPluginUid(), 4242);
    EXPECT_EQ(effect.getStateBlob(), state);

    juce::ValueTree saved(ids::effectSlot);
    effect.saveState(saved);
    const auto plugin = saved.getChildWithName(ids::hostedPlugin);
    ASSERT_TRUE(plugin.isValid());
    EXPECT_EQ(static_cast<int>(plugin.getProperty(ids::pluginUid)), 4242);
    EXPECT_EQ(plugin.getProperty("pluginName").toString(), "Some Plug-in");
    EXPECT_EQ(saved.getProperty(ids::opaqueState).toString(), state.toBase64Encoding());

    // A node that already has its plug-in keeps it as it is.
    auto other = hostedSlot(7);
    effect.saveState(other);
    EXPECT_EQ(static_cast<int>(other.getChildWithName(ids::hostedPlugin).getProperty(ids::pluginUid)), 7);
}

// Whoever shows an editor of an instance hears that it goes while it still exists: at the
// effect's destruction, and for each instance a holder lets go of.
TEST(HostedEffect, AnInstanceAnnouncesItsEndWhileItStillExists)
{
    struct Probe final : ovra::test::TestSynthInstance
    {
        using TestSynthInstance::TestSynthInstance;
        ~Probe() override { *gone = true; }
        // Shared, so that the flag can still be read once the probe is gone.
        std::shared_ptr<bool> gone = std::make_shared<bool>(false);
    };
    struct Ear final : ovra::hosted::InstanceEndNotice::Listener
    {
        void pluginInstanceEnding(uint64_t serial) override
        {
            heard.push_back(serial);
            // The flag has to be read during the call: after the effect's destruction it is true
            // in any case.
            instanceStillThere.push_back(!*gone);
        }
        std::vector<uint64_t> heard;
        std::vector<bool> instanceStillThere;
        std::shared_ptr<bool> gone;
    } ear;
    // Declared before the effect, so that it outlives it: the effect announces through this object
    // while it is being destroyed.
    ovra::hosted::InstanceEndNotice ends;
    ends.addListener(&ear);

    auto effect = std::make_unique<ovra::HostedEffect>();
    ovra::DocumentContext context;
    context.instanceEnds = &ends;
    effect->setDocumentContext(context);
    effect->prepare(48000.0, 64);
    EXPECT_EQ(effect->getInstanceSerial(), 0u);
    ovra::test::TestSynthInstance::Options options;
    options.audioInputs = true;
    auto probe = std::make_unique<Probe>(options);
    // Taken before the move below, which leaves the local pointer empty.
    ear.gone = probe->gone;
    effect->onInstanceCreated(std::move(probe), {});
    // Kept here because the effect that knows the serial is destroyed before the comparison.
    const auto serial = effect->getInstanceSerial();
    ASSERT_NE(serial, 0u);
    effect.reset();
    EXPECT_EQ(ear.heard, std::vector<uint64_t>{serial});
    EXPECT_EQ(ear.instanceStillThere, std::vector<bool>{true});
    ends.removeListener(&ear);
}
