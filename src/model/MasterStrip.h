#pragma once

#include "model/StripField.h"
#include "model/StripValues.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class IProjectEngine;

// The master tier of the mixer, over the project root's `master` node. Six values
// (gain, the four EQ bands, compressor) are stored properties; the seventh, the fader,
// is the audio engine's live master output gain and is never stored in the tree.
// Message thread only. Writes pass no undo manager: the caller's command is the step.
class MasterStrip
{
public:
    // Keeps a reference to the processor's root; the root outlives this object.
    explicit MasterStrip(juce::ValueTree& root);

    // Holds the root's first `master` child, appending a new one when there is none.
    void ensure();

    // Adds each missing stored value with 0.0.
    void ensureDefaults();

    // The engine whose master output gain is the fader; null until the engine exists.
    void setEngine(IProjectEngine* engine) noexcept { mEngine = engine; }
    IProjectEngine* getEngine() const noexcept { return mEngine; }

    // The fader reads the engine's gain (1 without an engine); other fields read their
    // property (0 when missing or without a master node).
    float getParam(StripField field) const;

    // Stores a sanitised value; a stored value of exactly 0 is removed. The fader goes
    // to the engine (clamped to 0..stripFaderMax, non-finite gives 1), nowhere without one.
    void setParam(StripField field, float value);

    // True when the master node exists and one of its six stored values is not 0.
    bool hasNonDefaultValues() const;

    StripValues readStrip() const;

    const juce::ValueTree& getMasterTree() const noexcept { return mMaster; }

private:
    juce::ValueTree& mRoot;
    juce::ValueTree mMaster;
    IProjectEngine* mEngine = nullptr;
};
} // namespace ovra
