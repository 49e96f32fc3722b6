/*
 * Looks up, stores and installs derived sounds, going through the ledger when there is one and
 * straight to the cache or committer otherwise. Callers store the sound first and then call
 * installDerivedSound, which expects a pad manager, a valid pad and a state captured before the
 * edit.
 */
#include "padedit/DerivedSampleInstall.h"

#include "engine/ISampleCommitter.h"
#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleLedger.h"

namespace ovra
{
const juce::AudioBuffer<float>* usableCachedSound(const PadSampleServices& services, const juce::String& id)
{
    if (services.sampleCache == nullptr || id.isEmpty())
        return nullptr;
    const auto* sound = services.sampleCache->getBuffer(id);
    if (sound == nullptr || sound->getNumChannels() < 1 || sound->getNumSamples() < 2)
        return nullptr;
    return sound;
}

double cachedRateOf(const PadSampleServices& services, const juce::String& id)
{
    if (services.sampleCache == nullptr)
        return 0.0;
    return services.sampleCache->getRate(id).value_or(0.0);
}

bool isDerivedSoundReusable(const PadSampleServices& services, const juce::String& id)
{
    if (services.derived != nullptr)
        return services.derived->isReusable(id);
    // Without a ledger no sources are recorded, so a source replaced since goes unnoticed here.
    return services.sampleCache != nullptr && services.sampleCache->isCurrent(id);
}

bool storeDerivedSound(PadSampleServices& services, const juce::String& id, const juce::String& sourceId,
                       juce::AudioBuffer<float> sound, double rate)
{
    if (services.committer == nullptr)
        return false;
    if (services.derived != nullptr)
        return services.derived->store(*services.committer, id, sourceId, std::move(sound), rate).ok;
    return services.committer->commitSample(id, std::move(sound), rate).ok;
}

void installDerivedSound(PadSampleServices& services, int pad, const PadContentState& before,
                         const juce::String& newId, const DerivedInstall& install)
{
    // The checkpoint comes before the first write, while the pad still has its old sound.
    if (services.createCheckpoint)
        services.createCheckpoint(install.verb + " " + padDisplayName(pad));
    auto& params = services.padManager->padParameters(pad);
    {
        // The name and the edit's own values are written after the reset, so that it cannot
        // overwrite them. The braces end the batch before the voice is cut and the undo step is
        // pushed.
        const PadParameters::ScopedMirrorBatch batch(params);
        params.resetSampleInfo(newId);
        if (install.padName.isNotEmpty())
            params.setPadName(install.padName);
        if (install.alsoWrite)
            install.alsoWrite(params);
    }
    if (services.committer != nullptr)
        services.committer->cutPad(pad);
    pushPadSampleEdit(services, pad, before, install.undoName);
}
} // namespace ovra
