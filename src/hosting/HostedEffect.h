#pragma once

#include "effects/DocumentContext.h"
#include "effects/Effect.h"
#include "effects/IHostedEffect.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace ovra
{
// A plug-in effect in an effect slot (type 22). This build creates no plug-in instances: the
// effect keeps what its slot says about the plug-in (the `hostedPlugin` node, its uid and
// the stored state) so that saving writes it back unchanged, reports that it is neither
// loading nor loaded, and passes audio through untouched.
//
// The chain gives it the document context and a ready callback, which a loaded plug-in
// calls on the message thread when it first goes live.
class HostedEffect : public Effect, public IHostedEffect
{
public:
    HostedEffect();
    ~HostedEffect() override;

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    // The base state, then the `hostedPlugin` child is kept (a deep copy) and its pluginUid
    // becomes the effect's plug-in uid.
    void loadState(const juce::ValueTree& effectNode) override;
    // The base state, then a missing `hostedPlugin` child is put back from the kept copy.
    void saveState(juce::ValueTree& effectNode) const override;
    // The stored plug-in state while no instance is live.
    juce::MemoryBlock getStateBlob() const override;
    void setStateBlob(const juce::MemoryBlock& blob) override;

    // True once a plug-in instance is live for the audio thread.
    bool isLoaded() const noexcept override;
    // True while an asynchronous plug-in load runs.
    bool isLoading() const noexcept override { return mLoading.load(std::memory_order_acquire); }

    // The pluginUid of the plug-in this effect hosts (0 when none).
    int32_t getPluginUid() const noexcept override { return mPluginUid; }

    void setDocumentContext(const DocumentContext& context) noexcept override { mDocumentContext = context; }
    const DocumentContext& getDocumentContext() const noexcept { return mDocumentContext; }

    // Installed by the chain; called on the message thread when a plug-in goes live.
    void setReadyCallback(std::function<void()> callback) override { mOnReady = std::move(callback); }

    // Makes plug-in slots of every chain hold a HostedEffect (see setHostedEffectMaker).
    static void installAsEffectMaker() noexcept;

private:
    int32_t mPluginUid = 0;
    juce::ValueTree mPluginNode;
    juce::MemoryBlock mStoredState;
    DocumentContext mDocumentContext;
    std::function<void()> mOnReady;
    std::atomic<bool> mLoading{false};
};
} // namespace ovra
