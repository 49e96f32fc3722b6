#pragma once

#include "padedit/PadContentState.h"
#include "padedit/PadSampleServices.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace ovra
{
class PadParameters;

// The steps every derived-sample edit shares once its sound is stored: the checkpoint, the
// switch of the pad to the new id (keeping its name), what the edit writes besides, the voice
// cut and the undo step.

// The cached sound of the id when it has at least one channel and two samples, else null.
const juce::AudioBuffer<float>* usableCachedSound(const PadSampleServices& services, const juce::String& id);

// The rate the cache recorded for the id, 0 when none.
double cachedRateOf(const PadSampleServices& services, const juce::String& id);

// Stores a derived sound (through the ledger when there is one); false when it failed.
bool storeDerivedSound(PadSampleServices& services, const juce::String& id, const juce::String& sourceId,
                       juce::AudioBuffer<float> sound, double rate);

// True when the id's cached sound may be used as it stands (see DerivedSampleLedger).
bool isDerivedSoundReusable(const PadSampleServices& services, const juce::String& id);

struct DerivedInstall
{
    juce::String verb;     // of the checkpoint: "Normalize" gives "Normalize A1"
    juce::String undoName; // of the undo step
    juce::String padName;  // written back after the reset when not empty
    std::function<void(PadParameters&)> alsoWrite;
};

void installDerivedSound(PadSampleServices& services, int pad, const PadContentState& before,
                         const juce::String& newId, const DerivedInstall& install);
} // namespace ovra
