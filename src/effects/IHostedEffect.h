#pragma once

#include "effects/DocumentContext.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace ovra
{
class Effect;

// What a chain needs of a plug-in effect in one of its slots (the hosting layer implements
// it on its hosted effect): load state, plug-in identity, the document context, the callback a
// loaded plug-in calls when it goes live and the one it calls when it changed its settings.
// Message thread.
class IHostedEffect
{
public:
    virtual ~IHostedEffect() = default;

    // True once a plug-in instance is live for the audio thread.
    virtual bool isLoaded() const noexcept = 0;
    // True while an asynchronous plug-in load runs.
    virtual bool isLoading() const noexcept = 0;
    // The pluginUid of the plug-in this effect hosts (0 when none).
    virtual int32_t getPluginUid() const noexcept = 0;
    virtual void setDocumentContext(const DocumentContext& context) noexcept = 0;
    virtual void setReadyCallback(std::function<void()> callback) = 0;
    // Called on the message thread, with the name of the undo step, when the plug-in changed its
    // own settings (in its editor, say).
    virtual void setSettingsChangedCallback(std::function<void(const juce::String& stepName)> callback) = 0;
};

// The hosted side of an effect in a slot; null for the built-in effects.
IHostedEffect* asHostedEffect(Effect* effect) noexcept;
const IHostedEffect* asHostedEffect(const Effect* effect) noexcept;

// The maker of plug-in effects (type 22), installed by the hosting layer; without one a
// plug-in slot stays empty.
using HostedEffectMaker = std::unique_ptr<Effect> (*)();
void setHostedEffectMaker(HostedEffectMaker maker) noexcept;
std::unique_ptr<Effect> makeHostedEffect();
} // namespace ovra
