#include "hosting/HostedEffect.h"

#include "effects/EffectType.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"

namespace ovra
{
HostedEffect::HostedEffect() = default;

HostedEffect::~HostedEffect() = default;

int HostedEffect::getType() const
{
    return hostedPluginEffectType;
}

void HostedEffect::process(juce::AudioBuffer<float>& buffer, int numSamples,
                           const EffectTransportInfo* transport, const float* sidechain) noexcept
{
    // Nothing is loaded: the signal passes as it came.
    (void)buffer;
    (void)numSamples;
    (void)transport;
    (void)sidechain;
}

bool HostedEffect::isLoaded() const noexcept
{
    return false;
}

void HostedEffect::loadState(const juce::ValueTree& effectNode)
{
    Effect::loadState(effectNode);
    const auto plugin = effectNode.getChildWithName(ids::hostedPlugin);
    if (!plugin.isValid())
        return;
    mPluginNode = plugin.createCopy();
    mPluginUid = readInt(plugin, ids::pluginUid, 0);
}

void HostedEffect::saveState(juce::ValueTree& effectNode) const
{
    Effect::saveState(effectNode);
    if (!effectNode.isValid() || effectNode.getChildWithName(ids::hostedPlugin).isValid())
        return;
    effectNode.appendChild(
        mPluginNode.isValid() ? mPluginNode.createCopy() : juce::ValueTree(ids::hostedPlugin), nullptr);
}

juce::MemoryBlock HostedEffect::getStateBlob() const
{
    return mStoredState;
}

void HostedEffect::setStateBlob(const juce::MemoryBlock& blob)
{
    // The framework's copy assignment hands an empty block's null data to memcpy.
    if (blob.isEmpty())
        mStoredState.reset();
    else
        mStoredState = blob;
}

void HostedEffect::installAsEffectMaker() noexcept
{
    setHostedEffectMaker([]() -> std::unique_ptr<Effect> { return std::make_unique<HostedEffect>(); });
}
} // namespace ovra
