#pragma once

#include "project/ProjectBundle.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class SampleCache;
}

namespace ovra::project
{
// The stock kit ships inside the program, so a host state need not carry it: a pad that holds
// one of the kit's sounds as the kit gave it is kept as a reference to that sound (its sample
// id, "stock:" and the kit's file name), a user's own sound whole.
//
// A pad holds a kit sound unchanged when its sample id is exactly the id of one of the kit's
// sounds: sample ids name content, only the kit fills a kit id, and every destructive edit
// (normalize, reverse, gain, stretch, truncate, trim, chop, resample) is recorded as an edit
// tag that makes another id.

// The root property of a host state taken while the instance's own stock kit was still to
// come: an instance made from that state brings the kit as a new one does.
const juce::Identifier& stockKitPendingProperty();

// True for the id of one of the kit's sounds with no edit tags.
bool isUnchangedStockSoundId(const juce::String& sampleId);

// A pad record whose sound is a kit sound as the kit gave it: kept by reference.
bool isStockReference(const PadAudioEntry& record);

// Drops the audio records of the pads that hold a kit sound unchanged and lets their nodes in
// the bundle's state name the sound again. Returns how many pads it kept by reference.
int keepStockSoundsByReference(ProjectBundle& bundle);

// Loads into the cache the kit sound an id names, conditioned as the kit is when it fills the
// pads; true when the cache holds it afterwards. Message thread.
bool loadStockSound(SampleCache& cache, const juce::String& sampleId);

// Every pad node under the `pads` tree that names a kit sound the cache lacks gets it from the
// kit. Returns the pads (bank * 8 + pad) whose sound could not be loaded.
juce::Array<int> loadReferencedStockSounds(SampleCache& cache, const juce::ValueTree& pads);
} // namespace ovra::project
